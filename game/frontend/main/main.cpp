// The game's executable: the crash reporter's own run when it is asked for, otherwise the
// crash catcher and the game's application main.
//
// Two switches serve headless runs (the end-to-end test) and are taken before the framework
// sees the command line: "--screenshot-at N" writes the screen into "_screenshots" of the
// writable data folder at update N, with the pointer at the window's centre from update 1;
// "--close-after N" closes the window at update N, as the player's close button would.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/CrashReport.h"
#include "framework/app/Widget.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/RunApplication.h"
#include "platform/base/CommandLine.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Window.h"

namespace {

// Lies under every screen, draws nothing, and counts the updates.
class HeadlessProbe : public Kite::Widget {
 public:
  HeadlessProbe(int screenshot_at, int close_after) : screenshot_at_(screenshot_at), close_after_(close_after) {}
  void Update() override {
    ++updates_;
    Kite::KiteAppBase* app = Kite::gApp;
    if (!app) return;
    if (screenshot_at_ > 0 && updates_ == 1) {
      w32::POINT centre{app->mWidth / 2, app->mHeight / 2};
      w32::ClientToScreen(app->mMainWindow, &centre);
      w32::SetCursorPos(centre.x, centre.y);
    }
    if (updates_ == screenshot_at_) app->SaveScreenshot();
    if (updates_ == close_after_) w32::PostMessageA(app->mMainWindow, w32::WM_CLOSE, 0, 0);
  }

 private:
  int screenshot_at_;
  int close_after_;
  int updates_ = 0;
};

}  // namespace

int WinMain(w32::HINSTANCE instance, w32::HINSTANCE, const char*, int) {
  return dravo::vindels::run_application(instance);
}

int main(int argc, char** argv) {
  if (Kite::RunCrashReporter(argc, argv)) return 0;
  Kite::InstallCrashHandler();
  int screenshot_at = 0;
  int close_after = 0;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot-at") == 0 && i + 1 < argc) {
      screenshot_at = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) {
      close_after = std::atoi(argv[++i]);
    } else {
      args.push_back(argv[i]);
    }
  }
  plat::SetCommandLineArgs(static_cast<int>(args.size()), args.data());
  if (screenshot_at <= 0 && close_after <= 0) {
    return WinMain(w32::GetModuleHandleA(nullptr), nullptr, "", w32::SW_SHOWNORMAL);
  }
  HeadlessProbe probe(screenshot_at, close_after);
  return dravo::vindels::run_application(w32::GetModuleHandleA(nullptr), dravo::vindels::program_front_end(),
                                         [&probe](dravo::vindels::App& app) { app.mWidgetManager->AddWidget(&probe); });
}
