/*
 * Turns a cursor position into a group of cells to rotate. Triangles are laid out once as
 * candidates with a screen point each, while rings are worked out from a centre cell when needed;
 * the nearest one to the cursor becomes current. The meaning of current_ follows the mode: a
 * candidate index for triangles, a cell number for rings. Changes of selection end in
 * refresh_images(), which tells the display what to draw.
 */
#include "game/rules/Selection.h"

#include <cmath>
#include <stdexcept>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/CellOperationRules.h"

namespace dravo {
namespace vindels {
namespace {

// Within this distance of the old triangle's point a cursor over a hole keeps the old selection.
constexpr int32_t kKeepDistance = 80;

ScreenPoint add(ScreenPoint a, ScreenPoint b) { return {a.x + b.x, a.y + b.y}; }
ScreenPoint subtract(ScreenPoint a, ScreenPoint b) { return {a.x - b.x, a.y - b.y}; }

// The bounds test must come first, since ring positions may lie off the board.
bool present(const Board& board, const Position& p) { return board.contains(p) && board.at(p).flags != 0; }

}  // namespace

SelectionDisplay::~SelectionDisplay() = default;

// The subtraction is done in double, so far-apart coordinates cannot overflow an int. Offsets (3,
// 4) give 5 and (1, 1) gives 1.
int32_t pixel_distance(ScreenPoint a, ScreenPoint b) {
  const double dx = double(a.x) - b.x;
  const double dy = double(a.y) - b.y;
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

PositionList ring_of(const Position& c) {
  return {upper_left(c), upper_right(c), right_of(c), lower_right(c), lower_left(c), left_of(c)};
}

// Each row but the last gives width - 1 triangles of either direction, so a board 4 wide and 3
// high has 2 x (3 + 3) = 12. Indices into this list serve as the current selection, so its order
// must stay fixed while a Selection lives.
std::vector<Candidate> build_candidates(const CellGeometry& geometry, int32_t width, int32_t height) {
  std::vector<Candidate> out;
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize cell = geometry.cell_size();
  const ScreenSize spacing = geometry.cell_spacing();
  // Both offsets lead to the horizontal middle of two neighbouring cells: width 60 and spacing 10
  // give (120 - 10) / 2 = 55.
  const ScreenPoint down_offset{(2 * cell.width - spacing.width) / 2, (2 * cell.height - spacing.height) / 2};
  const ScreenPoint up_offset{(2 * cell.width - spacing.width) / 2, 0};
  for (int32_t n = 0; n + 1 < height; ++n) {
    const bool odd = n % 2 != 0;
    for (int32_t b = 0; b + 1 < width; ++b) {
      Candidate c;
      c.type = selection_down;
      c.first = {b, n};
      c.second = {b + 1, n};
      c.third = {odd ? b + 1 : b, n + 1};
      c.point = add(add(origin, geometry.cell_screen_position(b, n)), down_offset);
      out.push_back(c);
    }
    for (int32_t i = 0; i < width; ++i) {
      // On an even row the first cell has no lower left neighbour, on an odd row the last one has
      // no lower right neighbour. With width 4 that leaves columns 1 to 3 or 0 to 2.
      if ((!odd && i == 0) || (odd && i == width - 1)) continue;
      Candidate c;
      c.type = selection_up;
      c.first = {i, n};
      c.second = odd ? Position(i, n + 1) : Position(i - 1, n + 1);
      c.third = odd ? Position(i + 1, n + 1) : Position(i, n + 1);
      // Measured from the lower left cell, so the point lies on the top edge of the lower row.
      c.point = add(add(origin, geometry.cell_screen_position(c.second.column, c.second.row)), up_offset);
      out.push_back(c);
    }
  }
  return out;
}

// Candidates are computed here and not again, so they keep the board size and geometry of this
// moment.
Selection::Selection(BoardController& controller, SelectionDisplay& display)
    : controller_(controller),
      display_(display),
      candidates_(build_candidates(controller.level().presentation().geometry(), controller.board().width(),
                                   controller.board().height())) {}

void Selection::candidate_cells(const Candidate& c, PositionList& out) const {
  if (c.type == selection_down) {
    out = {c.first, c.second, c.third};
  } else if (c.type == selection_up) {
    // The lower right cell comes before the lower left one to make the order clockwise, as it
    // already is for the downward triangle. Rotation and the search for remaining moves step
    // through the list in this order.
    out = {c.first, c.third, c.second};
  } else {
    throw std::runtime_error("Unknown Selection Type");
  }
}

bool Selection::all_present(const Candidate& c) const {
  const Board& board = controller_.board();
  return present(board, c.first) && present(board, c.second) && present(board, c.third);
}

// A centre is numbered column + row x width: on a board 8 wide, 19 is column 3, row 2. The centre
// itself may be absent, as just the six cells around it are tested; a centre on the border fails
// because some neighbours are off the board.
bool Selection::ring_cells(int32_t centre, PositionList& out) const {
  const Board& board = controller_.board();
  out = ring_of({centre % board.width(), centre / board.width()});
  for (const Position& p : out) {
    if (!present(board, p)) {
      out.clear();
      return false;
    }
  }
  return true;
}

bool Selection::current_cells(PositionList& out) const {
  if (!has_current()) return false;
  if (seven_cell_mode_) {
    ring_cells(current_, out);
  } else {
    candidate_cells(candidates_[static_cast<std::size_t>(current_)], out);
  }
  return true;
}

void Selection::clear_highlights() {
  Board& board = controller_.board();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) board.at(c, r).set_highlighted(false);
  }
}

// The index is cleared before the refresh, which then finds nothing current and hides the
// pictures.
void Selection::reset() {
  clear_highlights();
  current_ = -1;
  refresh_images();
}

void Selection::disable() {
  following_ = false;
  reset();
}

void Selection::set_bonus_image(const std::string& bonus_name) {
  bonus_name_ = bonus_name;
  refresh_images();
}

bool Selection::follow_cursor(ScreenPoint cursor) {
  if (!following_) return true;
  return seven_cell_mode_ ? follow_ring(cursor) : follow_triangle(cursor);
}

bool Selection::follow_ring(ScreenPoint cursor) {
  const Board& board = controller_.board();
  if (board.cells().empty()) return false;
  const CellGeometry& geometry = controller_.level().presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize cell = geometry.cell_size();
  int32_t best = 0;
  int32_t best_distance = 0;
  for (int32_t i = 0; i < board.width() * board.height(); ++i) {
    const ScreenPoint centre = add(add(origin, geometry.cell_screen_position(i % board.width(), i / board.width())),
                                   {cell.width / 2, cell.height / 2});
    const int32_t d = pixel_distance(cursor, centre);
    // The first cell seeds the minimum, and the strict comparison lets the lower number win a tie.
    if (i == 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (best == current_) return false;
  current_ = best;
  PositionList ring;
  // A centre without a full ring leaves nothing selected. As -1 equals no cell number, the next
  // cursor move there searches again and asks for another redraw.
  if (!ring_cells(current_, ring)) current_ = -1;
  refresh_images();
  return true;
}

bool Selection::follow_triangle(ScreenPoint cursor) {
  if (candidates_.empty()) return false;
  int32_t best = 0;
  int32_t best_distance = 0;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const int32_t d = pixel_distance(cursor, candidates_[i].point);
    if (i == 0 || d < best_distance) {
      best = static_cast<int32_t>(i);
      best_distance = d;
    }
  }
  if (best == current_) return false;
  clear_highlights();
  const int32_t old = current_;
  const Candidate& next = candidates_[static_cast<std::size_t>(best)];
  const ScreenPoint origin = controller_.level().presentation().geometry().board_origin();
  if (has_current()) {
    PositionList cells;
    candidate_cells(candidates_[static_cast<std::size_t>(old)], cells);
    // Candidate points are screen points while the display wants them relative to the board
    // origin, hence the subtraction.
    for (const Position& p : cells) display_.buzz_towards(p, subtract(next.point, origin));
  }
  // Taken before current_ is overwritten, because has_current() reads it. It also guards the
  // lookup with the old index below, which is -1 when nothing was selected.
  const bool had_old = has_current();
  current_ = best;
  if (!all_present(next)) {
    if (had_old && pixel_distance(cursor, candidates_[static_cast<std::size_t>(old)].point) < kKeepDistance) {
      current_ = old;
      return false;
    }
    current_ = -1;
  } else {
    Board& board = controller_.board();
    for (const Position& p : {next.first, next.second, next.third}) board.at(p).set_highlighted(true);
  }
  refresh_images();
  return true;
}

// The ring branch checks current_ against the cell count and the triangle branch against the
// candidates, as the index means something different in each mode. The ring is anchored at the
// middle of its centre cell's view, the triangle at its candidate point.
void Selection::refresh_images() {
  const Board& board = controller_.board();
  if (seven_cell_mode_ && current_ >= 0 && current_ < board.width() * board.height()) {
    const Position centre(current_ % board.width(), current_ / board.width());
    const ScreenSize cell = controller_.level().presentation().geometry().cell_size();
    display_.show(selection_ring,
                  add(controller_.board_view().view_position(centre), {cell.width / 2, cell.height / 2}), bonus_name_);
  } else if (!seven_cell_mode_ && has_current()) {
    const Candidate& c = candidates_[static_cast<std::size_t>(current_)];
    display_.show(c.type, subtract(c.point, controller_.level().presentation().geometry().board_origin()), bonus_name_);
  } else {
    display_.show(selection_none, ScreenPoint(), std::string());
  }
}

// The lists come out in rotation order, which callers that simulate a turn depend on. In triangle
// mode a candidate is skipped unless its three cells are present; in ring mode the border centres
// drop out through ring_cells().
void Selection::collect_moves(MoveList& out) const {
  out.clear();
  if (!seven_cell_mode_) {
    for (const Candidate& c : candidates_) {
      if (!all_present(c)) continue;
      out.emplace_back();
      candidate_cells(c, out.back());
    }
    return;
  }
  const Board& board = controller_.board();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      PositionList ring;
      if (ring_cells(c + r * board.width(), ring)) out.push_back(ring);
    }
  }
}

// Without a board controller the answer is false; an empty list with a controller gives true.
bool can_rotate_cells(BoardLevel& level, const PositionList& positions) {
  BoardController* controller = level.board_controller();
  if (!controller) return false;
  for (const Position& p : positions) {
    if (!level.cell_rules().can_rotate(controller->board_view(), p)) return false;
  }
  return true;
}

void lock_cell_views(BoardViewPort& view, const PositionList& positions) {
  for (const Position& p : positions) view.lock(p);
}

void unlock_cell_views(BoardViewPort& view, const PositionList& positions) {
  for (const Position& p : positions) view.unlock(p);
}

}  // namespace vindels
}  // namespace dravo
