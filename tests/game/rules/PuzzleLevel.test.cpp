#include "game/rules/PuzzleLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "KindGame.h"
#include "LevelFakes.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"
#include "support/StreamBytes.h"
#include "support/StreamReader.h"

namespace {

using namespace dravo::vindels;

// A 2 x 2 puzzle whose picture is kinds 0, 1, 2, 3 row by row, with the groups (1000, 10) and
// (500, 20). The first board row arrives; "turns_to_ill" 1 would make every moved vindel ill if
// puzzle cells aged.
const char* const kPuzzleLevels = R"(<root>
  <boards><tiny width="2" height="2" cells="5;5;1;1"/><holed width="2" height="2" cells="5;5;1;0"/></boards>
  <puzzle_maps><picture width="2" height="2" cells="1;2;3;4"/><short width="2" height="2" cells="1;2;3"/></puzzle_maps>
  <puzzle_points><group_1 points="1000" turns="10"/><group_2 points="500" turns="20"/></puzzle_points>
  <adventure board="tiny" vindels_count="8" turns_to_ill="1" dead_limit="1">
    <meadow><level mode="puzzle" puzzle_map="picture"/><level mode="puzzle" puzzle_map="short"/>
      <level mode="puzzle" puzzle_map="picture" board="holed"/></meadow>
  </adventure></root>)";

struct PuzzleTest : testing::Test {
  PuzzleTest() { EXPECT_TRUE(kite_test::WriteFile("levels.xml", kPuzzleLevels)); }
  ~PuzzleTest() override { game.clear_current_level(); }

  // srand just before the factory makes the level.
  PuzzleLevel& make(uint32_t seed, int32_t index = 0) {
    crt::srand(seed);
    EXPECT_TRUE(game.make_level_current("meadow", index));
    level().attach_controls();
    return level();
  }
  PuzzleLevel& level() { return static_cast<PuzzleLevel&>(*game.level()); }
  rules_test::FakeLevelView& view() { return *presentation.view; }
  std::vector<int32_t> kinds() {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) out.push_back(level().board().at(c, r).kind);
    return out;
  }
  // One move, run until the board is idle again.
  void move(const PositionList& triangle) {
    level().board_controller()->rotate(triangle);
    for (int i = 0; i < 100; ++i) {
      game.update(0.1f);
      if (level().board_controller()->is_idle()) return;
    }
    ADD_FAILURE() << "board never settled";
  }

  kite_test::InTempFolder folder;
  rules_test::FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
};

TEST(PuzzlePoints, FallLinearlyInsideEachGroup) {
  const std::vector<PuzzleGroup> groups{{1000, 10, 500}, {500, 20, 0}};
  const std::pair<int32_t, int32_t> cases[] = {{0, 1500}, {5, 1250}, {9, 1050}, {10, 1000},
                                               {25, 625}, {29, 525}, {30, 0},   {1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(puzzle_points(c.first, groups), c.second) << c.first << " moves";
  EXPECT_EQ(puzzle_points(0, {}), 0);
}

TEST_F(PuzzleTest, GroupsComeFromTheLevelsFileInOrder) {
  const std::vector<PuzzleGroup> groups = load_puzzle_points("levels.xml");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].points, 1000);
  EXPECT_EQ(groups[0].turns, 10);
  EXPECT_EQ(groups[0].next_points, 500);
  EXPECT_EQ(groups[1].next_points, 0);
  EXPECT_TRUE(load_puzzle_points("missing.xml").empty());
}

// Seed 1: the butterfly manager draws 41, the four starting vindels 18467, 6334, 26500 and
// 19169, then the deal draws 15724 % 4 = 0, 11478 % 3 = 0, 29358 % 2 = 0 and 26962 % 1 = 0:
// the values fall in map order, so the board is the picture before any move.
TEST_F(PuzzleTest, ABoardEqualAtTheFirstPollIsWonWithTheZeroMovePoints) {
  make(1);
  EXPECT_EQ(kinds(), (std::vector<int32_t>{0, 1, 2, 3}));
  int won = 0;
  EXPECT_TRUE(level().poll_end([&] { ++won; }, [] {}));
  EXPECT_EQ(level().statistics().points, 1500);
  EXPECT_EQ(game.game_stat().points(), 1500);
  // The sample's end show holds the won action back for its three steps.
  ASSERT_NE(view().sample, nullptr);
  EXPECT_TRUE(view().sample->showing);
  for (int i = 0; i < 3; ++i) game.update(0.1f);
  EXPECT_EQ(won, 0);
  game.update(0.1f);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(level().sample_control(), nullptr);
}

TEST(ScriptedGame, Puzzle) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("levels.xml", kPuzzleLevels));
  rules_test::FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
  // Seed 6: the butterfly manager draws 58, the four starting vindels 6673, 30119, 15745 and
  // 5206; the deal then draws 2589 % 4 = 1 (value 2 of 1, 2, 3, 4), 27040 % 3 = 1 (3 of 1, 3,
  // 4), 14722 % 2 = 0 (1 of 1, 4) and 11216 % 1 = 0 (4): kinds 1, 2, 0, 3, the picture turned
  // once the wrong way round in the down triangle (0,0) (1,0) (0,1).
  crt::srand(6);
  ASSERT_TRUE(game.make_level_current("meadow", 0));
  auto& level = static_cast<PuzzleLevel&>(*game.level());
  level.attach_controls();
  auto kinds = [&] {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) out.push_back(level.board().at(c, r).kind);
    return out;
  };
  EXPECT_EQ(kinds(), (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_FALSE(level.is_goal_reached());
  EXPECT_FALSE(level.is_goal_reached());  // nothing moved since

  const PositionList backwards{{0, 1}, {1, 0}, {0, 0}};
  struct Step {
    std::vector<int32_t> board;
    int32_t moves;
    bool won;
    int32_t points;
  };
  // Two moves: 2 - 10 = -8 in the first group, 1000 + 8 / 10 x (1000 - 500) + 0.5 = 1400.5.
  const Step script[] = {{{2, 0, 1, 3}, 1, false, 0}, {{0, 1, 2, 3}, 2, true, 1400}};
  for (const Step& step : script) {
    level.board_controller()->rotate(backwards);
    for (int i = 0; i < 100 && !(i > 0 && level.board_controller()->is_idle()); ++i) game.update(0.1f);
    ASSERT_TRUE(level.board_controller()->is_idle());
    EXPECT_EQ(kinds(), step.board);
    EXPECT_EQ(level.statistics().moves, step.moves);
    EXPECT_EQ(level.poll_end([] {}, [] {}), step.won);
    EXPECT_EQ(level.statistics().points, step.points);
    EXPECT_EQ(game.game_stat().points(), step.points);
    EXPECT_FALSE(level.is_lost());
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(level.board().at(c, r).state, state_healthy);  // no ageing
  }
  game.clear_current_level();
}

TEST_F(PuzzleTest, AMapWhoseValueCountDiffersNeverMatches) {
  make(1, 1);
  // Whatever the board holds, even the three values the map has.
  level().board().at(0, 0).kind = 0;
  level().board().at(1, 0).kind = 1;
  level().board().at(0, 1).kind = 2;
  EXPECT_FALSE(level().is_goal_reached());
  EXPECT_FALSE(level().poll_end([] {}, [] {}));
}

TEST_F(PuzzleTest, PositionsOffTheBoardAreNotCompared) {
  make(1, 2);
  Board& board = level().board();
  ASSERT_EQ(board.at(1, 1).flags, 0);
  board.at(0, 0).kind = 0;
  board.at(1, 0).kind = 1;
  board.at(0, 1).kind = 2;
  board.at(1, 1).kind = 6;  // the map says 3 there
  EXPECT_TRUE(level().is_goal_reached());
}

TEST_F(PuzzleTest, TheBoardIsComparedOnlyAfterAMove) {
  make(6);
  EXPECT_FALSE(level().is_goal_reached());  // kinds 1, 2, 0, 3
  level().board().at(0, 0).kind = 0;
  level().board().at(1, 0).kind = 1;
  level().board().at(0, 1).kind = 2;
  EXPECT_FALSE(level().is_goal_reached());  // the picture now, but nothing moved
  game.events().fire_cell_moved(*level().board_controller(), {0, 0});
  EXPECT_TRUE(level().is_goal_reached());
  EXPECT_EQ(level().statistics().points, 1500);  // no move counted by the board
}

TEST_F(PuzzleTest, ALoadedBoardIsComparedAtTheFirstPoll) {
  make(1);
  std::stringbuf buffer(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  dravo::io::OStream out(&buffer);
  out.write_header();
  level().save_fields(out);
  // The generator only: version 0 and its eight kinds.
  EXPECT_EQ(
      buffer.str(),
      std::string(
          kite_test::StreamBytes().header().i32(0).i32(8).i32(0).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7)));
  EXPECT_TRUE(level().is_goal_reached());
  EXPECT_FALSE(level().is_goal_reached());
  kite_test::StreamReader reader(buffer.str(), 0);
  level().load_fields(reader.in);
  ASSERT_TRUE(reader.in.good());
  EXPECT_TRUE(level().is_goal_reached());
}

TEST(PuzzleLevel, TheLevelRecordRoundTripsByteExactThroughTheSavedGame) {
  rules_test::KindGame play(kPuzzleLevels);
  ASSERT_TRUE(play.start("meadow", 0, 6));
  auto& level = static_cast<PuzzleLevel&>(play.level());
  level.board_controller()->rotate({{0, 1}, {1, 0}, {0, 0}});
  for (int i = 0; i < 100 && !(i > 0 && level.board_controller()->is_idle()); ++i) play.step();
  ASSERT_TRUE(level.board_controller()->is_idle());
  const std::string bytes = play.saved();

  std::unique_ptr<Level> loaded = play.read(bytes);
  ASSERT_NE(loaded, nullptr);
  play.game.set_current_level(std::move(loaded));
  auto& back = static_cast<PuzzleLevel&>(play.level());
  EXPECT_EQ(back.statistics().moves, 1);
  EXPECT_EQ(back.board().at(0, 0).kind, 2);
  EXPECT_EQ(play.saved(), bytes);
  play.expect_cuts_refused(bytes);
}

TEST_F(PuzzleTest, ControlsAndNoLoss) {
  make(6);
  EXPECT_EQ(view().gauge, nullptr);
  EXPECT_EQ(view().bouquets, nullptr);
  EXPECT_EQ(view().select, nullptr);
  ASSERT_NE(view().sample, nullptr);
  EXPECT_EQ(view().sample->target.cells, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_NE(view().progress, nullptr);
  EXPECT_TRUE(view().board->back_board);
  EXPECT_FALSE(level().is_lost());
  EXPECT_FALSE(level().is_timed());
}

// The screen stacks its controls in the order they are made: the target, made last, is drawn
// whole over the column it stands in.
TEST_F(PuzzleTest, TheTargetIsMadeAfterTheColumnItStandsIn) {
  make(6);
  const std::vector<std::string>& made = presentation.log.events;
  const auto column = std::find(made.begin(), made.end(), "progress made");
  const auto target = std::find(made.begin(), made.end(), "sample made");
  ASSERT_NE(column, made.end());
  ASSERT_NE(target, made.end());
  EXPECT_LT(column - made.begin(), target - made.begin());
}

TEST_F(PuzzleTest, TheSpotlightOnTheSampleComesOnceTheBoardStandsAtItsPlaceAndOnlyOnce) {
  make(6);
  TutorialRequest t;
  level().play_board_arrive();
  game.update(0.1f);
  EXPECT_FALSE(level().tutorial_to_show(t));  // still sliding in
  for (int i = 0; i < 10; ++i) game.update(0.1f);
  ASSERT_FALSE(level().slide_in_running());
  ASSERT_TRUE(level().tutorial_to_show(t));
  EXPECT_EQ(t.identifier, "puzzle_tutorial");
  EXPECT_EQ(t.text, "[root/tutorial/@puzzle]");
  // The sample stands at (620, 40), 160 x 120.
  EXPECT_EQ(t.point.x, 640);
  EXPECT_EQ(t.point.y, 100);
  EXPECT_FALSE(t.first_flag);
  EXPECT_FALSE(t.second_flag);
  ASSERT_EQ(t.hole_controls.size(), 1u);
  EXPECT_EQ(t.hole_controls[0], level().sample_control());
  EXPECT_TRUE(t.hole_cells.empty());
  EXPECT_TRUE(t.hole_image.empty());
  EXPECT_FALSE(level().tutorial_to_show(t));
}

TEST_F(PuzzleTest, ASeenSpotlightIsCheckedOnceAndNeverBuilt) {
  presentation.shown_tutorials.insert("puzzle_tutorial");
  make(6);
  level().disable_slide_in();
  level().play_board_arrive();
  game.update(0.1f);
  TutorialRequest t;
  EXPECT_FALSE(level().tutorial_to_show(t));
  presentation.shown_tutorials.clear();  // checked already: not looked at again
  EXPECT_FALSE(level().tutorial_to_show(t));
}

}  // namespace
