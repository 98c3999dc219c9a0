// The slider: its drawing along both axes and when it tells its listener.
#include "framework/app/Slider.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"

namespace {

using kite_test::WidgetTest;

// Three 10-pixel cells: a red start cap, a grey middle, a blue end cap.
std::unique_ptr<Kite::MemoryImage> Track(bool horizontal) {
  const uint32_t cells[] = {0xFFC03030, 0xFF909090, 0xFF3030C0};
  if (horizontal)
    return kite_test::PatternImage(30, 6, [&](int x, int y) { return cells[x / 10] - (y % 2) * 0x101010; });
  return kite_test::PatternImage(6, 30, [&](int x, int y) { return cells[y / 10] - (x % 2) * 0x101010; });
}

TEST_F(WidgetTest, SliderAtThreeQuartersBothWays) {
  auto thumb = kite_test::FramedImage(10, 0xFF000000, 0xFFF0E000);
  auto across = Track(true), down = Track(false);
  Kite::Slider horizontal(across.get(), thumb.get(), 1, &events_);
  horizontal.Resize(0, 0, 75, 16);
  horizontal.SetValue(0.75);
  Kite::Slider vertical(down.get(), thumb.get(), 2, &events_);
  vertical.mHorizontal = false;
  vertical.Resize(0, 0, 16, 75);
  vertical.SetValue(0.75);
  auto h = kite_test::Render(horizontal), v = kite_test::Render(vertical);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "slider_horizontal", h->GetPixels(), 75, 16));
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "slider_vertical", v->GetPixels(), 16, 75));
}

TEST_F(WidgetTest, SliderTellsDragsAndReleasesButNotTrackClicks) {
  auto thumb = kite_test::FilledImage(10, 10, 0xFFFFFFFF);
  Kite::Slider slider(nullptr, thumb.get(), 1, &events_);
  slider.Resize(0, 0, 100, 10);
  auto in = Add(slider);
  wm_.OnMouseMove(50, 5);
  wm_.OnMouseDown(50, 5, 1);  // on the track: the thumb's edge jumps there
  EXPECT_DOUBLE_EQ(slider.mVal, 0.5);
  EXPECT_EQ(events_.Take(), Lines{});
  wm_.OnMouseUp(50, 5, 1);
  EXPECT_EQ(events_.Take(), (Lines{"slider 1 0.5"})) << "every release reports";

  wm_.OnMouseDown(50, 5, 1);  // on the thumb (45 to 54): a drag starts, 5 in
  EXPECT_TRUE(slider.mDragging);
  wm_.OnMouseDrag(77, 5);
  wm_.OnMouseDrag(77, 9);   // no change, no report
  wm_.OnMouseDrag(500, 5);  // clamped at 1
  wm_.OnMouseUp(500, 5, 1);
  EXPECT_EQ(events_.Take(), (Lines{"slider 1 0.8", "slider 1 1", "slider 1 1"}));
}

TEST_F(WidgetTest, SliderWhoseThumbFillsTheTrackKeepsItsValue) {
  auto thumb = kite_test::FilledImage(40, 10, 0xFFFFFFFF);
  Kite::Slider slider(nullptr, thumb.get(), 1, &events_);
  slider.Resize(0, 0, 40, 10);
  slider.SetValue(0.25);
  slider.MouseDownByCode(5, 5, 1);
  ASSERT_TRUE(slider.mDragging);
  slider.MouseDrag(30, 5);
  EXPECT_DOUBLE_EQ(slider.mVal, 0.25);
  EXPECT_EQ(events_.Take(), Lines{});
}

}  // namespace
