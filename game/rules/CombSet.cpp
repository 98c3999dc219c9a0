/*
 * Draws a kind evenly among those still to order, whatever their counts, and counts orders down.
 */
#include "game/rules/CombSet.h"

#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

std::string draw_comb_kind(const CombSet& remaining) {
  int counted = 0;
  for (const auto& entry : remaining) counted += entry.second > 0;
  if (counted == 0) return std::string();
  int n = crt::rand() % counted;
  for (const auto& entry : remaining) {
    if (entry.second <= 0) continue;
    // With penta 2, quadro 0, small 1, counted is 2; n = 1 passes penta, skips quadro and returns
    // small.
    if (n-- == 0) return entry.first;
  }
  return std::string();
}

void count_comb_ordered(CombSet& remaining, const std::string& kind) {
  const auto found = remaining.find(kind);
  // An unknown kind changes nothing.
  if (found != remaining.end() && --found->second <= 0) remaining.erase(found);
}

}  // namespace vindels
}  // namespace dravo
