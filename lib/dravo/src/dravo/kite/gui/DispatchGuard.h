#pragma once
// Controls collected for an event may be destroyed while the event is handled (a button's
// handler closes its screen). Each running dispatch registers its list of collected controls
// here; a control's destructor empties its entries in every such list, so it is never called.
#include <vector>

namespace dravo {
namespace kite {

class Control;

// Registers the list for its lifetime; dispatches may nest.
class DispatchGuard {
 public:
  explicit DispatchGuard(std::vector<Control*>& collected);
  ~DispatchGuard();
  DispatchGuard(const DispatchGuard&) = delete;
  DispatchGuard& operator=(const DispatchGuard&) = delete;

 private:
  friend void forget_in_dispatch(const Control* control);
  std::vector<Control*>& collected_;
  DispatchGuard* outer_;
};

// Sets the control's entries in every running dispatch to null.
void forget_in_dispatch(const Control* control);

}  // namespace kite
}  // namespace dravo
