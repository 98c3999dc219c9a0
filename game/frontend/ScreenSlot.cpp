#include "game/frontend/ScreenSlot.h"

#include <algorithm>
#include <vector>

#include "dravo/screens/Screen.h"
#include "dravo/screens/ScreenSystem.h"

namespace dravo {
namespace vindels {
namespace {

// Never destroyed: a screen left here at exit would reach its stack, which is gone by then.
std::vector<screens::Screen*>& left_screens() {
  static auto* screens = new std::vector<screens::Screen*>();
  return *screens;
}

}  // namespace

void ScreenSlot::store(std::unique_ptr<screens::Screen> screen) {
  // The new screen is in place before the old one goes, so that its destructor never sees a
  // half-emptied slot.
  std::unique_ptr<screens::Screen> old = std::move(screen_);
  screen_ = std::move(screen);
}

void ScreenSlot::release_after_pop() {
  if (screen_) left_screens().push_back(screen_.release());
}

void collect_left_screens() {
  std::vector<screens::Screen*>& left = left_screens();
  std::vector<screens::Screen*> done;
  for (screens::Screen* screen : left) {
    if (!screen->system().contains(screen)) done.push_back(screen);
  }
  left.erase(std::remove_if(left.begin(), left.end(),
                            [&done](screens::Screen* s) { return std::find(done.begin(), done.end(), s) != done.end(); }),
             left.end());
  for (screens::Screen* screen : done) delete screen;
}

size_t left_screen_count() { return left_screens().size(); }

}  // namespace vindels
}  // namespace dravo
