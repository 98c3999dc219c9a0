// A first run of the whole front end end to end, in a child process on SDL's offscreen screen
// over the game's pack, played by SDL events pushed into the run loop: "Anné" typed into the
// first player's screen and Enter, the "é" the profiles cannot hold kept as "e"; the main menu
// greets Anne; Play, the adventure map starts its first location, whose introduction is paged
// and closed; Escape on the map and Exit game in its menu; Options, the music slider clicked at
// 20 and OK; Exit and Exit. The run ends with 0 and the user configuration keeps the music
// volume. Skipped without a pack.
#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/Slidebar.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "game/frontend/App.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/GlobalMapScreen.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/NewUserScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/StartLocationScreen.h"
#include "platform/base/Paths.h"
#include "support/FileFixtures.h"
#include "tests/game/frontend/PackSkin.h"
#include "tests/game/frontend/RunStandIns.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// Waits this many updates after a screen shows before acting on it: its arrival takes every
// event before.
constexpr int kSettle = 20;
// Waits at most this many updates on a screen for what its input should bring about.
constexpr int kPatience = 1000;

// The player's hands: what it does depends on the screen on top and how long it has shown.
class Player : public SdlPlayer {
 public:
  void Update() override {
    if (++updates_ == 20000) close();  // never hang
    dravo::screens::Screen* top = follow_top();
    if (dynamic_cast<NewUserScreen*>(top)) {
      if (since() == kSettle) {
        text("Ann\xC3\xA9");
        key(SDL_SCANCODE_RETURN);
      }
    } else if (auto* menu = dynamic_cast<MainMenuScreen*>(top)) {
      on_main_menu(*menu);
    } else if (auto* intro = dynamic_cast<StartLocationScreen*>(top)) {
      on_introduction(*intro);
    } else if (dynamic_cast<GlobalMapScreen*>(top)) {
      if (since() == kSettle) key(SDL_SCANCODE_ESCAPE);
    } else if (auto* game_menu = dynamic_cast<GameMenuScreen*>(top)) {
      if (since() == kSettle) click(*game_menu->exit_button());
    } else if (auto* options = dynamic_cast<OptionsScreen*>(top)) {
      on_options(*options);
    } else if (auto* exit_menu = dynamic_cast<MenuExitScreen*>(top)) {
      if (since() == kSettle) click(exit_menu->exit_button());
    }
  }

  // What the test checks.
  std::string greeting;
  int32_t paged = -1;
  int next_clicks = 0;

 private:
  void on_main_menu(MainMenuScreen& menu) {
    if (since() != kSettle) return;
    ++menu_visits_;
    if (menu_visits_ == 1) {
      greeting = menu.log_off_button().look().text;
      click(menu.play_button());
    } else if (menu_visits_ == 2) {
      click(menu.options_button());
    } else {
      click(menu.exit_button());
    }
  }
  // Next, and Next again once the page has turned, until the last page; then OK. The screens
  // take input at their own step, and after a stall the updates catch up back to back without
  // one, so a count of updates after a click does not say it was handled: the page does.
  void on_introduction(StartLocationScreen& intro) {
    if (since() < kSettle || paged >= 0) return;
    if (!intro.next_button().is_enabled() || since() == kSettle + kPatience) {
      paged = intro.page();
      if (intro.next_button().is_enabled()) {
        close();  // stuck before the end, where OK would not show
      } else {
        click(intro.ok_button());
      }
    } else if (intro.page() != clicked_page_) {
      clicked_page_ = intro.page();
      ++next_clicks;
      click(intro.next_button());
    }
  }
  void on_options(OptionsScreen& options) {
    dravo::kite::Slidebar& music = options.music_slider();
    if (since() == kSettle) {
      // On the track a fifth of the way along, away from the thumb.
      int x = 0, y = 0;
      absolute(music, x, y);
      click_at(x + music.mWidth / 5, y + music.mHeight / 2);
    }
    if (since() == kSettle + 10) click(options.ok_button());
  }
  static void absolute(Kite::Widget& widget, int& x, int& y) {
    x = 0;
    y = 0;
    for (Kite::WidgetContainer* w = &widget; w; w = w->mParent) {
      x += w->mX;
      y += w->mY;
    }
  }
  int updates_ = 0;
  int menu_visits_ = 0;
  int32_t clicked_page_ = -1;
};

int first_run_through_the_menus(const std::string& folder) {
  alarm(600);
  plat::SetSdlWindowsEnabled(true);
  const std::string config = plat::ConfigHome() + "Holvane/Dazidaz2/config/";
  kite_test::WriteFile(config + "config.cfg.xml", "<root><debug show_load_progress=\"false\"/></root>");
  // Windowed, so that the clicks land where the screen is drawn.
  kite_test::WriteFile(config + "config_user.cfg.xml", "<root><options full_screen=\"false\"/></root>");
  Player player;  // outlives the application, as the player's hands do
  const int result = run_application(nullptr, program_front_end(), [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
    player.attach(app);
  });
  int failures = child::check(result == 0, "the run ends with 0; screens" + player.journal);
  failures += child::check(player.greeting == "Not Anne? Change player",
                           "the menu greets Anne: " + player.greeting + "; screens" + player.journal);
  failures += child::check(player.paged == 2 && player.next_clicks == 2,
                           "the introduction was paged to its end, a page a click: page " +
                               std::to_string(player.paged) + " after " + std::to_string(player.next_clicks) + " clicks");
  const std::string user = kite_test::ReadFileBytes(config + "config_user.cfg.xml");
  failures += child::check(user.find("music_volume=\"20\"") != std::string::npos, "the music volume stored: " + user);
  failures += child::check(player.journal.find("GameMenuScreen") != std::string::npos, "the game menu was used; screens" + player.journal);
  return failures;
}

// In the child of the test below: the process ends with the number of failed checks.
TEST(MenusEndToEndChild, DISABLED_Run) { end_child(first_run_through_the_menus(child_folder())); }

TEST(MenusEndToEnd, AFirstPlayerWalksThroughTheMenusTheMapAndTheOptions) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const child::Result result = run_in_child("MenusEndToEndChild.DISABLED_Run");
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

}  // namespace
}  // namespace frontend_test
