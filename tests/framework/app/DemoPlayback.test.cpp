// A run recorded from scripted SDL input and played back with another clock, clipboard and
// registry: the widgets see the same messages at the same updates, draw the same frames and
// leave the C runtime's random numbers in the same state.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/ClosingSaves.h"
#include "platform/base/Rand.h"
#include "platform/base/Registry.h"
#include "platform/sdl/Cursor.h"
#include "support/TempDir.h"

namespace {

// Logs every message with the update count it arrived at, and draws a frame of random
// rectangles in every update, keeping its digest.
class RandWidget : public Kite::Widget {
 public:
  explicit RandWidget(Kite::KiteAppBase* app) : app_(app) {
    image_.Create(64, 48);
    mWantsFocus = true;
  }
  void Update() override {
    Kite::Graphics g(&image_);
    for (int i = 0; i < 3; ++i) {
      g.SetColor(Kite::Color(crt::rand() & 255, crt::rand() & 255, crt::rand() & 255));
      g.FillRect(crt::rand() % 64, crt::rand() % 48, 1 + crt::rand() % 20, 1 + crt::rand() % 20);
    }
    uint32_t hash = 2166136261u;
    for (int i = 0; i < 64 * 48; ++i) hash = (hash ^ image_.GetPixels()[i]) * 16777619u;
    digests += std::to_string(app_->mUpdateCount) + ":" + std::to_string(hash) + " ";
    SetDirty();
  }
  void Draw(Kite::Graphics* g) override { g->DrawImage(&image_, 0, 0); }
  void MouseMove(int x, int y) override { Log("move " + Pos(x, y)); }
  void MouseDrag(int x, int y) override { Log("drag " + Pos(x, y)); }
  void MouseDown(int x, int y, int button, int clicks) override {
    Log("down " + Pos(x, y) + Num(button) + Num(clicks));
  }
  void MouseUp(int x, int y, int button, int clicks) override { Log("up " + Pos(x, y) + Num(button) + Num(clicks)); }
  void MouseWheel(int delta) override { Log("wheel" + Num(delta)); }
  void MouseEnter() override { Log("enter"); }
  void MouseLeave() override { Log("leave"); }
  void KeyUp(int key) override { Log("keyup" + Num(key)); }
  void KeyDown(int key) override {
    Log("key" + Num(key));
    if (key == 'R') {
      char value[16] = {};
      w32::DWORD type = 0, size = sizeof value;
      const bool ok = app_->mRegistry.ReadRegistryValue("Level", &type, value, &size);
      Log(std::string("registry ") + (ok ? std::string(value, size) : "missing"));
    }
  }
  void KeyChar(char c) override {
    Log("char" + Num(static_cast<unsigned char>(c)));
    if (c == 22) Log("paste " + app_->ReadClipboard());
  }

  std::string log;
  std::string digests;

 private:
  static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  static std::string Num(int n) { return " " + std::to_string(n); }
  void Log(const std::string& line) { log += std::to_string(app_->mUpdateCount) + ": " + line + "\n"; }

  Kite::KiteAppBase* app_;
  Kite::MemoryImage image_;
};

class DemoPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetSdlWindowsEnabled(true);
    ASSERT_TRUE(plat::InitSdl()) << "tests run under the offscreen video driver";
    plat::UseMemoryRegistry();
    demo_file_ = dir_.path() + "/run.dmo";
  }
  void TearDown() override { plat::ResetWindowSystem(); }

  void Start(bool record) {
    app_ = std::make_unique<kite_test::LoggingApp>();
    app_->mProductVersion = "1.2.3";
    app_->mRegistry.SetRegistryKey("Maker\\DemoTest");
    app_->mOptions.recording = record;
    app_->mOptions.playing = !record;
    app_->mOptions.demo_file_name = demo_file_;
    app_->mTest3D = test3d_;
    app_->mMinVidMemory = minVideoMemory_;
    app_->Initialize();
    app_->mLoaderFinished.store(true);
    w32::ShowWindow(app_->mMainWindow, w32::SW_SHOW);
    widget_ = std::make_unique<RandWidget>(app_.get());
    widget_->Resize(0, 0, 800, 600);
    app_->mWidgetManager->AddWidget(widget_.get());
    app_->mWidgetManager->SetFocus(widget_.get());
  }
  void Finish() {
    app_->mWidgetManager->RemoveWidget(widget_.get());
    app_.reset();
  }
  // Steps until the update count has moved on by n.
  void RunUpdates(int n) {
    const int target = app_->mUpdateCount + n;
    for (int guard = 0; app_->mUpdateCount < target && guard < 100000 && !app_->IsShutDown(); ++guard)
      app_->StepOnce(nullptr);
  }

  SDL_Event Event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    return e;
  }
  void Motion(int x, int y, Uint32 buttons = 0) {
    SDL_Event e = Event(SDL_MOUSEMOTION);
    e.motion.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    SDL_PushEvent(&e);
  }
  void Button(int x, int y, Uint8 button, bool down, int clicks = 1) {
    SDL_Event e = Event(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    e.button.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode sym, SDL_Scancode code, Uint16 mod, bool down) {
    SDL_Event e = Event(down ? SDL_KEYDOWN : SDL_KEYUP);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void Text(const char* utf8) {
    SDL_Event e = Event(SDL_TEXTINPUT);
    e.text.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  void Wheel(int notches) {
    SDL_Event e = Event(SDL_MOUSEWHEEL);
    e.wheel.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    e.wheel.y = notches;
    SDL_PushEvent(&e);
  }
  void SetLevel(const char* text) {
    Kite::RegistryAccess direct;
    direct.SetRegistryKey("Maker\\DemoTest");
    ASSERT_TRUE(direct.WriteRegistryString("Level", text));
  }

  kite_test::TempDir dir_;
  std::string demo_file_;
  bool test3d_ = false;
  uint32_t minVideoMemory_ = 6;
  std::unique_ptr<kite_test::LoggingApp> app_;
  std::unique_ptr<RandWidget> widget_;
};

TEST_F(DemoPlaybackTest, ARecordedRunPlaysBackIdentically) {
  std::string log, digests;
  uint32_t rand_state = 0;
  int last_update = 0;
  {
    plat::ScopedManualClock clock(5000000);
    SetLevel("3");
    SDL_SetClipboardText("clip A");
    Start(true);
    RunUpdates(7);
    Motion(100, 100);
    RunUpdates(3);
    Motion(120, 90);   // a small move
    Motion(500, 400);  // a far one
    RunUpdates(20);
    Button(500, 400, SDL_BUTTON_LEFT, true);
    Motion(300, 300, SDL_BUTTON_LMASK);
    Motion(-5, 20, SDL_BUTTON_LMASK);  // dragged off the window, the mouse captured
    RunUpdates(2);
    Button(-5, 20, SDL_BUTTON_LEFT, false);
    Motion(40, 50);
    Button(40, 50, SDL_BUTTON_RIGHT, true, 2);
    Button(40, 50, SDL_BUTTON_RIGHT, false, 2);
    RunUpdates(40);
    Key(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true);
    Text("a");
    Key(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false);
    Wheel(-2);
    RunUpdates(1);
    Key(SDLK_r, SDL_SCANCODE_R, KMOD_NONE, true);  // reads the registry
    Key(SDLK_r, SDL_SCANCODE_R, KMOD_NONE, false);
    RunUpdates(5);
    Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, true);
    Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL, true);  // pastes
    Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL, false);
    Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, false);
    RunUpdates(30);
    log = widget_->log;
    digests = widget_->digests;
    rand_state = crt::rand_state();
    last_update = app_->mUpdateCount;
    Finish();  // writes the demo file
  }
  for (const char* seen : {"registry 3", "paste clip A", "-5,20", "wheel -2", "down 40,50 1 2"})
    EXPECT_NE(log.find(seen), std::string::npos) << seen << " in\n" << log;

  plat::ScopedManualClock other_clock(91000000);
  SetLevel("9");
  SDL_SetClipboardText("clip B");
  crt::srand(12345);
  Start(false);
  RunUpdates(last_update);
  EXPECT_EQ(app_->mUpdateCount, last_update);
  EXPECT_EQ(widget_->log, log);
  EXPECT_EQ(widget_->digests, digests);
  EXPECT_EQ(crt::rand_state(), rand_state);
  Finish();
}

// Notes its draws and the moves it sees, each with the update count.
class DrawMoveLog : public Kite::Widget {
 public:
  explicit DrawMoveLog(const Kite::KiteAppBase& app) : app_(app) {}
  void Update() override { SetDirty(); }
  void Draw(Kite::Graphics*) override { log += "draw " + std::to_string(app_.mUpdateCount) + "\n"; }
  void MouseMove(int x, int y) override { log += "move " + std::to_string(app_.mUpdateCount) + "\n"; }
  std::string log;

 private:
  const Kite::KiteAppBase& app_;
};

// Input that comes after an update's frame was drawn is taken with the next update, before its
// draw, where the replay plays it: the replay draws what the recorded run drew.
TEST_F(DemoPlaybackTest, InputAfterAnUpdatesDrawWaitsForTheNextUpdate) {
  const auto run = [&](bool record) {
    plat::ScopedManualClock clock(5000000);
    Start(record);
    app_->mWidgetManager->RemoveWidget(widget_.get());
    DrawMoveLog drawn(*app_);
    drawn.Resize(0, 0, 800, 600);
    app_->mWidgetManager->AddWidget(&drawn);
    RunUpdates(5);
    if (record) {
      // On to the draw of the fifth update, then the mouse moves.
      for (int guard = 0; drawn.log.rfind("draw 5\n") == std::string::npos && guard < 1000; ++guard)
        app_->StepOnce(nullptr);
      Motion(200, 150);
    }
    RunUpdates(3);
    app_->mWidgetManager->RemoveWidget(&drawn);
    Finish();
    return drawn.log;
  };
  const std::string recorded = run(true);
  EXPECT_NE(recorded.find("move 6\ndraw 6\n"), std::string::npos) << recorded;
  EXPECT_EQ(run(false), recorded);
}

// A widget that runs the given work as it is deleted.
class DeletionHook : public Kite::Widget {
 public:
  ~DeletionHook() override {
    if (at_deletion) at_deletion();
  }
  std::function<void()> at_deletion;
};

// A display lost while the application is taken apart (here as its destructor deletes a widget,
// after Shutdown saved the settings) ends the program there: the recording is still written,
// but the settings are not saved again from an application half gone.
TEST_F(DemoPlaybackTest, ADisplayLostWhileTheApplicationGoesWritesTheRecordingAlone) {
  plat::ScopedManualClock clock(5000000);
  Start(true);
  app_->mSettingsLoaded = true;
  RunUpdates(5);
  app_->mWidgetManager->RemoveWidget(widget_.get());
  Kite::RegistryAccess direct;
  direct.SetRegistryKey("Maker\\DemoTest");
  int volume = -1;
  bool recording_written = false;
  auto* hook = new DeletionHook;
  hook->at_deletion = [&] {
    ASSERT_TRUE(direct.WriteRegistryInt("MusicVolume", 7));
    plat::RunClosingSaves();
    EXPECT_TRUE(direct.ReadRegistryInt("MusicVolume", &volume));
    recording_written = access(demo_file_.c_str(), F_OK) == 0;
  };
  app_->DeferDeleteWidget(hook);
  app_.reset();
  EXPECT_EQ(volume, 7) << "the settings were saved again";
  EXPECT_TRUE(recording_written);
}

// A window made anew for full screen comes active without an activation message (here before
// the first window was ever shown, as the game's start-up switches to full screen); the
// replay, which stays in a window, is active exactly when the recording was.
TEST_F(DemoPlaybackTest, AReplayIsActiveWhenItsRecordingWas) {
  const auto run = [&](bool record) {
    plat::ScopedManualClock clock(5000000);
    app_ = std::make_unique<kite_test::LoggingApp>();
    app_->mOptions.recording = record;
    app_->mOptions.playing = !record;
    app_->mOptions.demo_file_name = demo_file_;
    app_->Initialize();
    app_->mLoaderFinished.store(true);
    const bool active_at_first = app_->mActive;
    app_->SwitchScreenMode(false, false, true);
    std::string states;
    for (int i = 0; i < 4; ++i) {
      RunUpdates(1);
      states += std::to_string(app_->mActive) + std::to_string(app_->mHasFocus) + " ";
    }
    if (record) {
      EXPECT_FALSE(active_at_first) << "the first window is not shown yet";
    }
    app_.reset();
    return states;
  };
  const std::string recorded = run(true);
  EXPECT_EQ(recorded, "11 11 11 11 ");
  EXPECT_EQ(run(false), recorded);
}

// During playback the cursor image of the current id is drawn where the recording puts it,
// custom cursors on or not; the system cursor only tells whether the real mouse lies over the
// window (the no-entry sign) or not (the arrow).
TEST_F(DemoPlaybackTest, PlaybackDrawsTheCursorImageAndTheSystemCursorShowsTheRealMouse) {
  Start(true);
  app_->mDemo.Stop();
  app_->mDemo.StartPlaying(Kite::DemoFile{});
  Kite::MemoryImage pointer(nullptr);
  pointer.Create(4, 4);
  app_->SetCursorImage(0, &pointer);
  app_->mMouseInWindow = true;  // as the recording says
  auto pump = [] {
    w32::MSG msg;
    while (w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) w32::DispatchMessageA(&msg);
  };
  auto system = [](uintptr_t id) { return w32::LoadCursorA(nullptr, w32::MAKEINTRESOURCEA(id)); };

  Motion(10, 10);
  pump();
  app_->ApplyCursor();
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), &pointer);
  EXPECT_EQ(w32::GetCursor(), system(w32::IDC_NO)) << "the real mouse is over the window";
  EXPECT_FALSE(app_->mSystemCursorInUse);

  SDL_Event leave = Event(SDL_WINDOWEVENT);
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  SDL_PushEvent(&leave);
  pump();
  app_->ApplyCursor();
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), &pointer) << "the recorded cursor is still drawn";
  EXPECT_EQ(w32::GetCursor(), system(w32::IDC_ARROW)) << "the real mouse has left";

  app_->SelectCursor(3);
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), nullptr) << "an id without an image: its system shape";
  EXPECT_EQ(w32::GetCursor(), system(w32::IDC_IBEAM));
  app_->SetCursorImage(0, nullptr);
  app_->mDemo.Stop();
  Finish();
}

// The 3-D test runs only while recording; a played demo takes its outcome from the recording,
// whatever this machine would answer.
TEST_F(DemoPlaybackTest, TheThreeDTestsOutcomeComesFromTheRecording) {
  test3d_ = true;
  minVideoMemory_ = 1u << 20;  // more than any display reports: the test fails
  Start(true);
  const Kite::D3DTester* recorded = app_->GetDDInterface()->GetTester();
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->mFailureReason, "Not enough video memory.");
  EXPECT_TRUE(recorded->mResultsNew);
  RunUpdates(3);
  const int last_update = app_->mUpdateCount;
  Finish();

  minVideoMemory_ = 6;  // enough here: a test run now would pass
  Start(false);
  const Kite::D3DTester* played = app_->GetDDInterface()->GetTester();
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->mFailureReason, "Not enough video memory.");
  EXPECT_EQ(played->mWarning, "");
  EXPECT_TRUE(played->mResultsNew);
  EXPECT_FALSE(app_->Is3DAccelerated());
  RunUpdates(last_update);
  EXPECT_FALSE(app_->IsShutDown());
  Finish();
}

}  // namespace
