#include "game/rules/CellGenerator.h"

#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

CellGenerator::~CellGenerator() = default;

SimpleCellGenerator::SimpleCellGenerator(int32_t vindels_count) {
  for (int32_t kind = 0; kind < 8; ++kind) kinds_.push_back(kind);
  while (!kinds_.empty() && static_cast<int64_t>(kinds_.size()) > vindels_count) {
    kinds_.erase(kinds_.begin() + crt::rand() % static_cast<int>(kinds_.size()));
  }
}

void SimpleCellGenerator::get_kinds(std::vector<int32_t>& kinds) const { kinds = kinds_; }

Cell SimpleCellGenerator::generate() {
  if (kinds_.empty()) return Cell();
  return Cell(kinds_[static_cast<std::size_t>(crt::rand() % static_cast<int>(kinds_.size()))]);
}

}  // namespace vindels
}  // namespace dravo
