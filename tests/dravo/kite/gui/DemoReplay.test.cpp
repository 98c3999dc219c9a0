// A GUI application's run recorded from SDL input and played back: the screens receive the
// same events at the same steps of the GUI layer, each step at the same update, and the
// pointer's hover shows the same tooltip at the same step, although in the replay no input
// reaches the window, and whatever the pace of the machine either run had. A move to where the
// pointer already is has no record: the recorded run's screens do not see it either.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Registry.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/SdlEvents.h"
#include "support/TempDir.h"
#include "tests/dravo/kite/gui/TestApp.h"

namespace dravo {
namespace kite {
namespace {

// Covers the screen, carries a tooltip and notes every event with the step it came in.
class EventLog : public Control {
 public:
  EventLog(Control* parent, const int& steps, std::string& log) : Control(parent, ""), steps_(steps), log_(log) {
    set_size({800, 600});
    boost::shared_ptr<Control> tip(new Control());
    tip->set_size({40, 20});
    set_tooltip(tip);
  }
  EventResult wants(events::Event&) override { return true; }
  EventResult handle(events::Event& e) override {
    std::string what;
    if (auto* k = dynamic_cast<KeyPressEvent*>(&e)) what = "key " + std::to_string(k->key());
    if (auto* k = dynamic_cast<KeyReleaseEvent*>(&e)) what = "key up " + std::to_string(k->key());
    if (auto* c = dynamic_cast<CharEvent*>(&e)) what = std::string("char ") + c->character();
    if (auto* p = dynamic_cast<PositionEvent*>(&e))
      what = "at " + std::to_string(p->position().x) + "," + std::to_string(p->position().y);
    if (dynamic_cast<SelectPressEvent*>(&e)) what = "press";
    if (dynamic_cast<ContextPressEvent*>(&e)) what = "context press";
    if (!what.empty()) log_ += at_() + ": " + what + "\n";
    return false;
  }

 private:
  // The GUI layer's step and the framework's update it came at.
  std::string at_() const { return std::to_string(steps_) + "@" + std::to_string(Kite::gApp->mUpdateCount); }

  const int& steps_;
  std::string& log_;
};

class LogScreen : public BasicScreen {
 public:
  LogScreen(ScreenSystem& system, std::string& log) : BasicScreen(system, ""), log_(log), events_(&control(), steps, log) {
    control().set_size({800, 600});
  }
  void update() override {
    ++steps;
    const bool tooltip = control().widget().mWidgetManager && control().widget().mWidgetManager->mPopupWidget;
    if (tooltip != tooltip_)
      log_ += std::to_string(steps) + "@" + std::to_string(Kite::gApp->mUpdateCount) +
              (tooltip ? ": tooltip\n" : ": no tooltip\n");
    tooltip_ = tooltip;
    BasicScreen::update();
  }
  int steps = 0;

 private:
  std::string& log_;
  EventLog events_;
  bool tooltip_ = false;
};

class GuiDemoReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetSdlWindowsEnabled(true);
    ASSERT_TRUE(plat::InitSdl()) << "tests run under the offscreen video driver";
    plat::UseMemoryRegistry();
    PathManager::reset();
    Skin::set_screen_size(800, 600);
  }
  void TearDown() override {
    plat::ResetWindowSystem();
    PathManager::reset();
  }

  // One run of 150 updates; the recording gets its input by SDL events at fixed updates. Each
  // pass of the loop takes `pace` (pass) milliseconds more than the loop itself sleeps, as on a
  // machine busy with other work. A replay fast-forwards to the update `jump` first.
  std::string run(bool record, int (*pace)(int pass) = nullptr, int jump = 0) {
    plat::ScopedManualClock clock;
    std::string log;
    TestApp app;
    app.mOptions.recording = record;
    app.mOptions.playing = !record;
    app.mOptions.demo_file_name = folder.path() + "/gui.dmo";
    app.Initialize();
    app.mLoaderFinished.store(true);
    app.mJumpTarget = jump;
    w32::ShowWindow(app.mMainWindow, w32::SW_SHOW);
    LogScreen screen(*app.screen_system(), log);
    app.screen_system()->request_push_screen(screen);
    const uint32_t window = plat::SdlWindowIdOf(app.mMainWindow);
    for (int pass = 0; app.mUpdateCount < 150 && pass < 100000; ++pass) {
      const int update = app.mUpdateCount;
      app.StepUntilUpdated();
      if (pace) clock.clock().AdvanceMillis(static_cast<uint64_t>(pace(pass)));
      if (!record || app.mUpdateCount == update) continue;
      switch (app.mUpdateCount) {
        case 10:
        case 40:
          kite_test::PushMotion(window, 300, 200);
          break;
        case 20:
        case 21:
          kite_test::PushButton(window, app.mUpdateCount == 20, SDL_BUTTON_RIGHT, 300, 200);
          break;
        case 30:
        case 31:
          kite_test::PushKey(window, app.mUpdateCount == 30, SDLK_a, SDL_SCANCODE_A);
          break;
        case 32:
          kite_test::PushText(window, "a");
          break;
        default:
          break;
      }
    }
    app.screen_system()->request_pop_screen();
    app.StepUntilUpdated();
    return log;
  }

  kite_test::TempDir folder;
};

TEST_F(GuiDemoReplayTest, TheScreensGetThePlayedInputAndTheHoverAtTheSameSteps) {
  const std::string recorded = run(true);
  for (const char* seen : {": at 300,200\n", ": context press\n", ": key 65\n", ": key up 65\n", ": char a\n", ": tooltip\n"})
    EXPECT_NE(recorded.find(seen), std::string::npos) << seen << " in\n" << recorded;
  EXPECT_EQ(run(false), recorded);
}

// Recorded on a busy machine, replayed on an idle one, on others busy in other ways and
// fast-forwarded: every replay steps the screens, gives them their input and shows the tooltip
// at the updates the recording did.
TEST_F(GuiDemoReplayTest, TheStepsFollowTheUpdatesWhateverThePace) {
  struct Pace {
    const char* name;
    int (*extra)(int pass);
  };
  const Pace paces[] = {
      {"idle", nullptr},
      {"slow", [](int) { return 25; }},
      {"uneven", [](int pass) { return pass * 7919 % 41; }},
  };
  const std::string recorded = run(true, [](int pass) { return pass % 3 == 0 ? 17 : 4; });
  EXPECT_NE(recorded.find(": tooltip\n"), std::string::npos) << recorded;
  for (const Pace& pace : paces) EXPECT_EQ(run(false, pace.extra), recorded) << "replayed on a machine " << pace.name;
  EXPECT_EQ(run(false, nullptr, 120), recorded) << "fast-forwarded to update 120";
}

}  // namespace
}  // namespace kite
}  // namespace dravo
