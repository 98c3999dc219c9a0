// The graphics benchmarks' entry point: registers every file's pairs, runs them and closes
// with the table of ours beside pixman and the machine's load average before and after.
//
// Figures worth quoting come from one pinned core, e.g.
//   taskset -c 3 bench_graphics --benchmark_filter=Blit
// --benchmark_format=json|csv write that format alone on standard output (the table goes to
// standard error then), and --benchmark_out writes a file (--benchmark_out_format=json|csv).
// The default run takes five repetitions of each case, interleaved at random with every other
// case's so that a change in the machine's load falls on both sides of a pair alike, and
// reports their medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchOutput.h"
#include "BenchTable.h"

namespace {

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return file ? one + " " + five + " " + fifteen : "unknown";
}

// The rate a case reports: pixels, or whole frames.
const char* const kRates[] = {"Mpix/s", "frames/s"};

// Keeps the median rate of every case (the single run's without repetitions) and prints
// both sides and their ratio at the end: after the console's report, or on standard error
// when standard output carries a machine-readable format.
template <typename Base>
class RatioReporter : public Base {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  template <typename... Args>
  RatioReporter(std::vector<kite_bench::Pair> pairs, FILE* table, Args... args)
      : Base(args...), mPairs(std::move(pairs)), mTable(table), mLoadBefore(LoadAverage()) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    Base::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      for (const char* rate : kRates) {
        auto it = run.counters.find(rate);
        if (it != run.counters.end()) mRates[run.run_name.function_name] = {it->second.value, rate};
      }
    }
  }

  void Finalize() override {
    Base::Finalize();
    this->GetOutputStream().flush();
    std::fprintf(mTable, "\n%-52s %10s %10s %8s %8s\n", "case (median)", "ours", "pixman", "unit", "ratio");
    for (const kite_bench::Pair& p : mPairs) {
      auto ours = mRates.find(p.ours), theirs = mRates.find(p.pixman);
      if (ours == mRates.end() || theirs == mRates.end() || theirs->second.value <= 0) continue;
      std::fprintf(mTable, "%-52s %10.1f %10.1f %8s %8.2f\n", p.ours.c_str(), ours->second.value, theirs->second.value,
                   ours->second.unit, ours->second.value / theirs->second.value);
    }
    std::fprintf(mTable, "load average (1, 5, 15 min): %s before, %s after\n", mLoadBefore.c_str(),
                 LoadAverage().c_str());
    std::fflush(mTable);
  }

 private:
  struct Rate {
    double value;
    const char* unit;
  };
  std::vector<kite_bench::Pair> mPairs;
  FILE* mTable;
  std::string mLoadBefore;
  std::map<std::string, Rate> mRates;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char minTime[] = "--benchmark_min_time=0.05";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!given("--benchmark_report_aggregates_only")) args.insert(args.begin() + 1, aggregates);
  if (!given("--benchmark_min_time")) args.insert(args.begin() + 1, minTime);
  if (!given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::vector<kite_bench::Pair> pairs;
  for (kite_bench::Registrar registrar : kite_bench::Registrars()) registrar(pairs);
  const std::string format = kite_bench::FlagValue(argc, argv, "benchmark_format", "console");
  if (format == "json") {
    RatioReporter<benchmark::JSONReporter> reporter(std::move(pairs), stderr);
    kite_bench::RunBenchmarks(&reporter, argc, argv);
  } else if (format == "csv") {
    RatioReporter<kite_bench::WholeCsvReporter<>> reporter(std::move(pairs), stderr);
    kite_bench::RunBenchmarks(&reporter, argc, argv);
  } else {
    RatioReporter<benchmark::ConsoleReporter> reporter(std::move(pairs), stdout);
    kite_bench::RunBenchmarks(&reporter, argc, argv);
  }
  benchmark::Shutdown();
  return 0;
}
