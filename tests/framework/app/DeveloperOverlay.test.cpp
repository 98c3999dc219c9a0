// The developer overlay's images and where the application's draw puts them.
#include "framework/app/DeveloperOverlay.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "framework/common/HighResTimer.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/MessageBox.h"
#include "platform/fonts/FontFiles.h"
#include "platform/sdl/Keys.h"
#include "support/GoldenImage.h"

namespace {

// The overlay's face, pinned to the DejaVu Sans file the golden pictures belong to.
struct PinnedTahoma {
  // The pin lasts as long as the object, so a test declares it before anything draws text.
  PinnedTahoma() { plat::PinFontFile("Tahoma", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
  ~PinnedTahoma() { plat::PinFontFile("Tahoma", ""); }
};

::testing::AssertionResult Golden(const char* name, Kite::MemoryImage* image) {
  // Turns a missing image into a test failure before its pixels are read.
  if (!image) return ::testing::AssertionFailure() << "no image";
  return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, image->GetPixels(), image->mWidth,
                                  image->mHeight);
}

TEST(DeveloperOverlay, FrameRateMousePositionAndDemoTime) {
  PinnedTahoma font;
  plat::ScopedManualClock clock;
  Kite::DeveloperOverlay overlay;
  // Refreshes fall at 0, 10, ... 1000 ms, so the 101st call is the one that sees 100 frames in a
  // full second; hence the <= in the bound.
  for (int frame = 0; frame <= 100; ++frame) {
    overlay.Refresh(0, 0, 0);
    w32::Sleep(10);
  }
  EXPECT_EQ(overlay.FramesPerSecond(), 100) << "100 frames in 1000 ms";
  overlay.Refresh(0, 0, 0);
  ASSERT_NE(overlay.GetImage(), nullptr);
  EXPECT_EQ(overlay.GetImage()->mWidth, 50);
  EXPECT_TRUE(Golden("overlay_fps", overlay.GetImage()));
  // Mode 1 shows the mouse position, passed as the next two arguments.
  overlay.Refresh(1, 410, 310);
  EXPECT_TRUE(Golden("overlay_mouse", overlay.GetImage()));

  // 366100 updates of 10 ms are 3661 seconds: one hour, one minute and one second, so no part of
  // the time is zero.
  overlay.RefreshDemoTime(366100, 10, 1.0);  // 3661 seconds left
  EXPECT_TRUE(Golden("overlay_demo_time", overlay.GetDemoImage()));
  // Copied, since the next call could draw into the same image.
  const std::vector<uint32_t> shown(overlay.GetDemoImage()->GetPixels(),
                                    overlay.GetDemoImage()->GetPixels() + overlay.GetDemoImage()->PixelCount());
  // Only one second would be left now, but the clock has not moved since the last call, so the old
  // picture has to stay.
  overlay.RefreshDemoTime(100, 10, 1.0);
  EXPECT_EQ(std::vector<uint32_t>(overlay.GetDemoImage()->GetPixels(),
                                  overlay.GetDemoImage()->GetPixels() + overlay.GetDemoImage()->PixelCount()),
            shown)
      << "refreshed at most once a second";
}

using kite_test::AppTest;

TEST_F(AppTest, F3ShowsAndStepsTheOverlay) {
  PinnedTahoma font;
  app_->mDeveloperKeys = true;
  app_->HandleDebugKey(w32::VK_F3);
  ASSERT_TRUE(app_->mShowOverlay);
  app_->mWidgetManager->mLastMouseX = 410;
  app_->mWidgetManager->mLastMouseY = 310;
  // F3 alone switches the overlay on or off; with Shift held it steps to the next mode. Shift is
  // released right after, so that the last F3 of the test hides the overlay.
  app_->mWidgetManager->mKeyDown[w32::VK_SHIFT] = true;
  app_->HandleDebugKey(w32::VK_F3);  // the next mode: the mouse position
  app_->mWidgetManager->mKeyDown[w32::VK_SHIFT] = false;
  EXPECT_EQ(app_->mOverlayMode, 1);
  app_->mForcePresent = true;
  ASSERT_TRUE(app_->DrawFrame());
  ASSERT_NE(app_->mOverlay, nullptr);
  Kite::MemoryImage* image = app_->mOverlay->GetImage();
  ASSERT_NE(image, nullptr);
  int lit = 0;
  // Counts pixels whose lowest colour byte is at least 0xC0 (192), which leaves out the dim edges
  // of the letters.
  for (size_t i = 0; i < image->PixelCount(); ++i) lit += (image->GetPixels()[i] & 0xFF) >= 0xC0;
  EXPECT_GT(lit, 10) << "the position was drawn";
  // On the screen: text only inside the box 10 pixels from the bottom right corner.
  w32::IDirectDrawSurface* primary = app_->GetDDInterface()->GetPrimarySurface();
  w32::POINT origin{0, 0};
  // The primary surface is read in screen coordinates, so each client position is shifted by the
  // window's origin.
  w32::ClientToScreen(app_->mMainWindow, &origin);
  // An image 50 pixels wide, for instance, would start at x = 800 - 50 - 10 = 740.
  const Kite::Rect box(800 - image->mWidth - 10, 600 - image->mHeight - 10, image->mWidth, image->mHeight);
  int inside = 0, outside = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // The top byte is masked off, so black counts as empty whatever that byte holds.
      if ((primary->PixelAt(origin.x + x, origin.y + y) & 0xFFFFFF) == 0) continue;
      const bool in = x >= box.mX && y >= box.mY && x < box.mX + box.mWidth && y < box.mY + box.mHeight;
      // The conditional picks the counter itself, not a copy, so the increment reaches it.
      ++(in ? inside : outside);
    }
  }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  app_->HandleDebugKey(w32::VK_F3);
  EXPECT_FALSE(app_->mShowOverlay);
}

}  // namespace

namespace {

using kite_test::AppTest;

TEST_F(AppTest, F2TimesAndAltRReparsesTheLiveConstants) {
  std::vector<std::string> boxes;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    return w32::IDOK;
  });
  Kite::TimingRecords::Get().SetTicksPerSecond(1000000);
  // The first F2 starts the timing; the second stops it and shows the results in a box.
  EXPECT_FALSE(app_->HandleDebugKey(w32::VK_F2));
  EXPECT_TRUE(Kite::TimingRecords::Get().IsRecording());
  EXPECT_FALSE(app_->HandleDebugKey(w32::VK_F2));
  EXPECT_FALSE(Kite::TimingRecords::Get().IsRecording());
  ASSERT_EQ(boxes.size(), 1u);
  // Only the start of the text is compared, as the measured times differ from run to run.
  EXPECT_EQ(boxes[0].rfind("Perf Results: Total Time: ", 0), 0u) << boxes[0];

  // Q plays no part in the shortcut; it is held to show that other keys are let go as well as Alt
  // and R.
  app_->mWidgetManager->mKeyDown[int{'Q'}] = true;
  app_->mWidgetManager->mKeyDown[w32::VK_MENU] = true;
  EXPECT_FALSE(app_->HandleDebugKey('R'));
  ASSERT_EQ(boxes.size(), 2u);
  // No watched source changed during the test, so the reparse ends in this warning.
  EXPECT_EQ(boxes[1].rfind("MODVAL WARNING!: WARNING: No file changes detected.", 0), 0u) << boxes[1];
  EXPECT_FALSE(app_->mWidgetManager->mKeyDown[int{'Q'}]) << "no change: the held keys are forgotten";
}

}  // namespace
