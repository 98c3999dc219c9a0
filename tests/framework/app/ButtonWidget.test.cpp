// The stock push button: its looks (bevelled box, image sheet with a fading over image), the
// reports to its listener, and its fade.
#include "framework/app/ButtonWidget.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "framework/graphics/Font.h"

namespace {

using kite_test::WidgetTest;

// Stacks pictures of one button in several states, top to bottom.
class StateStrip {
 public:
  // Keeps a reference, so the widget has to outlive the strip.
  explicit StateStrip(Kite::Widget& widget) : widget_(widget) {}
  void Shoot() {
    auto image = kite_test::Render(widget_);
    // Rows of pixels are simply appended, which gives one tall picture only if the button keeps
    // its size between shots; Matches reads the width and height once, at the end.
    pixels_.insert(pixels_.end(), image->GetPixels(), image->GetPixels() + image->PixelCount());
    ++rows_;
  }
  ::testing::AssertionResult Matches(const std::string& name) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, pixels_.data(), widget_.mWidth,
                                    widget_.mHeight * rows_);
  }

 private:
  Kite::Widget& widget_;
  std::vector<uint32_t> pixels_;
  int rows_ = 0;
};

TEST_F(WidgetTest, BevelledButtonReleasedPressedAndInverted) {
  Kite::ButtonWidget button(7, &events_);
  button.Resize(0, 0, 80, 24);
  button.mLabel = "Play";
  StateStrip strip(button);
  strip.Shoot();  // released
  button.mIsDown = button.mIsOver = true;
  strip.Shoot();  // pressed: dark top-left, label one pixel on
  button.mIsDown = false;
  button.SetColor(1, Kite::Color(200, 0, 0));
  strip.Shoot();  // over: the over label colour
  button.mIsOver = false;
  // Not held and not under the mouse, so the pressed look in this shot can only come from
  // mInverted.
  button.mInverted = true;
  strip.Shoot();  // inverted: the pressed look while not held
  // Four shots of 80 x 24 make one picture of 80 x 96.
  EXPECT_TRUE(strip.Matches("button_bevelled"));
}

TEST_F(WidgetTest, AButtonWithoutLabelMakesNoFontAndDrawsOnlyTheBox) {
  Kite::ButtonWidget button(1, &events_);
  button.Resize(0, 0, 6, 5);
  auto image = kite_test::Render(button);
  EXPECT_EQ(button.mFont, nullptr);
  // Pixel (x, y) lies at 6 * y + x, so 6 * 4 + 5 = 29 is the last of the 30 pixels.
  const uint32_t* p = image->GetPixels();
  EXPECT_EQ(p[0], 0xFFFFFFFFu) << "light top-left";
  EXPECT_EQ(p[6 * 4 + 5], 0xFF000000u) << "dark bottom-right";
  EXPECT_EQ(p[6 * 3 + 4], 0xFF848484u) << "middle line inside it";
  EXPECT_EQ(p[6 * 2 + 2], 0xFFD4D4D4u) << "body";
  button.mSkipFrame = true;
  image = kite_test::Render(button);
  // With the frame skipped, pixel (2, 2) still shows what was there before the button was drawn.
  EXPECT_EQ(image->GetPixels()[6 * 2 + 2], kite_test::kBackdrop) << "skip frame draws no body";
}

TEST_F(WidgetTest, ImageButtonStatesFromOneSheet) {
  // Four 20 x 12 cells side by side: normal, over, down, disabled.
  const uint32_t cells[] = {0xFF2060C0, 0xFF40C040, 0xFFC04020, 0xFF808080};
  // The white left column and top row of each cell make a shift by a single pixel visible in the
  // picture.
  auto sheet = kite_test::PatternImage(
      80, 12, [&](int x, int y) { return (x % 20 == 0 || y == 0) ? 0xFFFFFFFF : cells[x / 20]; });
  Kite::ButtonWidget button(3, &events_);
  // One pixel larger than a cell each way, so a cell drawn at (1, 1) still fits whole.
  button.Resize(0, 0, 21, 13);
  button.mButtonImage = sheet.get();
  button.mNormalRect = Kite::Rect(0, 0, 20, 12);
  button.mOverRect = Kite::Rect(20, 0, 20, 12);
  button.mDownRect = Kite::Rect(40, 0, 20, 12);
  button.mDisabledRect = Kite::Rect(60, 0, 20, 12);
  StateStrip strip(button);
  strip.Shoot();  // normal
  button.mIsOver = true;
  strip.Shoot();  // over
  button.mIsDown = true;
  strip.Shoot();  // down at (0, 0)
  button.mDownRect = Kite::Rect();
  strip.Shoot();  // down without a down look: the over cell one pixel on
  button.mIsDown = button.mIsOver = false;
  button.mOverAlpha = 0.5;
  strip.Shoot();  // fading: normal, then over at half alpha
  button.mOverAlpha = 0;
  button.mDisabled = true;
  strip.Shoot();  // disabled
  // Six shots of 21 x 13 make a picture of 21 x 78.
  EXPECT_TRUE(strip.Matches("button_image_states"));
}

TEST_F(WidgetTest, ButtonReportsAndClicksOnlyWhenReleasedOverItWithFocus) {
  Kite::ButtonWidget button(9, &events_);
  button.Resize(10, 10, 50, 20);
  auto in_button = Add(button);
  wm_.OnMouseMove(20, 15);
  wm_.OnMouseDown(20, 15, 2);
  wm_.OnMouseUp(20, 15, 2);
  // The listener gets positions relative to the button: (20, 15) less its corner at (10, 10) is
  // 10,5. The 2 passed to OnMouseDown comes back as x2.
  EXPECT_EQ(events_.Take(), (Lines{"enter 9", "move 9 10,5", "press 9 x2", "click 9"}));

  struct Case {
    const char* what;
    bool leaveFirst;
    bool focus;
  };
  const Case cases[] = {{"released outside", true, true}, {"released without the focus", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wm_.OnMouseMove(20, 15);
    wm_.OnMouseDown(20, 15, 1);
    if (c.leaveFirst) wm_.OnMouseDrag(300, 300);
    // The focus goes between press and release, so only the check at release can hold the click
    // back; it is restored for the next case.
    wm_.mHasFocus = c.focus;
    wm_.OnMouseUp(c.leaveFirst ? 300 : 20, c.leaveFirst ? 300 : 15, 1);
    wm_.mHasFocus = true;
    // Other reports may come in any order; only the click is ruled out.
    for (const std::string& line : events_.Take()) EXPECT_NE(line, "click 9");
  }
}

TEST_F(WidgetTest, HeldButtonTicksEveryUpdate) {
  Kite::ButtonWidget button(4, &events_);
  button.mIsDown = button.mIsOver = true;
  button.Update();
  button.Update();
  button.mIsOver = false;
  button.Update();
  // Three updates but two reports: the last finds the button held with the mouse off it, and both
  // are needed.
  EXPECT_EQ(events_.Take(), (Lines{"held 4", "held 4"}));
}

TEST_F(WidgetTest, OverImageFades) {
  auto over = kite_test::FilledImage(4, 4, 0xFFFFFFFF);
  struct Case {
    const char* what;
    double fadeIn, fadeOut;
    std::vector<double> whileOver, afterLeaving;
  };
  // In the first case 0.25 is added per update until it stops at 1, and without a fade-out the
  // alpha drops to 0 at once. In the third the alpha is 0 while the mouse is over; leaving starts
  // it at 1, so the updates give 0.5, then 0, and it stays there.
  const Case cases[] = {
      {"fade-in 0.25: full in four updates", 0.25, 0, {0.25, 0.5, 0.75, 1, 1}, {0}},
      {"no fade-in: the over look at once, alpha stays 0", 0, 0, {0, 0}, {0}},
      {"fade-out 0.5 starts from full", 0, 0.5, {0}, {0.5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kite::ButtonWidget button(1, &events_);
    button.mButtonImage = over.get();
    button.mOverImage = over.get();
    button.mOverAlphaFadeInSpeed = c.fadeIn;
    button.mOverAlphaSpeed = c.fadeOut;
    // Set by hand before MouseEnter, because no widget manager tracks the mouse for this button.
    button.mIsOver = true;
    button.MouseEnter();
    for (double want : c.whileOver) {
      button.Update();
      EXPECT_DOUBLE_EQ(button.mOverAlpha, want);
    }
    button.mIsOver = false;
    button.MouseLeave();
    for (double want : c.afterLeaving) {
      button.Update();
      EXPECT_DOUBLE_EQ(button.mOverAlpha, want);
    }
  }
}

TEST_F(WidgetTest, SetFontKeepsAClone) {
  Kite::ButtonWidget button(1, &events_);
  button.mLabel = "x";
  // Drawing a label is what makes the button create its font, so there is one to pass back to it.
  kite_test::Render(button);
  ASSERT_NE(button.mFont, nullptr);
  const int height = button.mFont->GetHeight();
  button.SetFont(button.mFont.get());  // its own font: cloned before the old one goes
  ASSERT_NE(button.mFont, nullptr);
  EXPECT_EQ(button.mFont->GetHeight(), height);
}

}  // namespace
