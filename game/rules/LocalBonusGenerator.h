#pragma once
// Draws the local bonus an arriving vindel carries, by the probabilities of "root/bonuses" in
// the level descriptions ("none" is the entry for no bonus). Each probability is a property on
// "root/bonuses/" + the name, so it can be tuned while the game runs.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "game/rules/LevelsDescription.h"

namespace dravo {
namespace vindels {

class LocalBonusGenerator {
 public:
  struct BonusData {
    std::string name;  // empty: no bonus
    float probability = 0.0f;
    boost::shared_ptr<kite::KitePropertyHolder> holder;
  };
  using Available = boost::function<bool(const std::string&)>;

  // The entries in the attributes' name order; none without the file or the element.
  explicit LocalBonusGenerator(const std::string& levels_path = levels_file_path());

  // Among the entries with no name or a name `available` allows: f = rand() x total / 32767
  // (single precision); the first entry whose range holds f. No entry matches when there is no
  // candidate or f reaches the full sum: the result then has no name.
  const BonusData& generate(const Available& available) const;

  const std::vector<boost::shared_ptr<BonusData>>& entries() const { return entries_; }

 private:
  std::vector<boost::shared_ptr<BonusData>> entries_;
  BonusData none_;
};

}  // namespace vindels
}  // namespace dravo
