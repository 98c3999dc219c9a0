#pragma once
// A value from 0 to 1 set by dragging a thumb along a track. The track image holds three equal
// cells (start cap, middle, end cap) side by side, or stacked for a vertical slider. A click
// on the track moves the thumb's edge there silently; the listener hears drags that change
// the value, and every release.
#include "framework/app/Widget.h"

namespace Kite {

class SliderListener;

class Slider : public Widget {
 public:
  // Images and listener are borrowed and must outlive the slider.
  Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

  // Clamped to 0..1; the listener is not told.
  virtual void SetValue(double value);

  void Draw(Graphics* g) override;
  void MouseDownByCode(int x, int y, int clickCode) override;
  void MouseMove(int x, int y) override;
  void MouseLeave() override;
  void MouseRelease(int x, int y) override;
  void MouseDrag(int x, int y) override;

  SliderListener* mListener;
  double mVal = 0;
  int mId;
  Image* mTrackImage;
  Image* mThumbImage;
  bool mDragging = false;
  int mRelX = 0;
  int mRelY = 0;
  bool mHorizontal = true;

 private:
  int TrackLength() const { return mHorizontal ? mWidth : mHeight; }
  int ThumbLength() const;
  int ThumbStart() const;
  void SetCursor(int id);
};

}  // namespace Kite
