#pragma once
// The group of cells the player is about to rotate: a triangle of three cells pointing down (two
// on a row, one below) or up (one on a row, two below), or in seven-cell mode the ring of six
// cells around a centre. The board control owns it, passes the cursor on every move and asks
// for the selected cells on a click. It also lists every move the board allows, for the
// no-more-moves check.
//
// The rules side only: the pictures and the buzzing of the cells a selection leaves go through
// SelectionDisplay, which the board control implements. The board controller and the display
// are borrowed and outlive the selection.
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class BoardController;
class BoardLevel;

// Selection pictures: up and down triangles and the ring.
constexpr int32_t selection_up = 0;
constexpr int32_t selection_down = 1;
constexpr int32_t selection_ring = 2;

class SelectionDisplay {
 public:
  virtual ~SelectionDisplay();
  // The cell's view starts buzzing towards a point relative to the board origin.
  virtual void buzz_towards(const Position& cell, ScreenPoint target) = 0;
  // The pictures to draw: the skin's image for the direction and, when the bonus name is not
  // empty, its bonus image, at the anchor (relative to the board control) plus the skin's
  // offset for the direction. selection_none hides both.
  virtual void show(int32_t direction, ScreenPoint anchor, const std::string& bonus_name) = 0;
};

constexpr int32_t selection_none = -1;

// One triangle: type 1 points down (first and second on row n, third below), 0 points up;
// point is the screen point the cursor distance is measured to.
struct Candidate {
  int32_t type = 0;
  Position first;
  Position second;
  Position third;
  ScreenPoint point;
};

using MoveList = std::vector<PositionList>;

class Selection {
 public:
  Selection(BoardController& controller, SelectionDisplay& display);

  void set_seven_cell_mode(bool on) { seven_cell_mode_ = on; }
  bool seven_cell_mode() const { return seven_cell_mode_; }

  // Picks the candidate nearest to the cursor (screen pixels); true when the board control
  // should redraw. Not following: true, nothing changes.
  bool follow_cursor(ScreenPoint cursor);
  // False without a current selection, the vector untouched. Otherwise the cells in rotation
  // order (clockwise on screen); an invalid ring gives an empty vector and true.
  bool current_cells(PositionList& out) const;
  bool has_current() const { return static_cast<uint32_t>(current_) < candidates_.size(); }
  int32_t current() const { return current_; }

  // Clears every highlight and the selection.
  void reset();
  void disable();
  void enable() { following_ = true; }
  bool following() const { return following_; }
  // Empty disarms.
  void set_bonus_image(const std::string& bonus_name);

  // Every move the board allows now: the triangles with three present cells, or every valid ring.
  void collect_moves(MoveList& out) const;

  const std::vector<Candidate>& candidates() const { return candidates_; }

 private:
  bool follow_ring(ScreenPoint cursor);
  bool follow_triangle(ScreenPoint cursor);
  void candidate_cells(const Candidate& c, PositionList& out) const;
  bool all_present(const Candidate& c) const;
  bool ring_cells(int32_t centre, PositionList& out) const;
  void clear_highlights();
  void refresh_images();

  BoardController& controller_;
  SelectionDisplay& display_;
  std::vector<Candidate> candidates_;
  int32_t current_ = -1;
  bool following_ = true;
  std::string bonus_name_;
  bool seven_cell_mode_ = false;
};

// The triangles of a board of the given size, row by row: a row's down triangles, then its up
// triangles.
std::vector<Candidate> build_candidates(const CellGeometry& geometry, int32_t width, int32_t height);

// The six cells around a centre, clockwise on screen from the upper left; positions may lie off
// the board.
PositionList ring_of(const Position& centre);

// The level's cell rules allow rotating every position (on the board controller's view).
bool can_rotate_cells(BoardLevel& level, const PositionList& positions);
void lock_cell_views(BoardViewPort& view, const PositionList& positions);
void unlock_cell_views(BoardViewPort& view, const PositionList& positions);

// The truncated length of the vector between two points.
int32_t pixel_distance(ScreenPoint a, ScreenPoint b);

}  // namespace vindels
}  // namespace dravo
