/*
 * Checks which placements combs find on a board, when two combs are equal, and how combs are
 * drawn, priced and weighted. The placement tests build a board from rows of letters, A for kind
 * 0, B for 1 and C for 2, put a view over it and compare what placements_of returns. The random
 * tests set the state of crt::rand first, because it is shared by the whole program and moves on
 * with the draws.
 */
#include "game/rules/Comb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "game/rules/CombGenerator.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"

namespace {

using namespace dravo::vindels;
using rules_test::FakeView;
using rules_test::make_board;

// The list starts with a stale placement, so the size and equality checks made through this helper
// also fail if find stops clearing its output.
std::vector<Placement> placements_of(const Comb& comb, Board& board, const FakeView& view) {
  std::vector<Placement> out{{{9, 9}}};  // replaced, not appended to
  comb.find(board, view, out);
  return out;
}

// Odd rows lie half a cell to the right, so a 2 x 2 window of cells holds two triangles: one cell
// above two, then two above one. The four windows of a 3 x 3 board give the eight placements, row
// by row.
TEST(Comb, SmallCombsOfAFullBoardComeInAnchorOrder) {
  Board board = make_board({"AAA", "AAA", "AAA"});
  FakeView view(board);
  const std::vector<Placement> expected = {{{1, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {{2, 0}, {1, 1}, {2, 1}},
                                           {{1, 0}, {2, 0}, {1, 1}}, {{0, 1}, {0, 2}, {1, 2}}, {{0, 1}, {1, 1}, {1, 2}},
                                           {{1, 1}, {1, 2}, {2, 2}}, {{1, 1}, {2, 1}, {2, 2}}};
  EXPECT_EQ(placements_of(SmallComb(0), board, view), expected);
}

TEST(Comb, ShapesNeedRoomOnTheBoard) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::size_t small, quadro, penta, large;
  };
  const Case cases[] = {
      {"two rows: small only", {"AAAA", "AAAA"}, 6, 0, 0, 0},
      {"two columns, three rows", {"AA", "AA", "AA"}, 4, 1, 1, 0},
      {"six by six", {"AAAAAA", "AAAAAA", "AAAAAA", "AAAAAA", "AAAAAA", "AAAAAA"}, 50, 20, 20, 16},
  };
  // The counts are those of the windows a shape fits in. On six by six, small has 5 x 5 windows
  // with two triangles each, 50; quadro and penta need 2 x 3 cells, 5 x 4 = 20; large needs 3 x 3,
  // 4 x 4 = 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board = make_board(c.rows);
    FakeView view(board);
    EXPECT_EQ(placements_of(SmallComb(0), board, view).size(), c.small);
    EXPECT_EQ(placements_of(QuadroComb(0, 0), board, view).size(), c.quadro);
    EXPECT_EQ(placements_of(PentaComb(0, 0), board, view).size(), c.penta);
    EXPECT_EQ(placements_of(LargeComb(0, 0, 0), board, view).size(), c.large);
  }
  Board board = make_board({"AA", "AA", "AA"});
  FakeView view(board);
  EXPECT_EQ(placements_of(QuadroComb(0, 0), board, view), (std::vector<Placement>{{{1, 0}, {0, 1}, {1, 1}, {1, 2}}}));
  EXPECT_EQ(placements_of(PentaComb(0, 0), board, view),
            (std::vector<Placement>{{{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 2}}}));
}

TEST(Comb, DeadOrBusyCellsBreakAPlacementAndIllOnesMatch) {
  Board board = make_board({"BAB", "BBB", "BBB"});
  FakeView view(board);
  // Around (1, 1): ring A? No: a ring of B around a B centre.
  const LargeComb ring(1, 1, 1);
  EXPECT_EQ(placements_of(ring, board, view).size(), 0u);  // (1, 0) is A: the upper right of (1, 1)
  board.at(1, 0).kind = 1;
  EXPECT_EQ(placements_of(ring, board, view).size(), 1u);
  board.at(2, 1).state = state_ill;
  EXPECT_EQ(placements_of(ring, board, view).size(), 1u);
  board.at(2, 1).state = state_dead;
  EXPECT_EQ(placements_of(ring, board, view).size(), 0u);
  // Healthy again, so that the busy centre alone accounts for the missing match below.
  board.at(2, 1).state = state_healthy;
  view.busy.insert({1, 1});
  EXPECT_EQ(placements_of(ring, board, view).size(), 0u);
}

TEST(Comb, TheLargeRingAlternatesAAndBAroundC) {
  Board board = make_board({"AAA", "ACA", "AAA"});
  FakeView view(board);
  EXPECT_EQ(placements_of(LargeComb(0, 0, 2), board, view),
            (std::vector<Placement>{{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}, {1, 1}}}));
  // The ring is all A here, while B = 1 would have to stand on every other ring cell.
  EXPECT_TRUE(placements_of(LargeComb(0, 1, 2), board, view).empty());
}

TEST(Comb, EqualityIsClassAndKinds) {
  struct Case {
    const char* name;
    bool equal;
    Comb* a;
    Comb* b;
  };
  SmallComb small3(3), small3b(3), small4(4);
  QuadroComb quadro33(3, 3), quadro34(3, 4);
  // Same kinds as quadro33, so that pair differs in class alone.
  PentaComb penta33(3, 3);
  LargeComb large(1, 2, 3), large_b(1, 2, 3), large_c(1, 2, 4);
  const Case cases[] = {
      {"same small", true, &small3, &small3b},           {"other kind", false, &small3, &small4},
      {"small vs quadro", false, &small3, &quadro33},    {"quadro vs penta", false, &quadro33, &penta33},
      {"quadro B differs", false, &quadro33, &quadro34}, {"same large", true, &large, &large_b},
      {"large C differs", false, &large, &large_c},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a->equals(*c.b), c.equal) << c.name;
    EXPECT_EQ(c.b->equals(*c.a), c.equal) << c.name;
  }
}

TEST(CombGenerator, DrawsKindsByWeight) {
  CombGenerator generator;
  generator.add_weight("small", 1.0f);
  generator.add_weight("large", 3.0f);
  // An unknown name is ignored: two entries stay and the total is 1 + 3 = 4, not 9.
  generator.add_weight("huge", 5.0f);
  ASSERT_EQ(generator.entries().size(), 2u);
  EXPECT_FLOAT_EQ(generator.total_weight(), 4.0f);
  const CombKinds kinds{2, 4};
  // d = r / 32767 x 4: r 7372 gives 0.9 (small), r 8192 gives 1.0 (large).
  for (const auto& c : {std::make_pair(7372, "small"), std::make_pair(8192, "large")}) {
    crt::set_rand_state(rules_test::rand_state_giving(c.first, 0));
    EXPECT_STREQ(generator.random_comb(kinds)->kind_name(), c.second);
  }

  // One seed covers three combs in a row, so a change in how many random numbers a comb takes, or
  // in their order, shifts the combs after it.
  crt::srand(1);
  const auto small4 = generator.random_comb(kinds);
  const auto small2 = generator.random_comb(kinds);
  const auto large = generator.random_comb(kinds);
  EXPECT_TRUE(small4->equals(SmallComb(4)));
  EXPECT_TRUE(small2->equals(SmallComb(2)));
  EXPECT_TRUE(large->equals(LargeComb(2, 2, 4)));

  // Without entries, with an unknown name or without kinds, the result is a null pointer that
  // callers must check.
  EXPECT_FALSE(CombGenerator().random_comb(kinds));
  EXPECT_FALSE(generator.make_comb("tiny", kinds));
  EXPECT_FALSE(generator.make_comb("small", {}));
}

TEST(Comb, PricesAndWeightsComeFromTheLevelDescriptionsOrAreZero) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile(
      "levels.xml", "<root><comb_price small=\"10\" large=\"40\"/><comb_prob small=\"1\" large=\"3\"/></root>\n"));
  const CombPrices prices = read_comb_prices("levels.xml");
  EXPECT_EQ(prices.small, 10);
  EXPECT_EQ(prices.quadro, 0);
  EXPECT_EQ(prices.penta, 0);
  EXPECT_EQ(prices.large, 40);
  const CombPrices none = read_comb_prices("missing.xml");
  EXPECT_EQ(none.small + none.quadro + none.penta + none.large, 0);

  // The absent quadro and penta weights make no entries.
  const CombGenerator generator("levels.xml");
  ASSERT_EQ(generator.entries().size(), 2u);
  EXPECT_FLOAT_EQ(generator.total_weight(), 4.0f);
  EXPECT_TRUE(CombGenerator("missing.xml").entries().empty());
}

TEST(CombGenerator, AQuadroOfOneKindStopsAfterTwentyDrawsOfB) {
  crt::srand(2);
  const uint32_t before = crt::rand_state();
  const auto comb = make_quadro_comb({5});
  EXPECT_TRUE(comb->equals(QuadroComb(5, 5)));
  // Read before the state is put back. The replay takes 21 numbers, one for A and twenty for B,
  // and must end in the same state; B then stays equal to A instead of being drawn forever.
  const uint32_t after = crt::rand_state();
  crt::set_rand_state(before);
  for (int i = 0; i < 21; ++i) crt::rand();
  EXPECT_EQ(after, crt::rand_state());
}

}  // namespace
