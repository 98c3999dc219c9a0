#include "dravo/kite/gui/DispatchGuard.h"

namespace dravo {
namespace kite {
namespace {

// The innermost running dispatch; the GUI runs on the main thread only.
DispatchGuard* g_innermost = nullptr;

}  // namespace

DispatchGuard::DispatchGuard(std::vector<Control*>& collected) : collected_(collected), outer_(g_innermost) {
  g_innermost = this;
}

DispatchGuard::~DispatchGuard() { g_innermost = outer_; }

void forget_in_dispatch(const Control* control) {
  for (DispatchGuard* guard = g_innermost; guard; guard = guard->outer_) {
    for (Control*& entry : guard->collected_) {
      if (entry == control) entry = nullptr;
    }
  }
}

}  // namespace kite
}  // namespace dravo
