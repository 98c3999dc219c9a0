/*
 * Keeps a scroll value and turns it into a thumb size and position, and mouse input back into
 * values. Arrow presses, track paging and thumb drags all end in SetValue, which clamps through
 * ClampValue and then tells the listener. ClampValue also switches the bar and its buttons on or
 * off, so it runs after each change of maximum, page or value. Update repeats a held track press
 * by counting calls. The geometry depends on the button size, so ResizeScrollbar has to run before
 * positions mean anything.
 */
#include "framework/app/ScrollbarWidget.h"

#include "framework/app/ScrollListeners.h"
#include "framework/app/ScrollbuttonWidget.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

namespace {

constexpr int kRepeatDelay = 25;  // updates before a held press repeats
constexpr int kPageRepeat = 5;    // updates between repeated pages

// Truncation after adding a half rounds to the nearest whole number for values from 0 up.
int Round(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

// The grey lines come last and take over the end pixels of the white ones.
void DrawBevelLines(Graphics* g, int x, int y, int w, int h) {
  g->SetColor(Color(255, 255, 255));
  g->FillRect(x + 1, y + 1, w - 2, 1);
  g->FillRect(x + 1, y + 1, 1, h - 2);
  g->SetColor(Color(0, 0, 0));
  g->FillRect(x, y + h - 1, w, 1);
  g->FillRect(x + w - 1, y, 1, h);
  g->SetColor(Color(132, 132, 132));
  g->FillRect(x + 1, y + h - 2, w - 2, 1);
  g->FillRect(x + w - 2, y + 1, 1, h - 2);
}

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : mId(id), mScrollListener(listener) {
  // Maximum and page both start at 0, so there is nothing to scroll until ClampValue finds a page
  // below the maximum.
  SetDisabled(true);
  // The ids 0 and 1 come back in ButtonPress and ButtonHeldTick, where 0 steps back and 1 forward.
  mUpButton = std::make_unique<ScrollbuttonWidget>(0, this, 0);
  mDownButton = std::make_unique<ScrollbuttonWidget>(1, this, 0);
  mUpButton->SetDisabled(true);
  mDownButton->SetDisabled(true);
  AddWidget(mUpButton.get());
  AddWidget(mDownButton.get());
}

// The buttons were added as raw pointers, so they leave the widget before the unique_ptr members
// delete them.
ScrollbarWidget::~ScrollbarWidget() { RemoveAllWidgets(); }

int ScrollbarWidget::ButtonSize() const { return mUpButton->mWidth; }

void ScrollbarWidget::ShowAll(bool visible) {
  SetVisible(visible);
  mUpButton->SetVisible(visible);
  mDownButton->SetVisible(visible);
}

void ScrollbarWidget::SetHideWhenNotNeeded(bool hide) {
  mInvisIfNoScroll = hide;
  // Hidden at once; the next ClampValue shows the bar again if there is something to scroll.
  if (hide) ShowAll(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue) {
  mMaxValue = maxValue;
  // A smaller maximum can move the value: with page 20 and value 80, a maximum of 50 gives 30, and
  // the listener hears it.
  ClampValue();
  SetDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize) {
  mPageSize = pageSize;
  ClampValue();
  SetDirty();
}

void ScrollbarWidget::SetValue(double value) {
  mValue = value;
  ClampValue();
  if (mScrollListener) mScrollListener->ScrollPosition(mId, mValue);
  SetDirty();
}

// Does not move the buttons; call ResizeScrollbar afterwards to lay them out along the new
// direction.
void ScrollbarWidget::SetHorizontal(bool horizontal) {
  mHorizontal = horizontal;
  mUpButton->mHorizontal = horizontal;
  mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::ResizeScrollbar(int x, int y, int w, int h) {
  Resize(x, y, w, h);
  if (mHorizontal) {
    mUpButton->Resize(0, 0, h, h);
    mDownButton->Resize(w - h, 0, h, h);
  } else {
    mUpButton->Resize(0, 0, w, w);
    mDownButton->Resize(0, h - w, w, w);
  }
}

// Within one unit counts as the end: maximum 100, page 20 and value 79 is true.
bool ScrollbarWidget::AtEnd() { return mMaxValue - mPageSize - mValue <= 1; }

void ScrollbarWidget::GoToEnd() {
  mValue = mMaxValue - mPageSize;
  ClampValue();
  // Reports the position even if the bar was already at the end.
  SetValue(mValue);
}

void ScrollbarWidget::DrawBox(Graphics* g, int x, int y, int w, int h) {
  g->SetColor(Color(212, 212, 212));
  g->FillRect(x, y, w, h);
  DrawBevelLines(g, x, y, w, h);
}

int ScrollbarWidget::GetTrackSize() { return (mHorizontal ? mWidth : mHeight) - 2 * ButtonSize(); }

int ScrollbarWidget::GetThumbSize() {
  // Nothing to scroll: no thumb (also keeps a maximum of 0 from dividing).
  if (mPageSize > mMaxValue || mMaxValue <= 0) return 0;
  // Track 100, page 20 and maximum 80 give a thumb of 25.
  const int size = Round(GetTrackSize() * mPageSize / mMaxValue);
  return size < 8 ? 8 : size;
}

int ScrollbarWidget::GetThumbPosition() {
  const double range = mMaxValue - mPageSize;
  if (range <= 0) return ButtonSize();
  // The thumb travels the track less its own length. Track 100, thumb 25, range 60, value 30 and
  // buttons of 16 give 38 + 16 = 54.
  return Round((GetTrackSize() - GetThumbSize()) * mValue / range) + ButtonSize();
}

void ScrollbarWidget::ClampValue() {
  const double before = mValue;
  if (mValue > mMaxValue - mPageSize) mValue = mMaxValue - mPageSize;
  // Must follow the upper limit, which is negative when the page exceeds the maximum; the value
  // then ends at 0.
  if (mValue < 0) mValue = 0;
  const bool enable = mPageSize < mMaxValue;
  SetDisabled(!enable);
  mUpButton->SetDisabled(!enable);
  mDownButton->SetDisabled(!enable);
  if (mInvisIfNoScroll) ShowAll(enable);
  if (mValue != before && mScrollListener) mScrollListener->ScrollPosition(mId, mValue);
}

void ScrollbarWidget::ValueFromThumbPosition(int thumbPosition) {
  // A track no longer than the thumb leaves the thumb nowhere to go: the value stays.
  const int room = GetTrackSize() - GetThumbSize();
  if (room <= 0) return;
  // The inverse of GetThumbPosition, without rounding the value to whole units.
  SetValue((mMaxValue - mPageSize) * (thumbPosition - ButtonSize()) / room);
}

int ScrollbarWidget::ThumbCompare(int x, int y) {
  const int along = mHorizontal ? x : y;
  const int position = GetThumbPosition();
  if (along < position) return -1;
  if (along >= position + GetThumbSize()) return 1;
  return 0;
}

void ScrollbarWidget::Update() {
  Widget::Update();
  if (mUpdateMode == 0) return;
  const int want = mUpdateMode == 1 ? -1 : 1;
  // The mouse point stays where the track was pressed, since MouseDrag ignores drags that did not
  // begin on the thumb. Paging stops once the thumb covers or passes that point.
  if (ThumbCompare(mLastMouseX, mLastMouseY) == want) {
    if (++mUpdateAcc >= kRepeatDelay) {
      SetValue(mValue + want * mPageSize);
      // Restarts at 20, so the next page comes 5 updates later.
      mUpdateAcc = kRepeatDelay - kPageRepeat;
    }
  } else {
    mUpdateMode = 0;
    SetDirty();
  }
}

void ScrollbarWidget::Draw(Graphics* g) {
  const int position = GetThumbPosition(), size = GetThumbSize();
  const Color dark(48, 48, 48), light(232, 232, 232);
  const int rest = (mHorizontal ? mWidth : mHeight) - position - size;
  // The side being paged towards is dark while the press lasts.
  g->SetColor(mUpdateMode == 1 ? dark : light);
  if (mHorizontal) {
    g->FillRect(0, 0, position, mHeight);
  } else {
    g->FillRect(0, 0, mWidth, position);
  }
  if (size > 0) {
    if (mHorizontal) {
      DrawBox(g, position, 0, size, mHeight);
    } else {
      DrawBox(g, 0, position, mWidth, size);
    }
  }
  g->SetColor(mUpdateMode == 2 ? dark : light);
  if (mHorizontal) {
    g->FillRect(position + size, 0, rest, mHeight);
  } else {
    g->FillRect(0, position + size, mWidth, rest);
  }
}

void ScrollbarWidget::MouseDown(int x, int y, int, int) {
  if (mDisabled) return;
  switch (ThumbCompare(x, y)) {
    case -1:
      SetValue(mValue - mPageSize);
      mUpdateMode = 1;
      mUpdateAcc = 0;
      break;
    case 0:
      mPressedOnThumb = true;
      // The thumb's place at the press is kept so that MouseDrag can add the whole mouse travel to
      // it, and rounding does not build up over a drag.
      mMouseDownThumbPos = GetThumbPosition();
      mMouseDownX = x;
      mMouseDownY = y;
      break;
    default:
      SetValue(mValue + mPageSize);
      mUpdateMode = 2;
      mUpdateAcc = 0;
      break;
  }
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int, int, int, int) {
  mUpdateMode = 0;
  mPressedOnThumb = false;
  SetDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y) {
  if (!mPressedOnThumb) return;
  ValueFromThumbPosition(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::ButtonPress(int id) {
  SetValue(mValue + (id == 0 ? -1 : 1));
  mButtonAcc = 0;
}

void ScrollbarWidget::ButtonHeldTick(int id) {
  if (++mButtonAcc < kRepeatDelay) return;
  // Back to 24, so the next held update reaches 25 and steps again.
  mButtonAcc = kRepeatDelay - 1;
  SetValue(mValue + (id == 0 ? -1 : 1));
}

}  // namespace Kite
