/*
 * Works out from the board record which cells admit new vindels, stores the answers by column, and
 * lets at() look them up with bounds checks.
 */
#include "game/rules/CellMask.h"

#include "game/rules/Cell.h"

namespace dravo {
namespace vindels {

CellMask::CellMask(const BoardRecord& board) {
  if (board.width <= 0 || board.height <= 0) return;
  columns_.assign(static_cast<std::size_t>(board.width), std::vector<bool>(static_cast<std::size_t>(board.height)));
  for (int32_t c = 0; c < board.width; ++c) {
    auto& column = columns_[static_cast<std::size_t>(c)];
    column[0] = flag_word(board, c) != 0;
    for (int32_t r = 1; r < board.height; ++r) {
      // Flag words run row by row: on a board 7 wide, column 2 of row 3 is word 2 + 3 * 7 = 23.
      column[static_cast<std::size_t>(r)] = (flag_word(board, c + r * board.width) & flag_arrival) != 0;
    }
  }
}

bool CellMask::at(int32_t column, int32_t row) const {
  if (column < 0 || column >= width() || row < 0) return false;
  const auto& c = columns_[static_cast<std::size_t>(column)];
  return static_cast<std::size_t>(row) < c.size() && c[static_cast<std::size_t>(row)];
}

}  // namespace vindels
}  // namespace dravo
