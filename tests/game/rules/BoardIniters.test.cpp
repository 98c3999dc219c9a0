/*
 * Level records are turned into boards by the simple, weed, fairy and puzzle initers, and the
 * resulting kinds, states, covers and flags are checked. The cells come from a scripted generator
 * that also counts its draws, which makes the number of redraws exact. A test that changes its
 * record builds a new initer over it and fills the same board again.
 */
#include "game/rules/BoardIniters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineFakes.h"
#include "platform/base/Rand.h"

namespace {

using namespace dravo::vindels;
using rules_test::ScriptedGenerator;

// The cells are flag words, one per position; the list may be shorter than width times height. The
// 6 set here is the age that ill cells are expected to start with.
LevelRecord record_of(int32_t width, int32_t height, std::vector<int32_t> cells) {
  LevelRecord record;
  record.board.width = width;
  record.board.height = height;
  record.board.cells = std::move(cells);
  record.turns_to_ill = 6;
  return record;
}

// Takes a plain function pointer, so a lambda passed here must capture nothing.
int count_if_cells(const Board& board, bool (*test)(const Cell&)) {
  int n = 0;
  for (const Cell& cell : board.cells()) n += test(cell) ? 1 : 0;
  return n;
}

TEST(BoardIniters, WithOneKindEachCellAfterTheFirstTwoIsRedrawnTwentyTimesAndKeepsIt) {
  const LevelRecord record = record_of(4, 1, {1, 1, 1, 1});
  ScriptedGenerator generator({2});
  Board board;
  SimpleBoardIniter(record, generator).init(board);
  // Four first draws, then 20 redraws each for the third and fourth cell, which would complete a
  // run of three: 44 in all. The limit is what ends the filling when no other kind can come.
  EXPECT_EQ(generator.draws, 4 + 2 * 20);
  for (const Cell& cell : board.cells()) EXPECT_EQ(cell.kind, 2);
}

TEST(BoardIniters, ReadyRunsAreRedrawnAway) {
  const LevelRecord record = record_of(3, 1, {1, 1, 1});
  // The third 0 would complete a run, so the cell is drawn again and gets the 1.
  ScriptedGenerator generator({0, 0, 0, 1});
  Board board;
  SimpleBoardIniter(record, generator).init(board);
  EXPECT_EQ(board.at(2, 0).kind, 1);
  EXPECT_EQ(generator.draws, 4);
}

TEST(BoardIniters, SharesRoundHalfUpAndPickOnlyPresentUncoveredCells) {
  // Seven candidates: 0.5 of them is 4. The hole, the ice cell and the grass are no candidates.
  LevelRecord record = record_of(10, 1, {1, 1, 1, 1, 1, 1, 1, 0, 9, 1});
  record.ill = 0.5f;
  ScriptedGenerator generator({0, 1, 2, 3, 4, 5, 6, 7});
  Board board;
  SimpleBoardIniter(record, generator).init(board);
  EXPECT_EQ(count_if_cells(board, [](const Cell& c) { return c.state == state_ill; }), 4);
  for (const Cell& cell : board.cells()) {
    if (cell.state == state_ill) {
      EXPECT_EQ(cell.age, 6);
    }
  }
  EXPECT_EQ(board.at(7, 0).state, state_healthy);
  EXPECT_EQ(board.at(8, 0).state, state_healthy);

  record.ill = 0.0f;
  record.grass = 0.25f;  // of the 8 healthy uncovered present cells: 2
  // Filling again starts from scratch: had the four ill cells stayed, only four healthy ones would
  // be left and a quarter of them would be 1.
  SimpleBoardIniter(record, generator).init(board);
  EXPECT_EQ(count_if_cells(board, [](const Cell& c) { return c.kind == kind_grass; }), 2);
}

TEST(BoardIniters, FlagWordsMakeEmptyIceAndMissingCells) {
  // 17: present but empty, still an ill candidate. 9: under ice, which weed may replace. The
  // record lacks the last two words: holes.
  LevelRecord record = record_of(4, 1, {17, 9});
  record.ill = 1.0f;
  ScriptedGenerator generator({0, 1, 2});
  Board board;
  SimpleBoardIniter(record, generator).init(board);
  EXPECT_EQ(board.at(0, 0).kind, kind_none);
  EXPECT_EQ(board.at(0, 0).state, state_ill);
  EXPECT_EQ(board.at(1, 0).cover, cover_ice);
  EXPECT_EQ(board.at(1, 0).state, state_healthy);
  for (int32_t c : {2, 3}) {
    EXPECT_EQ(board.at(c, 0).flags, 0);
    EXPECT_EQ(board.at(c, 0).kind, kind_none);
  }

  record.ill = 0.0f;
  // A share of 1 takes every candidate, so the result does not depend on which is picked first.
  // The holes still get no weed.
  record.percent = 1.0f;
  WeedBoardIniter(record, generator).init(board);
  EXPECT_EQ(board.at(1, 0).cover, cover_weed);
  EXPECT_EQ(board.at(2, 0).cover, cover_none);
}

TEST(BoardIniters, FairyCellsHoldTheFairyKindUnderWeedAndOtherCellsAvoidIt) {
  const LevelRecord record = record_of(4, 1, {3, 1, 1, 3});
  // The first draw, 0, chooses the fairy kind; the cells between the two fairy cells then draw 1
  // and 2.
  ScriptedGenerator generator({0, 1, 2, 0});
  Board board;
  FairyBoardIniter(record, generator).init(board);
  EXPECT_EQ(board.at(0, 0).kind, 0);
  EXPECT_EQ(board.at(0, 0).cover, cover_weed);
  EXPECT_EQ(board.at(3, 0).kind, 0);
  EXPECT_EQ(board.at(3, 0).cover, cover_weed);
  EXPECT_NE(board.at(1, 0).kind, 0);
  EXPECT_NE(board.at(2, 0).kind, 0);
}

TEST(BoardIniters, AFairyBoardWithOnlyTheFairyKindEnds) {
  const LevelRecord record = record_of(2, 1, {1, 1});
  ScriptedGenerator generator({4});
  Board board;
  FairyBoardIniter(record, generator).init(board);
  // One draw for the fairy kind, then for each of the two cells a first draw and 20 redraws: 43.
  // After that the cell keeps the kind it was meant to avoid.
  EXPECT_EQ(generator.draws, 1 + 2 * (1 + 20));
  EXPECT_EQ(board.at(1, 0).kind, 4);
}

TEST(BoardIniters, APuzzleMapOfTheBoardsSizeDealsItsPictureElseTheBoardStays) {
  LevelRecord record = record_of(3, 1, {1, 1, 1});
  // A map word is a kind plus one, so 4 and 6 deal the kinds 3 and 5, and 0 makes a hole.
  record.puzzle_map = record_of(3, 1, {4, 0, 6}).board;
  ScriptedGenerator generator({0, 1, 2});
  Board board;
  crt::srand(7);
  PuzzleBoardIniter(record, generator).init(board);
  EXPECT_EQ(board.at(1, 0).flags, 0);
  EXPECT_EQ(board.at(1, 0).kind, kind_none);
  // Which cell gets which kind depends on the shuffle, so the two are compared without order.
  const std::multiset<int32_t> dealt{board.at(0, 0).kind, board.at(2, 0).kind};
  // The bag holds the kinds 3 and 5 and a 0, which is dropped whenever it is drawn.
  EXPECT_EQ(dealt, (std::multiset<int32_t>{3, 5}));

  // Two words no longer match the three cells. The script deals only kinds 0 to 2, so a kind below
  // 3 shows that nothing came from the picture.
  record.puzzle_map.cells = {4, 0};
  PuzzleBoardIniter(record, generator).init(board);
  for (const Cell& cell : board.cells()) {
    EXPECT_EQ(cell.flags, 1);
    EXPECT_LT(cell.kind, 3);
  }
}

}  // namespace
