#pragma once
// The game's application as the front end's tests run it: a fake screen, message-only windows,
// the manual clock, a product name of its own and the current folder as its start folder; it
// records the screen-mode switches asked of it. A fake map screen records what the context
// asks of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/Skin.h"
#include "game/frontend/App.h"
#include "game/frontend/MapScreen.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "support/FileFixtures.h"

namespace frontend_test {

class TestGameApp : public dravo::vindels::App {
 public:
  TestGameApp() {
    static int count = 0;
    mProductName = "FrontEndTest" + std::to_string(getpid()) + "-" + std::to_string(++count);
    mWidth = 800;
    mHeight = 600;
    mCommandLineRead = true;
    mStartFolder = plat::CurrentFolder();
  }
  void SwitchScreenMode(bool windowed, bool is_3d, bool force) override {
    switches.push_back(std::string(windowed ? "window" : "full") + (is_3d ? " 3d" : " 2d"));
    App::SwitchScreenMode(windowed, is_3d, force);
  }
  std::vector<std::string> switches;
};

// Each test starts from empty configuration documents in a folder of its own.
struct AppFixture : testing::Test {
  AppFixture() {
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    dravo::kite::PathManager::reset();
    dravo::kite::application_config().load("");
    dravo::kite::user_config().load("");
    dravo::kite::Skin::set_screen_size(800, 600);
  }
  ~AppFixture() override {
    app.reset();
    dravo::kite::Skin::destroy();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    dravo::kite::PathManager::reset();
  }
  // The user document as a file, before the application starts.
  void write_user_config(const std::string& text) {
    ASSERT_TRUE(kite_test::WriteFile(plat::ConfigHome() + product() + "/config/config_user.cfg.xml", text));
  }
  std::string product() const { return "Holvane/" + app->mProductName; }
  void start() { app->Initialize(); }

  kite_test::InTempFolder folder;
  plat::ScopedManualClock clock;
  std::unique_ptr<TestGameApp> app = std::make_unique<TestGameApp>();
};

class FakeMapScreen : public dravo::vindels::MapScreen {
 public:
  explicit FakeMapScreen(dravo::kite::ScreenSystem& screens, std::vector<std::string>& log)
      : MapScreen(screens, ""), log_(log) {}
  ~FakeMapScreen() override { log_.push_back("map deleted"); }
  dravo::math::Point2<int> view_centre() const override { return centre; }
  void scroll_to(const dravo::math::Point2<int>& c) override {
    log_.push_back("scroll " + std::to_string(c.x) + "," + std::to_string(c.y));
  }
  void set_pending_location(const std::string& location) override { log_.push_back("pending " + location); }
  void set_enabled_mode(const std::string& mode) override { log_.push_back("mode " + mode); }

  dravo::math::Point2<int> centre{11, 22};

 private:
  std::vector<std::string>& log_;
};

}  // namespace frontend_test
