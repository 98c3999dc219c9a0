/*
 * Checks the board as a flat, row-by-row array of cells, and the hexagonal neighbourhood laid over
 * it. The tests call the rules directly, with no engine or animation running. Several of them pin
 * side effects that callers can come to rely on: serial numbers, stable storage, the text of an
 * exception and the order of results.
 */
#include "game/rules/Board.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "BoardFixture.h"

namespace {

using namespace dravo::vindels;

// Each construction draws the next number from a shared counter, so the expected values hold only
// while no other Cell is built between these lines.
TEST(Cell, ConstructorsDrawSerialsAndCopiesKeepThem) {
  const Cell a;
  const Cell b(3);
  const Cell c(4, state_ill);
  EXPECT_EQ(b.serial, a.serial + 1);
  EXPECT_EQ(c.serial, b.serial + 1);
  EXPECT_EQ(Cell(a).serial, a.serial);
  EXPECT_EQ(Cell().serial, c.serial + 1);  // the copy above drew nothing

  EXPECT_EQ(a.kind, kind_none);
  EXPECT_EQ(a.flags, flag_present);
  EXPECT_EQ(c.kind, 4);
  EXPECT_EQ(c.state, state_ill);
  EXPECT_EQ(c.cover, cover_none);
  EXPECT_EQ(c.age, 0);
  EXPECT_FALSE(c.highlighted);
  EXPECT_TRUE(c.bonus_name.empty());
}

TEST(Board, ResizeFillsOneSharedDefaultCell) {
  Board board = rules_test::make_board({"AB", "CD"});
  board.resize(3, 2);
  ASSERT_EQ(board.cells().size(), 6u);
  EXPECT_EQ(board.width(), 3);
  EXPECT_EQ(board.height(), 2);
  for (const Cell& cell : board.cells()) {
    EXPECT_EQ(cell.kind, kind_none);
    EXPECT_EQ(cell.flags, flag_present);
    // One default cell is copied into the slots, so a serial does not tell fresh slots apart.
    EXPECT_EQ(cell.serial, board.cells()[0].serial);
  }
}

TEST(Board, AssigningAGridOfTheSameSizeKeepsTheSlots) {
  Board board;
  board.resize(3, 2);
  // Slot (1, 1) at width 3 is flat index 1 * 3 + 1 = 4, which at width 2 reads as (0, 2).
  const Cell* slot = &board.at(1, 1);
  board.assign(std::vector<Cell>(6, Cell(5)), 2, 3);
  EXPECT_EQ(&board.at(0, 2), slot) << "the same storage, read as two columns";
  EXPECT_EQ(slot->kind, 5);
  EXPECT_EQ(board.width(), 2);
  board.assign(std::vector<Cell>(4, Cell(2)), 2, 2);
  EXPECT_EQ(board.cells().size(), 4u);
  EXPECT_EQ(board.at(1, 1).kind, 2);
}

TEST(Board, AtChecksOnlyTheFlatIndex) {
  Board board;
  board.resize(5, 2);
  // Column -1 of row 1 is the last cell of row 0.
  EXPECT_EQ(&board.at(-1, 1), &board.at(4, 0));
  EXPECT_EQ(&board.at(5, 0), &board.at(0, 1));
  // With ten cells these give the flat indices -5, 10, 10 and -1, just the ones that fall outside.
  for (const Position& p : {Position(0, -1), Position(5, 1), Position(0, 2), Position(-1, 0)}) {
    try {
      board.at(p);
      ADD_FAILURE() << p.column << "," << p.row << " did not throw";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "vector");
    }
    EXPECT_THROW(board.set(p.column, p.row, Cell(1)), std::out_of_range);
  }
  board.set(4, 1, Cell(6));
  EXPECT_EQ(board.at(4, 1).kind, 6);
}

TEST(Board, NeighboursInTheirFixedOrder) {
  Board board;
  board.resize(4, 4);
  struct Case {
    Position p;
    PositionList expected;
  };
  // Results run clockwise from the upper left, and neighbours off the board are left out.
  const Case cases[] = {
      {{0, 0}, {{1, 0}, {0, 1}}},
      {{0, 1}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}},
      // Even row: the diagonal neighbours lean left; odd row: they lean right.
      {{1, 2}, {{0, 1}, {1, 1}, {2, 2}, {1, 3}, {0, 3}, {0, 2}}},
      {{1, 1}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}},
      {{3, 3}, {{3, 2}, {2, 3}}},
  };
  // The stale entry shows that the list is emptied before it is filled.
  PositionList out{{9, 9}};
  for (const Case& c : cases) {
    neighbours(board, c.p, out);
    EXPECT_EQ(out, c.expected) << c.p.column << "," << c.p.row;
  }
}

TEST(Board, CountsWebCovers) {
  Board board = rules_test::make_board({"AAA", "BBB"});
  board.at(0, 0).set_cover(cover_web);
  board.at(2, 1).set_cover(cover_web);
  board.at(1, 1).set_cover(cover_weed);
  EXPECT_EQ(count_web_cells(board), 2);
}

TEST(Position, OrdersByRowThenColumn) {
  EXPECT_TRUE(position_less({5, 0}, {0, 1}));
  EXPECT_TRUE(position_less({0, 1}, {1, 1}));
  EXPECT_FALSE(position_less({1, 1}, {1, 1}));
  Position p(3, 4);
  p.clear();
  EXPECT_EQ(p, Position(-1, -1));
}

}  // namespace
