#pragma once
// The game's table of bouquet prizes, read once from the level descriptions: one entry per
// attribute of "root/bouquet_prizes", in the order the document keeps them. The bouquets panel
// reads it.
#include <string>
#include <vector>

#include "game/rules/LevelsDescription.h"

namespace dravo {
namespace vindels {

struct BouquetPrize {
  std::string name;
  float value = 0.0f;
};

class BouquetPrizes {
 public:
  // Empty when the file or the element is missing.
  explicit BouquetPrizes(const std::string& levels_path = levels_file_path());

  const std::vector<BouquetPrize>& prizes() const { return prizes_; }

 private:
  std::vector<BouquetPrize> prizes_;
};

}  // namespace vindels
}  // namespace dravo
