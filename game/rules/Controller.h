#pragma once
// Timed animations that belong to a level, and the list that ticks them. A controller leaves the
// list one tick after it declared itself finished, so a completion that runs inside an update
// may still read it; a controller added during a tick is reached in the same tick.
#include <list>

#include <boost/shared_ptr.hpp>

namespace dravo {
namespace vindels {

class Controller {
 public:
  Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  virtual ~Controller();

  // Advances by dt seconds. Never called once finished.
  virtual void update(float dt) = 0;

  // Does not update; the list drops the controller at its next turn.
  void finish() { finished_ = true; }
  bool is_finished() const { return finished_; }

 private:
  bool finished_ = false;
};

// One per level; the level owns it and releases every controller still in it when it goes.
using ControllerList = std::list<boost::shared_ptr<Controller>>;

// Appends at the end.
void add_controller(ControllerList& list, const boost::shared_ptr<Controller>& controller);

// One pass from the head: finished controllers are dropped (destroyed when that was the last
// owner), the others updated. Controllers appended meanwhile are updated in the same pass.
void tick_controllers(ControllerList& list, float dt);

}  // namespace vindels
}  // namespace dravo
