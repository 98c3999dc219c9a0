#pragma once
// The Google Benchmark programs' machine-readable output. Google Benchmark's CSV reporter writes
// its header from the first cases it reports and aborts at a later case whose counter the header
// lacks, so a program whose cases report different counters ("draws" beside "Mpix/s"), or runs
// them interleaved at random, could not write CSV at all, or only sometimes. WholeCsvReporter
// holds every run back and reports them together when the run ends, under a header that names
// every case's counters (a case leaves the others' cells empty); JSON keeps Google Benchmark's
// own reporter, which writes each case's counters by name.
//
// RunBenchmarks takes the place of RunSpecifiedBenchmarks: the display reporter goes to the
// console (or standard output) as before, and --benchmark_out's file gets CSV through
// WholeCsvReporter when --benchmark_out_format=csv asks for it.
//
//   int main(int argc, char** argv) { return kite_bench::BenchmarkMain(argc, argv); }
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace kite_bench {

// Google Benchmark marks its CSV reporter deprecated, but its users still ask for it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using CsvReporter = benchmark::CSVReporter;
#pragma GCC diagnostic pop

// Base is CsvReporter or a reporter derived from it.
template <typename Base = CsvReporter>
class WholeCsvReporter : public Base {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  using Base::Base;
  void ReportRuns(const std::vector<Run>& runs) override { held_.insert(held_.end(), runs.begin(), runs.end()); }
  void Finalize() override {
    if (!held_.empty()) Base::ReportRuns(held_);
    held_.clear();
    Base::Finalize();
  }

 private:
  std::vector<Run> held_;
};

// The value of a flag given as --name=value (the last one given), or the fallback.
inline std::string FlagValue(int argc, char** argv, const char* name, const char* fallback) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value = fallback;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
  return value;
}

// Runs the selected benchmarks through `display` (Google Benchmark's choice by
// --benchmark_format when null), the file of --benchmark_out in its format. argc and argv are
// the program's own, as main got them (benchmark::Initialize takes the flags out of the ones
// it is given).
inline size_t RunBenchmarks(benchmark::BenchmarkReporter* display, int argc, char** argv) {
  WholeCsvReporter<> csv;
  const bool csv_file = !FlagValue(argc, argv, "benchmark_out", "").empty() &&
                        FlagValue(argc, argv, "benchmark_out_format", "json") == "csv";
  return benchmark::RunSpecifiedBenchmarks(display, csv_file ? &csv : nullptr);
}

// BENCHMARK_MAIN's work, with CSV written whole on standard output and into the file alike.
inline int BenchmarkMain(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  WholeCsvReporter<> csv;
  const bool csv_display = FlagValue(argc, argv, "benchmark_format", "console") == "csv";
  RunBenchmarks(csv_display ? &csv : nullptr, argc, argv);
  benchmark::Shutdown();
  return 0;
}

}  // namespace kite_bench
