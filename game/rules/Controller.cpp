#include "game/rules/Controller.h"

namespace dravo {
namespace vindels {

Controller::~Controller() = default;

void add_controller(ControllerList& list, const boost::shared_ptr<Controller>& controller) {
  list.push_back(controller);
}

void tick_controllers(ControllerList& list, float dt) {
  // std::list keeps iterators valid across push_back, so entries appended by an update are
  // walked too; only the entry under the iterator is ever erased here.
  for (auto it = list.begin(); it != list.end();) {
    if ((*it)->is_finished()) {
      it = list.erase(it);
      continue;
    }
    // Keeps the controller alive through its own update even if a callback drops other owners.
    const boost::shared_ptr<Controller> current = *it;
    current->update(dt);
    ++it;
  }
}

}  // namespace vindels
}  // namespace dravo
