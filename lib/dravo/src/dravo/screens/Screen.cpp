/*
 * Keeps a screen's active flag, calling a hook only when the flag really changes, and tells the
 * system when the screen is destroyed.
 */
#include "dravo/screens/Screen.h"

#include "dravo/screens/ScreenSystem.h"

namespace dravo {
namespace screens {

Screen::Screen(ScreenSystem& system) : system_(system) {}

Screen::~Screen() { system_.forget_screen(this); }

void Screen::activate(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (active_) {
    on_activated();
  } else {
    on_deactivated();
  }
}

void Screen::deactivate() { activate(false); }

}  // namespace screens
}  // namespace dravo
