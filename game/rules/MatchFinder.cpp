/*
 * Finds chains of three or more equal cells through the positions waiting in a finder. Each
 * position is scanned along three axes by walking both ways until a cell no longer fits. Groups
 * that share cells stay separate until merge_overlapping_groups() is called on the result.
 */
#include "game/rules/MatchFinder.h"

#include <algorithm>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/BoardViewState.h"

namespace dravo {
namespace vindels {
namespace {

using Step = Position (*)(const Position&);

// Without a view, busy cells count like others. Grass does not extend a run, so a scan starting on
// grass ends with one cell and is too short to be a chain.
bool extends_run(const Board& board, const Position& p, int32_t kind, const BoardViewState* view) {
  if (view && view->is_busy(p)) return false;
  const Cell& cell = board.at(p);
  return cell.kind == kind && cell.state != state_dead && cell.kind != kind_grass;
}

void walk(const Board& board, Position p, Step step, int32_t kind, Group& run, const BoardViewState* view) {
  // The board test must stay ahead of extends_run(), which reads the cell. The starting position
  // is not added here; scan() does that.
  for (p = step(p); board.contains(p) && extends_run(board, p, kind, view); p = step(p)) run.insert(p);
}

void scan(const Board& board, const Position& p, Step backwards, Step forwards, Group& run,
          const BoardViewState* view) {
  // The caller reuses one group for all scans, so it is emptied even when the start is rejected;
  // the empty run then fails the length test.
  run.clear();
  const Cell& start = board.at(p);
  // An empty position never starts a run: three holes in a row are not a chain.
  if (start.state == state_dead || start.kind == kind_none) return;
  walk(board, p, backwards, start.kind, run, view);
  run.insert(p);
  walk(board, p, forwards, start.kind, run, view);
}

bool overlaps(const Group& a, const Group& b) {
  return std::any_of(a.begin(), a.end(), [&](const Position& p) { return b.count(p) != 0; });
}

}  // namespace

void scan_row(const Board& board, const Position& p, Group& run, const BoardViewState* view) {
  scan(board, p, left_of, right_of, run, view);
}

void scan_falling_diagonal(const Board& board, const Position& p, Group& run, const BoardViewState* view) {
  scan(board, p, upper_left, lower_right, run, view);
}

void scan_rising_diagonal(const Board& board, const Position& p, Group& run, const BoardViewState* view) {
  scan(board, p, upper_right, lower_left, run, view);
}

bool find_matches(MatchFinder& finder, GroupSet& result, const BoardViewState* view) {
  // Result keeps its old content in this case, so callers must go by the return value.
  if (finder.is_empty()) return false;
  result.clear();
  const Board& board = finder.board();
  Group run;
  for (const Position& p : finder.pending()) {
    for (auto scan_one : {scan_row, scan_falling_diagonal, scan_rising_diagonal}) {
      scan_one(board, p, run, view);
      if (run.size() > 2) result.insert(run);
    }
  }
  // Only now, since the loop above walks these positions.
  finder.clear_pending();
  return !result.empty();
}

void merge_overlapping_groups(GroupSet& groups) {
  std::vector<Group> g(groups.begin(), groups.end());
  bool joined = false;
  for (bool restart = true; restart;) {
    restart = false;
    for (std::size_t j = 0; j < g.size() && !restart; ++j) {
      for (std::size_t k = 0; k < g.size(); ++k) {
        if (k == j || !overlaps(g[j], g[k])) continue;
        // The search starts over after each join, because the grown group may touch one already
        // passed. With {1,2,3}, {5,6,7}, {3,4,5} the first joins the third, and only the next
        // round finds that {1,2,3,4,5} meets {5,6,7}. Each join leaves one group fewer, so the
        // loop ends.
        g[j].insert(g[k].begin(), g[k].end());
        g.erase(g.begin() + static_cast<std::ptrdiff_t>(k));
        joined = restart = true;
        break;
      }
    }
  }
  if (!joined) return;
  groups.clear();
  groups.insert(g.begin(), g.end());
}

}  // namespace vindels
}  // namespace dravo
