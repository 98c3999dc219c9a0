// A small program over the application shell: an 800 by 600 window with a moving bar, the
// real main loop, and exit code 0 when the window is closed. "--close-after N" closes the
// window itself after N updates (the headless test); everything else goes to the framework's
// own command line.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Graphics.h"
#include "platform/base/CommandLine.h"

namespace {

class Backdrop : public Kite::Widget {
 public:
  void Update() override {
    phase_ = (phase_ + 2) % (mWidth + 120);
    SetDirty();
  }
  void Draw(Kite::Graphics* g) override {
    g->SetColor(Kite::Color(24, 40, 72));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Kite::Color(240, 200, 64));
    g->FillRect(phase_ - 120, mHeight / 2 - 20, 120, 40);
  }

 private:
  int phase_ = 0;
};

class SmokeApp : public Kite::KiteAppBase {
 public:
  explicit SmokeApp(int close_after) : close_after_(close_after) {
    mProductName = "KiteSmoke";
    mTitle = "Kite";
    mWidth = 800;
    mHeight = 600;
  }
  void InitHook() override {
    backdrop_.mWidth = mWidth;
    backdrop_.mHeight = mHeight;
    mWidgetManager->AddWidget(&backdrop_);
  }
  void UpdateWidgets() override {
    KiteAppBase::UpdateWidgets();
    if (close_after_ > 0 && mUpdateCount == close_after_) w32::PostMessageA(mMainWindow, w32::WM_CLOSE, 0, 0);
  }
  ~SmokeApp() override { mWidgetManager->RemoveAllWidgets(); }

 private:
  int close_after_;
  Backdrop backdrop_;
};

}  // namespace

int main(int argc, char** argv) {
  int close_after = 0;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) {
      close_after = std::atoi(argv[++i]);
      continue;
    }
    args.push_back(argv[i]);
  }
  plat::SetCommandLineArgs(static_cast<int>(args.size()), args.data());
  SmokeApp app(close_after);
  app.Initialize();
  app.Run();
  return 0;
}
