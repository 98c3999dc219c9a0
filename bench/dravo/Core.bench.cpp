// The costs the core library promises: a statement that does not pass costs only the enabled
// test; text-mode reading translates line ends in place, per chunk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "BenchOutput.h"
#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/TextSubstitutions.h"
#include "platform/base/AtomicFile.h"
#include "support/TempDir.h"

namespace {

// Times three core-library paths: opening a log statement that is filtered out, reading a text
// file in chunks, and replacing placeholders in a string. Each case does its setup before the
// timed loop, so the log limit, the file on disk and the substitution table are ready when timing
// starts.
void BM_StatementThatDoesNotPass(benchmark::State& state) {
  dravo::limit_log_levels(dravo::log_all_kinds, -2147483647);
  dravo::LogChannel channel("bench", dravo::log_info_bit);
  for (auto _ : state) {
    dravo::LogStatement s = channel.open_statement(3);
    if (s) s << "never composed " << 42;
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_StatementThatDoesNotPass);

void BM_TextModeRead(benchmark::State& state) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/text.txt";
  std::string text;
  while (text.size() < (1u << 20)) text += "a line of some length in the log\r\n";
  // The text is 30841 lines of 34 bytes, 1048594 bytes in all, just past 1 MiB.
  if (!plat::WriteFileAtomically(path, text)) {
    state.SkipWithError("cannot write the text file");
    return;
  }
  std::string chunk(static_cast<size_t>(state.range(0)), '\0');
  for (auto _ : state) {
    dravo::File file;
    file.open(path.c_str(), dravo::open_in);
    int64_t total = 0;
    // A negative result ends the loop just as the end of the file does.
    for (int32_t n; (n = file.read(&chunk[0], static_cast<int32_t>(chunk.size()))) > 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  // Counts the bytes on disk, carriage returns included, rather than the total that read()
  // returned.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextModeRead)->Arg(4096)->Arg(65536);

void BM_TextSubstitutions(benchmark::State& state) {
  dravo::TextSubstitutions subs;
  subs.set("%name%", "Ann");
  subs.set_int("%points%", 120);
  subs.set("%left%", "7");
  for (auto _ : state) {
    // apply() edits the string in place, so every iteration needs a fresh one, and building it is
    // part of the measured time.
    std::string text = "Well done, %name%! %points% points, %left% moves left. %name%!";
    subs.apply(text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_TextSubstitutions);

}  // namespace

int main(int argc, char** argv) { return kite_bench::BenchmarkMain(argc, argv); }
