/*
 * Fits a ready-made board to a level: the shapes are compared, the kinds of both sides are ranked,
 * and each kind on the board is swapped for the generator's kind of the same rank. The work is
 * done on a copy of the cells, assigned once at the end.
 */
#include "game/rules/FixedBoard.h"

#include <algorithm>
#include <map>

#include "game/rules/CellGenerator.h"
#include "game/rules/Level.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kVindelKinds = 8;

bool is_vindel(const Cell& cell) { return cell.flags != 0 && cell.kind >= 0 && cell.kind < kVindelKinds; }

bool same_shape(const Board& a, const Board& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.cells().size() != b.cells().size()) return false;
  for (size_t i = 0; i < a.cells().size(); ++i) {
    // Only present or absent counts; other differences in the flags are accepted.
    if ((a.cells()[i].flags == 0) != (b.cells()[i].flags == 0)) return false;
  }
  return true;
}

}  // namespace

std::vector<int32_t> vindel_kinds(const Board& board) {
  std::vector<int32_t> kinds;
  for (const Cell& cell : board.cells()) {
    if (is_vindel(cell)) kinds.push_back(cell.kind);
  }
  std::sort(kinds.begin(), kinds.end());
  // unique() drops only equal neighbours, hence the sort: 5, 2, 5 becomes 2, 5.
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  return kinds;
}

FixedBoardFit fit_fixed_board(Board& board, Level& level) {
  if (!same_shape(board, level.board())) return FixedBoardFit::other_shape;
  std::vector<int32_t> wanted;
  level.cell_generator().get_kinds(wanted);
  std::sort(wanted.begin(), wanted.end());
  const std::vector<int32_t> found = vindel_kinds(board);
  if (found.size() > wanted.size()) return FixedBoardFit::too_many_kinds;
  std::map<int32_t, int32_t> renamed;
  // Kinds 1 and 4 with 0, 3 and 6 wanted: 1 becomes 0, 4 becomes 3. The size check above keeps
  // wanted[i] in range.
  for (size_t i = 0; i < found.size(); ++i) renamed[found[i]] = wanted[i];
  std::vector<Cell> cells = board.cells();
  for (Cell& cell : cells) {
    // Each cell is renamed once from its old kind, so 0 to 1 and 1 to 2 do not chain.
    if (is_vindel(cell)) cell.kind = renamed[cell.kind];
  }
  board.assign(std::move(cells), board.width(), board.height());
  return FixedBoardFit::fits;
}

}  // namespace vindels
}  // namespace dravo
