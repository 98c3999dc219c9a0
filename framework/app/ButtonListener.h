#pragma once
// What buttons and dialogs report to their owners. Every operation is empty by default, so a
// listener replaces only the ones it cares about; the application object is both.
namespace Kite {

class ButtonListener {
 public:
  virtual ~ButtonListener() = default;

  // A mouse button went down on the button; by default passed on as ButtonPress.
  virtual void ButtonPressClicks(int id, int clickCount) { ButtonPress(id); }
  virtual void ButtonPress(int id) {}
  // Released over the button while the application has the focus.
  virtual void ButtonClick(int id) {}
  // Every update while it is held with the mouse over it.
  virtual void ButtonHeldTick(int id) {}
  virtual void ButtonEnter(int id) {}
  virtual void ButtonLeave(int id) {}
  // x and y relative to the button.
  virtual void ButtonMove(int id, int x, int y) {}
};

class DialogListener {
 public:
  virtual ~DialogListener() = default;

  virtual void DialogButtonPress(int dialogId, int buttonId) {}
  virtual void DialogButtonClick(int dialogId, int buttonId) {}
};

}  // namespace Kite
