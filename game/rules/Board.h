#pragma once
// The grid of cells a level owns, row by row: cell (column, row) is element column + row * width.
// The vector is sized once per level and afterwards only assigned, so slot addresses, which
// the cell views keep, stay valid for the whole level.
#include <cstdint>
#include <vector>

#include "game/rules/Cell.h"
#include "game/rules/Position.h"

namespace dravo {
namespace vindels {

class Board {
 public:
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const std::vector<Cell>& cells() const { return cells_; }

  // Only the flat index is checked, against the number of cells: a column outside 0..width-1
  // lands in a neighbouring row. Out of range throws std::out_of_range("vector").
  Cell& at(int32_t column, int32_t row);
  const Cell& at(int32_t column, int32_t row) const;
  Cell& at(const Position& p) { return at(p.column, p.row); }
  const Cell& at(const Position& p) const { return at(p.column, p.row); }
  void set(int32_t column, int32_t row, const Cell& cell);

  // width * height copies of one default cell (kind none, flags 1): they share its serial.
  void resize(int32_t width, int32_t height);

  // Takes a whole grid at once (a board read back from a saved game, the tutorial's board). A
  // grid of as many cells as before is copied into the same slots, so views of them stay valid.
  void assign(std::vector<Cell> cells, int32_t width, int32_t height);

  bool contains(const Position& p) const { return p.column >= 0 && p.column < width_ && p.row >= 0 && p.row < height_; }

 private:
  std::size_t checked_index(int32_t column, int32_t row) const;

  std::vector<Cell> cells_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Empties the list, then appends the neighbours inside the board in the order upper-left,
// upper-right, right, lower-right, lower-left, left.
void neighbours(const Board& board, const Position& p, PositionList& out);

// The number of cells under a cover; under web and under weed (the goal counts of the
// clear-web and clear-weed levels).
int32_t count_cover_cells(const Board& board, int32_t cover);
int32_t count_web_cells(const Board& board);
int32_t count_weed_cells(const Board& board);

}  // namespace vindels
}  // namespace dravo
