// A small program over the application shell: an 800 by 600 window with a moving bar, the
// real main loop, and exit code 0 when the window is closed. "--close-after N" closes the
// window itself after N updates (the headless test); "--full-screen" starts in full screen;
// "--alt-enter-every N" presses Alt+Enter every N updates (the run then ends with code 2 when
// the screen mode did not follow); "--screenshot-at N" stops the bar at update N and presses
// the developer key F11 twenty updates later, when the still picture has surely been drawn;
// "--print-start-up" prints, once its first frame is presented, the line
//   start-up: first_present at <CLOCK_MONOTONIC in us> us, <the process's processor time in us> us processor
// on standard output (the benchmarks time the start by it); everything else goes to the
// framework's own command line.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/CrashReport.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Graphics.h"
#include "platform/base/CommandLine.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Sdl.h"

namespace {

class Backdrop : public Kite::Widget {
 public:
  void Update() override {
    if (!frozen) phase_ = (phase_ + 2) % (mWidth + 120);
    SetDirty();
  }
  void Draw(Kite::Graphics* g) override {
    g->SetColor(Kite::Color(24, 40, 72));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Kite::Color(240, 200, 64));
    g->FillRect(phase_ - 120, mHeight / 2 - 20, 120, 40);
  }

  bool frozen = false;

 private:
  int phase_ = 0;
};

long long Microseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

class SmokeApp : public Kite::KiteAppBase {
 public:
  SmokeApp(int close_after, bool full_screen, int alt_enter_every, int screenshot_at, bool print_start_up)
      : close_after_(close_after),
        full_screen_(full_screen),
        alt_enter_every_(alt_enter_every),
        screenshot_at_(screenshot_at),
        print_start_up_(print_start_up) {
    mProductName = "KiteSmoke";
    mTitle = "Kite";
    mWidth = 800;
    mHeight = 600;
    mDeveloperKeys = screenshot_at > 0;
  }
  void InitHook() override {
    backdrop_.mWidth = mWidth;
    backdrop_.mHeight = mHeight;
    mWidgetManager->AddWidget(&backdrop_);
  }
  void PreDisplayHook() override {
    if (full_screen_) mWindowed = false;
  }
  void UpdateWidgets() override {
    KiteAppBase::UpdateWidgets();
    if (alt_enter_every_ > 0 && mUpdateCount % alt_enter_every_ == 0) {
      if (mWindowed != expect_windowed_) mode_missed_ = true;
      expect_windowed_ = !mWindowed;
      constexpr w32::LPARAM kAltDown = 1 << 29;
      w32::PostMessageA(mMainWindow, w32::WM_SYSKEYDOWN, w32::VK_RETURN, kAltDown);
    }
    if (screenshot_at_ > 0 && mUpdateCount == screenshot_at_) backdrop_.frozen = true;
    if (screenshot_at_ > 0 && mUpdateCount == screenshot_at_ + 20)
      w32::PostMessageA(mMainWindow, w32::WM_KEYDOWN, w32::VK_F11, 0);
    if (close_after_ > 0 && mUpdateCount == close_after_) w32::PostMessageA(mMainWindow, w32::WM_CLOSE, 0, 0);
  }
  bool DrawFrame() override {
    const bool presented = KiteAppBase::DrawFrame();
    if (presented && print_start_up_) {
      print_start_up_ = false;
      std::printf("start-up: first_present at %lld us, %lld us processor\n", Microseconds(CLOCK_MONOTONIC),
                  Microseconds(CLOCK_PROCESS_CPUTIME_ID));
      std::fflush(stdout);
    }
    return presented;
  }
  bool ModeMissed() const { return mode_missed_; }
  ~SmokeApp() override { mWidgetManager->RemoveAllWidgets(); }

 private:
  int close_after_;
  bool full_screen_;
  int alt_enter_every_;
  int screenshot_at_;
  bool print_start_up_;
  bool expect_windowed_ = true;
  bool mode_missed_ = false;
  Backdrop backdrop_;
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: a stop during the start ends the program through its own close.
  plat::InstallStopSignals();
  if (Kite::RunCrashReporter(argc, argv)) return 0;
  Kite::InstallCrashHandler();
  int close_after = 0, alt_enter_every = 0, screenshot_at = 0;
  bool full_screen = false, print_start_up = false;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) {
      close_after = std::atoi(argv[++i]);
      continue;
    }
    if (std::strcmp(argv[i], "--alt-enter-every") == 0 && i + 1 < argc) {
      alt_enter_every = std::atoi(argv[++i]);
      continue;
    }
    if (std::strcmp(argv[i], "--screenshot-at") == 0 && i + 1 < argc) {
      screenshot_at = std::atoi(argv[++i]);
      continue;
    }
    if (std::strcmp(argv[i], "--full-screen") == 0) {
      full_screen = true;
      continue;
    }
    if (std::strcmp(argv[i], "--print-start-up") == 0) {
      print_start_up = true;
      continue;
    }
    args.push_back(argv[i]);
  }
  plat::SetCommandLineArgs(static_cast<int>(args.size()), args.data());
  SmokeApp app(close_after, full_screen, alt_enter_every, screenshot_at, print_start_up);
  app.Initialize();
  app.Run();
  return app.ModeMissed() ? 2 : 0;
}
