// The GUI application end to end, in a child process on SDL's offscreen screen: the real run
// loop, input posted to the window as a player's would arrive, screens pushed and popped by
// it, and the loop ending when the last screen is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "framework/app/WidgetManager.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace dravo {
namespace kite {
namespace {

std::string journal;

w32::LPARAM point(int x, int y) { return static_cast<w32::LPARAM>((y << 16) | x); }

// The button of the modal screen: a press on it closes its screen.
class CloseButton : public Control {
 public:
  CloseButton(Control* parent, BasicScreen& screen) : Control(parent, ""), screen_(screen) {}
  EventResult wants(events::Event& e) override { return dynamic_cast<SelectPressEvent*>(&e) != nullptr; }
  EventResult handle(events::Event& e) override {
    journal += "click ";
    screen_.screen_system().request_pop_screen();
    return true;
  }

 private:
  BasicScreen& screen_;
};

class ModalScreen : public BasicScreen {
 public:
  explicit ModalScreen(ScreenSystem& system) : BasicScreen(system, "") {
    control().set_size({400, 300});
    control().set_centered(true);
    button_.reset(new CloseButton(&control(), *this));
    button_->set_position({150, 100});
    button_->set_size({100, 100});
  }
  ~ModalScreen() override { button_.reset(); }
  void draw(Kite::Graphics*) override { ++drawn; }
  int drawn = 0;

 private:
  std::unique_ptr<CloseButton> button_;
};

class FirstScreen : public BasicScreen {
 public:
  FirstScreen(ScreenSystem& system, ModalScreen& modal) : BasicScreen(system, ""), modal_(modal) {}
  void on_enter_key() override {
    journal += "enter ";
    screen_system().request_push_modal_screen(modal_);
  }
  void on_escape_key() override {
    journal += "escape ";
    screen_system().request_pop_screen();
  }

 private:
  ModalScreen& modal_;
};

class RunLoopApp;

// Plays the player: each fixed step looks at what the screens show and posts the next input.
class ScriptedScreens : public ScreenSystem {
 public:
  ScriptedScreens(RunLoopApp& app, Kite::WidgetManager* widgets, Kite::ResourceManager* resources)
      : ScreenSystem(widgets, resources), app_(app) {}
  void on_update() override;

  std::unique_ptr<ModalScreen> modal;
  std::unique_ptr<FirstScreen> first;
  int steps = 0;
  int stage = 0;

 private:
  RunLoopApp& app_;
};

class RunLoopApp : public App {
 public:
  RunLoopApp() {
    mProductName = "GuiRunLoop";
    mSingleInstance = false;  // tests of this program run side by side in one home
    mWidth = 800;
    mHeight = 600;
    mCommandLineRead = true;
    mStartFolder = plat::CurrentFolder();
  }
  ~RunLoopApp() override {
    if (screens_) {
      screens_->first.reset();
      screens_->modal.reset();
    }
  }
  bool is_finished() override {
    return screens_ && screens_->steps > 0 && screens_->stack_empty() && screens_->commands_empty();
  }
  ScreenSystem* screen_system() override {
    if (!screens_) {
      screens_.reset(new ScriptedScreens(*this, mWidgetManager.get(), &resource_manager()));
      screens_->modal.reset(new ModalScreen(*screens_));
      screens_->first.reset(new FirstScreen(*screens_, *screens_->modal));
      screens_->request_push_screen(*screens_->first);
    }
    return screens_.get();
  }
  void post(w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam = 0) {
    w32::PostMessageA(mMainWindow, message, wparam, lparam);
  }

  std::unique_ptr<ScriptedScreens> screens_;
};

void ScriptedScreens::on_update() {
  ++steps;
  if (steps > 1000) {  // the script is stuck: end the run, the checks tell why
    journal += "stuck ";
    request_pop_all_screens();
    return;
  }
  switch (stage) {
    case 0:
      if (steps < 3) return;
      app_.post(w32::WM_KEYDOWN, w32::VK_RETURN);
      app_.post(w32::WM_KEYUP, w32::VK_RETURN);
      stage = 1;
      return;
    case 1:
      // The frame after the push shows the modal screen over its dimmer.
      if (top_screen() != modal.get() || modal->drawn == 0) return;
      if (modal->dimmer().is_visible()) journal += "dimmed ";
      app_.post(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, point(400, 300));
      app_.post(w32::WM_LBUTTONUP, 0, point(400, 300));
      stage = 2;
      return;
    case 2:
      if (top_screen() != first.get()) return;
      app_.post(w32::WM_KEYDOWN, w32::VK_ESCAPE);
      app_.post(w32::WM_KEYUP, w32::VK_ESCAPE);
      stage = 3;
      return;
    default:
      return;
  }
}

int run_loop_to_the_end(const std::string&) {
  alarm(60);  // a loop that never ends fails the test instead of hanging it
  plat::SetSdlWindowsEnabled(true);
  Skin::set_screen_size(800, 600);
  int failures = 0;
  {
    RunLoopApp app;
    app.Initialize();
    failures += child::check(app.mMainWindow != nullptr, "the main window opened");
    app.Run();
    failures += child::check(app.screens_->stage == 3, "the script ran to its end, at stage " +
                                                           std::to_string(app.screens_->stage) + " after " +
                                                           std::to_string(app.screens_->steps) + " steps");
    failures += child::check(journal == "enter dimmed click escape ", "journal: " + journal);
    failures += child::check(app.IsShutDown(), "the loop ended by the finished flag");
  }
  return failures;
}

const int served = child::serve({{"run_loop_to_the_end", &run_loop_to_the_end}});

TEST(GuiAppRunLoop, EnterPushesTheModalScreenAClickPopsItEscapeEndsTheRun) {
  const kite_test::TempDir home;
  const child::Result result = child::run_headless("run_loop_to_the_end", home.path());
  EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
}  // namespace kite
}  // namespace dravo
