// A first run end to end in a child process on SDL's offscreen screen, over the game's pack: a
// stand-in for the main menu's entry (ask for a user, then show a finished game's high scores)
// and for the map (it opens the play screen), the rules' headless presentation behind the
// level. The player is played by SDL events: "Ann" typed into the first user's screen and
// Enter; in the survival game money added and the level lost by the developer keys; Enter
// closes the game over. The high scores then mark Ann's new row. Skipped without a pack.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameOverScreen.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/MapScreen.h"
#include "game/frontend/NewUserScreen.h"
#include "game/frontend/Paths.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/ScoreTable.h"
#include "game/frontend/SelectUserScreen.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/RunStandIns.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// The main menu's entry: no user, the user selection with automatic selection; a finished
// game's high scores when they wait; else, once, a survival game.
class MenuEntry : public BasicScreen {
 public:
  explicit MenuEntry(GameContext& context) : BasicScreen(context.app().screens(), "root/main_menu"), context_(context) {}
  void on_entered() override {
    BasicScreen::on_entered();
    child_.reset();
    if (!context_.current_user()) {
      child_.reset(new SelectUserScreen(context_, true));
    } else {
      child_ = context_.take_high_scores_screen();
    }
    if (child_) {
      screen_system().request_push_modal_screen(*child_);
    } else if (!played_) {
      played_ = true;
      context_.play_survival();
    }
  }

 private:
  GameContext& context_;
  std::unique_ptr<BasicScreen> child_;
  bool played_ = false;
};

// What the player does, by what is on top; it also notes what the test checks.
class Player : public SdlPlayer {
 public:
  void Update() override {
    ++updates_;
    dravo::screens::Screen* top = follow_top();
    if (dynamic_cast<NewUserScreen*>(top) && since() == 20) {
      text("Ann");
      key(SDL_SCANCODE_RETURN);
    } else if (dynamic_cast<GameScreen*>(top) && since() == 20) {
      for (int i = 0; i < 10; ++i) key(SDL_SCANCODE_G);
    } else if (dynamic_cast<GameScreen*>(top) && since() == 40) {
      push_key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
      key(SDL_SCANCODE_F11, KMOD_LCTRL);
      push_key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
    } else if (dynamic_cast<GameOverScreen*>(top) && since() == 40) {
      key(SDL_SCANCODE_RETURN);
    } else if (auto* scores = dynamic_cast<HighScoresScreen*>(top)) {
      if (since() == 40) {
        table = scores->highlighted_table();
        index = scores->highlighted_index();
        score = scores->score();
        close();
      }
    }
    if (updates_ == 20000) close();  // never hang
  }

  std::string table = "(no high scores)";
  int32_t index = -2;
  int32_t score = -2;

 private:
  int updates_ = 0;
};

int first_run_to_high_scores(const std::string& folder) {
  alarm(600);
  plat::SetSdlWindowsEnabled(true);
  kite_test::WriteFile(plat::ConfigHome() + "Holvane/Dazidaz2/config/config.cfg.xml",
                       "<root><debug show_load_progress=\"false\" cheats_enable=\"true\"/></root>");
  // Outlives the application, as the player's hands do.
  Player player;
  std::unique_ptr<MenuEntry> menu;
  std::string user = "(none)";
  FrontEnd front_end = program_front_end();
  front_end.push_main_menu = [&](GameContext& context) {
    menu.reset(new MenuEntry(context));
    context.app().screens().request_push_screen(*menu);
  };
  front_end.release_first_screens = [&] { menu.reset(); };
  front_end.make_map_screen = [&](GameContext& context) {
    if (const auto current = context.current_user()) user = current->name;
    return std::unique_ptr<MapScreen>(new MapStandIn(context));
  };
  front_end.make_game_presentation = [](GameContext& context) {
    return std::unique_ptr<GamePresentation>(new ScreenPresentation(context));
  };
  const int result = run_application(nullptr, front_end, [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
    player.attach(app);
  });
  int failures = child::check(result == 0, "the run ends with 0");
  failures += child::check(user == "Ann", "Ann was the current user when the game started: " + user);
  UserList users;
  failures += child::check(users.users_by_name() == std::set<std::string>{"Ann"}, "Ann is the only user");
  failures += child::check(users.last_user_name() == "Ann", "Ann is the last user: " + users.last_user_name());
  failures += child::check(player.table == "survival", "the survival table is marked: " + player.table + "; screens" + player.journal);
  failures += child::check(player.score >= 5000, "ten times 100 money, times 5: " + std::to_string(player.score));
  ScoreTable stored;
  stored.load("survival", score_file_path("survival"), "");
  const bool marked = player.index >= 0 && player.index < stored.size() &&
                      stored.entry(player.index) == ScoreEntry{"Ann", player.score, false};
  failures += child::check(marked, "her finished entry is the marked row: " + std::to_string(player.index));
  return failures;
}

// In the child of the test below (after static initialisation, which the application needs
// done): the process ends with the number of failed checks.
TEST(NewPlayerToHighScoresChild, DISABLED_Run) { end_child(first_run_to_high_scores(child_folder())); }

TEST(NewPlayerToHighScores, AFirstRunsPlayerTypesANameAndFindsHerSurvivalScoreMarked) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const child::Result result = run_in_child("NewPlayerToHighScoresChild.DISABLED_Run");
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

}  // namespace
}  // namespace frontend_test
