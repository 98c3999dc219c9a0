#pragma once
// Google Benchmark's options and file output for a benchmark program that takes its figures
// itself (processes started and timed from outside, or its own timing loops):
//   --benchmark_filter=REGEX       measures only the figures whose names the expression finds
//   --benchmark_repetitions=N      the runs whose median each figure gives
//   --benchmark_out=FILE           writes every figure measured, as Google Benchmark writes a
//   --benchmark_out_format=json|csv  case (json unless csv is asked for)
// Any other --benchmark_ option is refused, with the list on standard error, and so is a bad
// value; "--help" prints the list and ends the program with 0. A figure is a row: its name, a time in milliseconds
// (wall and processor) and counters by name, the union of every row's counters heading the CSV (a row leaves the
// others' cells empty). A figure that is counters alone (a share of a core, a peak of memory: each counter's name
// says its unit) has no time: its CSV row leaves the time and unit cells empty, and its label (in both formats)
// says "counters only", so that no reader takes it for a time of 0.
//
//   kite_bench::FigureOutput out("bench_present", "[--quick]");
//   if (!out.Parse(&argc, argv)) return 2;
//   if (out.Selected("blit/32-bit")) out.Add({"blit/32-bit", 0.4, 0.4, {{"pixman_ms", 0.5}}, 7});
//   out.Add(kite_bench::Counters("idle/main_menu", {{"core_percent", 0.8}, {"peak_MiB", 61}}));
//   return out.Write() ? 0 : 1;
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kite_bench {

struct Figure {
  std::string name;
  double real_ms = 0;
  double cpu_ms = 0;
  std::vector<std::pair<std::string, double>> counters;
  // The runs whose median the figure is (Google Benchmark's iterations and repetitions).
  int runs = 1;
  // False for a figure of counters alone, whose times mean nothing.
  bool timed = true;
};

// A figure of counters alone.
inline Figure Counters(std::string name, std::vector<std::pair<std::string, double>> counters, int runs = 1) {
  return Figure{std::move(name), 0, 0, std::move(counters), runs, false};
}

// The label of a figure of counters alone.
constexpr const char* kCountersOnly = "counters only";

class FigureOutput {
 public:
  // `usage`: the program's own options, for the help.
  FigureOutput(std::string program, std::string usage) : program_(std::move(program)), usage_(std::move(usage)) {}

  // Takes the options out of argv; false after saying on standard error what is wrong.
  bool Parse(int* argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--help") {
        Help(stdout);
        std::exit(0);
      }
      if (arg.rfind("--benchmark_", 0) != 0) {
        argv[kept++] = argv[i];
        continue;
      }
      if (!Take(arg)) {
        std::fprintf(stderr, "%s: cannot take %s\n", program_.c_str(), arg.c_str());
        return Help(stderr);
      }
    }
    *argc = kept;
    return true;
  }

  bool Selected(const std::string& name) const { return std::regex_search(name, filter_); }
  // The repetitions asked for, or the program's own number.
  int Repetitions(int fallback) const { return repetitions_ > 0 ? repetitions_ : fallback; }
  void Add(Figure figure) { figures_.push_back(std::move(figure)); }

  // Writes the file, when one was asked for; false when it could not be written.
  bool Write() const {
    if (out_.empty()) return true;
    std::ofstream file(out_);
    file << (format_ == "csv" ? Csv() : Json());
    file.close();
    if (file) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", program_.c_str(), out_.c_str());
    return false;
  }

 private:
  bool Take(const std::string& arg) {
    const size_t equals = arg.find('=');
    if (equals == std::string::npos) return false;
    const std::string name = arg.substr(2, equals - 2), value = arg.substr(equals + 1);
    if (name == "benchmark_filter") {
      try {
        filter_ = std::regex(value.empty() ? "." : value);
      } catch (const std::regex_error&) {
        return false;
      }
      return true;
    }
    if (name == "benchmark_repetitions") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      repetitions_ = *end == '\0' && n > 0 && n <= 1000 ? static_cast<int>(n) : 0;
      return repetitions_ > 0;
    }
    if (name == "benchmark_out") {
      out_ = value;
      return !value.empty();
    }
    if (name == "benchmark_out_format") {
      format_ = value;
      return value == "json" || value == "csv";
    }
    return false;
  }

  bool Help(FILE* to) const {
    std::fprintf(to,
                 "usage: %s %s [options]\n"
                 "Of Google Benchmark's options it takes:\n"
                 "  --benchmark_filter=REGEX          only the figures whose names it finds\n"
                 "  --benchmark_repetitions=N         the runs whose median each figure gives\n"
                 "  --benchmark_out=FILE              every figure measured, as Google Benchmark writes a case\n"
                 "  --benchmark_out_format=json|csv   (json by default)\n",
                 program_.c_str(), usage_.c_str());
    return false;
  }

  static std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  }

  static std::string Number(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
  }

  // Google Benchmark's columns, then the counters; its CSV doubles a quote inside a name.
  std::string Csv() const {
    std::set<std::string> counters;
    for (const Figure& f : figures_)
      for (const auto& counter : f.counters) counters.insert(counter.first);
    std::string text =
        "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,"
        "error_message";
    for (const std::string& c : counters) text += ",\"" + c + "\"";
    text += "\n";
    for (const Figure& f : figures_) {
      std::string name = f.name;
      for (size_t at = 0; (at = name.find('"', at)) != std::string::npos; at += 2) name.insert(at, "\"");
      text += "\"" + name + "\"," + std::to_string(f.runs) + ",";
      text += f.timed ? Number(f.real_ms) + "," + Number(f.cpu_ms) + ",ms,,,,,"
                      : std::string(",,,,,\"") + kCountersOnly + "\",,";
      for (const std::string& c : counters) {
        text += ",";
        for (const auto& counter : f.counters)
          if (counter.first == c) text += Number(counter.second);
      }
      text += "\n";
    }
    return text;
  }

  std::string Json() const {
    char date[64] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S%z", std::localtime(&now));
    std::string text = "{\n  \"context\": {\n    \"date\": " + Quoted(date) +
                       ",\n    \"executable\": " + Quoted(program_) + "\n  },\n  \"benchmarks\": [";
    for (size_t i = 0; i < figures_.size(); ++i) {
      const Figure& f = figures_[i];
      text +=
          std::string(i ? "," : "") + "\n    {\n      \"name\": " + Quoted(f.name) +
          ",\n      \"run_name\": " + Quoted(f.name) +
          ",\n      \"run_type\": \"iteration\",\n      \"repetitions\": " + std::to_string(f.runs) +
          ",\n      \"repetition_index\": 0,\n      \"threads\": 1,\n      \"iterations\": " + std::to_string(f.runs) +
          ",\n      \"real_time\": " + Number(f.real_ms) + ",\n      \"cpu_time\": " + Number(f.cpu_ms) +
          ",\n      \"time_unit\": \"ms\"";
      if (!f.timed) text += ",\n      \"label\": " + Quoted(kCountersOnly);
      for (const auto& counter : f.counters)
        text += ",\n      " + Quoted(counter.first) + ": " + Number(counter.second);
      text += "\n    }";
    }
    return text + "\n  ]\n}\n";
  }

  std::string program_;
  std::string usage_;
  std::regex filter_{"."};
  int repetitions_ = 0;
  std::string out_;
  std::string format_ = "json";
  std::vector<Figure> figures_;
};

}  // namespace kite_bench
