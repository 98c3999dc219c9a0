// The graphics benchmarks' entry point: registers every file's pairs, runs them and closes
// with the table of ours beside pixman.
//
// Figures worth quoting come from one pinned core, e.g.
//   taskset -c 3 bench_graphics --benchmark_filter=Blit
// The default run takes five repetitions of each case and reports their medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchTable.h"

namespace {

// Keeps the median Mpix/s of every case (the single run's without repetitions) and prints
// both sides and their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<kite_bench::Pair> pairs) : mPairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      auto it = run.counters.find("Mpix/s");
      if (it != run.counters.end()) mRates[run.run_name.function_name] = it->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-48s %12s %14s %8s\n", "case (median)", "ours Mpix/s", "pixman Mpix/s", "ratio");
    for (const kite_bench::Pair& p : mPairs) {
      auto ours = mRates.find(p.ours), theirs = mRates.find(p.pixman);
      if (ours == mRates.end() || theirs == mRates.end() || theirs->second <= 0) continue;
      std::printf("%-48s %12.1f %14.1f %8.2f\n", p.ours.c_str(), ours->second, theirs->second,
                  ours->second / theirs->second);
    }
  }

 private:
  std::vector<kite_bench::Pair> mPairs;
  std::map<std::string, double> mRates;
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
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!given("--benchmark_report_aggregates_only")) args.insert(args.begin() + 1, aggregates);
  if (!given("--benchmark_min_time")) args.insert(args.begin() + 1, minTime);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::vector<kite_bench::Pair> pairs;
  for (kite_bench::Registrar registrar : kite_bench::Registrars()) registrar(pairs);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
