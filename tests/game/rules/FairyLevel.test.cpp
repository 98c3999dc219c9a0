#include "game/rules/FairyLevel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "KindGame.h"

namespace {

using namespace dravo::vindels;
using rules_test::KindGame;

// Fairy cells (flag word 3) at (2, 0) and (0, 1).
std::string fairy_levels(const std::string& time) {
  return R"(<root><boards><small width="4" height="3" cells="1;1;3;1;3;1;1;1;1;1;1;1"/></boards>
    <adventure board="small" vindels_count="4" turns_to_ill="30" dead_limit="5"><meadow>
      <level mode="fairy" fairy_type="blue" time=")" +
         time + R"("/></meadow></adventure></root>)";
}

// The rows over the kinds ('a' is kinds[0] ...); an upper-case letter is a fairy cell under
// weed.
Board fairy_board(const std::vector<int32_t>& kinds, const std::vector<std::string>& rows) {
  std::vector<std::string> plain = rows;
  for (std::string& row : plain)
    for (char& c : row) c = static_cast<char>('A' + kinds[static_cast<size_t>(std::tolower(c) - 'a')]);
  Board board = rules_test::make_board(plain);
  for (int32_t r = 0; r < board.height(); ++r)
    for (int32_t c = 0; c < board.width(); ++c)
      if (std::isupper(rows[r][c])) {
        board.at(c, r).flags |= flag_fairy;
        board.at(c, r).cover = cover_weed;
      }
  return board;
}

struct FairyPlay {
  explicit FairyPlay(const std::string& time = "60") : play(fairy_levels(time)) {}
  FairyLevel& level() { return static_cast<FairyLevel&>(play.level()); }
  rules_test::FakeFairy& fairy() { return *play.view().fairy; }
  void show(uint32_t seed) {
    ASSERT_TRUE(play.start("meadow", 0, seed));
    level().attach_visualizers();
    play.place_board();
    play.step();
  }
  // Turns the top-left triangle and runs the board to rest; the pieces stay in flight.
  void turn() {
    level().board_controller()->rotate({{0, 0}, {1, 0}, {0, 1}});
    for (int i = 0; i < 200; ++i) {
      play.step();
      BoardController* engine = level().board_controller();
      if (engine->is_idle() && engine->finder().is_empty()) return;
    }
    ADD_FAILURE() << "board never settled";
  }
  KindGame play;
};

// The rotation brings (0, 0) to (1, 0), (1, 0) to (0, 1) and (0, 1) to (0, 0): three a on the
// top row. It turns bare cells only: weed keeps a cell still.
TEST(ScriptedGame, Fairy) {
  FairyPlay f;
  f.show(1);
  FairyLevel& level = f.level();
  EXPECT_EQ(level.fairy_cells_left(), 2);
  EXPECT_EQ(level.covers_at_start(), 2);
  EXPECT_EQ(f.play.view().progress->total, 2);
  EXPECT_EQ(f.play.view().progress->count, 0);
  EXPECT_NEAR(f.play.view().clock->left, 59.9f, 1e-4f);  // one step shown
  EXPECT_TRUE(f.fairy().attached);
  EXPECT_EQ(f.fairy().type, "blue");

  // Move 1: a chain of three, two of them fairy cells under weed ((2, 0) and (3, 0)). The first
  // chain of the move: (5 x 1 - 5) / 3 + 0.5 truncated 0, + 15 - 10 = 5 points for each weed
  // cell, one point for the third: 11. The three vindels that arrive, a a b, line up nothing.
  const std::vector<int32_t> kinds{0, 1, 2, 4};
  level.board() = fairy_board(kinds, {"acAA", "bbcd", "dbcd"});
  f.turn();
  EXPECT_EQ(f.play.game.game_stat().points(), 11);
  EXPECT_EQ(level.statistics().points, 11);
  EXPECT_EQ(level.statistics().moves, 1);
  EXPECT_EQ(level.fairy_cells_left(), 0);
  EXPECT_EQ(f.play.view().pieces->pending.size(), 2u);
  EXPECT_EQ(level.covers_left(), 2) << "no piece has landed yet";
  EXPECT_TRUE(level.is_goal_reached()) << "the goal comes before the pictures";
  EXPECT_FALSE(level.is_lost());
  const float left = level.time_left();
  f.play.step();
  EXPECT_FLOAT_EQ(level.time_left(), left) << "the clock stands still after the goal";
  f.play.view().pieces->land_all();
  EXPECT_EQ(level.covers_left(), 0);
  EXPECT_EQ(f.play.view().progress->count, 2);
  EXPECT_EQ(f.play.view().progress->hint, "[root/tooltips/@clear_weed_fairy_hint]");
  EXPECT_EQ(f.play.view().progress->picture, cover_weed);
  int won = 0;
  ASSERT_TRUE(level.poll_end([&] { ++won; }, [] { ADD_FAILURE() << "lost"; }));
  EXPECT_TRUE(f.play.view().clock->stopped);
  EXPECT_FALSE(f.play.view().clock->shown);
  for (int i = 0; i < 4; ++i) f.play.step();
  EXPECT_EQ(won, 1);
}

TEST(FairyLevel, TimeOutLosesAndADyingFairyCellKeepsItsWeed) {
  FairyPlay f("1");
  f.show(2);
  FairyLevel& level = f.level();
  // A dying cell is not stripped.
  Position fairy_cell{2, 0};
  level.on_cell_died(*level.board_controller(), fairy_cell);
  EXPECT_EQ(level.board().at(fairy_cell).cover, cover_weed);
  for (int i = 0; i < 8; ++i) f.play.step();
  EXPECT_FALSE(level.is_lost());
  for (int i = 0; i < 3; ++i) f.play.step();
  EXPECT_FLOAT_EQ(level.time_left(), 0.0f);
  EXPECT_EQ(level.loss_reason(), LossReason::out_of_time) << "the dead limit is far";
}

TEST(FairyLevel, TheFairyFollowsTheSlidingBoard) {
  FairyPlay f;
  ASSERT_TRUE(f.play.start("meadow", 0, 3));
  EXPECT_FALSE(f.fairy().shown);
  f.level().play_board_arrive();
  f.play.step();
  EXPECT_TRUE(f.fairy().shown);
  // The anchor (-80, 40) from the board origin (100, 50), with the board 600 to the right.
  const ScreenPoint board = f.play.view().board->position();
  EXPECT_EQ(f.fairy().at.x, -80 + board.x - 100);
  EXPECT_EQ(f.fairy().at.y, 40);
}

TEST(FairyLevel, TheSpotlightWaitsForTheBoardAndComesOncePerLevel) {
  FairyPlay f;
  ASSERT_TRUE(f.play.start("meadow", 0, 3));
  FairyLevel& level = f.level();
  TutorialRequest request;
  EXPECT_FALSE(level.tutorial_to_show(request)) << "the board is still sliding in";
  level.disable_slide_in();
  level.play_board_arrive();
  f.play.step();
  ASSERT_TRUE(level.tutorial_to_show(request));
  EXPECT_EQ(request.identifier, "clear_weed_fairy");
  EXPECT_EQ(request.text, "[root/tutorial/@clear_weed_fairy]");
  EXPECT_EQ(request.hole_cells, (PositionList{{2, 0}, {0, 1}}));
  EXPECT_EQ(request.hole_controls, (std::vector<const LevelControl*>{f.play.view().fairy}));
  EXPECT_FALSE(level.tutorial_to_show(request));

  // A user who has seen it gets none, and the level does not ask again.
  f.play.presentation.shown_tutorials.insert("clear_weed_fairy");
  ASSERT_TRUE(f.play.start("meadow", 0, 3));
  f.level().disable_slide_in();
  f.level().play_board_arrive();
  f.play.step();
  EXPECT_FALSE(f.level().tutorial_to_show(request));
  f.play.presentation.shown_tutorials.clear();
  EXPECT_FALSE(f.level().tutorial_to_show(request));
}

TEST(FairyLevel, TheSavedPartRoundTripsAndTheClockGoesOnFromIt) {
  FairyPlay f;
  f.show(4);
  for (int i = 0; i < 5; ++i) f.play.step();
  const float left = f.level().time_left();
  EXPECT_NEAR(left, 59.4f, 1e-4f);
  const std::string bytes = f.play.saved();
  std::unique_ptr<Level> loaded = f.play.read(bytes);
  ASSERT_NE(loaded, nullptr);
  f.play.game.set_current_level(std::move(loaded));
  FairyLevel& back = f.level();
  EXPECT_EQ(f.play.saved(), bytes);
  EXPECT_FLOAT_EQ(back.time_left(), left);
  EXPECT_EQ(back.fairy_cells_left(), 2);
  EXPECT_EQ(f.play.view().fairy->frame, 7) << "one a step, the board's placing too";
  back.attach_controls();
  EXPECT_FLOAT_EQ(f.play.view().clock->left, left);
  f.play.expect_cuts_refused(bytes);
}

}  // namespace
