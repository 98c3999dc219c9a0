// Frames of the user selection and new user screens over the game's own data, against goldens:
// the game's application beside the test program with its pack, a context whose profiles lie
// in a folder of the test's own. Skipped without a pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/NewUserScreen.h"
#include "game/frontend/SelectUserScreen.h"
#include "platform/base/Clock.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "tests/game/frontend/FrontEndFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

class UserScreenGoldensTest : public testing::Test {
 protected:
  void SetUp() override {
    if (access("main.pak", R_OK) != 0) GTEST_SKIP() << "no main.pak beside the tests";
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    dravo::kite::PathManager::reset();
    dravo::kite::application_config().load("");
    dravo::kite::user_config().load("");
    app.reset(new TestGameApp());
    app->Initialize();
    dravo::kite::Skin::set_screen_size(800, 600);
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    dravo::kite::Skin::create(&app->resource_manager())->load_resources("Common");
    app->property_manager().load("xml/en/properties_en.xml");
    front_end.profiles_folder = profiles.path();
    context.reset(new GameContext(*app, front_end));
    canvas.Create(800, 600);
    menu.reset(new BasicScreen(app->screens(), "root/main_menu"));
    app->screens().request_push_screen(*menu);
  }
  void TearDown() override {
    context.reset();
    menu.reset();
    app.reset();
    dravo::kite::Skin::destroy();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
    dravo::kite::PathManager::reset();
  }
  void draw() {
    canvas.FillRect(Kite::Rect(0, 0, 800, 600), Kite::Color(0, 0, 0), 0);
    Kite::Graphics g(&canvas);
    app->mWidgetManager->DrawWidgetsTo(&g);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      draw();
      app->screens().update();
    }
  }
  ::testing::AssertionResult matches(const std::string& golden) {
    draw();
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.GetPixels(), canvas.mWidth,
                                    canvas.mHeight);
  }

  plat::ScopedManualClock clock;
  kite_test::TempDir profiles;
  std::unique_ptr<TestGameApp> app;
  FrontEnd front_end;
  std::unique_ptr<GameContext> context;
  std::unique_ptr<BasicScreen> menu;
  Kite::MemoryImage canvas;
};

TEST_F(UserScreenGoldensTest, TheUserListAndANewNameBeingTyped) {
  for (const char* name : {"Dora", "Ann", "Cid", "Bob"}) context->user_list().create_user(name);
  context->user_list().set_last_user("Bob");
  SelectUserScreen select(*context, false);
  app->screens().request_push_modal_screen(select);
  frames(3);
  EXPECT_TRUE(matches("select_user"));

  select.open_new_user_screen(false);
  frames(8);
  auto* made = dynamic_cast<NewUserScreen*>(app->screens().top_screen());
  ASSERT_NE(made, nullptr);
  for (char c : std::string("Eve")) made->edit().KeyChar(c);
  frames(1);
  EXPECT_TRUE(matches("new_user_typing"));
  app->screens().request_pop_all_screens();
  frames(1);
}

}  // namespace
}  // namespace frontend_test
