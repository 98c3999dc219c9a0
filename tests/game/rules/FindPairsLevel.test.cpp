/*
 * Plays find-pairs levels from their XML description to the win, with a fake board in place of the
 * real one. A test starts a level by its index, clicks spots on the fake board and steps the game
 * until the board is idle, then reads the result from the level, its logic and the recorded view.
 * The seed given at the start fixes the deal, so scripted clicks depend on it. Starting or loading
 * replaces the level, and references to it must then be fetched again. The tests also cover which
 * sizes are playable, the mode's warning, dragging spots to new places, and saving.
 */
#include "game/rules/FindPairsLevel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KindGame.h"

namespace {

using namespace dravo::vindels;
using rules_test::KindGame;

// A location of find-pairs levels of the sizes given, in order.
std::string pairs_levels(const std::vector<std::string>& dims) {
  std::string xml = R"(<root><boards><small width="4" height="3"/></boards>
    <adventure board="small" vindels_count="8" dead_limit="5"><meadow>)";
  // The grid's size comes from board_dim, columns first, and not from the 4 x 3 board named above.
  // The eight vindels are the eight pictures the deals below use.
  for (const std::string& dim : dims) xml += R"(<level mode="find_pairs" board_dim=")" + dim + R"("/>)";
  return xml + "</meadow></adventure></root>";
}

// The cast is unchecked, so the current level must be a find-pairs one.
FindPairsLevel& pairs(KindGame& play) { return static_cast<FindPairsLevel&>(play.level()); }

// Indexed by row first, pictures[r][c], while spot_at takes the column first.
std::vector<std::vector<int32_t>> pictures(FindPairsLevel& level) {
  std::vector<std::vector<int32_t>> rows(static_cast<size_t>(level.grid().height()));
  for (int32_t r = 0; r < level.grid().height(); ++r)
    for (int32_t c = 0; c < level.grid().width(); ++c) rows[r].push_back(level.spot_at(c, r)->picture());
  return rows;
}

// Clicks two spots, each followed by steps until the board is idle again.
void try_pair(KindGame& play, int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
  rules_test::FakeFindPairsBoard& board = *play.view().pairs;
  board.click(c1, r1);
  play.step();
  board.click(c2, r2);
  // The step at i == 0 is taken whatever idle() says, so the second click is processed before the
  // board is asked. The limit leaves room for a failed try's half-second wait and the closing
  // after it, and turns a board that never rests into a failed check.
  for (int i = 0; i < 20 && (i == 0 || !board.idle()); ++i) play.step();
  EXPECT_TRUE(board.idle());
}

// Counts spots, not pairs, so a full 4 x 4 grid gives 16.
int32_t found_spots(FindPairsLevel& level) {
  int32_t n = 0;
  for (const FindPairsSpotPtr& spot : level.grid().spots()) n += level.logic().is_submitted(spot);
  return n;
}

TEST(ScriptedGame, FindPairs) {
  KindGame play(pairs_levels({"4, 4"}));
  ASSERT_TRUE(play.start("meadow", 0, 1));
  FindPairsLevel& level = pairs(play);
  // After srand(1) the butterfly manager's turns take the first draw (41); eight kinds keep
  // the generator from drawing; the deal then takes two draws a pair: 18467 % 16 = 3 and
  // 6334 % 15 = 4 give picture 0 to spots (3, 0) and (1, 1).
  const std::vector<std::vector<int32_t>> dealt{{4, 4, 7, 0}, {5, 0, 2, 6}, {2, 1, 7, 6}, {3, 3, 1, 5}};
  // The draws index the spots still free, in row order. The first, 3, takes spot 3 at (3, 0). With
  // that one gone, index 4 is spot 5, at column 1 and row 1.
  EXPECT_EQ(pictures(level), dealt);
  EXPECT_TRUE(play.view().board->find_pairs_mode);
  EXPECT_EQ(play.view().gauge, nullptr);
  EXPECT_EQ(play.view().select, nullptr);

  struct Move {
    int32_t c1, r1, c2, r2;
    int32_t streak, found;
  };
  // A pair, a failed try (7 and 0), then every pair left; the last found wins.
  const std::vector<Move> moves{{0, 0, 1, 0, 1, 2},  {2, 0, 3, 0, 0, 2},  {2, 0, 2, 2, 1, 4},
                                {3, 0, 1, 1, 2, 6},  {0, 1, 3, 3, 3, 8},  {2, 1, 0, 2, 4, 10},
                                {3, 1, 3, 2, 5, 12}, {1, 2, 2, 3, 6, 14}, {0, 3, 1, 3, 7, 16}};
  std::vector<std::string> warnings_after_first;
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    try_pair(play, m.c1, m.r1, m.c2, m.r2);
    // Copied after the first move to show that the warning came by then. The size check after the
    // loop shows that no later move repeated it.
    if (i == 0) warnings_after_first = play.presentation.screen.warnings;
    EXPECT_EQ(level.logic().streak(), m.streak) << "move " << i;
    EXPECT_EQ(found_spots(level), m.found) << "move " << i;
    // This mode gives no points and counts no moves, in the game's totals or in the level's own,
    // even when a pair is found.
    EXPECT_EQ(play.game.game_stat().points(), 0) << "move " << i;
    EXPECT_EQ(level.statistics().points, 0) << "move " << i;
    EXPECT_EQ(level.statistics().moves, 0) << "move " << i;
    EXPECT_FALSE(level.is_lost()) << "move " << i;
    EXPECT_EQ(level.is_goal_reached(), i + 1 == moves.size()) << "move " << i;
  }
  EXPECT_EQ(play.view().pairs->submitted, 16);
  EXPECT_EQ(level.spot_at(2, 0)->open(), 1);
  // The mode's warning, once per user.
  EXPECT_EQ(warnings_after_first, std::vector<std::string>{"[root/tutorial/@find_pairs]"});
  EXPECT_EQ(play.presentation.screen.warnings.size(), 1u);
  EXPECT_TRUE(play.presentation.shown_tutorials.count("find_pairs_mode"));
  int won = 0;
  EXPECT_TRUE(level.poll_end([&] { ++won; }, [] { ADD_FAILURE() << "lost"; }));
  EXPECT_TRUE(play.presentation.log.has("progress gone")) << "the end effect removes the panel";
  play.step();
  EXPECT_EQ(won, 1);
}

// Pictures are handed out in turn, starting again at 0 after the eighth. 6 x 4 makes 12 pairs, so
// pictures 0 to 3 get a second pair, or four spots, and 4 to 7 keep two. The seeds differ because
// the counts must not depend on the shuffle.
TEST(FindPairsLevel, PicturesGoInTurnOnePairEach) {
  KindGame play(pairs_levels({"4, 4", "6, 4", "2, 1"}));
  for (int32_t index = 0; index < 3; ++index) {
    ASSERT_TRUE(play.start("meadow", index, 7u + static_cast<uint32_t>(index)));
    std::map<int32_t, int32_t> uses;
    for (const FindPairsSpotPtr& spot : pairs(play).grid().spots()) ++uses[spot->picture()];
    const std::map<int32_t, int32_t> expected =
        index == 0   ? std::map<int32_t, int32_t>{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}
        : index == 1 ? std::map<int32_t, int32_t>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}
                     : std::map<int32_t, int32_t>{{0, 2}};
    EXPECT_EQ(uses, expected) << "level " << index;
  }
}

TEST(FindPairsLevel, ABoardWithoutPairsMakesNoLevel) {
  struct Case {
    int32_t columns, rows;
    bool playable;
  };
  // The product alone cannot decide: -2 x -2 is 4, and 65536 x 65536 is 2^32, which wraps to 0 in
  // 32 bits. 64 x 64 = 4096 spots are allowed, while 128 x 33 = 4224 is even and still refused for
  // its size.
  for (const Case& c : std::vector<Case>{{4, 4, true},
                                         {2, 1, true},
                                         {64, 64, true},
                                         {3, 3, false},
                                         {0, 4, false},
                                         {4, 0, false},
                                         {-2, -2, false},
                                         {-2, 4, false},
                                         {128, 33, false},
                                         {65536, 65536, false}}) {
    EXPECT_EQ(FindPairsLevel::is_playable_board(c.columns, c.rows), c.playable) << c.columns << " x " << c.rows;
  }
  KindGame play(pairs_levels({"3, 3", "0, 0", "-2, -2", "2, 2"}));
  // An unplayable size makes start() fail, and the playable level after these in the same location
  // still starts.
  for (int32_t index = 0; index < 3; ++index) EXPECT_FALSE(play.start("meadow", index, 1)) << index;
  EXPECT_TRUE(play.start("meadow", 3, 1));
}

// The location's XML sets a dead limit of 5, yet the level gets no back board, and fifty idle
// seconds bring neither a loss nor any other end.
TEST(FindPairsLevel, NeverLostAndNoDeadLimitOrClock) {
  KindGame play(pairs_levels({"2, 2"}));
  ASSERT_TRUE(play.start("meadow", 0, 3));
  FindPairsLevel& level = pairs(play);
  EXPECT_FALSE(level.is_timed());
  EXPECT_FALSE(play.view().board->back_board);
  for (int i = 0; i < 50; ++i) play.step(1.0f);
  EXPECT_FALSE(level.is_lost());
  EXPECT_FALSE(level.poll_end([] {}, [] {}));
}

TEST(FindPairsLevel, TheWarningWaitsForThePlayScreen) {
  KindGame play(pairs_levels({"2, 2"}));
  play.presentation.screen_shown = false;
  ASSERT_TRUE(play.start("meadow", 0, 3));
  play.step();
  // The warning must not be marked as shown while the play screen is away, or the user would never
  // see it. The two steps after the screen appears show that it then comes once.
  EXPECT_FALSE(play.presentation.shown_tutorials.count("find_pairs_mode"));
  play.presentation.screen_shown = true;
  play.step();
  play.step();
  EXPECT_EQ(play.presentation.screen.warnings.size(), 1u);
}

TEST(FindPairsLevel, SpotsLaidOutSelectedAndDraggedIntoThePositionsFile) {
  KindGame play(pairs_levels({"4, 2"}));
  ASSERT_TRUE(play.start("meadow", 0, 5));
  FindPairsLevel& level = pairs(play);
  EXPECT_THROW(level.spot_at(0, 2), std::out_of_range);
  // Spots of 40 x 50 from (200, 120).
  EXPECT_EQ(level.skin().spot_position(3, 1), (SpotPoint{320, 170}));
  DragManager& drag = DragManager::instance();
  drag.move(205, 125);  // the cursor reaches the spot
  drag.press(205, 125);
  drag.release();
  EXPECT_TRUE(level.is_spot_selected(level.spot_at(0, 0)));
  EXPECT_FALSE(level.is_spot_selected(level.spot_at(1, 0)));
  // A press and release in place only selected the spot. This one moves by (10, 5) before the
  // release, which takes the spot from (200, 120) to (210, 125).
  drag.press(205, 125);
  drag.move(215, 130);
  drag.release();
  EXPECT_EQ(level.skin().spot_position(0, 0), (SpotPoint{210, 125}));
  play.game.clear_current_level();
  // The drag manager is a single shared instance that outlives the level, so nothing of the old
  // level may stay selected in it.
  EXPECT_TRUE(drag.selection().empty()) << "the level's drag objects went with it";

  ASSERT_TRUE(play.start("meadow", 0, 5));
  FindPairsLevel& again = pairs(play);
  EXPECT_TRUE(again.skin().loaded());
  EXPECT_EQ(again.skin().spot_position(0, 0), (SpotPoint{210, 125}));
  // Only the dragged spot comes back moved; the others keep their computed places. The selection
  // is not carried over.
  EXPECT_EQ(again.skin().spot_position(3, 1), (SpotPoint{320, 170}));
  EXPECT_FALSE(again.is_spot_selected(again.spot_at(0, 0)));
}

TEST(FindPairsLevel, TheSavedPartRoundTripsAndAFailedTryComesBackFaceDown) {
  KindGame play(pairs_levels({"4, 4"}));
  ASSERT_TRUE(play.start("meadow", 0, 1));
  try_pair(play, 0, 0, 1, 0);  // pictures 4 and 4, found
  const std::string found = play.saved();
  // Then a failed try, saved while it waits to close.
  rules_test::FakeFindPairsBoard& board = *play.view().pairs;
  board.click(2, 0);
  play.step();
  board.click(3, 0);
  play.step();
  // Only two steps have passed since the first click, too few for the wait to run out, so the save
  // below catches both spots face up.
  ASSERT_EQ(pairs(play).spot_at(3, 0)->open(), 1);
  const std::string failing = play.saved();

  std::unique_ptr<Level> loaded = play.read(found);
  ASSERT_NE(loaded, nullptr);
  play.game.set_current_level(std::move(loaded));
  FindPairsLevel& level = pairs(play);
  EXPECT_EQ(pictures(level)[3], (std::vector<int32_t>{3, 3, 1, 5}));
  EXPECT_TRUE(level.logic().is_submitted(level.spot_at(1, 0)));
  EXPECT_EQ(level.logic().streak(), 1);
  // Saving the loaded level again must give the very same bytes, so nothing is lost or changed on
  // the way.
  EXPECT_EQ(play.saved(), found);
  // The drag objects follow the loaded spots.
  DragManager& drag = DragManager::instance();
  // Spot (1, 0) starts at x = 200 + 40 = 240, so 245 lies inside it.
  drag.move(245, 125);
  drag.press(245, 125);
  drag.release();
  EXPECT_TRUE(level.is_spot_selected(level.spot_at(1, 0)));
  drag.press(0, 0);
  drag.release();

  // Both spots of the failed try load face down; the pair stays found.
  loaded = play.read(failing);
  ASSERT_NE(loaded, nullptr);
  // This level is read but never made current, so the reference is good only until loaded is reset
  // below.
  auto& back = static_cast<FindPairsLevel&>(*loaded);
  EXPECT_EQ(back.spot_at(2, 0)->open(), 0);
  EXPECT_EQ(back.spot_at(3, 0)->open(), 0);
  EXPECT_EQ(back.spot_at(1, 0)->open(), 1);
  EXPECT_TRUE(back.logic().is_submitted(back.spot_at(0, 0)));
  // The failed try had already ended the streak of 1 that the first save holds.
  EXPECT_EQ(back.logic().streak(), 0);
  loaded.reset();

  play.expect_cuts_refused(found);
}

}  // namespace
