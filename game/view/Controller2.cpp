#include "game/view/Controller2.h"

namespace dravo {
namespace vindels {

void add_controller(EffectChainList& list, const boost::shared_ptr<Controller2>& effect) { list.push_back(effect); }

void tick_effect_chain(EffectChainList& list, float dt) {
  for (auto it = list.begin(); it != list.end();) {
    if (!(*it)->is_finished()) {
      (*it)->update(dt);
      ++it;
      continue;
    }
    // Taken before the finished effect goes, since it owns the only other reference.
    const boost::shared_ptr<Controller2> next = (*it)->next();
    if (next) {
      *it = next;
    } else {
      it = list.erase(it);
    }
  }
}

void draw_effect_chain(const EffectChainList& list, Kite::Graphics* g) {
  for (const auto& effect : list) effect->draw(g);
}

bool effect_chain_empty(const EffectChainList& list) { return list.empty(); }

}  // namespace vindels
}  // namespace dravo
