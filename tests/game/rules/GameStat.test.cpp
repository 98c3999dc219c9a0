/*
 * Checks how points are worked out, how they reach both the game's totals and the level's, and how
 * the totals are saved. The scoring tests prepare special cells on a small board, let the engine
 * submit its first chain and read the sums, the sounds and the presentation's journal. The other
 * tests call the statistics directly, without running the board.
 */
#include "game/rules/GameStat.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <sstream>
#include <string>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "dravo/stream.h"
#include "game/rules/Comb.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

TEST(GameStat, ChainCellPointsFollowTheChainNumberAndSize) {
  struct Case {
    const char* name;
    int32_t k, n;
    bool ill;
    int32_t points;
  };
  // The values fit (5k - 5) / n + 0.5, truncated, plus 5n - 10. Third of 5: 10 / 5 + 0.5 = 2.5,
  // truncated 2, plus 15 makes 17. An ill cell gets half, rounded down: 5 becomes 2.
  const Case cases[] = {
      {"first of 3", 1, 3, false, 5},  {"first of 4", 1, 4, false, 10}, {"first of 5", 1, 5, false, 15},
      {"second of 3", 2, 3, false, 7}, {"third of 5", 3, 5, false, 17}, {"ill in first of 3", 1, 3, true, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(chain_cell_points(c.k, c.n, c.ill), c.points) << c.name;
}

struct ScoringTest : testing::Test {
  // A first chain of three on the top row; nothing else matches.
  ScoringTest() : level(game, make_board({"AAAB", "BCDE", "CDEF"})), stat(game) {}

  // Special cells must be set before this call, as the single step already submits and scores the
  // chain.
  void run_first_chain() {
    level.attach();
    level.step();
  }

  // Built first, because both the level and the statistics take it; they are not handed to each
  // other.
  TestGame game;
  TestLevel level;
  GameStat stat;
};

TEST_F(ScoringTest, AFirstChainOfThreeScoresFivePerCellEverywhere) {
  level.board().at(1, 0).state = state_ill;
  run_first_chain();
  EXPECT_EQ(stat.points(), 12);  // 5 + 2 (ill) + 5
  EXPECT_EQ(level.stat.points, 12);
  EXPECT_EQ(level.presentation_impl.journal.front(), "points 5 at 0,0 120,65");
}

// Each x2 doubles the whole chain, not just its own cell: 5 x 2 x 2 = 20 a cell, 60 for three.
// Both cells show their effect, 80 pixels apart for two columns, but the sound plays once, and the
// used bonuses are taken off the board.
TEST_F(ScoringTest, TwoX2CellsQuadrupleEveryCellWithOneSound) {
  level.board().at(0, 0).bonus_name = "x2";
  level.board().at(2, 0).bonus_name = "x2";
  run_first_chain();
  EXPECT_EQ(stat.points(), 60);
  EXPECT_EQ(level.stat.points, 60);
  EXPECT_EQ(std::count(game.played.begin(), game.played.end(), "/board/local_bonus/x2"), 1);
  const auto& journal = level.presentation_impl.journal;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "x2 120,65"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "x2 200,65"), 1);
  EXPECT_TRUE(level.board().at(0, 0).bonus_name.empty());
  EXPECT_TRUE(level.board().at(2, 0).bonus_name.empty());
}

TEST_F(ScoringTest, OnePointCellsStillDoubleWithX2) {
  level.scores_one = true;
  level.board().at(1, 0).bonus_name = "x2";
  run_first_chain();
  // One point doubled is 2 a cell, 6 for the three.
  EXPECT_EQ(stat.points(), 6);
  EXPECT_EQ(std::count(game.played.begin(), game.played.end(), "/board/local_bonus/x2"), 1);
}

TEST_F(ScoringTest, SetsBelowThreeCellsAndCombsOfFour) {
  BoardController& engine = level.attach();
  level.board().at(0, 0).bonus_name = "x2";
  // Too short to score, and the x2 in it must stay on its cell for a later chain.
  stat.on_chain_submitted(engine, {{0, 0}, {1, 0}});
  EXPECT_EQ(stat.points(), 0);
  EXPECT_EQ(level.board().at(0, 0).bonus_name, "x2");

  // The comb's cells leave out (0, 0), so the x2 still lying there has no part in the 160.
  stat.on_comb_submitted(engine, boost::make_shared<SmallComb>(0), {{0, 1}, {1, 1}, {2, 1}, {0, 2}});
  EXPECT_EQ(stat.points(), 160);
  EXPECT_EQ(level.stat.points, 160);
}

TEST(GameStatTotals, ExtraPointsReachTheLevelAndTotalsAddUp) {
  TestGame game;
  GameStat stat(game);
  // The level is made only on the next line. Its extra points therefore end at -100, while the
  // game's money goes from 100 back to 0.
  stat.add_money(100);  // no level: the game's only
  TestLevel level(game, make_board({"A"}));
  stat.add_extra_points(-100);
  EXPECT_EQ(stat.money(), 0);
  EXPECT_EQ(level.stat.extra_points, -100);

  LevelStat a;
  a.points = 10, a.extra_points = 1, a.moves = 2, a.best_chain = 4, a.combs = 1, a.butterflies = 2;
  LevelStat b = a;
  // Points, moves and the other counts are summed, but the best chain is the larger of 4 and 3.
  b.best_chain = 3;
  stat.add_level(a);
  stat.add_level_stat(b);
  EXPECT_EQ(stat.level_points(), 20);
  EXPECT_EQ(stat.level_extra_points(), 2);
  EXPECT_EQ(stat.moves(), 4);
  EXPECT_EQ(stat.best_chain(), 4);
  EXPECT_EQ(stat.combs(), 2);
  EXPECT_EQ(stat.butterflies(), 4);
}

TEST(GameStatRecord, WritesTenWordsAndReadsThemBackWhole) {
  TestGame game;
  GameStat fresh(game);
  std::stringbuf zeros(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream zeros_out(&zeros);
  write_game_stat(zeros_out, fresh);
  // Ten words of four bytes, with no header in front.
  EXPECT_EQ(zeros.str(), std::string(40, '\0'));

  GameStat stat(game);
  stat.add_points(7);
  stat.add_extra_points(200);
  stat.add_play_time(1.5f);
  LevelStat level;
  level.points = 3, level.moves = 4, level.best_chain = 5;
  stat.add_level(level);
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&bytes);
  write_game_stat(out, stat);
  const std::string expected =
      kite_test::StreamBytes().i32(0).i32(7).i32(200).i32(3).i32(0).i32(4).i32(5).i32(0).i32(0).i32(0x3FC00000);
  ASSERT_EQ(bytes.str(), expected);

  // Cuts at every word boundary, up to and including the full 40 bytes, the only length that may
  // succeed.
  for (std::size_t cut = 0; cut <= expected.size(); cut += 4) {
    std::stringbuf in_bytes(expected.substr(0, cut), std::ios_base::in);
    dravo::io::IStream in(&in_bytes);
    // Lets a short read come back as a false result for the check below.
    in.set_exceptions(0);
    GameStat back(game);
    // One point tells an untouched record from the 7 that was saved: a failed read must leave the
    // old totals as they were.
    back.add_points(1);
    EXPECT_EQ(read_game_stat(in, back), cut == expected.size()) << cut;
    EXPECT_EQ(back.points(), cut == expected.size() ? 7 : 1) << cut;
    if (cut == expected.size()) {
      EXPECT_FLOAT_EQ(back.play_time(), 1.5f);
      EXPECT_EQ(back.best_chain(), 5);
    }
  }
}

}  // namespace
