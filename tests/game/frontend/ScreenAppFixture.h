#pragma once
// What the screens' tests share: a GUI application started headless on a fake display (update
// step 33 ms, so dt is 0.033 s) with its screen stack, and frames: each draws the widget tree
// into a window-sized canvas, then runs one fixed step of the screen stack. The application
// runs either in a temporary folder with a skin over a resource table that the test fills, or
// beside the test program over the game's own data in main.pak (skipped without a pack), whose
// pictures are compared with the goldens of expected/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/File.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/Clock.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TableResources.h"
#include "tests/game/frontend/PackSkin.h"
#include "tests/dravo/kite/gui/TestApp.h"

namespace frontend_test {

class ScreenAppFixture : public ::testing::Test {
 protected:
  enum class Data { table, pack };

  explicit ScreenAppFixture(Data data = Data::table) {
    if (data == Data::table) folder.reset(new kite_test::InTempFolder());
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    dravo::kite::PathManager::reset();
    dravo::kite::Skin::set_screen_size(800, 600);
    app.reset(new dravo::kite::TestApp());
    if (data == Data::table) app->screens.reset(new dravo::kite::ScreenSystem(app->mWidgetManager.get(), &resources));
    app->Initialize();
    canvas.Create(800, 600);
    if (data == Data::pack) load_pack_skin();
  }
  ~ScreenAppFixture() override {
    dravo::kite::Skin::destroy();
    app.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    dravo::kite::PathManager::reset();
  }

  // The skin from the XML text (and texts when given) over the table; "Common" is left to load.
  dravo::kite::Skin& load_skin(const std::string& skin, const std::string& texts = "") {
    kite_test::WriteFile("skin.xml", skin);
    dravo::kite::Skin::set_skin_file("skin.xml");
    if (!texts.empty()) kite_test::WriteFile("text.xml", texts);
    dravo::kite::Skin::set_text_file(texts.empty() ? "" : "text.xml");
    return *dravo::kite::Skin::create(&resources);
  }

  // The game's own skin, texts, manifest and properties in English; false without a pack.
  bool load_pack_skin() {
    has_pack = frontend_test::has_pack();
    if (!has_pack) return false;
    create_pack_skin(&app->resource_manager());
    app->property_manager().load("xml/en/properties_en.xml");
    return true;
  }
  ::testing::AssertionResult matches(const std::string& golden) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.GetPixels(), canvas.mWidth,
                                    canvas.mHeight);
  }

  dravo::kite::ScreenSystem& screens() { return *app->screen_system(); }
  // The widget tree drawn into the canvas over opaque black, as the display would show it.
  void draw() {
    fill(0xFF000000u);
    Kite::Graphics g(&canvas);
    app->mWidgetManager->DrawWidgetsTo(&g);
  }
  // A drawn frame, then one fixed step.
  void frame() {
    draw();
    screens().update();
  }
  // Pushed modal over the rest and shown; `frames` of its arrival drawn (all of it by default).
  void push_modal(dravo::kite::BasicScreen& screen, int frames = 10) {
    screens().request_push_modal_screen(screen);
    screens().update();
    for (int i = 0; i < frames; ++i) frame();
  }
  // Pushed modal, `frames` of its arrival played, then drawn.
  void show(dravo::kite::BasicScreen& screen, int frames = 10) {
    push_modal(screen, frames);
    draw();
  }
  // The top screen popped.
  void pop() {
    screens().request_pop_screen();
    screens().update();
  }
  // Within `tolerance` in every channel: each blit of the framework may lose one step.
  static ::testing::AssertionResult near_colour(uint32_t actual, uint32_t expected, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
      if (a - e > tolerance || e - a > tolerance)
        return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
  }
  uint32_t pixel(int x, int y) { return canvas.GetPixels()[y * canvas.mWidth + x]; }
  void fill(uint32_t argb) { canvas.FillRect(Kite::Rect(0, 0, canvas.mWidth, canvas.mHeight), Kite::Color(static_cast<int32_t>(argb)), 0); }

  std::unique_ptr<kite_test::InTempFolder> folder;
  plat::ScopedManualClock clock;
  kite_test::TableResourcesOf<dravo::kite::ResourceManager> resources;
  std::unique_ptr<dravo::kite::TestApp> app;
  Kite::MemoryImage canvas;
  bool has_pack = false;
};

// Over the game's data; each test skips without a pack.
class PackScreensFixture : public ScreenAppFixture {
 protected:
  PackScreensFixture() : ScreenAppFixture(Data::pack) {}
  void SetUp() override {
    if (!has_pack) GTEST_SKIP() << "no main.pak beside the tests";
  }
};

}  // namespace frontend_test
