#pragma once
// The GUI application as the tests run it: a product name of its own per run, 800 x 600, no
// command line, the current folder as its start folder, and a screen system made on first use.
// The tests decide when it is finished and whether it may close.
#include <unistd.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "framework/app/WidgetManager.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace kite {

class TestApp : public App {
 public:
  TestApp() {
    static int count = 0;
    mProductName = "GuiAppTest" + std::to_string(getpid()) + "-" + std::to_string(++count);
    mWidth = 800;
    mHeight = 600;
    mCommandLineRead = true;
    mStartFolder = plat::CurrentFolder();
  }
  bool is_finished() override { return finished; }
  ScreenSystem* screen_system() override {
    if (!screens) screens.reset(new ScreenSystem(mWidgetManager.get(), &resource_manager()));
    return screens.get();
  }
  bool can_close() override { return closable; }

  std::unique_ptr<ScreenSystem> screens;
  bool finished = false;
  bool closable = true;
};

}  // namespace kite
}  // namespace dravo
