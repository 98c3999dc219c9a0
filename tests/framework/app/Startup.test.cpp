/*
 * Checks where the main window is placed at start-up, when it is forced to full screen, and that a
 * second shutdown does nothing more. Each test sets the wanted size or place before Initialize,
 * which creates the window from them, and then reads the result back through the window calls. The
 * window system is shared by the process, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/sdl/SystemInfo.h"

namespace {

using namespace w32;

// Without SDL the work area is the 1024 x 768 fallback screen.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() { plat::SetSdlWindowsEnabled(false); }
  ~StartupTest() override { plat::ResetWindowSystem(); }

  RECT MainWindowRect() {
    RECT r{};
    GetWindowRect(app_.mMainWindow, &r);
    return r;
  }

  plat::ScopedManualClock clock_;
  kite_test::LoggingApp app_;
};

TEST_F(StartupTest, AWindowWithoutAPreferredPlaceIsCentredAndSetAtThePointThreeEightTwoLine) {
  app_.Initialize();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const RECT r = MainWindowRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(r.left, (work.right - w) / 2);
  // The cast drops the fraction: 100 spare pixels of height would put the top at 38.
  EXPECT_EQ(r.top, static_cast<int>((work.bottom - h) * 0.382));
  RECT client;
  GetClientRect(app_.mMainWindow, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
}

TEST_F(StartupTest, APreferredPlacePartlyOutsideIsPulledBackFourPixelsFromTheEdges) {
  // Both places lie outside the 1024 x 768 screen, so the right edge ends at 1020 and the top at
  // 4.
  app_.mSettings.preferred_x = 5000;
  app_.mSettings.preferred_y = -300;
  app_.Initialize();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const RECT r = MainWindowRect();
  EXPECT_EQ(r.right, work.right - 4);
  EXPECT_EQ(r.top, work.top + 4);
}

TEST_F(StartupTest, AWindowTooLargeForTheScreenIsNeverWindowed) {
  // The width alone is too much here: 1100 exceeds 1024, while 700 is below 768.
  app_.mWidth = 1100;
  app_.mHeight = 700;
  app_.Initialize();
  EXPECT_TRUE(app_.mForceFullscreen);
  EXPECT_FALSE(app_.mWindowIsWindowed);
  app_.SwitchWindowed(true);
  EXPECT_FALSE(app_.mWindowIsWindowed) << "requests for windowed mode stay full screen";
  EXPECT_TRUE(GetWindowLongPtrA(app_.mMainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(StartupTest, ShutdownDoesItsWorkOnce) {
  struct CountingApp : kite_test::LoggingApp {
    void ShutdownHook() override { ++hooks; }
    int hooks = 0;
  };
  CountingApp app;
  app.Initialize();
  app.Shutdown();
  app.Shutdown();
  EXPECT_EQ(app.hooks, 1);
}

}  // namespace
