/*
 * Runs the application loop on a fake screen with a clock moved by hand, and checks its timing,
 * input, saving, closing and start-up. start() brings up an application with one screen and one
 * control that logs key events; send() delivers window messages, and step() moves the clock and
 * runs one pass, in which waiting input reaches the screens. Module functions and controls report
 * through variables at namespace scope. Teardown order matters too: the screen goes before the
 * application, and the application before the video and window system it uses.
 */
#include "dravo/kite/gui/App.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/GuiConfigValues.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/KiteVisualHoldersManager.h"
#include "dravo/kite/PathManager.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/FrameStatistics.h"
#include "dravo/kite/gui/PropertyWindow.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/DDImage.h"
#include "platform/base/Clock.h"
#include "platform/base/ClosingSaves.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "tests/dravo/kite/gui/TestApp.h"

namespace dravo {
namespace kite {
namespace {

// Shared by every KeyControl; the fixture's constructor empties it so that a test starts with no
// entries.
std::string journal;

// Records the key events it handles and counts its updates.
class KeyScreen : public BasicScreen {
 public:
  KeyScreen(ScreenSystem& system) : BasicScreen(system, "") {}
  void update() override {
    ++updates;
    BasicScreen::update();
  }
  int updates = 0;
};

// Takes every event but logs only three kinds: key presses as down and the key code, releases as
// up and the code, and select presses. 'A' down and up gives down65 up65; a mouse move leaves
// nothing.
class KeyControl : public Control {
 public:
  using Control::Control;
  EventResult wants(events::Event&) override { return true; }
  EventResult handle(events::Event& e) override {
    if (auto* k = dynamic_cast<KeyPressEvent*>(&e)) journal += "down" + std::to_string(k->key()) + " ";
    if (auto* k = dynamic_cast<KeyReleaseEvent*>(&e)) journal += "up" + std::to_string(k->key()) + " ";
    if (dynamic_cast<SelectPressEvent*>(&e)) journal += "press ";
    return false;
  }
};

// 1 while the test's own editor module is shown. It lives here because the module's functions are
// lambdas turned into plain function pointers, which can't capture a test's locals.
int window_wnd_shown = 0;

class GuiAppTest : public ::testing::Test {
 protected:
  GuiAppTest() {
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());  // the display shows on a fake screen
    PathManager::reset();
    Skin::set_screen_size(800, 600);
    journal.clear();
  }
  // The screen refers to the application's screen system and so goes first; the video is taken
  // away only once the application is gone. A test may have reset both already, which makes these
  // resets do nothing.
  ~GuiAppTest() override {
    screen_.reset();
    app_.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    PathManager::reset();
  }
  void start(const std::string& app_config = "") {
    app_.reset(new TestApp());
    // The file has to be in place before Initialize(), but its folder carries the product name, so
    // the application object must exist first.
    if (!app_config.empty()) {
      kite_test::WriteFile(plat::ConfigHome() + app_->mProductName + "/config/config.cfg.xml", app_config);
    }
    app_->Initialize();
    ASSERT_NE(app_->mMainWindow, nullptr);
    screen_.reset(new KeyScreen(*app_->screens));
    control_.reset(new KeyControl(&screen_->control(), ""));
    app_->screens->request_push_screen(*screen_);
    // One step lets the requested push take place; its updates are then wiped so that tests count
    // from 0.
    step(app_->update_step_ms());
    screen_->updates = 0;
  }
  // No real time passes: the clock jumps and a single pass follows, which may run no step, one or
  // several.
  void step(uint64_t ms) {
    clock_.clock().AdvanceMillis(ms);
    app_->fixed_update();
  }
  void send(w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam = 0) {
    w32::SendMessageA(app_->mMainWindow, message, wparam, lparam);
  }

  kite_test::InTempFolder folder_;
  plat::ScopedManualClock clock_;
  std::unique_ptr<TestApp> app_;
  std::unique_ptr<KeyScreen> screen_;
  std::unique_ptr<KeyControl> control_;
};

TEST_F(GuiAppTest, StepsOfDtAtMostFiveAPass) {
  start();
  EXPECT_EQ(app_->update_step_ms(), 33u);
  // The remainder is carried over: 32 ms is short of a step, and 1 ms more completes the 33.
  step(32);
  EXPECT_EQ(screen_->updates, 0);
  step(1);
  EXPECT_EQ(screen_->updates, 1);
  step(1000);  // a stall: five steps, and nothing owed afterwards
  // 1000 / 33 would be 30 steps; five run, making 1 + 5 = 6, and the pass of 0 ms below shows that
  // the other 25 are gone.
  EXPECT_EQ(screen_->updates, 6);
  EXPECT_EQ(app_->frame_statistics().max_frame_ticks(), Timer::frequency()) << "the stalled pass took a second";
  EXPECT_EQ(app_->frame_statistics().min_frame_ticks(), Timer::frequency() / 1000);
  step(0);
  EXPECT_EQ(screen_->updates, 6);
  step(33);
  EXPECT_EQ(screen_->updates, 7);
}

TEST_F(GuiAppTest, InputBetweenStepsArrivesInOrderAtTheNextStep) {
  start();
  send(w32::WM_KEYDOWN, 'A');
  send(w32::WM_KEYUP, 'A');
  send(w32::WM_MOUSEMOVE, 0, 5);
  EXPECT_EQ(journal, "");
  step(33);
  EXPECT_EQ(journal, "down65 up65 ");
}

TEST_F(GuiAppTest, TheOverlayKeepsInputFromTheScreens) {
  register_gui_config_values();
  start("<root><app use_visual_property_holders=\"true\"/></root>");
  ASSERT_EQ(KiteVisualHoldersManager::current(), &app_->holders_overlay());
  send(w32::WM_KEYDOWN, w32::VK_CONTROL);
  send(w32::WM_KEYDOWN, 'H');
  send(w32::WM_KEYUP, w32::VK_CONTROL);
  EXPECT_TRUE(app_->holders_overlay().is_shown());
  send(w32::WM_LBUTTONDOWN, 0);
  send(w32::WM_MOUSEHOVER, 0);
  send(w32::WM_KEYDOWN, 'B');
  step(33);
  // 17 is the Ctrl press. The H that opened the overlay, the Ctrl release, the click and the B are
  // all held back.
  EXPECT_EQ(journal, "down17 ");  // only what came before the overlay

  // F9 still reaches the property editor, here a module of the test's own.
  plat::RegisterBuiltinModule(
      "property_wnd", {{"show_property_wnd", reinterpret_cast<void*>(+[] { ++window_wnd_shown; })},
                       {"hide_property_wnd", reinterpret_cast<void*>(+[] { --window_wnd_shown; })},
                       {"inited_property_wnd", reinterpret_cast<void*>(+[] { return true; })},
                       {"set_property_manager", reinterpret_cast<void*>(+[](properties::PropertyManager*) {})}});
  send(w32::WM_KEYDOWN, w32::VK_F9);
  EXPECT_EQ(window_wnd_shown, 1);
  EXPECT_TRUE(app_->property_window().is_shown());
  send(w32::WM_KEYDOWN, w32::VK_F9);
  EXPECT_EQ(window_wnd_shown, 0);
  journal.clear();

  send(w32::WM_KEYDOWN, w32::VK_CONTROL);
  send(w32::WM_KEYDOWN, 'H');
  send(w32::WM_KEYUP, w32::VK_CONTROL);
  EXPECT_FALSE(app_->holders_overlay().is_shown());
  send(w32::WM_KEYDOWN, 'C');
  step(33);
  // Ctrl's own press came while the overlay was still up, so down17 is missing; H is 72 and C is
  // 67.
  EXPECT_EQ(journal, "down72 up17 down67 ");  // the H that hid the overlay is let through
  // The application goes while the module is still registered; the fixture's later resets then
  // find nothing to do.
  screen_.reset();
  app_.reset();
  plat::UnregisterBuiltinModule("property_wnd");
}

// The editor module changes values through the store it is handed, as any outside caller would.
properties::PropertyManager* editor_store = nullptr;

TEST_F(GuiAppTest, WhatThePropertyEditorChangesIsSavedWhenItCloses) {
  start();
  ASSERT_TRUE(kite_test::WriteFile("properties.xml", "<root><menu><play position=\"300; 210\" "
                                                     "dimensions=\"200; 48\"/></menu></root>"));
  app_->open_property_file("properties.xml");
  plat::RegisterBuiltinModule(
      "property_wnd",
      {{"show_property_wnd", reinterpret_cast<void*>(+[] {})},
       {"hide_property_wnd", reinterpret_cast<void*>(+[] {})},
       {"inited_property_wnd", reinterpret_cast<void*>(+[] { return true; })},
       {"set_property_manager", reinterpret_cast<void*>(+[](properties::PropertyManager* m) { editor_store = m; })}});
  send(w32::WM_KEYDOWN, w32::VK_F9);
  ASSERT_NE(editor_store, nullptr);
  // set_value() counts as an edit to be saved; set_derived_value() below doesn't.
  editor_store->find_set("root/menu/play")->find("position")->set_value("320; 200");
  // Laid out by the program meanwhile: not the player's edit.
  app_->property_manager().find_set("root/menu/play")->find("dimensions")->set_derived_value("180; 40");
  send(w32::WM_KEYDOWN, w32::VK_F9);  // closing the editor saves
  // The save goes to the product path and holds only what was edited, so even the dimensions of
  // the opened file are absent.
  const std::string saved = kite_test::ReadFileBytes(PathManager::product_path("properties.xml"));
  EXPECT_NE(saved.find("position=\"320; 200\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("dimensions"), std::string::npos) << saved;
  screen_.reset();
  app_.reset();
  editor_store = nullptr;
  plat::UnregisterBuiltinModule("property_wnd");
}

TEST_F(GuiAppTest, TheScreensAskTheApplicationWhetherThreeDIsSupported) {
  start();
  EXPECT_FALSE(app_->screens->is_3d_supported()) << "no test ran";
  // With this flag set, the mode switch runs the test whose result the screens ask for.
  app_->mTest3D = true;
  app_->SwitchDisplayMode(true, true);
  EXPECT_TRUE(app_->screens->is_3d_supported()) << "the software device passes the test";
}

TEST_F(GuiAppTest, SkinImageFilesAreDisplayImagesOfTheApplication) {
  start();
  const std::vector<uint32_t> pixels(6, 0xFF336699u);
  ASSERT_TRUE(kite_test::WriteArgbPng("picture.png", pixels.data(), 3, 2));
  Skin* skin = Skin::create(&app_->resource_manager());
  const Skin::ImagePtr image = skin->image_from_file("picture.png");
  auto* display = dynamic_cast<Kite::DDImage*>(image.get());
  ASSERT_NE(display, nullptr) << "through the application's image loader";
  EXPECT_EQ(display->mFilePath, "picture.png");
  EXPECT_EQ(display->GetWidth(), 3);
  EXPECT_EQ(display->GetPixels()[5], 0xFF336699u);
  // The skin was made with the application's resource manager, so it is destroyed while the
  // application still exists.
  Skin::destroy();
}

TEST_F(GuiAppTest, CloseIsIgnoredWhileTheAppSaysSo) {
  start();
  app_->closable = false;
  EXPECT_EQ(w32::SendMessageA(app_->mMainWindow, w32::WM_CLOSE, 0, 0), 0);
  // A close could also take effect by way of the queue, so that is emptied before the check.
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->IsShutDown());
  app_->closable = true;
  app_->finished = true;
  step(33);
  EXPECT_TRUE(app_->IsShutDown());
}

TEST_F(GuiAppTest, TheConfigurationFilesExistAfterTheStart) {
  start();
  EXPECT_EQ(access(app_->user_application_config_path().c_str(), F_OK), 0) << app_->user_application_config_path();
  EXPECT_EQ(access(app_->user_config_path().c_str(), F_OK), 0) << app_->user_config_path();
  EXPECT_NE(app_->user_config_path().find(app_->mProductName + "/config/config_user.cfg.xml"), std::string::npos);
  EXPECT_EQ(application_config().find("app/@dt")->text(), "0.032");
}

// Taken out of the widget manager as the application goes, it runs the given work once: a
// display lost at that moment, say.
class RemovalHook : public Kite::Widget {
 public:
  void RemovedFromManager(Kite::WidgetManager* manager) override {
    Kite::Widget::RemovedFromManager(manager);
    std::function<void()> work;
    // The work is moved out before it runs, so a further removal, even from inside the work, finds
    // none.
    work.swap(at_removal);
    if (work) work();
  }
  std::function<void()> at_removal;
};

// A display lost while the application is being taken apart ends the program there: the
// application's closing save is let go of first thing, so that what is half gone is not saved
// from; its destructor makes the save itself.
TEST_F(GuiAppTest, ADisplayLostWhileTheApplicationGoesLeavesItsSaveToTheDestructor) {
  start();
  const std::string options = app_->user_config_path();
  RemovalHook hook;
  // Starts as true so that the test fails if the hook never runs.
  bool saved_by_the_loss = true;
  hook.at_removal = [&] {
    // With the old file gone, its presence later tells which save wrote it.
    std::remove(options.c_str());
    plat::RunClosingSaves();
    saved_by_the_loss = access(options.c_str(), F_OK) == 0;
  };
  app_->mWidgetManager->AddWidget(&hook);
  screen_.reset();
  app_.reset();
  EXPECT_FALSE(saved_by_the_loss) << "the closing save ran while the application went";
  EXPECT_EQ(access(options.c_str(), F_OK), 0) << "the destructor saves the options";
}

// Thrown by the exit handler to get out of Initialize() without ending the test process.
struct SecondCopyExit {
  int code;
};

// The stderr text of a body, through a file in place of descriptor 2.
std::string stderr_of(const std::function<void()>& body) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/stderr.txt";
  // Flushing on both sides of the switch keeps earlier text out of the file and gets the body's
  // text into it. The body must not throw, or descriptor 2 would stay redirected.
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, 2);
  close(file);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  return kite_test::ReadFileBytes(path);
}

// A second copy ends before it reads or writes any file of the user's, says why in the name
// the player knows (its title), and the first copy's window comes forward.
TEST_F(GuiAppTest, ASecondCopyLeavesTheFilesAndBringsTheFirstForward) {
  start();
  w32::ShowWindow(app_->mMainWindow, w32::SW_MINIMIZE);
  ASSERT_TRUE(w32::IsIconic(app_->mMainWindow));
  const std::string user = app_->user_config_path();
  const std::string application = app_->user_application_config_path();
  ASSERT_TRUE(kite_test::WriteFile(user, "the first copy's"));
  ASSERT_TRUE(kite_test::WriteFile(application, "the first copy's too"));

  TestApp second;
  // The shared product name makes this a second copy; the different title lets the message show
  // which name it uses.
  second.mProductName = app_->mProductName;
  second.mTitle = "Pebbles";
  plat::SetExitHandler([](int code) { throw SecondCopyExit{code}; });
  // -1 can't be mistaken for the expected exit code 0 if the handler is never called.
  int code = -1;
  const std::string said = stderr_of([&] {
    try {
      second.Initialize();
    } catch (const SecondCopyExit& e) {
      code = e.code;
    }
  });
  plat::SetExitHandler(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_NE(said.find("Pebbles is already running"), std::string::npos) << said;
  EXPECT_EQ(said.find(app_->mProductName), std::string::npos) << "the window's name, not the folder's: " << said;
  EXPECT_EQ(kite_test::ReadFileBytes(user), "the first copy's");
  EXPECT_EQ(kite_test::ReadFileBytes(application), "the first copy's too");

  // Whatever was posted to the first copy's window takes effect only once it is dispatched, so the
  // queue is run before the checks.
  w32::MSG msg;
  while (w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) w32::DispatchMessageA(&msg);
  EXPECT_FALSE(w32::IsIconic(app_->mMainWindow));
  EXPECT_EQ(w32::GetActiveWindow(), app_->mMainWindow);
}

TEST_F(GuiAppTest, AStepLengthThatIsNoStepFallsBack) {
  register_gui_config_values();
  start("<root><app dt=\"-1\"/></root>");
  EXPECT_EQ(app_->update_step_ms(), 33u);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
