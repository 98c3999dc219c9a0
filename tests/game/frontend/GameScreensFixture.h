#pragma once
// What the tests of the screens that work on the game context share: the game's application
// (TestGameApp of FrontEndFixture.h) started headless from empty configuration documents, a
// game context on a front end the test fills, a plain screen at the bottom of the stack, drawn
// frames and the player's input. The skin is either one the test writes over a resource table
// (in a temporary folder, with a test font for the fonts it names), or the game's own in main.pak
// beside the test program (skipped without a pack), whose pictures are compared with the
// goldens of expected/.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "dravo/File.h"
#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/GameContext.h"
#include "platform/base/Clock.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TableResources.h"
#include "support/TempDir.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/DialogFixture.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/game/frontend/ScreenInput.h"

namespace frontend_test {

class GameScreensFixture : public ::testing::Test {
 protected:
  enum class Data { table, pack };

  explicit GameScreensFixture(Data data = Data::table) {
    if (data == Data::table) folder.reset(new kite_test::InTempFolder());
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    dravo::kite::PathManager::reset();
    dravo::kite::application_config().load("");
    dravo::kite::user_config().load("");
    dravo::kite::Skin::set_screen_size(800, 600);
    app.reset(new TestGameApp());
    app->Initialize();
    canvas.Create(800, 600);
    front_end.profiles_folder = profiles.path() + "/profiles";
    if (data == Data::table) font = kite_test::MakeTestFont();
    if (data == Data::pack) load_pack_skin();
  }
  ~GameScreensFixture() override {
    context.reset();
    base.reset();
    // Before the resources it draws from go.
    dravo::kite::Skin::destroy();
    // The font's pictures are the application's shared images: it goes first.
    font.reset();
    app.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    dravo::kite::PathManager::reset();
  }

  // The skin and texts over the table, each font id with the test font, "Common" loaded; then
  // the plain screen is pushed.
  void load_skin(const std::string& skin, const std::string& texts, std::initializer_list<const char*> fonts = {}) {
    for (const char* id : fonts) resources.AddFont("Common", id, font.get());
    kite_test::WriteFile("skin.xml", skin);
    kite_test::WriteFile("text.xml", texts);
    dravo::kite::Skin::set_skin_file("skin.xml");
    dravo::kite::Skin::set_text_file("text.xml");
    dravo::kite::Skin::create(&resources)->load_resources("Common");
    push_base();
  }
  // The game's own skin, texts, manifest and properties in English, both groups loaded; false
  // without a pack.
  bool load_pack_skin() {
    has_pack = dravo::file_exists("main.pak");
    if (!has_pack) return false;
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    dravo::kite::Skin* skin = dravo::kite::Skin::create(&app->resource_manager());
    skin->load_resources("Loading");
    skin->load_resources("Common");
    app->property_manager().load("xml/en/properties_en.xml");
    push_base();
    return true;
  }
  dravo::vindels::GameContext& make_context() {
    context.reset(new dravo::vindels::GameContext(*app, front_end));
    return *context;
  }

  dravo::kite::ScreenSystem& screens() { return app->screens(); }
  // The widget tree drawn into the canvas over opaque black, as the display would show it.
  void draw() {
    canvas.FillRect(Kite::Rect(0, 0, canvas.mWidth, canvas.mHeight), Kite::Color(0, 0, 0, 255), 0);
    Kite::Graphics g(&canvas);
    app->mWidgetManager->DrawWidgetsTo(&g);
  }
  // A drawn frame, then one fixed step.
  void frame() {
    draw();
    screens().update();
  }
  // Pushed modal over the rest and shown (its arrival played).
  void open(dravo::kite::BasicScreen& screen) {
    open_modal(screens(), screen, [this] { frame(); });
  }
  void click(const dravo::kite::Control& control) { click_on(screens(), control); }
  void key(int vk) { press_key(screens(), vk); }
  ::testing::AssertionResult matches(const std::string& golden) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.GetPixels(), canvas.mWidth,
                                    canvas.mHeight);
  }

  std::unique_ptr<kite_test::InTempFolder> folder;
  kite_test::TempDir profiles;
  plat::ScopedManualClock clock;
  kite_test::TableResourcesOf<dravo::kite::ResourceManager> resources;
  std::unique_ptr<Kite::ImageFont> font;
  std::unique_ptr<TestGameApp> app;
  Kite::MemoryImage canvas;
  bool has_pack = false;
  dravo::vindels::FrontEnd front_end;
  std::unique_ptr<BaseScreen> base;
  std::unique_ptr<dravo::vindels::GameContext> context;

 private:
  void push_base() {
    base.reset(new BaseScreen(screens()));
    screens().request_push_screen(*base);
    screens().update();
  }
};

// Over the game's data; each test skips without a pack.
class PackGameScreensFixture : public GameScreensFixture {
 protected:
  PackGameScreensFixture() : GameScreensFixture(Data::pack) {}
  void SetUp() override {
    if (!has_pack) GTEST_SKIP() << "no main.pak beside the tests";
  }
};

}  // namespace frontend_test
