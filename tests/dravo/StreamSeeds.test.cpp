// The object stream fuzzer's seeds are streams this writer makes: a graph with and without body
// lengths and in the legacy form. KITE_UPDATE_SEEDS=1 writes them anew.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/base/AtomicFile.h"
#include "support/StreamGraph.h"

namespace {

TEST(StreamSeeds, CorpusHoldsWhatTheWriterMakes) {
  kite_test::GraphFactories factories;
  const boost::shared_ptr<kite_test::Holder> graph = kite_test::MakeGraph();
  const struct {
    const char* file;
    std::string bytes;
  } seeds[] = {
      {"graph_lengths.bin", kite_test::SaveGraph(graph, 2)},
      {"graph_no_lengths.bin", kite_test::SaveGraph(graph, 0)},
      {"graph_legacy.bin", kite_test::SaveGraph(graph, 0, true)},
  };
  const std::string folder = std::string(KITE_REPO_DIR) + "/tests/fuzz/corpus/object_stream/";
  const bool update = std::getenv("KITE_UPDATE_SEEDS") != nullptr;
  for (const auto& seed : seeds) {
    boost::shared_ptr<kite_test::Holder> holder;
    EXPECT_TRUE(kite_test::LoadGraph(seed.bytes, holder)) << seed.file;
    if (update) {
      ASSERT_TRUE(plat::WriteFileAtomically(folder + seed.file, seed.bytes)) << seed.file;
    }
    std::string stored;
    ASSERT_TRUE(plat::ReadWholeFile(folder + seed.file, stored)) << seed.file;
    EXPECT_EQ(stored, seed.bytes) << seed.file << ": run with KITE_UPDATE_SEEDS=1";
  }
}

}  // namespace
