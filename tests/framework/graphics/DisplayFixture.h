/*
 * Builds and tears down, for each test, the process-wide state a display needs. The constructor
 * installs the fake video, registers the DirectDraw module and a window class, creates a window
 * and hands the host's address to a new display. It leaves Init to the test, so that sizes,
 * desktop mode and 3-D can be set first. The host answers the display's questions from plain
 * fields and stores its reports in others, where a test can read them.
 */
#pragma once
// A display on a fake screen: a message-only main window (no SDL), a FakeVideo as the
// process-wide video, "ddraw.dll" registered, and a host whose settings the test changes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace kite_test {

class FakeDisplayHost : public Kite::DisplayHost {
 public:
  int DrawWidth() const override { return width; }
  int DrawHeight() const override { return height; }
  bool WaitForVSync() const override { return wait_for_vsync; }
  bool SoftVSync() const override { return soft_vsync; }
  void SetVSyncBroken() override { vsync_broken = true; }
  // Fixed at false; a test that wants 3-D calls Set3D on the display instead.
  bool Is3DAccelerated() const override { return false; }
  bool Wants3DTest() const override { return wants_3d_test; }
  bool AutoEnable3D() const override { return auto_3d; }
  std::string RegistryKey() const override { return registry_key; }
  void WriteRegistryText(const std::string& name, const std::string& text) override { written[name] = text; }
  void On3DTestProblem() override { ++test_problems; }

  int width = 800;
  int height = 600;
  bool wait_for_vsync = false;
  bool soft_vsync = true;
  bool vsync_broken = false;
  bool wants_3d_test = false;
  bool auto_3d = false;
  std::string registry_key;
  std::map<std::string, std::string> written;
  int test_problems = 0;
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    plat::SetSdlWindowsEnabled(false);
    auto video = std::make_unique<plat::FakeVideo>();
    // The raw pointer is taken before ownership moves to InstallVideo; it is valid only until the
    // destructor installs nullptr.
    video_ = video.get();
    plat::InstallVideo(std::move(video));
    plat::RegisterDirectDrawModule();
    w32::WNDCLASSA wc{};
    wc.lpfnWndProc = w32::DefWindowProcA;
    wc.lpszClassName = "DisplayTest";
    w32::RegisterClassA(&wc);
    window_ =
        w32::CreateWindowExA(0, "DisplayTest", "", w32::WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    display_ = std::make_unique<Kite::DDInterface>(&host_);
  }
  ~DisplayTest() override {
    // The display goes first, while the video and window it was set up with still exist. Images
    // held by a derived fixture are gone by then, since derived members are destroyed before this
    // body runs.
    display_.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
  }

  // A display image of the pixels (rows of `width`), alpha flags worked out.
  std::unique_ptr<Kite::DDImage> MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<Kite::DDImage>(display_.get());
    image->SetPixels(pixels.data(), width, height, true);
    return image;
  }
  int CountCalls(const std::vector<std::string>& log, const std::string& name) {
    return static_cast<int>(std::count(log.begin(), log.end(), name));
  }

  FakeDisplayHost host_;
  plat::FakeVideo* video_;
  w32::HWND window_;
  std::unique_ptr<Kite::DDInterface> display_;
};

}  // namespace kite_test
