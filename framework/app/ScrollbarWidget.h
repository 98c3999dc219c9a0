#pragma once
// A value between 0 and a maximum minus a page, with an arrow button at each end, paging on
// the track and a draggable thumb. Held arrows and track presses repeat: an arrow steps at the
// press and then every update from the 25th held one (a quarter second at 100 updates a
// second); the track pages at the press, after 25 updates and then every 5, until the thumb
// reaches the mouse. The bar is disabled (and hidden when asked) while everything fits.
#include <memory>

#include "framework/app/ButtonListener.h"
#include "framework/app/Widget.h"

namespace Kite {

class ScrollbuttonWidget;
class ScrollListener;

class ScrollbarWidget : public Widget, public ButtonListener {
 public:
  // The listener is borrowed and must outlive the bar.
  ScrollbarWidget(int id, ScrollListener* listener);
  ~ScrollbarWidget() override;

  virtual void SetHideWhenNotNeeded(bool hide);
  virtual void SetMaxValue(double maxValue);
  virtual void SetPageSize(double pageSize);
  // Reports the value after clamping, also when the clamp itself has reported it.
  virtual void SetValue(double value);
  virtual void SetHorizontal(bool horizontal);
  // Places the bar and its two square buttons.
  virtual void ResizeScrollbar(int x, int y, int width, int height);
  virtual bool AtEnd();
  virtual void GoToEnd();
  virtual void DrawBox(Graphics* g, int x, int y, int width, int height);
  virtual int GetTrackSize();
  // 0 when everything fits; else at least 8.
  virtual int GetThumbSize();
  // Along the bar, from its start (the buttons included).
  virtual int GetThumbPosition();
  virtual void ClampValue();
  virtual void ValueFromThumbPosition(int thumbPosition);
  // -1 before the thumb, 0 on it, 1 after it.
  virtual int ThumbCompare(int x, int y);

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void ButtonPress(int id) override;
  void ButtonHeldTick(int id) override;

  std::unique_ptr<ScrollbuttonWidget> mUpButton;
  std::unique_ptr<ScrollbuttonWidget> mDownButton;
  bool mInvisIfNoScroll = false;
  int mId;
  double mValue = 0;
  double mMaxValue = 0;
  double mPageSize = 0;
  bool mHorizontal = false;
  bool mPressedOnThumb = false;
  int mMouseDownThumbPos = 0;
  int mMouseDownX = 0;
  int mMouseDownY = 0;
  int mUpdateMode = 0;  // track press: 0 none, 1 paging back, 2 paging forward
  int mUpdateAcc = 0;
  int mButtonAcc = 0;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  ScrollListener* mScrollListener;

 private:
  int ButtonSize() const;
  void ShowAll(bool visible);
};

// The grey bevel's three lines (white top-left, black bottom-right, grey inside it) around the
// rectangle, without its body.
void DrawBevelLines(Graphics* g, int x, int y, int width, int height);

}  // namespace Kite
