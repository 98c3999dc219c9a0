/*
 * Stores one value from 0 to 1 and works out the thumb's pixel position from it for each hit test
 * and paint. A press on the thumb records where it was grabbed and starts a drag; MouseDrag then
 * turns mouse positions into values until MouseRelease ends it. One set of mouse code serves both
 * directions by picking the coordinate along the track.
 */
#include "framework/app/Slider.h"

#include <algorithm>

#include "framework/app/KiteAppBase.h"
#include "framework/app/ScrollListeners.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

int Slider::ThumbLength() const {
  if (!mThumbImage) return 0;
  return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

// Track 200, thumb 20 and value 0.5 start the thumb at 90.
int Slider::ThumbStart() const { return static_cast<int>((TrackLength() - ThumbLength()) * mVal); }

void Slider::SetCursor(int id) {
  // Without a manager or application there is no cursor to change.
  if (mWidgetManager && mWidgetManager->mApp) mWidgetManager->mApp->SelectCursor(id);
}

void Slider::SetValue(double value) {
  mVal = std::max(0.0, std::min(1.0, value));
  SetFullyDirty();
}

void Slider::MouseDownByCode(int x, int y, int) {
  const int along = mHorizontal ? x : y;
  const int start = ThumbStart();
  if (along >= start && along < start + ThumbLength()) {
    SetCursor(2);
    // The offset inside the thumb keeps the grabbed point under the mouse during the drag.
    mRelX = x - (mHorizontal ? start : 0);
    mRelY = y - (mHorizontal ? 0 : start);
    mDragging = true;
  } else if (TrackLength() != 0) {
    // No drag starts here, so the listener first hears of this value at the release.
    SetValue(static_cast<double>(along) / TrackLength());
  }
}

void Slider::MouseMove(int x, int y) {
  const int along = mHorizontal ? x : y;
  const int start = ThumbStart();
  SetCursor(along >= start && along < start + ThumbLength() ? 2 : 0);
}

void Slider::MouseLeave() {
  // A drag may run outside the slider and keeps its cursor until the release.
  if (!mDragging) SetCursor(0);
}

void Slider::MouseDrag(int x, int y) {
  if (!mDragging) return;
  // A thumb as long as the track cannot move: the value stays.
  const int room = TrackLength() - ThumbLength();
  if (room == 0) return;
  const double old = mVal;
  const int along = mHorizontal ? x - mRelX : y - mRelY;
  // Undoes ThumbStart: track 200, thumb 20, grabbed 5 in and mouse at 95 give 90 / 180 = 0.5.
  mVal = std::max(0.0, std::min(1.0, static_cast<double>(along) / room));
  if (mVal == old) return;
  if (mListener) mListener->SliderValueChanged(mId, mVal);
  SetFullyDirty();
}

void Slider::MouseRelease(int, int) {
  mDragging = false;
  SetCursor(0);
  if (mListener) mListener->SliderValueChanged(mId, mVal);
}

void Slider::Draw(Graphics* g) {
  if (mTrackImage) {
    if (mHorizontal) {
      const int c = mTrackImage->GetWidth() / 3, ch = mTrackImage->GetHeight();
      const int top = (mHeight - ch) / 2;
      g->DrawImagePart(mTrackImage, 0, top, Rect(0, 0, c, ch));
      // A track image under 3 pixels long has empty cells, which would divide by 0 below.
      if (c > 0) {
        // The clip goes on a copy, so the end cap and thumb are drawn uncut through the original.
        Graphics middle(*g);
        middle.IntersectClip(c, top, mWidth - 2 * c, ch);
        // Rounds up to cover the gap: width 100 and cells of 30 leave 40, so 69 / 30 = 2 tiles,
        // the second cut by the clip.
        const int cells = (mWidth - c - 1) / c;
        for (int i = 0; i < cells; ++i) middle.DrawImagePart(mTrackImage, c * (i + 1), top, Rect(c, 0, c, ch));
      }
      g->DrawImagePart(mTrackImage, mWidth - c, top, Rect(2 * c, 0, c, ch));
    } else {
      const int c = mTrackImage->GetHeight() / 3, cw = mTrackImage->GetWidth();
      const int left = (mWidth - cw) / 2;
      g->DrawImagePart(mTrackImage, left, 0, Rect(0, 0, cw, c));
      if (c > 0) {
        Graphics middle(*g);
        middle.IntersectClip(left, c, cw, mHeight - 2 * c);
        const int cells = (mHeight - c - 1) / c;
        for (int i = 0; i < cells; ++i) middle.DrawImagePart(mTrackImage, left, c * (i + 1), Rect(0, c, cw, c));
      }
      g->DrawImagePart(mTrackImage, left, mHeight - c, Rect(0, 2 * c, cw, c));
    }
  }
  if (!mThumbImage) return;
  const int tw = mThumbImage->GetWidth(), th = mThumbImage->GetHeight();
  if (mHorizontal) {
    g->DrawImage(mThumbImage, static_cast<int>((mWidth - tw) * mVal), (mHeight - th) / 2);
  } else {
    g->DrawImage(mThumbImage, (mWidth - tw) / 2, static_cast<int>((mHeight - th) * mVal));
  }
}

}  // namespace Kite
