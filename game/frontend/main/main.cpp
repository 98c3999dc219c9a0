// The game's executable: the crash reporter's own run when it is asked for, otherwise the
// crash catcher and the game's application main.
//
// Five switches serve headless runs (the end-to-end tests) and the benchmarks, and are taken
// before the framework sees the command line: "--screenshot-at N" writes the screen into
// "_screenshots" of the writable data folder at update N (given again, at each of its updates),
// with the pointer at the picture's centre from update 1; "--click-at N" clicks the left button
// at the picture's centre at update N, and "--click-at N:X,Y" at the picture's point (X, Y)
// (each given again, at each of its updates); "--pointer-at N:X,Y" moves the system's pointer
// to the picture's point (X, Y) at update N, as a player's hand would, and leaves it there
// (given again, at each of its updates); "--close-after N" closes the window at update N,
// as the player's close button would; "--print-start-up" prints a line on standard output at
// each step of the start (StartUpMarks).
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/CrashReport.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/StartScreens.h"
#include "platform/base/CommandLine.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace {

// A click the probe makes: at an update, at a point of the picture (the centre when negative).
struct Click {
  int update = 0;
  int x = -1;
  int y = -1;
};

// "N" or "N:X,Y"; a malformed point leaves the centre.
Click ParseClick(const char* text) {
  Click click;
  click.update = std::atoi(text);
  if (const char* at = std::strchr(text, ':')) {
    if (std::sscanf(at + 1, "%d,%d", &click.x, &click.y) != 2) click.x = click.y = -1;
  }
  return click;
}

int64_t Microseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The steps of the start that the benchmarks time, each printed once, at the first update after
// a frame was presented in that step, as
//   start-up: <step> at <CLOCK_MONOTONIC in us> us, <the process's processor time in us> us processor
// The steps: "loading_screen" (the loading screen on top), "main_menu_drawn" (the main menu on
// the screens' stack, under the first player's dialog in empty folders, fading in from black
// for a returning player) and "main_menu_whole" (on the stack, its fade-in ended). The screens
// change after the widgets' update (in the GUI layer's step), so a step first seen at an update
// was in place for every frame presented since the update before.
class StartUpMarks {
 public:
  void Update(dravo::vindels::App& app) {
    const dravo::vindels::MainMenuScreen* menu = nullptr;
    for (dravo::screens::Screen* screen : app.screens().stack())
      if (auto* found = dynamic_cast<const dravo::vindels::MainMenuScreen*>(screen)) menu = found;
    const bool loading = dynamic_cast<const dravo::vindels::LS*>(app.screens().top_screen()) != nullptr;
    const bool in_step[kSteps] = {loading, menu != nullptr, menu && !menu->is_fading()};
    for (int i = 0; i < kSteps; ++i) {
      if (printed_[i]) continue;
      if (armed_[i] < 0 && in_step[i]) armed_[i] = last_draw_count_;
      if (armed_[i] < 0 || app.mDrawCount <= armed_[i]) continue;
      printed_[i] = true;
      std::printf("start-up: %s at %lld us, %lld us processor\n", kNames[i],
                  static_cast<long long>(Microseconds(CLOCK_MONOTONIC)),
                  static_cast<long long>(Microseconds(CLOCK_PROCESS_CPUTIME_ID)));
      std::fflush(stdout);
    }
    last_draw_count_ = app.mDrawCount;
  }

 private:
  static constexpr int kSteps = 3;
  static constexpr const char* kNames[kSteps] = {"loading_screen", "main_menu_drawn", "main_menu_whole"};
  int armed_[kSteps] = {-1, -1, -1};
  bool printed_[kSteps] = {};
  int last_draw_count_ = 0;
};

// Lies under every screen, draws nothing, and counts the updates.
class HeadlessProbe : public Kite::Widget {
 public:
  HeadlessProbe(std::vector<int> screenshots, std::vector<Click> clicks, std::vector<Click> pointers, int close_after,
                bool print_start_up)
      : screenshots_(std::move(screenshots)),
        clicks_(std::move(clicks)),
        pointers_(std::move(pointers)),
        close_after_(close_after),
        print_start_up_(print_start_up) {}
  void Update() override {
    ++updates_;
    Kite::KiteAppBase* app = Kite::gApp;
    if (!app) return;
    if (print_start_up_) {
      if (auto* game = dynamic_cast<dravo::vindels::App*>(app)) start_up_.Update(*game);
    }
    if (updates_ == 1 && (!screenshots_.empty() || !clicks_.empty())) MovePointer(*app, -1, -1);
    for (const Click& pointer : pointers_)
      if (pointer.update == updates_) MovePointer(*app, pointer.x, pointer.y);
    if (std::find(screenshots_.begin(), screenshots_.end(), updates_) != screenshots_.end()) app->SaveScreenshot();
    for (const Click& click : clicks_) {
      if (click.update != updates_) continue;
      const w32::POINT at = WindowPoint(*app, click.x, click.y);
      const w32::LPARAM point = static_cast<w32::LPARAM>(at.y << 16 | at.x);
      // The pointer comes to the point first: the screens press what lies under the pointer.
      w32::PostMessageA(app->mMainWindow, w32::WM_MOUSEMOVE, 0, point);
      w32::PostMessageA(app->mMainWindow, w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, point);
      w32::PostMessageA(app->mMainWindow, w32::WM_LBUTTONUP, 0, point);
    }
    if (updates_ == close_after_) w32::PostMessageA(app->mMainWindow, w32::WM_CLOSE, 0, 0);
  }

 private:
  // A point of the picture (its centre when negative) in the window's own points: a full
  // screen window on a larger display scales the picture and puts bars beside it.
  static w32::POINT WindowPoint(Kite::KiteAppBase& app, int x, int y) {
    if (x < 0 || y < 0) {
      x = app.mWidth / 2;
      y = app.mHeight / 2;
    }
    app.mWidgetManager->AppToWindowCoords(&x, &y);
    return w32::POINT{x, y};
  }
  static void MovePointer(Kite::KiteAppBase& app, int x, int y) {
    w32::POINT at = WindowPoint(app, x, y);
    w32::ClientToScreen(app.mMainWindow, &at);
    w32::SetCursorPos(at.x, at.y);
  }

  std::vector<int> screenshots_;
  std::vector<Click> clicks_;
  std::vector<Click> pointers_;
  int close_after_;
  bool print_start_up_;
  StartUpMarks start_up_;
  int updates_ = 0;
};

}  // namespace

int WinMain(w32::HINSTANCE instance, w32::HINSTANCE, const char*, int) {
  return dravo::vindels::run_application(instance);
}

int main(int argc, char** argv) {
  // Before anything else: a stop during the start ends the program through its own close.
  plat::InstallStopSignals();
  if (Kite::RunCrashReporter(argc, argv)) return 0;
  Kite::InstallCrashHandler();
  std::vector<int> screenshots;
  std::vector<Click> clicks;
  std::vector<Click> pointers;
  int close_after = 0;
  bool print_start_up = false;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot-at") == 0 && i + 1 < argc) {
      screenshots.push_back(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--click-at") == 0 && i + 1 < argc) {
      clicks.push_back(ParseClick(argv[++i]));
    } else if (std::strcmp(argv[i], "--pointer-at") == 0 && i + 1 < argc) {
      pointers.push_back(ParseClick(argv[++i]));
    } else if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) {
      close_after = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--print-start-up") == 0) {
      print_start_up = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  plat::SetCommandLineArgs(static_cast<int>(args.size()), args.data());
  if (screenshots.empty() && clicks.empty() && pointers.empty() && close_after <= 0 && !print_start_up) {
    return WinMain(w32::GetModuleHandleA(nullptr), nullptr, "", w32::SW_SHOWNORMAL);
  }
  HeadlessProbe probe(screenshots, clicks, pointers, close_after, print_start_up);
  return dravo::vindels::run_application(w32::GetModuleHandleA(nullptr), dravo::vindels::program_front_end(),
                                         [&probe](dravo::vindels::App& app) { app.mWidgetManager->AddWidget(&probe); });
}
