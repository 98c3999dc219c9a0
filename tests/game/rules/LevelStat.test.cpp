/*
 * Feeds a LevelStat one event of each sort, pins the order of its words in the stream, then reads
 * that stream back cut at every length.
 */
#include "game/rules/LevelStat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dravo/stream.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;

TEST(LevelStat, CountsAndKeepsTheBestChain) {
  LevelStat stat;
  stat.add_points(30);
  stat.add_extra_points(-100);
  stat.count_move();
  stat.note_chain(3);
  stat.note_chain(2);
  stat.count_comb();
  stat.count_butterfly();
  EXPECT_EQ(stat.points, 30);
  EXPECT_EQ(stat.extra_points, -100);
  EXPECT_EQ(stat.moves, 1);
  EXPECT_EQ(stat.best_chain, 3);
  EXPECT_EQ(stat.combs, 1);
  EXPECT_EQ(stat.butterflies, 1);

  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write_level_stat(out, stat);
  const std::string expected = kite_test::StreamBytes().i32(0).i32(30).i32(-100).i32(1).i32(3).i32(1).i32(1);
  ASSERT_EQ(bytes.str(), expected);

  for (std::size_t cut = 0; cut <= expected.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::stringbuf in_bytes(expected.substr(0, cut), std::ios_base::in);
    dravo::io::IStream in(&in_bytes);
    in.set_exceptions(0);
    LevelStat back;
    // A value the stream does not hold, so an untouched record can be recognised: each cut leaves
    // 77, and just the full seven words, 28 bytes, bring back the 1.
    back.moves = 77;
    EXPECT_EQ(read_level_stat(in, back), cut == expected.size());
    EXPECT_EQ(back.moves, cut == expected.size() ? 1 : 77);
  }
}

}  // namespace
