/*
 * Queues push and pop commands and carries them out in batches on a stack of borrowed screen
 * pointers. Requests append to queue_ and tell the top screen; update swaps the queue into
 * running_, executes it in order, then steps the active screens from bottom to top. Since pushes
 * and pops happen only there, hooks may request more at any time. A destroyed screen leaves a null
 * entry, so code that walks the stack has to expect null.
 */
#include "dravo/screens/ScreenSystem.h"

#include <algorithm>

#include "dravo/Throw.h"
#include "dravo/screens/Screen.h"

namespace dravo {
namespace screens {

void ScreenSystem::request_push_screen(Screen& screen) {
  on_push_requested(screen);
  request_(kPush, &screen);
}

void ScreenSystem::request_push_modal_screen(Screen& screen) {
  on_push_modal_requested(screen);
  request_(kPushModal, &screen);
}

void ScreenSystem::request_pop_screen() {
  on_pop_requested();
  request_(kPop, nullptr);
}

void ScreenSystem::request_pop_all_screens() {
  queue_.push_back(Command{kPopAll, nullptr});
  if (Screen* top = top_screen()) top->on_request();
}

void ScreenSystem::queue_command(int32_t kind, Screen* screen) { queue_.push_back(Command{kind, screen}); }

void ScreenSystem::request_(int32_t kind, Screen* screen) {
  queue_.push_back(Command{kind, screen});
  if (Screen* top = top_screen()) {
    if (!top->is_modal()) top->on_request_while_top();
    top->on_request();
  }
}

void ScreenSystem::update() {
  running_.clear();
  running_.swap(queue_);
  // By index: a screen destroyed by an earlier command cancels its later ones in the batch.
  struct EndBatch {
    std::vector<Command>& batch;
    ~EndBatch() { batch.clear(); }
  } end_batch{running_};
  for (size_t i = 0; i < running_.size(); ++i) execute_(running_[i]);
  running_.clear();
  on_update();
  // A screen's update may destroy another screen, which only nulls its entry: the indices stay
  // good and the null check skips it.
  for (size_t i = 0; i < stack_.size(); ++i) {
    if (Screen* screen = stack_[i]) {
      if (screen->is_active()) screen->update();
    }
  }
}

bool ScreenSystem::contains(const Screen* screen) const {
  return std::find(stack_.begin(), stack_.end(), screen) != stack_.end();
}

bool ScreenSystem::pop_pending() const {
  return std::any_of(queue_.begin(), queue_.end(),
                     [](const Command& c) { return c.kind == kPop || c.kind == kPopTo || c.kind == kPopAll; });
}

void ScreenSystem::forget_screen(Screen* screen) {
  // Must come before the entry is emptied, since the request's hooks go to the top screen. With a
  // pop already queued no second one is added, which could take a screen further down as well.
  if (screen && screen == top_screen() && screen->is_active() && !pop_pending()) request_pop_screen();
  const auto entry = std::find(stack_.begin(), stack_.end(), screen);
  if (entry != stack_.end()) *entry = nullptr;
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [screen](const Command& c) { return c.screen == screen; }),
               queue_.end());
  for (Command& command : running_) {
    if (command.screen == screen) command = Command{kCancelled, nullptr};
  }
}

// The command is taken by value, because a hook it triggers may destroy a screen and make
// forget_screen overwrite the entry in running_.
void ScreenSystem::execute_(Command command) {
  switch (command.kind) {
    case kPush:
      if (command.screen) push_screen_(*command.screen, false);
      break;
    case kPushModal:
      if (command.screen) push_screen_(*command.screen, true);
      break;
    case kNotImplemented:
      throw_exception("NOT IMPLEMENTED");
    case kPop:
      pop_screen_();
      break;
    case kPopTo:
      pop_screen_to_(command.screen);
      break;
    case kPopAll:
      while (!stack_.empty()) pop_screen_();
      break;
    default:
      break;
  }
}

void ScreenSystem::remove_entries_(const Screen* screen) {
  stack_.erase(std::remove(stack_.begin(), stack_.end(), screen), stack_.end());
}

void ScreenSystem::push_screen_(Screen& screen, bool modal) {
  if (Screen* top = top_screen()) {
    // A modal screen leaves the one below active, so it keeps being updated.
    if (!modal) top->deactivate();
    top->on_left();
  }
  // A screen pushed again moves instead of appearing twice: A, B with A pushed becomes B, A.
  remove_entries_(&screen);
  if (modal) screen.modal_ = true;
  stack_.push_back(&screen);
  if (modal) {
    on_push_modal(screen);
  } else {
    on_push(screen);
  }
  screen.on_entered();
  screen.activate(true);
}

// Empty entries under the popped screen go in the same call, each with its own on_pop, until a
// live screen is on top. With A, null, B one pop removes B and the null, then enters A.
void ScreenSystem::pop_screen_() {
  while (!stack_.empty()) {
    if (Screen* top = stack_.back()) {
      top->deactivate();
      top->on_left();
    }
    on_pop();
    stack_.pop_back();
    if (stack_.empty()) return;
    if (Screen* next = stack_.back()) {
      next->on_entered();
      if (!next->is_active()) next->activate(true);
      return;
    }
  }
}

// The top screen goes first and gets on_left; those between it and the target are only
// deactivated. With A, B, C and the target A, C leaves, B is dropped and A is entered.
void ScreenSystem::pop_screen_to_(Screen* target) {
  if (stack_.empty()) return;
  if (Screen* top = stack_.back()) {
    top->deactivate();
    top->on_left();
  }
  stack_.pop_back();
  while (!stack_.empty() && stack_.back() != target) {
    if (Screen* screen = stack_.back()) {
      if (screen->is_active()) screen->deactivate();
    }
    stack_.pop_back();
  }
  if (!stack_.empty() && stack_.back()) {
    stack_.back()->on_entered();
    if (!stack_.back()->is_active()) stack_.back()->activate(true);
  }
}

}  // namespace screens
}  // namespace dravo
