/*
 * Builds small boards from rows of characters, queues positions in a finder and compares the runs
 * found with sets written out by hand. A table covers the search itself, and single tests cover
 * the empty queue, one row scan, the merging of runs that share cells, and the order of runs in a
 * set. Positions are column first, then row.
 */
#include "game/rules/MatchFinder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace {

using namespace dravo::vindels;
using rules_test::FakeView;
using rules_test::make_board;

// An empty expected set also means that the search must return false.
struct FinderCase {
  const char* name;
  std::vector<std::string> rows;
  PositionList pending;
  PositionList busy;  // with a non-empty list the search runs with a view
  GroupSet expected;
};

// Falling diagonal on this board: (0,0) (0,1) (1,2); rising: (1,0) (0,1) (0,2).
const std::vector<std::string> kDiagonals = {"AB.", "C..", "DA."};

class FinderTable : public testing::TestWithParam<FinderCase> {};

TEST_P(FinderTable, FindsTheRunsThroughPendingPositions) {
  const FinderCase& c = GetParam();
  Board board = make_board(c.rows);
  FakeView view(board);
  view.busy.insert(c.busy.begin(), c.busy.end());
  MatchFinder finder(board);
  for (const Position& p : c.pending) finder.add(p);

  // The stray group at (9,9) is in no expected set, so a search that added to old results instead
  // of replacing them would fail every case.
  GroupSet result{{{9, 9}}};
  const bool found = find_matches(finder, result, c.busy.empty() ? nullptr : &view);
  EXPECT_EQ(found, !c.expected.empty());
  EXPECT_EQ(result, c.expected);
  // The queue is used up even when no run was found, so the next search starts fresh.
  EXPECT_TRUE(finder.is_empty());
}

// Two alike are not enough: in "busy_ends_the_run" the busy (2,0) leaves (0,0) and (1,0), and no
// group comes out.
INSTANTIATE_TEST_SUITE_P(
    MatchFinder, FinderTable,
    testing::Values(
        FinderCase{"row_middle", {"AAA"}, {{1, 0}}, {}, {{{0, 0}, {1, 0}, {2, 0}}}},
        FinderCase{
            "row_found_three_times_kept_once", {"AAA"}, {{0, 0}, {1, 0}, {2, 0}}, {}, {{{0, 0}, {1, 0}, {2, 0}}}},
        FinderCase{"other_kind_in_the_middle", {"AABAA"}, {{2, 0}}, {}, {}},
        FinderCase{"dead_splits_the_row", {"AAaAA"}, {{0, 0}, {4, 0}}, {}, {}},
        FinderCase{"dead_start_is_no_run", {"aaa"}, {{1, 0}}, {}, {}},
        FinderCase{"grass_never_runs", {"###"}, {{1, 0}}, {}, {}},
        FinderCase{"holes_never_run", {"..."}, {{0, 0}, {1, 0}, {2, 0}}, {}, {}},
        FinderCase{"busy_ends_the_run", {"AAA"}, {{0, 0}}, {{2, 0}}, {}},
        FinderCase{"busy_elsewhere_does_not", {"AAA."}, {{0, 0}}, {{3, 0}}, {{{0, 0}, {1, 0}, {2, 0}}}},
        FinderCase{"falling_diagonal", {"AB.", "A..", ".A."}, {{0, 0}}, {}, {{{0, 0}, {0, 1}, {1, 2}}}},
        FinderCase{"rising_diagonal", {".A.", "A..", "A.."}, {{0, 2}}, {}, {{{1, 0}, {0, 1}, {0, 2}}}},
        FinderCase{"other_kinds_on_diagonals", kDiagonals, {{0, 1}}, {}, {}},
        FinderCase{"row_and_diagonal_cross",
                   {"A...", "AAA.", ".A.."},
                   {{0, 1}},
                   {},
                   {{{0, 0}, {0, 1}, {1, 2}}, {{0, 1}, {1, 1}, {2, 1}}}}),
    [](const testing::TestParamInfo<FinderCase>& info) { return std::string(info.param.name); });

// Unlike a search that finds nothing, which empties the result, a search with nothing queued must
// not touch it.
TEST(MatchFinder, NothingPendingLeavesTheResultAlone) {
  Board board = make_board({"AAA"});
  MatchFinder finder(board);
  GroupSet result{{{7, 7}}};
  EXPECT_FALSE(find_matches(finder, result, nullptr));
  EXPECT_EQ(result, (GroupSet{{{7, 7}}}));
}

TEST(MatchFinder, GrassStartGivesARunOfOne) {
  Board board = make_board({"A#A"});
  Group run{{5, 5}};
  // The old content (5,5) is dropped and the start is kept alone, although the A on either side is
  // no match for it.
  scan_row(board, {1, 0}, run, nullptr);
  EXPECT_EQ(run, (Group{{1, 0}}));
}

TEST(MatchFinder, MergesCrossingRunsIntoOneGroup) {
  Board board = make_board({"A...", "AAA.", ".A.."});
  MatchFinder finder(board);
  finder.add({0, 1});
  GroupSet groups;
  ASSERT_TRUE(find_matches(finder, groups, nullptr));
  merge_overlapping_groups(groups);
  EXPECT_EQ(groups, (GroupSet{{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}}));
}

TEST(MatchFinder, MergeJoinsThroughAThirdGroup) {
  // In set order G1 < G2 < G3: G1 and G2 are apart, G3 (a rising diagonal) touches both.
  const Group g1{{0, 0}, {0, 1}, {1, 2}};
  const Group g2{{1, 0}, {2, 0}, {3, 0}};
  // Shares (2,0) with g2 and (1,2) with g1, so the nine listed positions become seven. Comparing
  // only g1 with g2 would miss the link.
  const Group g3{{2, 0}, {1, 1}, {1, 2}};
  GroupSet groups{g1, g2, g3};
  // Guards the set-up: the case needs the linking group to come last.
  ASSERT_EQ(*std::next(groups.begin(), 2), g3);
  merge_overlapping_groups(groups);
  EXPECT_EQ(groups, (GroupSet{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {1, 2}}}));

  // Groups without a common position must come through unchanged.
  const GroupSet apart{g1, g2, {{5, 5}, {6, 5}, {7, 5}}};
  GroupSet same = apart;
  merge_overlapping_groups(same);
  EXPECT_EQ(same, apart);
}

TEST(MatchFinder, ResultsAreOrderedPositionByPosition) {
  // A run that is a beginning of another comes first; otherwise the first difference decides.
  const GroupSet runs{{{0, 1}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}}};
  // (1,0) sorts before (0,1), because the row is compared before the column.
  std::vector<Group> order(runs.begin(), runs.end());
  EXPECT_EQ(order, (std::vector<Group>{{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}}}));
}

}  // namespace
