#pragma once
// The stack of shown screens and the queue of screen commands. Screens never change the stack
// directly: pushes and pops are requested, queued, and carried out by the next `update`, which
// the application runs once per fixed step before the active screens are updated. Requests are
// allowed at any time, also from inside hooks and screen updates; what is requested while a
// batch runs waits for the next update.
//
// Derived systems fill the hooks (the GUI layer puts the screens' widgets into the widget tree).
// The stack does not own its screens; a screen that is destroyed leaves an empty entry (and
// its queued commands are dropped), and when it was the active top a pop is queued.
//
//   system.request_push_screen(menu);   // shown from the next update on
//   system.update();
#include <cstdint>
#include <vector>

namespace dravo {
namespace screens {

class Screen;

class ScreenSystem {
 public:
  enum CommandKind : int32_t {
    kPush = 0,
    kPushModal = 1,
    kNotImplemented = 2,  // executing it throws "NOT IMPLEMENTED"
    kPop = 3,
    kPopTo = 4,  // pop down to the command's screen; queued through queue_command only
    kPopAll = 5,
    kCancelled = -1,  // a command whose screen was destroyed; skipped
  };
  struct Command {
    int32_t kind;
    Screen* screen;  // null for pops
  };

  ScreenSystem() = default;
  virtual ~ScreenSystem() = default;
  ScreenSystem(const ScreenSystem&) = delete;
  ScreenSystem& operator=(const ScreenSystem&) = delete;

  void request_push_screen(Screen& screen);
  // The screen below stays active (and updated) under a modal screen.
  void request_push_modal_screen(Screen& screen);
  void request_pop_screen();
  void request_pop_all_screens();
  // Appends a command without any hook; for kinds that have no request of their own.
  void queue_command(int32_t kind, Screen* screen);

  // Runs the queued commands, then on_update, then every active screen bottom to top. A kind-2
  // command throws dravo::Exception "NOT IMPLEMENTED"; the rest of its batch is dropped.
  void update();

  // The last entry (null when the stack is empty or the top screen was destroyed).
  Screen* top_screen() const { return stack_.empty() ? nullptr : stack_.back(); }
  bool contains(const Screen* screen) const;
  bool stack_empty() const { return stack_.empty(); }
  bool commands_empty() const { return queue_.empty(); }
  // Whether a pop of any kind is queued.
  bool pop_pending() const;
  // Called by a screen's destructor: when it is the active top and no pop is pending, queues a
  // pop; empties its stack entry; drops every queued command that names it.
  void forget_screen(Screen* screen);

  const std::vector<Screen*>& stack() const { return stack_; }
  const std::vector<Command>& commands() const { return queue_; }

 protected:
  virtual void on_push_requested(Screen& screen) {}
  virtual void on_push_modal_requested(Screen& screen) {}
  virtual void on_pop_requested() {}
  // A screen has just been put on top.
  virtual void on_push(Screen& screen) {}
  virtual void on_push_modal(Screen& screen) {}
  // The top screen is about to be removed: it is still the top (and may be null).
  virtual void on_pop() {}
  // After the commands of an update, before the screens.
  virtual void on_update() {}

 private:
  void request_(int32_t kind, Screen* screen);
  void execute_(Command command);
  void push_screen_(Screen& screen, bool modal);
  void pop_screen_();
  void pop_screen_to_(Screen* target);
  void remove_entries_(const Screen* screen);

  std::vector<Screen*> stack_;
  std::vector<Command> queue_;
  // The batch that update is running.
  std::vector<Command> running_;
};

}  // namespace screens
}  // namespace dravo
