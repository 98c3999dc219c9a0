/*
 * Keeps the grid in one flat vector, which at() and set() reach through checked_index(). The free
 * functions work on top of that access: one lists the up to six cells around a position, the
 * others scan the whole grid for a cover. The stored width is part of the index arithmetic, so it
 * has to change together with the cells.
 */
#include "game/rules/Board.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dravo {
namespace vindels {

std::size_t Board::checked_index(int32_t column, int32_t row) const {
  // Computed in 64 bits so that large arguments cannot overflow before the check. With width 8,
  // (8, 0) gives 8, the cell (0, 1), while (-1, 0) gives -1 and throws.
  const int64_t index = int64_t{column} + int64_t{row} * width_;
  if (index < 0 || static_cast<uint64_t>(index) >= cells_.size()) throw std::out_of_range("vector");
  return static_cast<std::size_t>(index);
}

Cell& Board::at(int32_t column, int32_t row) { return cells_[checked_index(column, row)]; }

const Cell& Board::at(int32_t column, int32_t row) const { return cells_[checked_index(column, row)]; }

void Board::set(int32_t column, int32_t row, const Cell& cell) { cells_[checked_index(column, row)] = cell; }

void Board::resize(int32_t width, int32_t height) {
  cells_.clear();
  const int64_t count = int64_t{width} * height;
  cells_.assign(static_cast<std::size_t>(count), Cell());
  width_ = width;
  height_ = height;
}

void Board::assign(std::vector<Cell> cells, int32_t width, int32_t height) {
  // The cell views keep the slots' addresses: a grid of the same count is copied into them.
  if (cells.size() == cells_.size()) {
    std::copy(cells.begin(), cells.end(), cells_.begin());
  } else {
    // The vector takes over other storage here, so addresses of the old slots end.
    cells_ = std::move(cells);
  }
  width_ = width;
  height_ = height;
}

void neighbours(const Board& board, const Position& p, PositionList& out) {
  out.clear();
  // The list was emptied first, so p must not refer to one of its elements.
  for (const Position& n : {upper_left(p), upper_right(p), right_of(p), lower_right(p), lower_left(p), left_of(p)}) {
    if (board.contains(n)) out.push_back(n);
  }
}

int32_t count_cover_cells(const Board& board, int32_t cover) {
  int32_t count = 0;
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (board.at(c, r).cover == cover) ++count;
    }
  }
  return count;
}

int32_t count_web_cells(const Board& board) { return count_cover_cells(board, cover_web); }

int32_t count_weed_cells(const Board& board) { return count_cover_cells(board, cover_weed); }

}  // namespace vindels
}  // namespace dravo
