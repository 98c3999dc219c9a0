#pragma once
// An application on the manual clock with a fake screen and message-only windows (no SDL),
// whose updates and draws are logged: 'U' an update, 'P' a draw that presented, 'd' one that
// did not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "framework/app/KiteAppBase.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"

namespace kite_test {

class LoggingApp : public Kite::KiteAppBase {
 public:
  LoggingApp() {
    mProductName = "AppTest" + std::to_string(getpid());
    mWidth = 800;
    mHeight = 600;
    mCommandLineRead = true;
    mStartFolder = plat::CurrentFolder();
    // One fake screen serves every application of a test; it must outlive their displays.
    fake = dynamic_cast<plat::FakeVideo*>(plat::InstalledVideo());
    if (!fake) {
      auto video = std::make_unique<plat::FakeVideo>();
      fake = video.get();
      plat::InstallVideo(std::move(video));
    }
  }
  ~LoggingApp() override { mWidgetManager->RemoveAllWidgets(); }
  bool DrawFrame() override {
    const bool presented = KiteAppBase::DrawFrame();
    log += presented ? 'P' : 'd';
    return presented;
  }
  // Steps of its own every `own_step_ms` of the loop's clock, when set. With `on_own_step` set
  // too, the application runs them itself after the update in which one came due, as a GUI
  // layer with a fixed step does, and calls it at each; a step is due until it has run.
  int MillisUntilOwnStep() const override {
    if (own_step_ms <= 0) return -1;
    const uint32_t now = w32::GetTickCount();
    if (on_own_step) return now >= next_own_step ? 0 : static_cast<int>(next_own_step - now);
    return own_step_ms - static_cast<int>(now % static_cast<uint32_t>(own_step_ms));
  }
  // Before the images take their pictures back from the display (for a new one), when set.
  void DeleteImageNativeData() override {
    if (before_images_back) before_images_back();
    KiteAppBase::DeleteImageNativeData();
  }
  void UpdateWidgets() override {
    log += 'U';
    KiteAppBase::UpdateWidgets();
    const uint32_t now = w32::GetTickCount();
    if (own_step_ms <= 0 || !on_own_step || now < next_own_step) return;
    next_own_step = (now / static_cast<uint32_t>(own_step_ms) + 1) * static_cast<uint32_t>(own_step_ms);
    on_own_step();
  }

  plat::FakeVideo* fake = nullptr;  // the process-wide video while the app lives
  std::string log;
  int own_step_ms = 0;
  std::function<void()> on_own_step;
  uint32_t next_own_step = 0;
  std::function<void()> before_images_back;
};

// A widget that changes in every update, so every draw has something to present.
// Asks for its redraw at every update; it has an area, or a draw would have nothing to draw.
class BusyWidget : public Kite::Widget {
 public:
  BusyWidget() { Resize(0, 0, 8, 8); }
  void Update() override { SetDirty(); }
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() { plat::SetSdlWindowsEnabled(false); }
  ~AppTest() override { plat::ResetWindowSystem(); }

  void SetUp() override {
    app_ = std::make_unique<LoggingApp>();
    app_->Initialize();
    ASSERT_NE(app_->mMainWindow, nullptr);
    ASSERT_NE(app_->fake, nullptr);
    app_->mLoaderFinished.store(true);  // an empty loading step is over at once
    // Shown and active, as Run leaves it.
    w32::ShowWindow(app_->mMainWindow, w32::SW_SHOW);
    app_->DispatchQueuedMessages(false);
    ASSERT_TRUE(app_->mHasFocus);
    ASSERT_FALSE(app_->IsMuted());
  }
  void TearDown() override {
    app_.reset();
    plat::InstallVideo(nullptr);
  }

  // Runs steps until the loop has slept `sleeps` more times.
  void RunUntilSleeps(int sleeps) {
    const int target = app_->mSleepCount + sleeps;
    for (int guard = 0; app_->mSleepCount < target && guard < 100000; ++guard) app_->StepOnce(nullptr);
  }
  void RunForMillis(uint32_t ms) {
    const uint32_t end = w32::GetTickCount() + ms;
    for (int guard = 0; w32::GetTickCount() < end && guard < 1000000; ++guard) app_->StepOnce(nullptr);
  }

  plat::ScopedManualClock clock_;
  std::unique_ptr<LoggingApp> app_;
};

}  // namespace kite_test
