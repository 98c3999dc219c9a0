#pragma once
// The least of a widget that the application shell drives: a rectangle in its parent, a dirty
// flag, and the update, draw, mouse and keyboard callbacks with empty defaults. The full
// widget tree replaces it behind the same names.
namespace Kite {

class Graphics;
class WidgetManager;

class Widget {
 public:
  virtual ~Widget() = default;

  virtual void Update() {}
  virtual void SmoothUpdate(float fraction) {}
  virtual void Draw(Graphics* g) {}
  virtual void SysColorChanged() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseMove(int x, int y) {}
  // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
  virtual void MouseDownByCode(int x, int y, int click_code) {}
  virtual void MouseUpByCode(int x, int y, int click_code) {}
  virtual void MouseDrag(int x, int y) {}
  virtual void MouseWheel(int delta) {}
  virtual void KeyDown(int key) {}
  virtual void KeyUp(int key) {}
  virtual void KeyChar(char c) {}
  virtual void GotFocus() {}
  virtual void LostFocus() {}

  void MarkDirty() { mDirty = true; }
  bool Contains(int x, int y) const { return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight; }

  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mVisible = true;
  bool mDirty = true;
  bool mHasFocus = false;
  WidgetManager* mWidgetManager = nullptr;
};

}  // namespace Kite
