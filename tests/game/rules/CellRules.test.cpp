/*
 * Checks which cells may turn, match, fall or receive a vindel, and how the generator picks its
 * kinds and draws cells from them. The rules are asked through a fake view that adds busy and
 * vacating positions to a one-row board, so each test changes the board or the view and asks
 * again. The generator tests depend on the order of draws: construction uses some to thin out the
 * kinds, and each generated cell takes the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "platform/base/Rand.h"

namespace {

using namespace dravo::vindels;
using rules_test::FakeView;
using rules_test::make_board;

// Row 0: A (0,0), hole (1,0), A (2,0), dead A (3,0).
struct RulesTest : testing::Test {
  Board board = make_board({"A.Aa"});
  // The view sees later changes to board, which the tests rely on, so board has to be declared
  // before it.
  FakeView view{board};
  SimpleCellOperationRules rules;
  Cell& cell(int32_t c) { return board.at(c, 0); }
};

TEST_F(RulesTest, BusyViewsRefuseEverything) {
  for (int32_t c = 0; c < 4; ++c) view.busy.insert({c, 0});
  for (int32_t c = 0; c < 4; ++c) {
    const Position p(c, 0);
    EXPECT_FALSE(rules.can_arrive(view, p));
    EXPECT_FALSE(rules.can_rotate(view, p));
    EXPECT_FALSE(rules.can_match(view, p));
    EXPECT_FALSE(rules.is_present(view, p));
    // The target is the hole at (1, 0), so for the vindels at 0 and 2 only the busy mark can cause
    // the refusal.
    EXPECT_FALSE(rules.can_fall(view, p, {1, 0}));
  }
}

// A dead vindel still counts as present and fills its cell, but it cannot match; only the hole
// accepts an arrival.
TEST_F(RulesTest, PresenceArrivalAndMatching) {
  EXPECT_TRUE(rules.is_present(view, {0, 0}));
  EXPECT_FALSE(rules.is_present(view, {1, 0}));
  EXPECT_TRUE(rules.can_arrive(view, {1, 0}));
  EXPECT_FALSE(rules.can_arrive(view, {0, 0}));
  EXPECT_TRUE(rules.can_match(view, {0, 0}));
  EXPECT_FALSE(rules.can_match(view, {1, 0}));
  EXPECT_FALSE(rules.can_match(view, {3, 0}));  // dead
  EXPECT_TRUE(rules.is_present(view, {3, 0}));

  // The puzzle rules refuse matches even for the healthy cells accepted above, yet still let them
  // turn.
  const PuzzleCellOperationRules puzzle;
  for (int32_t c = 0; c < 4; ++c) EXPECT_FALSE(puzzle.can_match(view, {c, 0}));
  EXPECT_TRUE(puzzle.can_rotate(view, {0, 0}));
}

TEST_F(RulesTest, CoversThatHoldAVindelInPlace) {
  struct Case {
    int32_t cover;
    bool rotates;
  };
  for (const Case& c : {Case{cover_none, true}, Case{cover_weed, false}, Case{cover_web, true}, Case{cover_ice, false},
                        Case{cover_born_ice, false}, Case{cover_butterfly, true}}) {
    cell(0).set_cover(c.cover);
    EXPECT_EQ(rules.can_rotate(view, {0, 0}), c.rotates) << "cover " << c.cover;
  }
  EXPECT_FALSE(rules.can_rotate(view, {1, 0}));  // no vindel
}

TEST_F(RulesTest, FallingNeedsAFreeTargetAndAMovableCell) {
  EXPECT_TRUE(rules.can_fall(view, {0, 0}, {1, 0}));
  EXPECT_FALSE(rules.can_fall(view, {0, 0}, {2, 0}));  // occupied
  EXPECT_FALSE(rules.can_fall(view, {1, 0}, {0, 0}));  // nothing to fall

  view.vacating.insert({2, 0});  // still holds its vindel, but is leaving
  EXPECT_TRUE(rules.can_fall(view, {0, 0}, {2, 0}));
  // Vacating outweighs busy for the target: the fall stays allowed with both marks set.
  view.busy.insert({2, 0});
  EXPECT_TRUE(rules.can_fall(view, {0, 0}, {2, 0}));
  view.vacating.clear();
  view.busy.insert({1, 0});
  EXPECT_FALSE(rules.can_fall(view, {0, 0}, {1, 0}));  // busy hole
  view.busy.clear();

  // Flags decide, not the cover the cell has now.
  for (int32_t flag : {flag_fairy, flag_ice, flag_born_ice_source}) {
    // Assigning the whole field tests each flag alone beside flag_present, with nothing left from
    // the previous round.
    cell(0).flags = flag_present | flag;
    cell(0).set_cover(cover_none);
    EXPECT_FALSE(rules.can_fall(view, {0, 0}, {1, 0})) << "flag " << flag;
  }
  cell(0).flags = flag_present | flag_arrival | flag_starts_empty;
  EXPECT_TRUE(rules.can_fall(view, {0, 0}, {1, 0}));
}

// Seeds before construction because the generator chooses its kinds in the constructor. The 99 put
// in the list beforehand shows that get_kinds replaces the contents instead of appending.
std::vector<int32_t> kinds_for(uint32_t seed, int32_t count) {
  crt::srand(seed);
  SimpleCellGenerator generator(count);
  std::vector<int32_t> kinds{99};
  generator.get_kinds(kinds);
  return kinds;
}

// Kinds are struck from 0 to 7 until the count is left. For three, the indexes strike 1, 2, 6, 0
// and 4 in turn, leaving 3, 5 and 7; for seven, the single draw strikes 1.
TEST(CellGenerator, KeepsARandomSubsetInAscendingOrder) {
  // Seed 1 draws 41, 18467, 6334, 26500, 19169: indexes 1, 1, 4, 0, 1 of the shrinking list.
  EXPECT_EQ(kinds_for(1, 3), (std::vector<int32_t>{3, 5, 7}));
  EXPECT_EQ(kinds_for(1, 7), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(kinds_for(1, 0).empty());
  EXPECT_TRUE(kinds_for(1, -3).empty());

  // With eight kinds in the full list, a count of 8 or more strikes none, so the state is still
  // the seed.
  for (int32_t count : {8, 12}) {
    crt::srand(5);
    EXPECT_EQ(kinds_for(5, count), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(crt::rand_state(), 5u) << "no draw for " << count;
  }
}

TEST(CellGenerator, DrawsOneKindPerCell) {
  crt::srand(1);
  SimpleCellGenerator generator(3);  // {3, 5, 7}, five draws made
  // The next draws are 15724, 11478, 29358, 26962: indexes 1, 0, 0, 1.
  std::vector<int32_t> drawn;
  int32_t last_serial = -1;
  for (int i = 0; i < 4; ++i) {
    const Cell cell = generator.generate();
    drawn.push_back(cell.kind);
    EXPECT_EQ(cell.state, state_healthy);
    EXPECT_EQ(cell.flags, flag_present);
    EXPECT_TRUE(cell.bonus_name.empty());
    EXPECT_NE(cell.serial, last_serial);
    last_serial = cell.serial;
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{5, 3, 3, 5}));

  SimpleCellGenerator none(0);
  // Taken after construction, so that only a draw made by generate could change it; with no kinds
  // to choose from it makes none.
  const uint32_t state = crt::rand_state();
  EXPECT_EQ(none.generate().kind, kind_none);
  EXPECT_EQ(crt::rand_state(), state);
}

}  // namespace
