// The first tutorial end to end in a child process on SDL's offscreen screen, over the game's
// pack and the tutorial board beside the program: a new player's first level of "fairy_wood"
// with the program's presentation, tutorial maker and play screen (stand-ins only for the main
// menu, which makes the player, and for the map, which opens the level). The player is played by
// SDL mouse events: both moves and the clicks on both balloons. The tutorial pops, and
// "first_screen" is in the player's "user.dat" after the exit. From a start folder without the
// board file the level plays without the tutorial and nothing is thrown. Skipped without a pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/frontend/GameContext.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "game/rules/Level.h"
#include "platform/base/Paths.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"
#include "tests/game/frontend/RunStandIns.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// The main menu's entry: the first time, a new player "Ann" and an adventure at the first
// level of "fairy_wood".
class MenuEntry : public BasicScreen {
 public:
  explicit MenuEntry(GameContext& context) : BasicScreen(context.app().screens(), "root/main_menu"), context_(context) {}
  void on_entered() override {
    BasicScreen::on_entered();
    if (started_) return;
    started_ = true;
    context_.set_current_user(context_.user_list().create_user("Ann"));
    context_.play_adventure();
    // The map opens the play screen when it is entered.
    context_.game()->make_level_current("fairy_wood", 0);
  }

 private:
  GameContext& context_;
  bool started_ = false;
};

// What the player does, by the tutorial's step; it also notes what the test checks.
class Player : public SdlPlayer {
 public:
  void Update() override {
    dravo::screens::Screen* top = follow_top();
    if (auto* tutorial = dynamic_cast<TutorialFirstScreen*>(top)) {
      saw_tutorial = true;
      if (since() > 0) play(*tutorial);
    } else if (dynamic_cast<GameScreen*>(top)) {
      // Shown again after the tutorial, or long enough without one.
      if (since() == (saw_tutorial ? 20 : 200)) {
        played_on = true;
        close();
      }
    }
    if (++updates_ == 20000) close();  // never hang
  }

  // Set when the main menu is made.
  GameContext* context = nullptr;
  bool saw_tutorial = false;
  // The run was closed from the play screen, not by the time limit.
  bool played_on = false;
  // The steps at which the player acted.
  std::string acted;

 private:
  void play(TutorialFirstScreen& tutorial) {
    if (tutorial.step() != step_) {
      step_ = tutorial.step();
      in_step_ = 0;
    }
    // Each step's action once, a little after the step began.
    if (++in_step_ != 10) return;
    Level* level = context ? context->current_level() : nullptr;
    if (!level) return;
    switch (step_) {
      case 2:
        click(down_triangle(*level, {4, 7}), SDL_BUTTON_LEFT);
        break;
      case 3:
      case 7:
        click(balloon_centre(tutorial), SDL_BUTTON_LEFT);
        break;
      case 8:
        click(down_triangle(*level, {0, 6}), SDL_BUTTON_RIGHT);
        break;
      default:
        return;
    }
    acted += " " + std::to_string(step_);
  }
  static ScreenPoint balloon_centre(TutorialFirstScreen& tutorial) {
    const dravo::kite::Control& content = tutorial.balloon()->content();
    const dravo::math::Point2<int> at = content.absolute_position();
    return {at.x + content.size().width / 2, at.y + content.size().height / 2};
  }
  void click(ScreenPoint at, uint8_t button) { click_at(at.x, at.y, button); }

  int updates_ = 0;
  int32_t step_ = -1;
  int in_step_ = 0;
};

int first_tutorial_run(const std::string& folder, bool with_board) {
  alarm(600);
  plat::SetSdlWindowsEnabled(true);
  const std::string config = plat::ConfigHome() + "Holvane/Dazidaz2/config/";
  kite_test::WriteFile(config + "config.cfg.xml", "<root><debug show_load_progress=\"false\"/></root>");
  kite_test::WriteFile(config + "config_user.cfg.xml", "<root><options full_screen=\"false\"/></root>");
  Player player;
  std::unique_ptr<MenuEntry> menu;
  FrontEnd front_end = program_front_end();
  front_end.push_main_menu = [&](GameContext& context) {
    player.context = &context;
    menu.reset(new MenuEntry(context));
    context.app().screens().request_push_screen(*menu);
  };
  front_end.release_first_screens = [&] { menu.reset(); };
  front_end.make_map_screen = [](GameContext& context) { return std::unique_ptr<MapScreen>(new MapStandIn(context)); };
  const int result = run_application(nullptr, front_end, [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
    player.attach(app);
  });
  int failures = child::check(result == 0, "the run ends with 0, nothing thrown");
  failures += child::check(player.played_on, "the play screen came back on top and stayed there");
  UserList users;
  const boost::shared_ptr<User> ann = users.load_user("Ann");
  failures += child::check(ann != nullptr, "Ann's profile is there");
  const bool recorded = ann && ann->tutorial_shown("first_screen");
  if (with_board) {
    failures += child::check(player.acted == " 2 3 7 8", "both moves and both balloons:" + player.acted);
    failures += child::check(recorded, "\"first_screen\" is in Ann's user.dat");
  } else {
    failures += child::check(!player.saw_tutorial, "no tutorial without its board");
    failures += child::check(!recorded, "nothing recorded without the tutorial");
  }
  return failures;
}

// In the child of the tests below: the process ends with the number of failed checks.
TEST(FirstTutorialRunChild, DISABLED_Run) {
  const char* board = std::getenv("KITE_TUTORIAL_BOARD");
  end_child(first_tutorial_run(child_folder(), board && std::string(board) == "1"));
}

child::Result run_child(const std::string& start_folder, bool with_board) {
  return run_in_child("FirstTutorialRunChild.DISABLED_Run", start_folder,
                      {std::string("KITE_TUTORIAL_BOARD=") + (with_board ? "1" : "0")});
}

TEST(FirstTutorialRun, ANewPlayerPlaysTheFirstTutorialThroughAndItIsRecorded) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const child::Result result = run_child(plat::ModuleFolder(), true);
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

// The start folder holds the pack and the property file, not the tutorial's board.
TEST(FirstTutorialRun, WithoutTheBoardFileTheLevelPlaysWithoutTheTutorial) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir start;
  const std::string here = plat::ModuleFolder();
  ASSERT_EQ(symlink((here + "main.pak").c_str(), (start.path() + "/main.pak").c_str()), 0);
  ASSERT_TRUE(kite_test::WriteFile(start.path() + "/xml/en/properties_en.xml",
                                   kite_test::ReadFileBytes(here + "xml/en/properties_en.xml")));
  const child::Result result = run_child(start.path(), false);
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

}  // namespace
}  // namespace frontend_test
