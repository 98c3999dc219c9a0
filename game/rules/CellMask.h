#pragma once
// Where new vindels arrive: every present cell of the top row, and lower cells whose flag word
// carries the arrival bit. Built once from the level's board record.
#include <cstdint>
#include <vector>

#include "game/rules/LevelRecord.h"

namespace dravo {
namespace vindels {

class CellMask {
 public:
  CellMask() = default;
  // Missing flag words (a short cell list) count as holes.
  explicit CellMask(const BoardRecord& board);

  // False outside the mask.
  bool at(int32_t column, int32_t row) const;
  int32_t width() const { return static_cast<int32_t>(columns_.size()); }

 private:
  std::vector<std::vector<bool>> columns_;
};

}  // namespace vindels
}  // namespace dravo
