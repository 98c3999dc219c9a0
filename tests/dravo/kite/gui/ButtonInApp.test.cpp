// A string button in the running GUI application, fed by window messages.
#include <gtest/gtest.h>

#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StringButton.h"
#include "platform/base/Clock.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/FileFixtures.h"
#include "tests/dravo/kite/gui/TestApp.h"

namespace dravo {
namespace kite {
namespace {

// Packs a point as mouse messages carry it, y in the high 16 bits and x in the low: at(120, 110)
// is 110 * 65536 + 120 = 7209080.
w32::LPARAM at(int x, int y) { return static_cast<w32::LPARAM>((y << 16) | x); }

// The running application over a skin with a menu and its OK button, and a dialog.
class ButtonInAppTest : public ::testing::Test {
 protected:
  // The fake video has to be in place before Initialize() opens the main window, and the skin
  // comes last because it is created over the application's resource manager.
  ButtonInAppTest() {
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    PathManager::reset();
    Skin::set_screen_size(800, 600);
    app.reset(new TestApp());
    app->Initialize();
    kite_test::WriteFile("skin.xml",
                         "<root><menu dimensions=\"800; 600\"><ok position=\"100; 100\" dimensions=\"80; 30\"/></menu>"
                         "<dialog dimensions=\"200; 100\"/></root>");
    Skin::set_skin_file("skin.xml");
    Skin::set_text_file("");
    Skin::create(&app->resource_manager());
  }
  // Takes things down in reverse: the skin before the application whose resources it uses, then
  // the video and the window system under them.
  ~ButtonInAppTest() override {
    Skin::destroy();
    app.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    PathManager::reset();
  }
  // Moves the manual clock on by exactly one update step before running the update, so no test
  // depends on real time.
  void step() {
    clock.clock().AdvanceMillis(app->update_step_ms());
    app->fixed_update();
  }

  kite_test::InTempFolder folder;
  plat::ScopedManualClock clock;
  std::unique_ptr<TestApp> app;
};

TEST_F(ButtonInAppTest, AClickOnAStringButtonPopsItsScreen) {
  ASSERT_NE(app->mMainWindow, nullptr);
  BasicScreen menu(*app->screens, "root/menu");
  StringButton ok(&menu.control(), "root/menu/ok", "root/button_styles/normal");
  int clicks = 0;
  // The callback only asks for the pop. The click is counted after one step, and the empty stack
  // is checked after a further one.
  ok.set_callback([&] {
    ++clicks;
    app->screens->request_pop_screen();
  });
  app->screens->request_push_screen(menu);
  step();
  ASSERT_EQ(app->screens->top_screen(), &menu);
  // The button covers x 100 to 179 and y 100 to 129, so (120, 110) is inside it.
  w32::SendMessageA(app->mMainWindow, w32::WM_MOUSEMOVE, 0, at(120, 110));
  w32::SendMessageA(app->mMainWindow, w32::WM_LBUTTONDOWN, 0, at(120, 110));
  w32::SendMessageA(app->mMainWindow, w32::WM_LBUTTONUP, 0, at(120, 110));
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ok.is_mouse_over());
  step();
  EXPECT_TRUE(app->screens->stack_empty());
}

// The mouse rests on the menu's button, away from the dialog, while the dialog goes up.
TEST_F(ButtonInAppTest, AModalScreenTakesTheMouseFromTheButtonUnderIt) {
  BasicScreen menu(*app->screens, "root/menu");
  StringButton ok(&menu.control(), "root/menu/ok", "root/button_styles/normal");
  app->screens->request_push_screen(menu);
  step();
  w32::SendMessageA(app->mMainWindow, w32::WM_MOUSEMOVE, 0, at(120, 110));
  step();
  ASSERT_TRUE(ok.is_mouse_over());
  BasicScreen dialog(*app->screens, "root/dialog");
  app->screens->request_push_modal_screen(dialog);
  // Drawing the hover may have left the widget dirty, so the flag is cleared by hand: if it is set
  // after the step, the dialog's arrival caused it.
  ok.widget().mDirty = false;
  step();
  EXPECT_FALSE(ok.is_mouse_over()) << "the button under the dialog shows no hover";
  EXPECT_TRUE(ok.widget().mDirty) << "and asks to be drawn again";
  app->screens->request_pop_screen();
  step();
  // The point differs from the last one by a pixel, so the message is a real move.
  w32::SendMessageA(app->mMainWindow, w32::WM_MOUSEMOVE, 0, at(121, 110));
  step();
  EXPECT_TRUE(ok.is_mouse_over()) << "once the dialog is gone, the next move hovers again";
}

}  // namespace
}  // namespace kite
}  // namespace dravo
