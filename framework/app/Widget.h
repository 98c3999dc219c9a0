#pragma once
// The base of every visible element: what the manager reads and writes during input dispatch
// (visible, mouse-visible, disabled, focus, down, over), indexed colours, hit insets, the
// hand-cursor and focus wishes, tab links, and input hooks that do nothing until a subclass
// gives them meaning. Mouse positions handed to a widget are relative to it.
#include <string>
#include <vector>

#include "framework/app/WidgetContainer.h"
#include "framework/graphics/Color.h"

namespace Kite {

class Image;

struct Insets {
  int mLeft = 0;
  int mTop = 0;
  int mRight = 0;
  int mBottom = 0;
};

class Widget : public WidgetContainer {
 public:
  Widget() = default;
  ~Widget() override = default;

  virtual void OrderInManagerChanged() {}
  virtual void SetVisible(bool visible);
  virtual void SetColors4(const int (*rows)[4], int count);
  virtual void SetColors3(const int (*rows)[3], int count);
  virtual void SetColor(int index, const Color& color);
  virtual Color GetColorOr(int index, const Color& fallback) const;
  virtual const Color& GetColor(int index) const;
  virtual void SetDisabled(bool disabled);
  virtual void ShowHandCursor(bool on);
  virtual void ResizeRect(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  virtual void Resize(int x, int y, int width, int height);
  virtual void Move(int x, int y) { Resize(x, y, mWidth, mHeight); }
  virtual bool WantsFocus() { return mWantsFocus; }
  virtual void DrawOverlayAt(Graphics* g, int priority) { DrawOverlay(g); }
  virtual void DrawOverlay(Graphics* g) {}
  virtual void GotFocus() { mHasFocus = true; }
  virtual void LostFocus() { mHasFocus = false; }
  virtual void KeyChar(char c) {}
  virtual void KeyDown(int key);
  virtual void KeyUp(int key) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseMove(int x, int y) {}
  // Buttons: 0 left, 1 right, 2 middle.
  virtual void MouseDown(int x, int y, int button, int click_count) {}
  // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
  virtual void MouseDownByCode(int x, int y, int click_code);
  virtual void MouseUp(int x, int y, int button, int click_count) {}
  virtual void MouseUpByCode(int x, int y, int click_code);
  virtual void MouseRelease(int x, int y) {}
  virtual void MouseDrag(int x, int y) {}
  virtual void MouseWheel(int delta) {}
  // False lets the mouse fall through to the widgets beneath.
  virtual bool IsPointVisible(int x, int y) { return true; }
  // Text helpers over the context's font; '^' colour codes are read for the length of a call.
  virtual Rect WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& color,
                                           const Color& shadow_color, const Point& shadow_offset);
  virtual Rect WriteCenteredLine(Graphics* g, int y, const std::string& text);
  virtual int WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                          bool justify, int offset, int length);
  virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int line_spacing,
                               int justification);
  virtual int GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int line_spacing);
  virtual int GetNumDigits(int number);
  // Draws a non-negative number from an image of the ten digits side by side.
  virtual void WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
  // In the parent's coordinates; half-open on the right and bottom.
  virtual bool Contains(int x, int y) const {
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
  }
  virtual Rect GetInsetRect() const;

  bool mVisible = true;
  bool mMouseVisible = true;
  bool mDisabled = false;
  bool mHasFocus = false;
  bool mIsDown = false;
  bool mIsOver = false;
  bool mHasTransparencies = false;
  std::vector<Color> mColors;
  Insets mMouseInsets;
  bool mDoFinger = false;  // the hand cursor while the mouse is over it
  bool mWantsFocus = false;
  Widget* mTabPrev = nullptr;
  Widget* mTabNext = nullptr;
};

// Click code to button (0 left, 1 right, 2 middle), click count and button bit (1, 2, 4).
struct ClickCode {
  int button;
  int count;
  int bit;
};
ClickCode DecodeClick(int click_code);

}  // namespace Kite
