#include "game/rules/CombsManager.h"

#include <algorithm>

namespace dravo {
namespace vindels {

CombsManager::CombsManager(GameEvents& events, int32_t remaining) : events_(events), remaining_(remaining) {
  events_.add_listener(this);
}

CombsManager::~CombsManager() { events_.remove_listener(this); }

bool CombsManager::contains(const Comb& comb) const {
  return std::any_of(active_.begin(), active_.end(),
                     [&](const boost::shared_ptr<Comb>& active) { return active->equals(comb); });
}

void CombsManager::add_comb(const boost::shared_ptr<Comb>& comb) {
  if (!can_add() || !comb) return;
  remove_comb(comb);
  active_.push_back(comb);
}

bool CombsManager::remove_comb(const boost::shared_ptr<Comb>& comb) {
  const auto end = std::remove(active_.begin(), active_.end(), comb);
  const bool removed = end != active_.end();
  active_.erase(end, active_.end());
  return removed;
}

void CombsManager::find_formed_combs(const Board& board, const BoardViewState& view,
                                     std::vector<FormedComb>& out) const {
  out.clear();
  std::vector<Placement> placements;
  for (const boost::shared_ptr<Comb>& comb : active_) {
    comb->find(board, view, placements);
    for (const Placement& placement : placements) out.push_back({comb, placement});
  }
}

void CombsManager::on_comb_submitted(BoardController&, const boost::shared_ptr<Comb>&, const PositionList&) {
  if (remaining_ > INT32_MIN) --remaining_;
}

}  // namespace vindels
}  // namespace dravo
