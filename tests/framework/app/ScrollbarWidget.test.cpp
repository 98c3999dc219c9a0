// The scroll bar and its arrow buttons: geometry, clamping with its reports, and the repeats
// of held arrows and track presses.
#include "framework/app/ScrollbarWidget.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "framework/app/ScrollbuttonWidget.h"

namespace {

using kite_test::WidgetTest;

class ScrollbarTest : public WidgetTest {
 protected:
  // The arrows are 16 pixels long each, so a bar of 100 has a track of 68, and a maximum of 100
  // with a page of 10 lets the value run from 0 to 90. Take empties the log at the end, so that a
  // test sees only the reports it causes itself.
  ScrollbarTest() : bar_(4, &events_) {
    bar_.ResizeScrollbar(0, 0, 16, 100);
    bar_.SetMaxValue(100);
    bar_.SetPageSize(10);
    events_.Take();
  }
  Kite::ScrollbarWidget bar_;
};

TEST_F(ScrollbarTest, ThumbSizeAndPosition) {
  // The thumb's length is 68 * 10 / 100 = 6.8 before rounding, and 8 leaves 60 pixels of travel.
  // Half of the range puts it at 16 + 60 * 45 / 90 = 46, so it covers 46 to 53.
  bar_.SetValue(45);
  EXPECT_EQ(bar_.GetTrackSize(), 68);
  EXPECT_EQ(bar_.GetThumbSize(), 8) << "6.8 rounds to 7, then at least 8";
  EXPECT_EQ(bar_.GetThumbPosition(), 46);
  EXPECT_EQ(bar_.ThumbCompare(0, 45), -1);
  EXPECT_EQ(bar_.ThumbCompare(0, 53), 0);
  EXPECT_EQ(bar_.ThumbCompare(0, 54), 1);
  bar_.SetMaxValue(0);
  EXPECT_EQ(bar_.GetThumbSize(), 0) << "maximum 0: no thumb";
  EXPECT_EQ(bar_.GetThumbPosition(), 16) << "at the button size";
}

TEST_F(ScrollbarTest, ValuesAreClampedAndReported) {
  bar_.SetValue(200);
  EXPECT_EQ(events_.Take(), (Lines{"scroll 4 90", "scroll 4 90"})) << "the clamp and the set both report";
  EXPECT_TRUE(bar_.AtEnd());
  bar_.SetValue(-3);
  EXPECT_DOUBLE_EQ(bar_.mValue, 0);
  bar_.GoToEnd();
  EXPECT_DOUBLE_EQ(bar_.mValue, 90);

  bar_.SetHideWhenNotNeeded(true);
  EXPECT_FALSE(bar_.mVisible) << "hidden at once";
  bar_.SetPageSize(5);
  EXPECT_TRUE(bar_.mVisible) << "shown again once it can scroll";
  events_.Take();
  // A page as large as the maximum leaves a range of 0: the value falls from 90 to 0 with one
  // report, and the arrows are disabled and hidden along with the bar.
  bar_.SetPageSize(100);
  EXPECT_DOUBLE_EQ(bar_.mValue, 0);
  EXPECT_TRUE(bar_.mDisabled);
  EXPECT_TRUE(bar_.mUpButton->mDisabled);
  EXPECT_FALSE(bar_.mVisible);
  EXPECT_FALSE(bar_.mDownButton->mVisible);
  EXPECT_EQ(events_.Take(), (Lines{"scroll 4 0"}));
}

TEST_F(ScrollbarTest, AThumbWithNowhereToGoKeepsTheValue) {
  bar_.SetValue(30);
  bar_.ResizeScrollbar(0, 0, 16, 40);  // track 8, thumb 8
  // With 8 - 8 = 0 pixels of travel no position can be turned into a value, so the value has to
  // stay as it was.
  bar_.ValueFromThumbPosition(20);
  EXPECT_DOUBLE_EQ(bar_.mValue, 30);
}

TEST_F(ScrollbarTest, AHeldArrowStepsAtThePressThenEveryUpdateAfterTwentyFive) {
  bar_.SetValue(0);
  // The guard needs a name: it takes bar_ out of the manager when the test body ends, while an
  // unnamed one would do so at once.
  auto in = Add(bar_);
  wm_.OnMouseMove(8, 95);  // the down arrow
  wm_.OnMouseDown(8, 95, 1);
  EXPECT_DOUBLE_EQ(bar_.mValue, 1);
  std::vector<int> stepsAt;
  for (int update = 1; update <= 27; ++update) {
    const double before = bar_.mValue;
    wm_.UpdateFrame();
    if (bar_.mValue != before) stepsAt.push_back(update);
  }
  EXPECT_EQ(stepsAt, (std::vector<int>{25, 26, 27}));
  wm_.OnMouseUp(8, 95, 1);
}

TEST_F(ScrollbarTest, AHeldTrackPagesAtThePressAtTwentyFiveThenEveryFiveUntilTheMouse) {
  bar_.SetValue(0);
  auto in = Add(bar_);
  wm_.OnMouseMove(8, 50);
  wm_.OnMouseDown(8, 50, 1);  // after the thumb
  EXPECT_DOUBLE_EQ(bar_.mValue, 10);
  EXPECT_EQ(bar_.mUpdateMode, 2);
  std::vector<int> pagesAt;
  // Each page adds 10, so updates 25, 30 and 35 bring 20, 30 and 40. Running on to 70 shows that
  // no page follows once the thumb is under the mouse.
  for (int update = 1; update <= 70; ++update) {
    const double before = bar_.mValue;
    wm_.UpdateFrame();
    if (bar_.mValue != before) pagesAt.push_back(update);
  }
  // The thumb (8 long) lies at 16 + 60 * value / 90: it covers y 50 at value 40.
  EXPECT_EQ(pagesAt, (std::vector<int>{25, 30, 35}));
  EXPECT_DOUBLE_EQ(bar_.mValue, 40);
  EXPECT_EQ(bar_.mUpdateMode, 0) << "stopped at the mouse";
  wm_.OnMouseUp(8, 50, 1);
}

TEST_F(ScrollbarTest, DraggingTheThumb) {
  bar_.SetValue(0);
  auto in = Add(bar_);
  wm_.OnMouseMove(8, 18);
  wm_.OnMouseDown(8, 18, 1);
  ASSERT_TRUE(bar_.mPressedOnThumb);
  // Half of the travel is half of the range of 90, which gives 45.
  wm_.OnMouseDrag(8, 48);  // thumb from 16 to 46: 30 of 60
  EXPECT_DOUBLE_EQ(bar_.mValue, 45);
  wm_.OnMouseUp(8, 48, 1);
  EXPECT_FALSE(bar_.mPressedOnThumb);
}

TEST_F(ScrollbarTest, ArrowsAndPagingLookLikeGolden) {
  kite_test::PictureStack stack;
  bar_.SetValue(45);
  stack.Add(*kite_test::RenderTree(bar_));
  // The modes are set by hand, so each state is drawn without a press or any updates.
  bar_.mUpdateMode = 1;  // paging back: the track before the thumb darkens
  bar_.mDownButton->mIsDown = bar_.mDownButton->mIsOver = true;
  stack.Add(*kite_test::RenderTree(bar_));
  bar_.mUpdateMode = 2;
  bar_.mDownButton->mIsDown = bar_.mDownButton->mIsOver = false;
  stack.Add(*kite_test::RenderTree(bar_));
  bar_.mUpdateMode = 0;
  bar_.SetPageSize(100);  // disabled: grey arrows, no thumb
  stack.Add(*kite_test::RenderTree(bar_));
  EXPECT_TRUE(stack.Matches("scrollbar_vertical"));

  Kite::ScrollbarWidget across(5, nullptr);
  across.SetHorizontal(true);
  across.ResizeScrollbar(0, 0, 100, 16);
  across.SetMaxValue(20);
  across.SetPageSize(10);
  across.SetValue(5);
  kite_test::PictureStack wide;
  wide.Add(*kite_test::RenderTree(across));
  across.mUpButton->mIsDown = across.mUpButton->mIsOver = true;
  wide.Add(*kite_test::RenderTree(across));
  EXPECT_TRUE(wide.Matches("scrollbar_horizontal"));
}

}  // namespace
