#pragma once
// What remains of a level's comb set (kind name to the number still to order) as the bouquet
// buyers use it: the kind of the next order is drawn among the kinds still counted, and an
// order counts its kind down.
#include <cstdint>
#include <map>
#include <string>

namespace dravo {
namespace vindels {

using CombSet = std::map<std::string, int32_t>;

// The entry at rand() % n among the n kinds counted above 0, in name order; "" (and no draw)
// when none is. A kind at 0 or below is never ordered, whatever the data or a saved game holds.
std::string draw_comb_kind(const CombSet& remaining);
// One comb of the kind was ordered: its count drops by 1 and the kind leaves the set at 0.
void count_comb_ordered(CombSet& remaining, const std::string& kind);

}  // namespace vindels
}  // namespace dravo
