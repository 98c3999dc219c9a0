#include "Solver.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "game/rules/BoardController.h"
#include "game/rules/Cell.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/Comb.h"
#include "game/rules/ClearCoverLevel.h"
#include "game/rules/FairyLevel.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/GatherVindelsLevel.h"
#include "game/rules/Level.h"
#include "game/rules/MatchFinder.h"
#include "game/rules/PuzzleLevel.h"
#include "game/rules/Selection.h"
#include "game/rules/ShootVindelsLevel.h"
#include "game/view/CellView.h"
#include "game/view/ShootControllers.h"

namespace play {

using namespace dravo::vindels;

namespace {

bool present(const Board& board, const Position& p) { return board.contains(p) && board.at(p).flags != 0; }

ScreenPoint add(ScreenPoint a, ScreenPoint b) { return {a.x + b.x, a.y + b.y}; }

// A triangle's cells in the order a press turns them: clockwise on screen, as the selection
// lists them (down: first, second, third; up: first, third, second).
PositionList triangle_cells(const Candidate& c) {
  return c.type == selection_down ? PositionList{c.first, c.second, c.third} : PositionList{c.first, c.third, c.second};
}

void add_both_ways(PositionList cells, ScreenPoint press, std::vector<BoardMove>& out) {
  out.push_back({cells, press, false});
  std::reverse(cells.begin(), cells.end());
  out.push_back({cells, press, true});
}

// Every move of the level's board, both ways, ignoring what the rules allow now.
std::vector<BoardMove> every_move(Level& level) {
  std::vector<BoardMove> moves;
  const Board& board = level.board();
  const CellGeometry& geometry = level.presentation().geometry();
  if (level.record().large_selection) {
    const ScreenSize cell = geometry.cell_size();
    for (int32_t r = 0; r < board.height(); ++r) {
      for (int32_t c = 0; c < board.width(); ++c) {
        const PositionList ring = ring_of({c, r});
        if (!std::all_of(ring.begin(), ring.end(), [&](const Position& p) { return present(board, p); })) continue;
        const ScreenPoint centre =
            add(add(geometry.board_origin(), geometry.cell_screen_position(c, r)), {cell.width / 2, cell.height / 2});
        add_both_ways(ring, centre, moves);
      }
    }
    return moves;
  }
  for (const Candidate& c : build_candidates(geometry, board.width(), board.height())) {
    if (present(board, c.first) && present(board, c.second) && present(board, c.third))
      add_both_ways(triangle_cells(c), c.point, moves);
  }
  return moves;
}

bool turns_now(Level& level, const BoardMove& move) {
  BoardController* engine = level.board_controller();
  if (!engine) return false;
  const CellOperationRules& rules = level.cell_rules();
  return std::all_of(move.cells.begin(), move.cells.end(),
                     [&](const Position& p) { return rules.can_rotate(engine->board_view(), p); });
}

// What the level's goal gains from the chained cells of the board after the move.
int32_t goal_value(Level& level, const Board& after, const PositionSet& chained) {
  int32_t value = 0;
  if (dynamic_cast<ClearCoverLevel*>(&level)) {
    const int32_t cover = level.record().mode == "clear_web" ? cover_web : cover_weed;
    for (const Position& p : chained) value += after.at(p).cover == cover;
  } else if (dynamic_cast<FairyLevel*>(&level)) {
    for (const Position& p : chained) value += (after.at(p).flags & flag_fairy) ? 4 : after.at(p).cover == cover_weed;
  } else if (auto* gather = dynamic_cast<GatherVindelsLevel*>(&level)) {
    std::map<int32_t, int32_t> counted;
    for (const auto& [kind, count] : gather->gathered_counts()) counted[kind] = count;
    for (const auto& held : gather->held_cells()) ++counted[held.second];
    for (const Position& p : chained) {
      const int32_t kind = after.at(p).kind;
      const auto wanted = gather->gathered_counts().find(kind);
      if (wanted != gather->gathered_counts().end() && counted[kind] < gather->gather_limit()) {
        ++counted[kind];
        ++value;
      }
    }
  }
  return value;
}

// Whether the level's goal counts cells of the board (so that setting up a move pays).
bool has_goal_cells(Level& level) {
  return dynamic_cast<ClearCoverLevel*>(&level) || dynamic_cast<FairyLevel*>(&level) ||
         dynamic_cast<GatherVindelsLevel*>(&level);
}

bool moves_ill(const Board& board, const BoardMove& move) {
  return std::any_of(move.cells.begin(), move.cells.end(),
                     [&](const Position& p) { return board.at(p).state == state_ill; });
}

}  // namespace

void turn(Board& board, const PositionList& cells) {
  if (cells.empty()) return;
  const Cell last = board.at(cells.back());
  for (std::size_t i = cells.size() - 1; i > 0; --i) board.set(cells[i].column, cells[i].row, board.at(cells[i - 1]));
  board.set(cells.front().column, cells.front().row, last);
}

std::vector<BoardMove> allowed_moves(Level& level) {
  std::vector<BoardMove> moves = every_move(level);
  moves.erase(std::remove_if(moves.begin(), moves.end(), [&](const BoardMove& m) { return !turns_now(level, m); }),
              moves.end());
  return moves;
}

namespace {

// The outcome on a given board (the level's own, or a copy after another move).
Outcome outcome_on(Level& level, const Board& board, const BoardMove& move) {
  Outcome outcome;
  Board trial = board;
  turn(trial, move.cells);
  MatchFinder finder(trial);
  for (const Position& p : move.cells) finder.add(p);
  GroupSet groups;
  find_matches(finder, groups, nullptr);
  for (const Group& group : groups) outcome.chained.insert(group.begin(), group.end());
  if (BoardController* engine = level.board_controller()) {
    std::vector<FormedComb> formed;
    level.combs_manager().find_formed_combs(trial, engine->board_view(), formed);
    outcome.combs = static_cast<int32_t>(formed.size());
  }
  return outcome;
}

int32_t goal_after(Level& level, const Board& board, const BoardMove& move, const Outcome& outcome) {
  Board after = board;
  turn(after, move.cells);
  return goal_value(level, after, outcome.chained);
}

// A move that makes no chain, after which another move reaches the goal: both certain, since
// nothing falls in between. The first of the best such pairs, by what the second one gains.
std::optional<BoardMove> set_up_move(Level& level, const std::vector<BoardMove>& moves) {
  const Board& board = level.board();
  std::optional<BoardMove> best;
  int32_t best_gain = 0;
  for (const BoardMove& first : moves) {
    if (moves_ill(board, first) || !outcome_on(level, board, first).chained.empty()) continue;
    Board after = board;
    turn(after, first.cells);
    for (const BoardMove& second : moves) {
      if (moves_ill(after, second)) continue;
      const Outcome outcome = outcome_on(level, after, second);
      if (outcome.chained.empty()) continue;
      const int32_t gain = goal_after(level, after, second, outcome);
      if (gain > best_gain) {
        best = first;
        best_gain = gain;
      }
    }
  }
  return best;
}

}  // namespace

Outcome outcome_of(Level& level, const BoardMove& move) { return outcome_on(level, level.board(), move); }

std::optional<BoardMove> choose_board_move(Level& level) {
  const std::vector<BoardMove> moves = allowed_moves(level);
  const Board& board = level.board();
  // The puzzle books its points when asked: it is planned, never ranked.
  const bool goal_open = dynamic_cast<PuzzleLevel*>(&level) || !level.is_goal_reached();
  std::optional<BoardMove> best;
  // Ranked by: not turning ill vindels, the goal while it is open, formed combs, chained
  // cells, then the least ageing of vindels that stay on the board. The first of equals wins.
  std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t> best_rank;
  for (const BoardMove& move : moves) {
    const Outcome outcome = outcome_of(level, move);
    int32_t ageing = 0;
    for (const Position& p : move.cells)
      if (!outcome.chained.count(p)) ageing += board.at(p).age;
    const auto rank = std::make_tuple(moves_ill(board, move) ? 0 : 1, goal_open ? goal_after(level, board, move, outcome) : 0,
                                      outcome.combs, static_cast<int32_t>(outcome.chained.size()), -ageing);
    if (!best || rank > best_rank) {
      best = move;
      best_rank = rank;
    }
  }
  // Nothing gains now, but two moves in a row may.
  if (goal_open && best && std::get<1>(best_rank) == 0 && std::get<2>(best_rank) == 0 && has_goal_cells(level)) {
    if (std::optional<BoardMove> first = set_up_move(level, moves)) return first;
  }
  return best;
}

namespace {

// The cells at rest that stay so: not busy, holding a vindel, and each cell they could fall into
// rests too (the bottom row and the cells over holes rest on the board's edge).
std::vector<bool> resting_cells(Level& level) {
  const Board& board = level.board();
  const BoardViewState& view = level.board_controller()->board_view();
  const int32_t width = board.width();
  std::vector<bool> rests(static_cast<std::size_t>(width * board.height()), false);
  const auto rests_at = [&](const Position& p) {
    return !board.contains(p) || !present(board, p) || rests[static_cast<std::size_t>(p.column + p.row * width)];
  };
  for (int32_t r = board.height() - 1; r >= 0; --r) {
    for (int32_t c = 0; c < width; ++c) {
      const Position p(c, r);
      const Cell& cell = board.at(p);
      rests[static_cast<std::size_t>(c + r * width)] = present(board, p) && !view.is_busy(p) && cell.kind != kind_none &&
                                                       rests_at(lower_left(p)) && rests_at(lower_right(p));
    }
  }
  return rests;
}

}  // namespace

std::optional<BoardMove> choose_resting_move(Level& level, Outcome* promised) {
  if (!level.board_controller()) return std::nullopt;
  const std::vector<bool> rests = resting_cells(level);
  const Board& board = level.board();
  const auto at_rest = [&](const Position& p) { return rests[static_cast<std::size_t>(p.column + p.row * board.width())]; };
  // The cells not at rest match nothing.
  Board resting = board;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (at_rest({c, r})) continue;
      Cell cell = board.at(c, r);
      cell.kind = -1;
      resting.set(c, r, cell);
    }
  }
  std::optional<BoardMove> best;
  std::pair<int32_t, int32_t> best_rank;
  for (const BoardMove& move : allowed_moves(level)) {
    if (!std::all_of(move.cells.begin(), move.cells.end(), at_rest) || moves_ill(board, move)) continue;
    const Outcome outcome = outcome_on(level, resting, move);
    if (outcome.chained.empty()) continue;
    const auto rank = std::make_pair(outcome.combs, static_cast<int32_t>(outcome.chained.size()));
    if (!best || rank > best_rank) {
      best = move;
      best_rank = rank;
      if (promised) *promised = outcome;
    }
  }
  return best;
}

// ---- The puzzle.

namespace {

struct PuzzleBoard {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<int32_t> kind;    // per cell; -1 for a hole
  std::vector<int32_t> wanted;  // per cell; -1 for a hole
  // The level's triangles: cells in press order, and the press.
  std::vector<BoardMove> triangles;

  int32_t index(const Position& p) const { return p.column + p.row * width; }
  Position at(int32_t i) const { return {i % width, i / width}; }
};

void turn_kinds(PuzzleBoard& b, const PositionList& cells) {
  const int32_t last = b.kind[b.index(cells.back())];
  for (std::size_t i = cells.size() - 1; i > 0; --i) b.kind[b.index(cells[i])] = b.kind[b.index(cells[i - 1])];
  b.kind[b.index(cells.front())] = last;
}

bool inside(const std::vector<bool>& free, const PuzzleBoard& b, const BoardMove& t) {
  return std::all_of(t.cells.begin(), t.cells.end(), [&](const Position& p) { return free[b.index(p)]; });
}

// The move of the triangle that carries the vindel at `from` to `to` (both its cells).
BoardMove carrying(const BoardMove& triangle, const Position& from, const Position& to) {
  const PositionList& c = triangle.cells;
  const std::size_t i = static_cast<std::size_t>(std::find(c.begin(), c.end(), from) - c.begin());
  if (c[(i + 1) % c.size()] == to) return triangle;
  BoardMove back = triangle;
  std::reverse(back.cells.begin(), back.cells.end());
  back.right = true;
  return back;
}

// Brings a vindel of the wanted kind into the target by the fewest moves, each moving it one
// cell along triangles of free cells; false when none can come.
bool bring(PuzzleBoard& b, const std::vector<bool>& free, int32_t target, std::vector<BoardMove>& out) {
  const int32_t n = b.width * b.height;
  std::vector<int32_t> came_from(static_cast<std::size_t>(n), -2);
  std::vector<int32_t> by_triangle(static_cast<std::size_t>(n), -1);
  std::deque<int32_t> queue{target};
  came_from[static_cast<std::size_t>(target)] = -1;
  int32_t found = -1;
  while (!queue.empty() && found < 0) {
    const int32_t cell = queue.front();
    queue.pop_front();
    for (std::size_t t = 0; t < b.triangles.size() && found < 0; ++t) {
      const BoardMove& triangle = b.triangles[t];
      if (!inside(free, b, triangle)) continue;
      const PositionList& c = triangle.cells;
      if (std::find(c.begin(), c.end(), b.at(cell)) == c.end()) continue;
      for (const Position& p : c) {
        const int32_t next = b.index(p);
        if (came_from[static_cast<std::size_t>(next)] != -2) continue;
        came_from[static_cast<std::size_t>(next)] = cell;
        by_triangle[static_cast<std::size_t>(next)] = static_cast<int32_t>(t);
        if (b.kind[static_cast<std::size_t>(next)] == b.wanted[static_cast<std::size_t>(target)]) {
          found = next;
          break;
        }
        queue.push_back(next);
      }
    }
  }
  if (found < 0) return false;
  // The path runs from the found vindel back to the target.
  for (int32_t cell = found; cell != target;) {
    const int32_t next = came_from[static_cast<std::size_t>(cell)];
    const BoardMove move =
        carrying(b.triangles[static_cast<std::size_t>(by_triangle[static_cast<std::size_t>(cell)])], b.at(cell), b.at(next));
    turn_kinds(b, move.cells);
    out.push_back(move);
    cell = next;
  }
  return true;
}

// Searches the shortest turns of the triangles within the cells that make every one of them
// right; false when none does within the search's bound.
bool solve_corner(PuzzleBoard& b, const std::vector<int32_t>& cells, std::vector<BoardMove>& out) {
  std::vector<bool> in(b.kind.size(), false);
  for (int32_t c : cells) in[static_cast<std::size_t>(c)] = true;
  std::vector<BoardMove> moves;
  for (const BoardMove& t : b.triangles) {
    if (!inside(in, b, t)) continue;
    moves.push_back(t);
    moves.push_back(carrying(t, t.cells[1], t.cells[0]));
  }
  // A state is the kinds of the corner's cells, 4 bits each: at most 16 cells.
  if (cells.size() > 16) return false;
  const auto key_of = [&](const PuzzleBoard& s) {
    uint64_t key = 0;
    for (int32_t c : cells) key = key << 4 | static_cast<uint64_t>(s.kind[static_cast<std::size_t>(c)] & 15);
    return key;
  };
  const auto solved = [&](const PuzzleBoard& s) {
    return std::all_of(cells.begin(), cells.end(), [&](int32_t c) {
      return s.kind[static_cast<std::size_t>(c)] == s.wanted[static_cast<std::size_t>(c)];
    });
  };
  struct Visit {
    uint64_t parent;
    int32_t move;
  };
  std::unordered_map<uint64_t, Visit> seen;
  std::deque<PuzzleBoard> queue{b};
  seen[key_of(b)] = {0, -1};
  constexpr std::size_t kBound = 4000000;
  while (!queue.empty() && seen.size() < kBound) {
    PuzzleBoard state = std::move(queue.front());
    queue.pop_front();
    if (solved(state)) {
      std::vector<BoardMove> path;
      for (uint64_t key = key_of(state); seen[key].move >= 0; key = seen[key].parent)
        path.push_back(moves[static_cast<std::size_t>(seen[key].move)]);
      std::reverse(path.begin(), path.end());
      for (const BoardMove& m : path) turn_kinds(b, m.cells);
      out.insert(out.end(), path.begin(), path.end());
      return true;
    }
    const uint64_t key = key_of(state);
    for (std::size_t m = 0; m < moves.size(); ++m) {
      PuzzleBoard next = state;
      turn_kinds(next, moves[m].cells);
      const uint64_t next_key = key_of(next);
      if (seen.count(next_key)) continue;
      seen[next_key] = {key, static_cast<int32_t>(m)};
      queue.push_back(std::move(next));
    }
  }
  return false;
}

}  // namespace

std::vector<BoardMove> plan_puzzle(Level& level) {
  std::vector<BoardMove> plan;
  const Board& board = level.board();
  PuzzleBoard b;
  b.width = board.width();
  b.height = board.height();
  const std::vector<int32_t>& target = level.record().puzzle_map.cells;
  for (int32_t i = 0; i < b.width * b.height; ++i) {
    const Position p = b.at(i);
    const bool here = present(board, p) && static_cast<std::size_t>(i) < target.size() && target[static_cast<std::size_t>(i)] > 0;
    b.kind.push_back(here ? board.at(p).kind : -1);
    b.wanted.push_back(here ? target[static_cast<std::size_t>(i)] - 1 : -1);
  }
  for (const BoardMove& move : every_move(level))
    if (!move.right) b.triangles.push_back(move);
  // Cells are made right one after the other: down to the last two rows in reading order,
  // then those two column by column, the lower cell first. A cell is taken as soon as it can
  // be: one that some triangle of unsettled cells reaches, and whose settling leaves the other
  // unsettled cells joined by such triangles. What remains is searched as a whole.
  std::vector<bool> free(b.kind.size());
  for (std::size_t i = 0; i < free.size(); ++i) free[i] = b.kind[i] >= 0;
  std::vector<int32_t> order;
  const int32_t ladder = std::max(0, b.height - 2);
  for (int32_t i = 0; i < ladder * b.width; ++i) order.push_back(i);
  for (int32_t c = 0; c < b.width; ++c)
    for (int32_t r = b.height - 1; r >= ladder; --r) order.push_back(c + r * b.width);
  const auto joined = [&]() {
    std::vector<bool> reached(free.size(), false);
    std::deque<int32_t> queue;
    std::size_t count = 0, total = static_cast<std::size_t>(std::count(free.begin(), free.end(), true));
    for (std::size_t i = 0; i < free.size() && queue.empty(); ++i)
      if (free[i]) queue.push_back(static_cast<int32_t>(i)), reached[i] = true, count = 1;
    while (!queue.empty()) {
      const Position p = b.at(queue.front());
      queue.pop_front();
      for (const BoardMove& t : b.triangles) {
        if (!inside(free, b, t) || std::find(t.cells.begin(), t.cells.end(), p) == t.cells.end()) continue;
        for (const Position& q : t.cells) {
          const std::size_t i = static_cast<std::size_t>(b.index(q));
          if (!reached[i]) reached[i] = true, ++count, queue.push_back(static_cast<int32_t>(i));
        }
      }
    }
    return count == total;
  };
  // The last cells are searched together: among a few cells more triangles turn, and a search
  // among them finds what one triangle alone could not (two vindels exchanged).
  constexpr std::ptrdiff_t kCorner = 6;
  const auto can_settle = [&](int32_t cell) {
    if (std::count(free.begin(), free.end(), true) <= kCorner) return false;
    const bool reachable = std::any_of(b.triangles.begin(), b.triangles.end(), [&](const BoardMove& t) {
      return inside(free, b, t) && std::find(t.cells.begin(), t.cells.end(), b.at(cell)) != t.cells.end();
    });
    if (!reachable) return false;
    free[static_cast<std::size_t>(cell)] = false;
    const bool others = joined();
    free[static_cast<std::size_t>(cell)] = true;
    return others;
  };
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t k = 0; k < order.size() && !progress; ++k) {
      const int32_t cell = order[k];
      if (!free[static_cast<std::size_t>(cell)] || !can_settle(cell)) continue;
      if (b.kind[static_cast<std::size_t>(cell)] != b.wanted[static_cast<std::size_t>(cell)] && !bring(b, free, cell, plan))
        continue;
      free[static_cast<std::size_t>(cell)] = false;
      progress = true;
    }
  }
  std::vector<int32_t> corner;
  for (std::size_t i = 0; i < free.size(); ++i)
    if (free[i]) corner.push_back(static_cast<int32_t>(i));
  solve_corner(b, corner, plan);
  return plan;
}

// ---- Combs.

namespace {

// The kinds a comb's shape wants (A, B, C as 0, 1, 2), cell by cell in the order the rules list
// a placement.
std::vector<int32_t> comb_roles(const Comb& comb) {
  const std::string name = comb.kind_name();
  if (name == "small") return {0, 0, 0};
  if (name == "quadro") return {0, 1, 1, 0};
  if (name == "penta") return {0, 0, 1, 0, 0};
  return {0, 1, 0, 1, 0, 1, 2};
}

// A comb of the same shape that wants one kind everywhere.
std::unique_ptr<Comb> same_shape(const Comb& comb, int32_t kind) {
  const std::string name = comb.kind_name();
  if (name == "small") return std::make_unique<SmallComb>(kind);
  if (name == "quadro") return std::make_unique<QuadroComb>(kind, kind);
  if (name == "penta") return std::make_unique<PentaComb>(kind, kind);
  return std::make_unique<LargeComb>(kind, kind, kind);
}

// A place where a comb could lie: its cells and the kind each wants.
struct CombPlace {
  PositionList cells;
  std::vector<int32_t> kinds;
  int32_t wrong = 0;  // cells that hold another kind now
};

// Every place of the comb on the board, found by the rules' own search on a copy of the board
// where every vindel is of one kind.
std::vector<CombPlace> comb_places(Level& level, const Comb& comb) {
  const Board& board = level.board();
  Board uniform = board;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      Cell cell = board.at(c, r);
      cell.kind = cell.flags != 0 ? comb.kind_a() : -1;
      cell.state = state_healthy;
      uniform.set(c, r, cell);
    }
  }
  std::vector<Placement> placements;
  same_shape(comb, comb.kind_a())->find(uniform, level.board_controller()->board_view(), placements);
  const std::vector<int32_t> roles = comb_roles(comb);
  const int32_t kinds[3] = {comb.kind_a(), comb.kind_b(), comb.kind_c()};
  std::vector<CombPlace> places;
  for (const Placement& cells : placements) {
    if (cells.size() != roles.size()) continue;
    CombPlace place{cells, {}, 0};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      place.kinds.push_back(kinds[roles[i]]);
      const Cell& cell = board.at(cells[i]);
      place.wrong += cell.kind != place.kinds.back() || cell.state == state_dead;
    }
    places.push_back(std::move(place));
  }
  return places;
}

// Plays the plan on a copy of the board: every move but the last makes no chain, turns no ill
// vindel and ages none into illness, and the last forms an active comb. A plan that forms one
// sooner is cut there.
bool certain(Level& level, std::vector<BoardMove>& plan) {
  Board trial = level.board();
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const BoardMove& move = plan[i];
    if (moves_ill(trial, move)) return false;
    const Outcome outcome = outcome_on(level, trial, move);
    if (outcome.combs > 0) {
      plan.resize(i + 1);
      return true;
    }
    if (!outcome.chained.empty()) return false;
    turn(trial, move.cells);
    for (const Position& p : move.cells) {
      Cell cell = trial.at(p);
      if (cell.state == state_dead || cell.kind == kind_grass) continue;
      if (++cell.age >= level.turns_to_ill()) return false;
      trial.set(p.column, p.row, cell);
    }
  }
  return false;
}

bool same_kinds(const Board& a, const Board& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int32_t r = 0; r < a.height(); ++r)
    for (int32_t c = 0; c < a.width(); ++c)
      if (a.at(c, r).kind != b.at(c, r).kind || a.at(c, r).state != b.at(c, r).state) return false;
  return true;
}

}  // namespace

std::vector<BoardMove> plan_comb(Level& level) {
  BoardController* engine = level.board_controller();
  if (!engine || level.combs_manager().empty()) return {};
  const Board& board = level.board();
  // The vindels that may move: those the rules let turn, healthy.
  PuzzleBoard base;
  base.width = board.width();
  base.height = board.height();
  std::vector<bool> movable;
  for (int32_t i = 0; i < base.width * base.height; ++i) {
    const Position p = base.at(i);
    const bool here = present(board, p);
    base.kind.push_back(here ? board.at(p).kind : -1);
    base.wanted.push_back(-1);
    movable.push_back(here && board.at(p).state == state_healthy &&
                      level.cell_rules().can_rotate(engine->board_view(), p));
  }
  for (const BoardMove& move : allowed_moves(level))
    if (!move.right) base.triangles.push_back(move);
  std::vector<CombPlace> places;
  for (const auto& comb : level.combs_manager().active()) {
    std::vector<CombPlace> more = comb_places(level, *comb);
    places.insert(places.end(), more.begin(), more.end());
  }
  std::stable_sort(places.begin(), places.end(), [](const CombPlace& a, const CombPlace& b) { return a.wrong < b.wrong; });
  // The nearest places are tried: the fewest cells to fill make the shortest plans.
  constexpr std::size_t kPlacesTried = 40;
  std::vector<BoardMove> best;
  for (std::size_t k = 0; k < places.size() && k < kPlacesTried; ++k) {
    const CombPlace& place = places[k];
    // Cells filled early may wall in the last ones, and carrying vindels past others may make
    // a chain: the cells are filled in each turn of their order, both ways round.
    const std::size_t n = place.cells.size();
    for (std::size_t order = 0; order < 2 * n; ++order) {
      PuzzleBoard b = base;
      std::vector<bool> free = movable;
      // Cells already right stay; the others are filled one after the other and stay then.
      for (std::size_t i = 0; i < n; ++i)
        if (b.kind[static_cast<std::size_t>(b.index(place.cells[i]))] == place.kinds[i])
          free[static_cast<std::size_t>(b.index(place.cells[i]))] = false;
      std::vector<BoardMove> plan;
      bool planned = true;
      for (std::size_t step = 0; step < n && planned; ++step) {
        const std::size_t i = order < n ? (order + step) % n : (order - n + n - step) % n;
        const int32_t cell = b.index(place.cells[i]);
        if (!free[static_cast<std::size_t>(cell)]) continue;
        b.wanted[static_cast<std::size_t>(cell)] = place.kinds[i];
        planned = bring(b, free, cell, plan) && (best.empty() || plan.size() < best.size());
        free[static_cast<std::size_t>(cell)] = false;
      }
      if (planned && !plan.empty() && certain(level, plan)) best = std::move(plan);
    }
  }
  return best;
}

std::optional<BoardMove> CombPlanner::next(Level& level) {
  if (!level.board_controller() || level.combs_manager().empty()) return std::nullopt;
  if (const std::optional<BoardMove> now = choose_board_move(level); now && outcome_of(level, *now).combs > 0) {
    plan_.clear();
    return now;
  }
  if (next_ >= plan_.size() || !expected_ || !same_kinds(*expected_, level.board())) {
    plan_ = plan_comb(level);
    next_ = 0;
    ++plans_;
  }
  // Without a plan a chain brings other vindels, and the next plan may find them.
  if (next_ >= plan_.size()) return choose_board_move(level);
  const BoardMove move = plan_[next_++];
  expected_ = level.board();
  turn(*expected_, move.cells);
  return move;
}

// ---- Shooting.

std::optional<ScreenPoint> choose_shot(ShootVindelsLevel& level, const ArriveCellForShootController& rain, float ahead) {
  constexpr float kLeastDepth = 0.5f;
  std::optional<ScreenPoint> best;
  float best_key = 0;
  for (const ShootFlightPtr& flight : rain.flights()) {
    if (!flight->fall || flight->fall->is_finished() || flight->fall->is_fading() || !flight->cell) continue;
    if (flight->fall->depth() < kLeastDepth || !level.is_kind_wanted(flight->cell->kind)) continue;
    const CellView& view = *flight->view;
    const ScreenSize size = view.image_size();
    const float fall = flight->fall->speed() * ahead + 0.5f * flight->fall->acceleration() * ahead * ahead;
    const ScreenPoint centre{view.position().x + size.width / 2,
                             view.position().y + size.height / 2 + static_cast<int32_t>(fall)};
    if (centre.y < 0 || centre.y >= 600 || rain.flight_at(centre) != flight) continue;
    const float key = flight->fall->depth() * 1000.0f + static_cast<float>(centre.y);
    if (!best || key > best_key) {
      best = centre;
      best_key = key;
    }
  }
  return best;
}

// ---- Find pairs.

void PairsMemory::look(FindPairsLevel& level) {
  const auto& spots = level.grid().spots();
  seen_.resize(spots.size(), -1);
  for (std::size_t i = 0; i < spots.size(); ++i)
    if (spots[i]->open() != 0) seen_[i] = spots[i]->picture();
}

std::optional<Position> PairsMemory::next_spot(FindPairsLevel& level) const {
  FindPairsLogic& logic = level.logic();
  const FindPairsSpotGrid& grid = level.grid();
  const auto& spots = grid.spots();
  // Nothing while a spot turns or two wait to close again.
  if (logic.second() || (logic.first() && logic.first()->open() == 0)) return std::nullopt;
  for (const FindPairsSpotPtr& spot : spots)
    if (spot->open() != 0 && spot != logic.first() && !logic.is_submitted(spot)) return std::nullopt;
  const auto waiting = [&](std::size_t i) {
    return !logic.is_submitted(spots[i]) && spots[i] != logic.first() && spots[i]->open() == 0;
  };
  const auto position = [&](std::size_t i) { return Position(static_cast<int32_t>(i) % grid.width(), static_cast<int32_t>(i) / grid.width()); };
  if (const FindPairsSpotPtr& first = logic.first()) {
    for (std::size_t i = 0; i < spots.size(); ++i)
      if (waiting(i) && i < seen_.size() && seen_[i] == first->picture()) return position(i);
  } else {
    for (std::size_t i = 0; i < spots.size(); ++i) {
      if (!waiting(i) || i >= seen_.size() || seen_[i] < 0) continue;
      for (std::size_t j = i + 1; j < spots.size(); ++j)
        if (waiting(j) && j < seen_.size() && seen_[j] == seen_[i]) return position(i);
    }
  }
  for (std::size_t i = 0; i < spots.size(); ++i)
    if (waiting(i) && (i >= seen_.size() || seen_[i] < 0)) return position(i);
  for (std::size_t i = 0; i < spots.size(); ++i)
    if (waiting(i)) return position(i);
  return std::nullopt;
}

ScreenPoint PairsMemory::press_point(FindPairsLevel& level, const Position& spot) {
  const SpotPoint at = level.skin().spot_position(spot.column, spot.row);
  return {at.x + level.skin().spot_width() / 2, at.y + level.skin().spot_height() / 2};
}

}  // namespace play
