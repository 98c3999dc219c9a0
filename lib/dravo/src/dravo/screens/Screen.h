#pragma once
// The base of every screen on the screen stack (ScreenSystem.h). A screen is inactive until the
// stack makes it active; the stack calls its hooks as screens are pushed over it and popped.
// The stack never owns a screen: its creator does. A screen destroyed while on the stack
// leaves an empty entry there, which the next pop removes; the system must outlive its screens.
namespace dravo {
namespace screens {

class ScreenSystem;

class Screen {
 public:
  explicit Screen(ScreenSystem& system);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The active flag went from false to true, or from true to false.
  virtual void on_activated() {}
  virtual void on_deactivated() {}
  // A command was queued while this is the top screen and not modal.
  virtual void on_request_while_top() {}
  // The screen became the top screen (its own push, or the pop of the screen above).
  virtual void on_entered() {}
  // Another screen was pushed over it, or it is popped.
  virtual void on_left() {}
  // A command was queued while this is the top screen.
  virtual void on_request() {}
  // One step of an active screen.
  virtual void update() {}

  ScreenSystem& system() const { return system_; }
  bool is_active() const { return active_; }
  // Set by a modal push, never cleared.
  bool is_modal() const { return modal_; }

  // Sets the flag; a change calls on_activated or on_deactivated.
  void activate(bool active);
  void deactivate();

 private:
  friend class ScreenSystem;

  ScreenSystem& system_;
  bool active_ = false;
  bool modal_ = false;
};

}  // namespace screens
}  // namespace dravo
