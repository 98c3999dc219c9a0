// The star trail in the running GUI application, in a child process on SDL's offscreen
// screen: mouse motion pushed as SDL events travels through the window procedure and the GUI
// layer's step to the cursor control, which reads the cursor back from the window system and
// sows its stars.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "game/view/CursorControl.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/SdlEvents.h"
#include "support/TempDir.h"
#include "tests/game/view/StarSkin.h"

namespace dravo {
namespace vindels {
namespace {

// The main menu's part in this: a screen that carries the trail and steps it.
class TrailScreen : public kite::BasicScreen {
 public:
  explicit TrailScreen(kite::ScreenSystem& system) : kite::BasicScreen(system, "") {
    control().set_size({800, 600});
    control().add_child(trail);
  }
  ~TrailScreen() override { trail.detach(); }
  void update() override {
    kite::BasicScreen::update();
    trail.update(0.032f);
    most_stars = std::max(most_stars, trail.star_count());
  }

  CursorControl trail;
  size_t most_stars = 0;
};

class TrailApp;

// Plays the player: once the trail's screen runs, the mouse crosses the window.
class ScriptedScreens : public kite::ScreenSystem {
 public:
  ScriptedScreens(TrailApp& app, Kite::WidgetManager* widgets, Kite::ResourceManager* resources)
      : kite::ScreenSystem(widgets, resources), app_(app) {}
  void on_update() override;

  std::unique_ptr<TrailScreen> screen;
  int steps = 0;

 private:
  TrailApp& app_;
};

class TrailApp : public kite::App {
 public:
  TrailApp() {
    mProductName = "TrailInApp";
    mSingleInstance = false;  // tests of this program run side by side in one home
    mWidth = 800;
    mHeight = 600;
    mCommandLineRead = true;
    mStartFolder = plat::CurrentFolder();
  }
  ~TrailApp() override {
    if (screens_) screens_->screen.reset();
  }
  bool is_finished() override { return screens_ && screens_->steps > 0 && screens_->stack_empty(); }
  kite::ScreenSystem* screen_system() override {
    if (!screens_) {
      screens_.reset(new ScriptedScreens(*this, mWidgetManager.get(), &resource_manager()));
      screens_->screen.reset(new TrailScreen(*screens_));
      screens_->request_push_screen(*screens_->screen);
    }
    return screens_.get();
  }
  void push_motion(int x, int y) { kite_test::PushMotion(plat::SdlWindowIdOf(mMainWindow), x, y); }

  std::unique_ptr<ScriptedScreens> screens_;
};

void ScriptedScreens::on_update() {
  ++steps;
  if (steps == 3) {
    for (int x = 100; x <= 400; x += 30) app_.push_motion(x, 300);
  }
  if (steps == 20 || steps > 1000) request_pop_all_screens();
}

int trail_follows_the_mouse(const std::string&) {
  alarm(60);  // a loop that never ends fails the test instead of hanging it
  plat::SetSdlWindowsEnabled(true);
  kite::Skin::set_screen_size(800, 600);
  kite_test::TableResources resources;
  std::vector<std::unique_ptr<Kite::MemoryImage>> sheets;
  vindels_test::AddStarSheets(resources, "root/main_menu/cursor_menu_star/t", sheets);
  kite_test::WriteFile("skin.xml", "<root><main_menu><cursor_menu_star>" + vindels_test::StarVariants("0.6", false) +
                                       "</cursor_menu_star></main_menu></root>");
  kite::Skin::set_skin_file("skin.xml");
  kite::Skin::create_and_load(&resources, "Common");
  int failures = 0;
  {
    TrailApp app;
    app.Initialize();
    failures += child::check(app.mMainWindow != nullptr, "the main window opened");
    app.Run();
    const size_t stars = app.screens_->screen->most_stars;
    // Ten moves 30 pixels apart: 10 stars a move after the first.
    failures += child::check(stars >= 90, "stars sown along the path: " + std::to_string(stars));
  }
  kite::Skin::destroy();
  return failures;
}

// While a demo is recorded, the trail asks the demo where the cursor is, not the system: the
// system's cursor stands in the window, the recording has it outside, then inside elsewhere.
int trail_asks_the_demo(const std::string&) {
  alarm(60);
  plat::SetSdlWindowsEnabled(true);
  kite::Skin::set_screen_size(800, 600);
  kite_test::TableResources resources;
  std::vector<std::unique_ptr<Kite::MemoryImage>> sheets;
  vindels_test::AddStarSheets(resources, "root/main_menu/cursor_menu_star/t", sheets);
  kite::Skin::create_and_load(&resources, "Common");
  int failures = 0;
  {
    TrailApp app;
    app.mOptions.recording = true;
    app.mOptions.demo_file_name = plat::CurrentFolder() + "trail.dmo";
    app.Initialize();
    w32::ShowWindow(app.mMainWindow, w32::SW_SHOW);
    w32::POINT middle{400, 300};
    w32::ClientToScreen(app.mMainWindow, &middle);
    w32::SetCursorPos(middle.x, middle.y);
    math::Point2<int> at;
    app.mMouseInWindow = false;
    failures += child::check(!system_cursor_in_window(at), "outside, as the recording has it");
    app.mMouseInWindow = true;
    app.mDemo.SetCursor(120, 80);
    failures += child::check(system_cursor_in_window(at) && at.x == 120 && at.y == 80,
                             "at the recording's cursor: " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  kite::Skin::destroy();
  return failures;
}

// The system's cursor is inside while the window lies under it and the picture under the
// cursor is the application's: SDL's last point of a cursor that left stays at the window's edge,
// and a full-screen window may show the picture scaled between bars.
int trail_asks_the_window_under_the_cursor(const std::string&) {
  alarm(60);
  plat::SetSdlWindowsEnabled(true);
  int failures = 0;
  TrailApp app;
  app.Initialize();
  w32::ShowWindow(app.mMainWindow, w32::SW_SHOW);
  const uint32_t window = plat::SdlWindowIdOf(app.mMainWindow);
  const auto pump = [] {
    w32::MSG msg;
    while (w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) {
      w32::TranslateMessage(&msg);
      w32::DispatchMessageA(&msg);
    }
  };
  math::Point2<int> at;
  kite_test::PushMotion(window, 799, 300);
  pump();
  failures += child::check(system_cursor_in_window(at), "over the window, at its right edge");
  kite_test::PushWindowEvent(window, SDL_WINDOWEVENT_LEAVE);
  pump();
  failures += child::check(!system_cursor_in_window(at), "gone from the window, its last point at the edge");
  // A full-screen window of 1920 by 1080 with the picture scaled to its height between bars.
  w32::RECT frame{0, 0, 1920, 1080};
  w32::AdjustWindowRect(&frame, static_cast<w32::DWORD>(w32::GetWindowLongPtrA(app.mMainWindow, w32::GWL_STYLE)),
                        w32::FALSE);
  w32::MoveWindow(app.mMainWindow, 0, 0, frame.right - frame.left, frame.bottom - frame.top, w32::FALSE);
  pump();
  app.mWidgetManager->SetAppRect(Kite::Rect(0, 0, 800, 600), Kite::Rect(240, 0, 1440, 1080));
  const struct {
    int x, y;
    bool inside;
    const char* where;
  } points[] = {{1100, 850, true, "over the picture's lower right part"},
                {300, 100, true, "over its upper left part"},
                {100, 500, false, "over the left bar"},
                {1800, 500, false, "over the right bar"}};
  for (const auto& p : points) {
    kite_test::PushMotion(window, p.x, p.y);
    pump();
    failures += child::check(system_cursor_in_window(at) == p.inside, p.where);
  }
  return failures;
}

const int served = child::serve({{"trail_follows_the_mouse", &trail_follows_the_mouse},
                                 {"trail_asks_the_demo", &trail_asks_the_demo},
                                 {"trail_asks_the_window_under_the_cursor", &trail_asks_the_window_under_the_cursor}});

TEST(CursorControlInApp, SdlMotionReachesTheTrailWhichSowsStars) {
  const kite_test::TempDir home;
  const child::Result result = child::run_headless("trail_follows_the_mouse", home.path());
  EXPECT_EQ(result.status, 0) << result.output;
}

TEST(CursorControlInApp, TheCursorIsInsideWhereTheWindowLiesUnderItOverThePicture) {
  const kite_test::TempDir home;
  const child::Result result = child::run_headless("trail_asks_the_window_under_the_cursor", home.path());
  EXPECT_EQ(result.status, 0) << result.output;
}

TEST(CursorControlInApp, WhileADemoIsRecordedTheTrailTakesTheDemosCursor) {
  const kite_test::TempDir home;
  const child::Result result = child::run_headless("trail_asks_the_demo", home.path());
  EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
