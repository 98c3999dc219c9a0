/*
 * Turns the attributes of one element in the levels file into weighted entries, then draws one at
 * random, sharing the odds among the entries allowed at that moment.
 */
#include "game/rules/LocalBonusGenerator.h"

#include <boost/make_shared.hpp>

#include "dravo/kite/XmlDocument.h"
#include "dravo/properties/ValueUpdater.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

LocalBonusGenerator::LocalBonusGenerator(const std::string& levels_path) {
  const kite::xml::Document document(levels_path);
  const kite::xml::NodePtr node = kite::xml::find_node(document, "root/bonuses");
  if (!node) return;
  for (const auto& attribute : node->attributes) {
    auto entry = boost::make_shared<BonusData>();
    entry->name = attribute.first == "none" ? std::string() : attribute.first;
    entry->probability = attribute.second.to_float();
    entry->holder = boost::make_shared<kite::KitePropertyHolder>("root/bonuses/" + entry->name);
    // The updater is given the address of this field, which stays put while entries_ grows: each
    // entry has its own heap block and only the pointers move.
    entry->probability = entry->holder->get_float("probability", entry->probability,
                                                  properties::make_value_updater(&entry->probability));
    entries_.push_back(entry);
  }
}

const LocalBonusGenerator::BonusData& LocalBonusGenerator::generate(const Available& available) const {
  std::vector<const BonusData*> candidates;
  float total = 0.0f;
  for (const auto& entry : entries_) {
    if (!entry->name.empty() && !available(entry->name)) continue;
    candidates.push_back(entry.get());
    total += entry->probability;
  }
  const float q = 1.0f / 32767.0f;
  const float f = static_cast<float>(crt::rand()) * total * q;
  float sum = 0.0f;
  for (const BonusData* entry : candidates) {
    // With bomb 20, the nameless entry 70, sota 10 and bomb not allowed, total is 80: a roll of
    // 30000 gives f = 73.2, inside sota's range from 70 up to 80. An entry of probability 0 has an
    // empty range and is not drawn.
    if (sum <= f && f < sum + entry->probability) return *entry;
    sum += entry->probability;
  }
  return none_;
}

}  // namespace vindels
}  // namespace dravo
