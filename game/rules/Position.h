#pragma once
#include <cstdint>
#include <set>
#include <vector>

namespace dravo {
namespace vindels {

struct Position {
  Position() = default;
  Position(int32_t c, int32_t r) : column(c), row(r) {}

  void clear() { column = row = -1; }

  int32_t column = -1;  // (-1, -1) is no position
  int32_t row = -1;
};

// Row first, then column: the order of every set of positions in the game rules.
inline bool position_less(const Position& a, const Position& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}
inline bool operator<(const Position& a, const Position& b) { return position_less(a, b); }
inline bool operator==(const Position& a, const Position& b) { return a.column == b.column && a.row == b.row; }
inline bool operator!=(const Position& a, const Position& b) { return !(a == b); }

using PositionSet = std::set<Position>;
using PositionList = std::vector<Position>;

// The six neighbours and the diagonal steps. Odd rows sit half a cell to the right, so the
// column of a diagonal neighbour depends on the parity of the row.
inline Position upper_left(const Position& p) { return {p.row % 2 ? p.column : p.column - 1, p.row - 1}; }
inline Position upper_right(const Position& p) { return {p.row % 2 ? p.column + 1 : p.column, p.row - 1}; }
inline Position right_of(const Position& p) { return {p.column + 1, p.row}; }
inline Position lower_right(const Position& p) { return {p.row % 2 ? p.column + 1 : p.column, p.row + 1}; }
inline Position lower_left(const Position& p) { return {p.row % 2 ? p.column : p.column - 1, p.row + 1}; }
inline Position left_of(const Position& p) { return {p.column - 1, p.row}; }

}  // namespace vindels
}  // namespace dravo
