// The first screens of a run over the game's data: logos, loading screen, main menu.
#include "game/frontend/StartSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/ScreenSlot.h"
#include "game/frontend/StartScreens.h"
#include "platform/base/Paths.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/game/frontend/PackSkin.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;

// Starts the application on the packed data with a manually advanced clock, and counts how often
// the main menu is made. The real push functions run; only the menu screen itself is replaced by a
// plain one.
class StartSequenceTest : public AppFixture {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here, yet TearDown still runs, so the releases there must cope with
    // screens that were not made and with a null context.
    if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
    // The folder has to be set before start().
    app->mStartFolder = plat::ModuleFolder();
    start();
    create_pack_skin(&app->resource_manager());
    front_end.profiles_folder = folder.path() + "/profiles";
    // The counter sits in the factory passed to push_main_menu, so it counts menus built.
    front_end.push_main_menu = [this](GameContext& c) {
      push_main_menu(c, [this](GameContext& c) {
        ++menus;
        return std::unique_ptr<dravo::kite::BasicScreen>(new dravo::kite::BasicScreen(c.app().screens(), "root/main_menu"));
      });
    };
    context.reset(new GameContext(*app, front_end));
  }
  // The screens were made with the context, so they are released before it is destroyed.
  void TearDown() override {
    release_logo_screen();
    release_loading_screen();
    release_main_menu();
    context.reset();
  }
  // Time moves by exactly one update step, which makes a run independent of the machine's speed.
  void step() {
    clock.clock().AdvanceMillis(app->update_step_ms());
    app->StepUntilUpdated();
  }
  std::string top_name() {
    auto* top = dynamic_cast<dravo::kite::BasicScreen*>(app->screens().top_screen());
    if (!top) return "none";
    // The specific types are tested first because both are also BasicScreens and would otherwise
    // be reported by their own name.
    if (dynamic_cast<LogoScreen*>(top)) return "logos";
    if (dynamic_cast<LS*>(top)) return "loading";
    return top->name();
  }

  FrontEnd front_end;
  std::unique_ptr<GameContext> context;
  int menus = 0;
};

TEST_F(StartSequenceTest, WithoutLogosTheLoadingScreenLoadsCommonAndHandsOverToTheMainMenuOnce) {
  push_logo_screen(*context);
  std::vector<std::string> tops;
  for (int i = 0; i < 8; ++i) {
    step();
    // Only changes are recorded, so a screen that stays on top for several steps appears once in
    // the list.
    if (tops.empty() || tops.back() != top_name()) tops.push_back(top_name());
  }
  EXPECT_EQ(tops, (std::vector<std::string>{"logos", "loading", "root/main_menu"}));
  EXPECT_NE(dravo::kite::Skin::instance()->find_image("root/main_menu/title"), nullptr) << "\"Common\" is loaded";
  // Further steps give a repeated end report the chance to build a second menu.
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(menus, 1) << "the loading screen's end acts once";
  EXPECT_EQ(app->screens().stack().size(), 1u);
  EXPECT_EQ(left_screen_count(), 0u) << "the logos and the loading screen went once popped";
}

}  // namespace
}  // namespace frontend_test
