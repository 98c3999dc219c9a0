#include "game/rules/GatherVindelsLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "KindGame.h"
#include "dravo/stream.h"

namespace {

using namespace dravo::vindels;
using rules_test::KindGame;

std::string gather_levels(const std::string& count) {
  return R"(<root><boards><small width="4" height="3" cells="1;1;1;1;1;1;1;1;1;1;1;1"/></boards>
    <adventure board="small" vindels_count="4" turns_to_ill="30" dead_limit="5"><meadow>
      <level mode="gather_vindels" count=")" +
         count + R"("/></meadow></adventure></root>)";
}

// A board of the rows over the kinds: 'a' stands for kinds[0], 'b' for kinds[1] and so on.
Board kind_board(const std::vector<int32_t>& kinds, std::vector<std::string> rows) {
  for (std::string& row : rows)
    for (char& c : row) c = static_cast<char>('A' + kinds[static_cast<size_t>(c - 'a')]);
  return rules_test::make_board(rows);
}

struct GatherPlay {
  explicit GatherPlay(const std::string& count) : play(gather_levels(count)) {}
  GatherVindelsLevel& level() { return static_cast<GatherVindelsLevel&>(play.level()); }
  rules_test::FakeGatheredPanel& panel() { return *play.view().panel; }
  // The level shown with its board slid in and its flying-effect layer ready.
  void show(uint32_t seed) {
    ASSERT_TRUE(play.start("meadow", 0, seed));
    level().disable_slide_in();
    level().attach_visualizers();
    play.step();
  }
  // Turns the top-left triangle and runs the board to rest, landing pieces as they fly.
  void turn() { ASSERT_TRUE(play.turn({{0, 0}, {1, 0}, {0, 1}})) << "board never settled"; }
  KindGame play;
};

// Before the turn the top row holds x y x: turning (0, 0) to (1, 0), (1, 0) to (0, 1) and
// (0, 1) to (0, 0) lines three x up on the top row, with no other line of three.
const std::vector<std::string> kLine{"acad", "abcd", "dbcd"};

TEST(ScriptedGame, Gather) {
  GatherPlay g("3");
  g.show(1);
  GatherVindelsLevel& level = g.level();
  // srand(1): the butterfly's turns take 41; the generator drops kinds 18467 % 8 = 3,
  // 6334 % 7 = 6 of the rest (7), 26500 % 6 = 4 (5) and 19169 % 5 = 4 (6), keeping 0 1 2 4.
  const std::vector<int32_t> kinds{0, 1, 2, 4};
  std::vector<int32_t> made;
  level.cell_generator().get_kinds(made);
  ASSERT_EQ(made, kinds);
  EXPECT_EQ(g.panel().counts.size(), 8u);
  EXPECT_EQ(g.panel().complete, (std::set<int32_t>{3, 5, 6, 7}));
  EXPECT_EQ(level.gathered_counts(), (KindCounts{{0, 0}, {1, 0}, {2, 0}, {4, 0}}));

  struct Move {
    std::vector<int32_t> line;  // the kinds of a, b, c, d for this move
    int32_t game_points;
    KindCounts counts;
    bool won;
    size_t pieces;  // flown in the move
  };
  // First move: a chain of three wanted vindels, the first chain of the move:
  // (5 x 1 - 5) / 3 + 0.5 = 0.5, truncated 0, + 5 x 3 - 10 = 5 points a cell, 15. The three
  // vindels that arrive in their place are of kind 0 again, the move's second chain:
  // (5 x 2 - 5) / 3 + 0.5 = 2.17, truncated 2, + 5 = 7 a cell, 21; six pieces fly and kind 0
  // counts 6, past its limit of 3.
  // Second: kind 0 is complete, so its chain scores one point a cell and flies nothing.
  // Fourth: the arrivals line up three vindels of a complete kind, one point a cell more.
  const std::vector<Move> moves{
      {{0, 1, 2, 4}, 36, {{0, 6}, {1, 0}, {2, 0}, {4, 0}}, false, 6},
      {{0, 1, 2, 4}, 39, {{0, 6}, {1, 0}, {2, 0}, {4, 0}}, false, 0},
      {{1, 0, 2, 4}, 54, {{0, 6}, {1, 3}, {2, 0}, {4, 0}}, false, 3},
      {{2, 0, 1, 4}, 72, {{0, 6}, {1, 3}, {2, 3}, {4, 0}}, false, 3},
      {{4, 0, 1, 2}, 87, {{0, 6}, {1, 3}, {2, 3}, {4, 3}}, true, 3},
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    level.board() = kind_board(m.line, kLine);
    const size_t flights_before = g.play.view().pieces->flights.size();
    g.turn();
    EXPECT_EQ(g.play.game.game_stat().points(), m.game_points) << "move " << i;
    EXPECT_EQ(level.statistics().points, m.game_points) << "move " << i;
    EXPECT_EQ(level.statistics().moves, static_cast<int32_t>(i + 1)) << "move " << i;
    EXPECT_EQ(level.gathered_counts(), m.counts) << "move " << i;
    EXPECT_EQ(g.play.view().pieces->flights.size() - flights_before, m.pieces) << "move " << i;
    EXPECT_TRUE(level.held_cells().empty()) << "move " << i;
    EXPECT_EQ(level.is_goal_reached(), m.won) << "move " << i;
    EXPECT_FALSE(level.is_lost()) << "move " << i;
  }
  // The first piece: from cell (0, 0) at the board origin (100, 50) to slot 0 at
  // (600 + 10, 100 + 20), less half the piece (32 x 32).
  EXPECT_EQ(g.play.view().pieces->flights[0], "vindel 0 100,50 to 594,104");
  EXPECT_EQ(g.play.view().stars.at("root/main_menu/cursor_menu_star/t")->bursts.back(), "10 at 770,120");  // slot 4

  int won = 0;
  ASSERT_TRUE(level.poll_end([&] { ++won; }, [] { ADD_FAILURE() << "lost"; }));
  EXPECT_EQ(g.play.view().stars.at("root/explosion/t")->bursts, std::vector<std::string>{"100 at 770,120"});
  EXPECT_EQ(level.gathered_panel(), nullptr);
  g.play.step();
  EXPECT_EQ(won, 0) << "the action waits for the burst";
  g.play.step();
  EXPECT_EQ(won, 1);
}

TEST(GatherVindelsLevel, CountZeroWinsAtTheFirstPoll) {
  GatherPlay g("0");
  g.show(2);
  EXPECT_TRUE(g.panel().all_complete());
  EXPECT_TRUE(g.level().is_goal_reached());
  EXPECT_TRUE(g.level().cell_scores_one({0, 0}));
}

TEST(GatherVindelsLevel, PiecesInFlightCountPastTheLimitAndHeldCellsOfACompleteKindStayPut) {
  GatherPlay g("2");
  g.show(1);
  GatherVindelsLevel& level = g.level();
  level.board() = kind_board({0, 1, 2, 4}, kLine);
  level.board_controller()->rotate({{0, 0}, {1, 0}, {0, 1}});
  for (int i = 0; i < 30; ++i) g.play.step();
  // The chain and the one its arrivals make, as in the scripted game, all still flying.
  ASSERT_EQ(g.play.view().pieces->pending.size(), 6u);
  g.play.view().pieces->land(2);
  EXPECT_TRUE(g.panel().is_kind_complete(0));
  g.play.view().pieces->land_all();
  EXPECT_EQ(level.gathered_counts().at(0), 6);
  EXPECT_EQ(g.panel().gathered_count(0), 2) << "the panel stops at its limit";

  // A chain cell of a complete kind is not held: it goes as any other.
  BoardController& engine = *level.board_controller();
  level.board().at(2, 2).kind = 0;
  level.on_chain_submitted(engine, {{2, 2}});
  EXPECT_FALSE(level.is_position_locked({2, 2}));

  // A held cell whose kind completes before its removal flies nothing.
  level.on_chain_submitted(engine, {{1, 1}});
  ASSERT_EQ(level.held_cells().size(), 1u);
  const int32_t kind = level.held_cells().begin()->second;
  g.panel().complete_kind(kind);
  const size_t flights = g.play.view().pieces->flights.size();
  level.on_cell_removed(engine, {1, 1});
  EXPECT_TRUE(level.held_cells().empty());
  EXPECT_EQ(g.play.view().pieces->flights.size(), flights);
}

TEST(GatherVindelsLevel, TheSavedPartRoundTripsAndCountsPastTheLimitShowComplete) {
  GatherPlay g("4");
  g.show(1);
  g.level().board() = kind_board({0, 1, 2, 4}, kLine);
  g.turn();  // six of kind 0, as in the scripted game
  ASSERT_EQ(g.level().gathered_counts().at(0), 6);
  const std::string bytes = g.play.saved();
  std::unique_ptr<Level> loaded = g.play.read(bytes);
  ASSERT_NE(loaded, nullptr);
  g.play.game.set_current_level(std::move(loaded));
  EXPECT_EQ(g.play.saved(), bytes);
  EXPECT_EQ(g.level().gathered_counts(), (KindCounts{{0, 6}, {1, 0}, {2, 0}, {4, 0}}));
  g.level().attach_controls();
  EXPECT_TRUE(g.panel().is_kind_complete(0));
  EXPECT_FALSE(g.panel().is_kind_complete(1));
  EXPECT_EQ(g.panel().gathered_count(1), 0);
  g.play.expect_cuts_refused(bytes);
}

}  // namespace
