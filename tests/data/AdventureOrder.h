#pragma once
// The adventure's places in the order a player meets them: from "prehistory", each place's
// "enable" list, then what waits for every open place to be done ("on_all_complete"). The two
// sides of a fork come in the order of their "enable" list.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/rules/LevelsDescription.h"

namespace data_test {

inline std::vector<std::string> AdventureOrder(const dravo::vindels::LevelsDescription& description) {
  std::vector<std::string> order;
  std::set<std::string> seen;
  std::deque<std::string> open{"prehistory"}, pending;
  while (!open.empty() || !pending.empty()) {
    if (open.empty()) {
      open.swap(pending);
      continue;
    }
    const std::string name = open.front();
    open.pop_front();
    if (!seen.insert(name).second || !description.locations().count(name)) continue;
    order.push_back(name);
    const dravo::vindels::LocationRecord& record = description.location(name);
    open.insert(open.end(), record.enable.begin(), record.enable.end());
    pending.insert(pending.end(), record.on_all_complete.begin(), record.on_all_complete.end());
  }
  return order;
}

}  // namespace data_test
