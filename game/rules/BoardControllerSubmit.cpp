// The submit step: formed combs first, then chains, then the local bonuses of every chain
// found, then the removal of what was taken.
#include <algorithm>
#include <set>

#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"
#include "game/rules/LocalBonuses.h"

namespace dravo {
namespace vindels {

void BoardController::submit() {
  // Nothing changed since the last search: a comb formed meanwhile waits for the next change.
  if (finder_.is_empty()) return;
  PositionSet used;
  take_combs(used);
  GroupSet found;
  PositionSet chain;
  if (find_matches(finder_, found, view_.get())) {
    merge_overlapping_groups(found);
    take_chains(found, used, chain);
    fire_lightning_bolts(used, *this, found);
    fire_bombs(used, *this, found);
    fire_sotas(used, *this, found);
  }
  for (const Position& p : used) remove(p.column, p.row, remove_at_once);
  for (const Position& p : chain) remove(p.column, p.row, remove_fade);
}

void BoardController::take_combs(PositionSet& used) {
  std::vector<FormedComb> formed;
  level_.find_formed_combs(*view_, formed);
  std::set<Comb*> taken;
  for (const FormedComb& entry : formed) {
    if (taken.count(entry.comb.get())) continue;
    if (std::any_of(entry.cells.begin(), entry.cells.end(), [&](const Position& p) { return used.count(p) != 0; })) {
      continue;
    }
    level_.statistics().count_comb();
    play("/board/comb_submit");
    level_.game().events().fire_comb_submitted(*this, entry.comb, entry.cells);
    used.insert(entry.cells.begin(), entry.cells.end());
    taken.insert(entry.comb.get());
  }
}

void BoardController::take_chains(const GroupSet& found, const PositionSet& used, PositionSet& chain) {
  const CellOperationRules& rules = level_.cell_rules();
  for (const Group& group : found) {
    const bool takeable = std::all_of(group.begin(), group.end(), [&](const Position& p) {
      return rules.can_match(*view_, p) && used.count(p) == 0;
    });
    if (!takeable) continue;
    ++chain_counter_;
    level_.statistics().note_chain(chain_counter_);
    play("/board/chain_submit");
    level_.game().events().fire_chain_submitted(*this, group);
    chain.insert(group.begin(), group.end());
  }
}

}  // namespace vindels
}  // namespace dravo
