/*
 * Checks how a cursor point becomes the group of cells a move would turn: a triangle of three, or
 * in seven-cell mode the ring around a centre. A fixture lays a small board from letter rows,
 * attaches the level to get its engine and builds a selection over that engine and a recording
 * display. Tests send cursor points, then read the selection, the highlight flags and the
 * display's records. The last part settles whole boards to see when a lack of moves raises a
 * warning.
 */
#include "game/rules/Selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "game/rules/NoMoreConnectChecker.h"

namespace {

using namespace dravo::vindels;
using rules_test::make_board;
using rules_test::TestGame;
using rules_test::TestLevel;

std::string text(const PositionList& cells) {
  std::string out;
  for (const Position& p : cells) out += "(" + std::to_string(p.column) + "," + std::to_string(p.row) + ")";
  return out;
}

struct FakeSelectionDisplay : SelectionDisplay {
  void buzz_towards(const Position& cell, ScreenPoint target) override {
    buzz.push_back(text({cell}) + "->" + rules_test::point_text(target));
  }
  void show(int32_t dir, ScreenPoint anchor, const std::string& bonus) override {
    direction = dir;
    at = anchor;
    bonus_name = bonus;
  }
  std::vector<std::string> buzz;
  int32_t direction = -2;
  ScreenPoint at;
  std::string bonus_name;
};

// Geometry of the fakes: origin (100, 50), cells 40 x 30 without spacing, odd rows 20 right.
struct SelectionTest : testing::Test {
  explicit SelectionTest(std::vector<std::string> rows = {"AAA", "BBB", "CCC"})
      : level(game, make_board(rows)), engine(level.attach()), selection(engine, display) {}

  std::vector<std::string> highlighted() const {
    std::vector<std::string> rows;
    const Board& board = const_cast<TestLevel&>(level).board();
    for (int32_t r = 0; r < board.height(); ++r) {
      rows.emplace_back();
      for (int32_t c = 0; c < board.width(); ++c) rows.back() += board.at(c, r).highlighted ? '*' : '.';
    }
    return rows;
  }

  // Members are built from top to bottom, so the order matters: the level needs the game, the
  // engine comes from the level, and the selection uses engine and display.
  TestGame game;
  TestLevel level;
  BoardController& engine;
  FakeSelectionDisplay display;
  Selection selection;
};

TEST_F(SelectionTest, ThreeByThreeCandidatesInOrder) {
  std::vector<std::string> got;
  for (const Candidate& c : selection.candidates()) {
    got.push_back(std::to_string(c.type) + text({c.first, c.second, c.third}) + " " + rules_test::point_text(c.point));
  }
  // A point is the middle of the box around the three cell centres, not their mean: (0,0), (1,0)
  // and (0,1) have centres (120,65), (160,65) and (140,95), which gives (140,80). Type 1 has two
  // cells above and one below, type 0 the reverse.
  const std::vector<std::string> expected = {
      "1(0,0)(1,0)(0,1) 140,80",  "1(1,0)(2,0)(1,1) 180,80",  "0(1,0)(0,1)(1,1) 160,80",  "0(2,0)(1,1)(2,1) 200,80",
      "1(0,1)(1,1)(1,2) 160,110", "1(1,1)(2,1)(2,2) 200,110", "0(0,1)(0,2)(1,2) 140,110", "0(1,1)(1,2)(2,2) 180,110",
  };
  EXPECT_EQ(got, expected);
  // Rings run clockwise from the upper left neighbour. Odd rows sit half a cell to the right, so
  // that neighbour is in column 1 for (2,2) but in column 2 for (2,1).
  EXPECT_EQ(ring_of({2, 2}), (PositionList{{1, 1}, {2, 1}, {3, 2}, {2, 3}, {1, 3}, {1, 2}}));
  EXPECT_EQ(ring_of({2, 1}), (PositionList{{2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 1}}));
}

TEST_F(SelectionTest, FollowsTheNearestTriangleAndListsItClockwise) {
  EXPECT_FALSE(selection.has_current());
  PositionList cells{{9, 9}};
  EXPECT_FALSE(selection.current_cells(cells));
  EXPECT_EQ(cells.size(), 1u);

  EXPECT_TRUE(selection.follow_cursor({141, 81}));
  EXPECT_EQ(selection.current(), 0);  // ties keep the lower index
  EXPECT_EQ(highlighted(), (std::vector<std::string>{"**.", "*..", "..."}));
  EXPECT_EQ(display.direction, selection_down);
  EXPECT_EQ(rules_test::point_text(display.at), "40,30");
  EXPECT_FALSE(selection.follow_cursor({142, 80}));  // same candidate: nothing to redraw

  EXPECT_TRUE(selection.follow_cursor({181, 110}));  // up triangle (1,1) (1,2) (2,2)
  ASSERT_TRUE(selection.current_cells(cells));
  // The candidate lists (1,1), (1,2), (2,2); the last two swap to run clockwise: top, lower right,
  // lower left.
  EXPECT_EQ(text(cells), "(1,1)(2,2)(1,2)");
  EXPECT_EQ(highlighted(), (std::vector<std::string>{"...", ".*.", ".**"}));
  // The cells of the triangle being left buzz towards the new one's point, taken from the board's
  // origin: (180,110) less (100,50). The first pick had no triangle to leave and added nothing.
  EXPECT_EQ(display.buzz, (std::vector<std::string>{"(0,0)->80,60", "(1,0)->80,60", "(0,1)->80,60"}));

  selection.set_bonus_image("cut");
  EXPECT_EQ(display.bonus_name, "cut");
  selection.disable();
  EXPECT_FALSE(selection.has_current());
  EXPECT_EQ(display.direction, selection_none);
  EXPECT_EQ(highlighted(), (std::vector<std::string>{"...", "...", "..."}));
  // The call still returns true when disabled, so its result alone does not prove that something
  // is selected.
  EXPECT_TRUE(selection.follow_cursor({141, 81}));
  EXPECT_FALSE(selection.has_current());
}

struct HoleTest : SelectionTest {
  HoleTest() : SelectionTest({"AA_", "BBB", "CCC"}) {}
};

TEST_F(HoleTest, ACursorNearTheOldTriangleKeepsItOverAHole) {
  // Candidate 1 ((1,0), (2,0), (1,1)) holds the hole; its point is (180, 80).
  struct Case {
    const char* name;
    ScreenPoint cursor;
    int32_t current;
  };
  // From candidate 0 (point 140, 80): 79 px away keeps it, 80 px drops the selection.
  const Case cases[] = {{"79 px", {140 + 79, 80}, 0}, {"80 px", {140 + 80, 80}, -1}};
  // Both cursors lie nearest to (200,80), the point of (2,0), (1,1), (2,1), which needs the hole
  // as well. The distance to the old triangle's point therefore decides.
  for (const Case& c : cases) {
    ASSERT_TRUE(selection.follow_cursor({140, 80})) << c.name;
    selection.follow_cursor(c.cursor);
    EXPECT_EQ(selection.current(), c.current) << c.name;
    // After the 79 px case candidate 0 is still current; without the reset, following it again
    // would return false and stop the next round.
    selection.reset();
  }
}

TEST_F(SelectionTest, SevenCellModeTakesRingsAwayFromTheBorder) {
  selection.set_seven_cell_mode(true);
  EXPECT_TRUE(selection.follow_cursor({100, 50}));  // nearest centre (0, 0): border
  EXPECT_EQ(selection.current(), -1);
  EXPECT_EQ(display.direction, selection_none);
  EXPECT_EQ(highlighted(), (std::vector<std::string>{"...", "...", "..."}));
  MoveList moves;
  selection.collect_moves(moves);
  EXPECT_EQ(moves, MoveList{ring_of({1, 1})});  // the odd row's middle cell has its whole ring
}

TEST(SelectionRing, ACentreWithAWholeRingIsSelectedAndCollected) {
  TestGame game;
  TestLevel level(game, make_board({"ABCD", "BCDA", "CDAB", "DABC"}));
  BoardController& engine = level.attach();
  FakeSelectionDisplay display;
  Selection selection(engine, display);
  selection.set_seven_cell_mode(true);
  // Cell (1, 1): odd row, centre 100 + 40 + 20 + 20, 50 + 30 + 15.
  EXPECT_TRUE(selection.follow_cursor({180, 95}));
  // In this mode the current index counts cells row by row: 1 * 4 + 1 = 5.
  EXPECT_EQ(selection.current(), 5);
  PositionList cells;
  ASSERT_TRUE(selection.current_cells(cells));
  EXPECT_EQ(cells, ring_of({1, 1}));
  EXPECT_EQ(display.direction, selection_ring);
  MoveList moves;
  selection.collect_moves(moves);
  EXPECT_EQ(moves, (MoveList{ring_of({1, 1}), ring_of({2, 1}), ring_of({1, 2}), ring_of({2, 2})}));
}

TEST(SelectionSmall, BoardsUnderTwoByTwoSelectNothing) {
  for (const std::vector<std::string>& rows : {std::vector<std::string>{"AB"}, std::vector<std::string>{"A", "B"}}) {
    TestGame game;
    TestLevel level(game, make_board(rows));
    BoardController& engine = level.attach();
    FakeSelectionDisplay display;
    Selection selection(engine, display);
    EXPECT_TRUE(selection.candidates().empty());
    EXPECT_FALSE(selection.follow_cursor({100, 50}));
    EXPECT_FALSE(selection.has_current());
  }
}

// The no-more-moves check over the same fakes.
struct CheckerTest : testing::Test {
  // A hole at the end of the last row fills with an H, so the board moves and comes to rest.
  void run(const std::vector<std::string>& rows) {
    // The old selection was built on the old level's engine, so it goes first. The old level goes
    // next, since the assignment alone would destroy it only after the new one had been built on
    // the same game.
    selection.reset();
    level.reset();
    level = std::make_unique<TestLevel>(game, make_board(rows));
    game.screen = &screen;
    BoardController& engine = level->attach();
    selection = std::make_unique<Selection>(engine, display);
    level->presentation_impl.selection_impl = selection.get();
    level->settle_all();
  }

  TestGame game;
  rules_test::FakePlayScreen screen;
  FakeSelectionDisplay display;
  std::unique_ptr<TestLevel> level;
  std::unique_ptr<Selection> selection;
};

TEST_F(CheckerTest, AMoveThatMakesARowGivesNoWarning) {
  // Turning the up triangle (2,0) (2,1) (1,1) brings the B of (1,1) up beside the Bs of the top row.
  run({"BBAD", "EBFG", "CDE."});
  EXPECT_TRUE(screen.warnings.empty());
}

TEST_F(CheckerTest, ABoardWithoutMovesWarnsUnlessAWarningShows) {
  const std::vector<std::string> stuck = {"ABC", "DEF", "GA."};  // no kind three times
  screen.showing = true;
  run(stuck);
  EXPECT_TRUE(screen.warnings.empty());
  screen.showing = false;
  run(stuck);
  EXPECT_EQ(screen.warnings, std::vector<std::string>{"[root/tooltips/@no_connection_warning]"});
}

TEST_F(CheckerTest, MovesTheRulesHoldAreNotTried) {
  run({"BBAD", "EBFG", "CDE."});
  ASSERT_TRUE(screen.warnings.empty());
  // Each triangle takes cells from two neighbouring rows, so on three rows it must use row 1, and
  // weed across that row holds every move. The uncovered board gave no warning, so the covers
  // alone change the answer.
  for (int32_t c = 0; c < 4; ++c) level->board().at(c, 1).cover = cover_weed;
  MoveList moves;
  selection->collect_moves(moves);
  EXPECT_FALSE(any_move_connects(*level->engine, moves));
}

}  // namespace
