#pragma once
// Finds chains: runs of three or more vindels of one kind along the row or one of the two
// diagonals. Only the runs through pending positions (those changed since the last search) are
// examined. The result's order decides chain numbers and scoring downstream.
#include <set>

#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class Board;
class BoardViewState;

// A run is a set of positions; runs are ordered lexicographically position by position, a run
// that is a beginning of another coming first, and equal runs are kept once.
using Group = PositionSet;
using GroupSet = std::set<Group>;

class MatchFinder {
 public:
  explicit MatchFinder(const Board& board) : board_(&board) {}

  void add(const Position& p) { pending_.insert(p); }
  bool is_empty() const { return pending_.empty(); }

  const Board& board() const { return *board_; }
  const PositionSet& pending() const { return pending_; }
  void clear_pending() { pending_.clear(); }

 private:
  const Board* board_;
  PositionSet pending_;
};

// With nothing pending: false, and the result is left as it was. Otherwise the result is
// replaced by the runs through the pending positions, the pending set is emptied, and the
// answer is whether any run was found. With a view, busy cells end runs.
bool find_matches(MatchFinder& finder, GroupSet& result, const BoardViewState* view);

// The run through one position along one direction. A dead or empty starting cell gives an
// empty run; otherwise the run stops at busy, dead and grass cells and cells of another kind.
void scan_row(const Board& board, const Position& p, Group& run, const BoardViewState* view);
void scan_falling_diagonal(const Board& board, const Position& p, Group& run, const BoardViewState* view);
void scan_rising_diagonal(const Board& board, const Position& p, Group& run, const BoardViewState* view);

// Joins groups that share a position; leaves the set untouched when no two groups overlap.
void merge_overlapping_groups(GroupSet& groups);

}  // namespace vindels
}  // namespace dravo
