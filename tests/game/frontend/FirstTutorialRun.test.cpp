// The first tutorial end to end in a child process on SDL's offscreen screen, over the game's
// pack and the tutorial board beside the program: a new player's first level of "fairy_wood"
// with the program's presentation, tutorial maker and play screen (stand-ins only for the main
// menu, which makes the player, and for the map, which opens the level). The player is played by
// SDL mouse events: both moves and the clicks on both balloons. The tutorial pops, and
// "first_screen" is in the player's "user.dat" after the exit. From a start folder without the
// board file the level plays without the tutorial and nothing is thrown. Skipped without a pack.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/MapScreen.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "game/rules/Level.h"
#include "game/rules/Selection.h"
#include "platform/base/Paths.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// The main menu's entry: the first time, a new player "Ann" and an adventure.
class MenuEntry : public BasicScreen {
 public:
  explicit MenuEntry(GameContext& context) : BasicScreen(context.app().screens(), "root/main_menu"), context_(context) {}
  void on_entered() override {
    BasicScreen::on_entered();
    if (started_) return;
    started_ = true;
    context_.set_current_user(context_.user_list().create_user("Ann"));
    context_.play_adventure();
  }

 private:
  GameContext& context_;
  bool started_ = false;
};

// The map: it opens the first level of "fairy_wood".
class MapStandIn : public MapScreen {
 public:
  explicit MapStandIn(GameContext& context) : MapScreen(context.app().screens(), ""), context_(context) {}
  void on_entered() override {
    BasicScreen::on_entered();
    if (play_) return;
    context_.game()->make_level_current("fairy_wood", 0);
    play_.reset(new GameScreen(context_));
    screen_system().request_push_screen(*play_);
  }
  dravo::math::Point2<int> view_centre() const override { return {}; }
  void scroll_to(const dravo::math::Point2<int>&) override {}
  void set_pending_location(const std::string&) override {}
  void set_enabled_mode(const std::string&) override {}

 private:
  GameContext& context_;
  std::unique_ptr<GameScreen> play_;
};

// What the player does, by the tutorial's step; it also notes what the test checks.
class Player : public Kite::Widget {
 public:
  void attach(App& app) {
    app_ = &app;
    app.mWidgetManager->AddWidget(this);
  }
  void Update() override {
    dravo::screens::Screen* top = app_->screens().top_screen();
    if (top != top_) {
      top_ = top;
      on_play_screen_ = 0;
    }
    if (auto* tutorial = dynamic_cast<TutorialFirstScreen*>(top)) {
      saw_tutorial = true;
      play(*tutorial);
    } else if (dynamic_cast<GameScreen*>(top)) {
      // Counted from when it is on top: after the tutorial, or long enough without one.
      if (++on_play_screen_ == (saw_tutorial ? 20 : 200)) {
        played_on = true;
        close();
      }
    }
    if (++updates_ == 4000) close();  // never hang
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
      since_ = 0;
    }
    // Each step's action once, a little after the step began.
    if (++since_ != 10) return;
    Level* level_ptr = context ? context->current_level() : nullptr;
    if (!level_ptr) return;
    Level& level = *level_ptr;
    switch (step_) {
      case 2:
        click(triangle(level, {4, 7}), SDL_BUTTON_LEFT);
        break;
      case 3:
      case 7:
        click(balloon_centre(tutorial), SDL_BUTTON_LEFT);
        break;
      case 8:
        click(triangle(level, {0, 6}), SDL_BUTTON_RIGHT);
        break;
      default:
        return;
    }
    acted += " " + std::to_string(step_);
  }
  static ScreenPoint triangle(Level& level, const Position& first) {
    const CellGeometry& geometry = level.presentation().geometry();
    for (const Candidate& c : build_candidates(geometry, level.board().width(), level.board().height())) {
      if (c.type == selection_down && c.first == first) return c.point;
    }
    return {};
  }
  static ScreenPoint balloon_centre(TutorialFirstScreen& tutorial) {
    const dravo::kite::Control& content = tutorial.balloon()->content();
    const dravo::math::Point2<int> at = content.absolute_position();
    return {at.x + content.size().width / 2, at.y + content.size().height / 2};
  }
  void click(ScreenPoint at, uint8_t button) {
    const uint32_t window = plat::SdlWindowIdOf(app_->mMainWindow);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window;
    move.motion.x = at.x;
    move.motion.y = at.y;
    SDL_PushEvent(&move);
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = window;
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
      SDL_PushEvent(&e);
    }
  }
  void close() { w32::PostMessageA(app_->mMainWindow, w32::WM_CLOSE, 0, 0); }

  App* app_ = nullptr;
  dravo::screens::Screen* top_ = nullptr;
  int updates_ = 0;
  int on_play_screen_ = 0;
  int32_t step_ = -1;
  int since_ = 0;
};

int first_tutorial_run(const std::string& folder, bool with_board) {
  alarm(120);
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
  const char* folder = std::getenv("KITE_CHILD_FOLDER");
  const char* board = std::getenv("KITE_TUTORIAL_BOARD");
  const int failures = first_tutorial_run(folder ? folder : "", board && std::string(board) == "1");
  std::fflush(stdout);
  std::_Exit(failures > 99 ? 99 : failures);
}

child::Result run_child(const std::string& home, const std::string& start_folder, bool with_board) {
  child::Options options;
  options.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=FirstTutorialRunChild.DISABLED_Run"};
  options.environment = child::headless_environment(home);
  options.environment.push_back(std::string("KITE_TUTORIAL_BOARD=") + (with_board ? "1" : "0"));
  return child::run("", start_folder, options);
}

bool has_pack() { return access((plat::ModuleFolder() + "main.pak").c_str(), R_OK) == 0; }

TEST(FirstTutorialRun, ANewPlayerPlaysTheFirstTutorialThroughAndItIsRecorded) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir home;
  const child::Result result = run_child(home.path(), plat::ModuleFolder(), true);
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

// The start folder holds the pack and the property file, not the tutorial's board.
TEST(FirstTutorialRun, WithoutTheBoardFileTheLevelPlaysWithoutTheTutorial) {
  if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir home;
  const kite_test::TempDir start;
  const std::string here = plat::ModuleFolder();
  ASSERT_EQ(symlink((here + "main.pak").c_str(), (start.path() + "/main.pak").c_str()), 0);
  ASSERT_TRUE(kite_test::WriteFile(start.path() + "/xml/en/properties_en.xml",
                                   kite_test::ReadFileBytes(here + "xml/en/properties_en.xml")));
  const child::Result result = run_child(home.path(), start.path(), false);
  EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << result.output;
}

}  // namespace
}  // namespace frontend_test
