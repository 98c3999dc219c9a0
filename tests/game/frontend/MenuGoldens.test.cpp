// Frames of the main menu's dialogs over the game's own data, against goldens.
#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/gui/Skin.h"
#include "game/frontend/AdventureCompleteScreen.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/NewOrContinueGameScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "game/frontend/StartLocationScreen.h"
#include "platform/base/Rand.h"
#include "tests/game/frontend/GameScreensFixture.h"
#include "tests/game/frontend/MenuDialogGoldens.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;

// Dialogs over a black ground: the backdrop is made before "Common" is loaded and so has no
// picture. The frames then depend on the dialogs alone and not on the main menu's art.
class MenuGoldensTest : public MenuDialogGoldensFixture {
 protected:
  MenuGoldensTest() : MenuDialogGoldensFixture(Ground::black) {}
  void SetUp() override {
    MenuDialogGoldensFixture::SetUp();
    // Seeded after the base has set up, so random numbers used there do not shift the sequence and
    // each run draws the same frames.
    crt::srand(1);
  }
  std::string text(const char* id) { return dravo::kite::Skin::instance()->text(id); }
};

TEST_F(MenuGoldensTest, TheExitMenuAndBothMessages) {
  // The log-off callback does nothing, as the test only draws the dialog. Each dialog is popped
  // before the next one shows, so no frame holds two.
  MenuExitScreen exit_menu(*app, screens(), [] {});
  show(exit_menu);
  EXPECT_TRUE(matches("exit_menu"));
  pop();

  MessageScreen ok(*app, screens(), MessageScreen::ok_only, text("root/survival_disabled/@text"), {});
  show(ok);
  EXPECT_TRUE(matches("message_ok"));
  pop();

  MessageScreen yes_no(*app, screens(), MessageScreen::yes_no, text("root/rotate_ill_warning/@text"), {});
  show(yes_no);
  EXPECT_TRUE(matches("message_yes_no"));
}

TEST_F(MenuGoldensTest, NewOrContinueWithItsConfirmation) {
  NewOrContinueGameScreen dialog(*app, screens(), kAdventure, {});
  show(dialog);
  EXPECT_TRUE(matches("new_or_continue"));
  // Choosing a new game opens a confirmation over the dialog. The update pushes it, and the ten
  // frames let it settle before the frame is compared.
  dialog.on_new_game();
  screens().update();
  for (int i = 0; i < 10; ++i) frame();
  draw();
  EXPECT_TRUE(matches("new_or_continue_confirmation"));
}

TEST_F(MenuGoldensTest, NewOrContinueAboutASurvivalGame) {
  NewOrContinueGameScreen dialog(*app, screens(), kSurvival, {});
  show(dialog);
  EXPECT_TRUE(matches("new_or_continue_survival"));
}

TEST_F(MenuGoldensTest, AdventureComplete) {
  // 4321.5 seconds are 1 hour, 12 minutes and 1.5 seconds, so the play time has hours, minutes and
  // seconds to show.
  AdventureCompleteScreen complete(*app, one_level_game(48210, 912, 9, 37, 12, 4321.5f));
  show(complete);
  EXPECT_TRUE(matches("adventure_complete"));
}

// For the screens that need a game context and not only the application. It seeds the random
// numbers the same way.
class GameMenuGoldensTest : public PackGameScreensFixture {
 protected:
  void SetUp() override {
    PackGameScreensFixture::SetUp();
    crt::srand(1);
  }
  // The context with Ann as its player.
  GameContext& context_with_a_player() {
    GameContext& context = make_context();
    context.set_current_user(context.user_list().create_user("Ann"));
    return context;
  }
};

TEST_F(GameMenuGoldensTest, TheOptions) {
  OptionsScreen options(make_context());
  open(options);
  draw();
  EXPECT_TRUE(matches("options"));
}

TEST_F(GameMenuGoldensTest, TheMainMenuAfterItsFade) {
  GameContext& context = context_with_a_player();
  // The menu fades on its first entry because the context has a player, and its control stays
  // hidden until the fade ends. The frame is therefore drawn only after the loop.
  MainMenuScreen menu(context);
  screens().request_push_screen(menu);
  screens().update();
  ASSERT_TRUE(menu.is_fading());
  while (menu.is_fading()) frame();
  draw();
  EXPECT_TRUE(matches("main_menu"));
}

TEST_F(GameMenuGoldensTest, AnIntroductionsFirstAndLastPage) {
  GameContext& context = context_with_a_player();
  ReadDialogs read;
  StartLocationScreen intro(context, "prehistory", 0, read);
  open(intro);
  draw();
  EXPECT_TRUE(matches("introduction_first_page"));
  // Two steps forward lead from the first page to the last. The frame that follows lets the screen
  // take its own step before it is drawn.
  intro.on_next_page();
  intro.on_next_page();
  frame();
  draw();
  EXPECT_TRUE(matches("introduction_last_page"));
}

}  // namespace
}  // namespace frontend_test
