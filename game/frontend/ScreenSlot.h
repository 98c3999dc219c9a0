#pragma once
// An owner of one screen at a time. Storing a screen deletes the one held before, and so does
// emptying the slot; a screen still on its stack leaves an empty entry there (Screen's
// destructor tells the stack). A screen that empties its own slot from its on_left is still
// being popped: the stack calls its pop hooks after on_left returns. `release_after_pop` keeps
// it until the stack has let it go; `collect_left_screens` deletes it then, at the next step.
//
//   ScreenSlot slot;
//   slot.store(std::make_unique<MenuScreen>(system));
//   system.request_push_screen(*slot.get());
//   ... in MenuScreen::on_left: slot.release_after_pop();
#include <memory>

#include "dravo/screens/Screen.h"

namespace dravo {
namespace vindels {

class ScreenSlot {
 public:
  ScreenSlot() = default;
  ScreenSlot(const ScreenSlot&) = delete;
  ScreenSlot& operator=(const ScreenSlot&) = delete;
  // Deletes what it holds; the screen's stack must still exist.
  ~ScreenSlot() { release(); }

  void store(std::unique_ptr<screens::Screen> screen);
  screens::Screen* get() const { return screen_.get(); }
  bool holds(const screens::Screen* screen) const { return screen && screen_.get() == screen; }
  // Deletes the screen now.
  void release() { screen_.reset(); }
  // The slot is empty at once; the screen is deleted by `collect_left_screens` once no stack
  // holds it any more.
  void release_after_pop();

 private:
  std::unique_ptr<screens::Screen> screen_;
};

// Deletes the released screens that their stacks have let go of: call once per step, before
// the stack runs, or at the end of the run.
void collect_left_screens();
// Released screens not deleted yet.
size_t left_screen_count();

}  // namespace vindels
}  // namespace dravo
