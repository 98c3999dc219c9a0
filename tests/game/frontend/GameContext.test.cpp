// The game context: starting and continuing games through the map and the continue-or-new
// question, saving with the in-game score, the finished game's score, and modes unlocked.
#include "game/frontend/GameContext.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "game/frontend/GameSlot.h"
#include "game/rules/Level.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/RulesFactories.h"
#include "platform/base/ClosingSaves.h"
#include "platform/base/SafeFileAccess.h"

namespace {

using namespace dravo::vindels;
using Log = std::vector<std::string>;

// Both modes play on the one board, small, whose cells list holds 4 x 3 = 12 values. The location
// name prehistory comes back in the tests' log as "pending prehistory" and in is_location_open, so
// it cannot be renamed here alone.
const char kLevels[] = R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <survival_time time="90" enable_min="1"/>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5">
    <prehistory><level mode="gather_vindels" count="5"/></prehistory>
  </adventure>
  <survival board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
    <survival><level mode="survival"/></survival>
  </survival>
</root>)";

// A dialog whose callback the test calls as the player's answer.
class FakeDialog : public dravo::kite::BasicScreen {
 public:
  FakeDialog(dravo::kite::ScreenSystem& screens, std::function<void(int32_t)> on_result)
      : BasicScreen(screens, ""), answer(std::move(on_result)) {}
  // Calling it neither pops nor closes the dialog, so one test can send the answers 2, 7, 1 and 0
  // through the same object.
  std::function<void(int32_t)> answer;
};

// Message boxes made through the front end come out as log lines "message <buttons> <text>".
void log_messages(FrontEnd& front_end, Log& log) {
  // The result callback is dropped: no answer from a box reaches the code that asked for it. The
  // log is captured by reference and has to outlive the last box made.
  front_end.make_message_screen = [&log](App& a, const std::string& text, int32_t buttons,
                                         std::function<void(int32_t)>) {
    log.push_back("message " + std::to_string(buttons) + " " + text);
    return std::make_unique<dravo::kite::BasicScreen>(a.screens(), "");
  };
}

// One update step of the application's clock.
void step_once(frontend_test::AppFixture& fixture) {
  // The clock moves by exactly one step length before the application runs, so that one update is
  // due.
  fixture.clock.clock().AdvanceMillis(fixture.app->update_step_ms());
  fixture.app->StepUntilUpdated();
}

struct GameContextTest : frontend_test::AppFixture {
  // The hooks log each request in place of building the real screens, so the order of log lines is
  // the order in which the context called them. No context is made here: a test can still replace
  // a hook or a path before it calls make_context() or with_ann().
  GameContextTest() {
    register_rules_factories();
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", kLevels));
    start();
    front_end.levels_path = folder.path() + "/levels.xml";
    front_end.profiles_folder = folder.path() + "/profiles";
    front_end.make_map_screen = [this](GameContext&) {
      log.push_back("map made");
      auto map = std::make_unique<frontend_test::FakeMapScreen>(app->screens(), log);
      // The raw pointer is taken before the ownership passes to the caller. It is good only until
      // that map is deleted, and the next map made replaces it.
      this->map = map.get();
      return std::unique_ptr<MapScreen>(std::move(map));
    };
    front_end.make_new_or_continue_screen = [this](App& a, const std::string& mode,
                                                   std::function<void(int32_t)> on_result) {
      log.push_back("question " + mode);
      auto d = std::make_unique<FakeDialog>(a.screens(), std::move(on_result));
      dialog = d.get();
      return std::unique_ptr<dravo::kite::BasicScreen>(std::move(d));
    };
    front_end.make_high_scores_screen = [this](App& a, const std::string& table, int32_t index, int32_t score) {
      log.push_back("high scores " + table + " " + std::to_string(index) + " " + std::to_string(score));
      return std::make_unique<dravo::kite::BasicScreen>(a.screens(), "");
    };
    // A new game logs this line before its map is made; a continued game does not log it at all.
    front_end.release_in_game_score = [this](const std::string& table, const std::string& user) {
      log.push_back("release " + table + " " + user);
    };
    // The returned 3 is the table index that must come back later in "high scores survival 3 90".
    // The suffix "in game" tells a running game's score from a finished one's.
    front_end.enter_score = [this](const std::string& table, const ScoreEntry& e) {
      log.push_back("enter " + table + " " + e.name + " " + std::to_string(e.points) + (e.in_game ? " in game" : ""));
      return 3;
    };
    front_end.make_game_presentation = [](GameContext&) {
      return std::unique_ptr<GamePresentation>(new rules_test::FakeGamePresentation);
    };
  }
  // The end of a context saves and writes to the log through the hooks, so it has to happen while
  // log, front_end and the application still stand.
  ~GameContextTest() override { context.reset(); }

  // The assignment builds the new context before it destroys an old one. A test that needs the old
  // one's end to come first resets context itself.
  GameContext& make_context() {
    context = std::make_unique<GameContext>(*app, front_end);
    return *context;
  }
  // A context with Ann as its user.
  GameContext& with_ann() {
    // Creating the user may log lines of its own; they are dropped so that the test's expectations
    // start from an empty log.
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user("Ann"));
    log.clear();
    return c;
  }
  // Searches the requested commands and not the stack, because the tests that call it run no step
  // between the request and the check. The kind must match too: a modal push of the same screen
  // does not count as a plain one.
  bool pushed(const dravo::screens::Screen* screen, bool modal) const {
    for (const auto& command : app->screens().commands()) {
      const int32_t kind = modal ? dravo::screens::ScreenSystem::kPushModal : dravo::screens::ScreenSystem::kPush;
      if (command.screen == screen && command.kind == kind) return true;
    }
    return false;
  }

  FrontEnd front_end;
  Log log;
  frontend_test::FakeMapScreen* map = nullptr;
  FakeDialog* dialog = nullptr;
  std::unique_ptr<GameContext> context;
};

TEST_F(GameContextTest, PlayWithoutASavedAdventureStartsOneAtItsFirstLocation) {
  GameContext& c = make_context();
  c.play_adventure();
  EXPECT_TRUE(log.empty()) << "no user, no slot: nothing";
  c.set_current_user(c.user_list().create_user("Ann"));
  c.play_adventure();
  // The order matters: the old in-game score is released first, then the map is made, and only
  // then is the first location marked on it.
  EXPECT_EQ(log, (Log{"release adventure Ann", "map made", "pending prehistory"}));
  ASSERT_TRUE(c.has_game());
  EXPECT_EQ(c.game()->name(), "adventure");
  EXPECT_TRUE(c.game()->is_location_open("prehistory"));
  EXPECT_TRUE(pushed(map, false));
  EXPECT_TRUE(map->control().is_visible());
}

TEST_F(GameContextTest, ASavedAdventureAsksFirstAndEachAnswerActs) {
  GameContext& c = with_ann();
  c.play_adventure();
  // This is not the state that comes back. save() replaces it with the map's own centre, so the
  // continued game scrolls to 11,22 and not to 300,200.
  c.game()->set_map_state({300, 200});
  c.save();
  c.close_game();
  log.clear();

  c.play_adventure();
  EXPECT_EQ(log, Log{"question adventure"});
  ASSERT_TRUE(pushed(dialog, true));
  // The answers are plain numbers: 0 starts a new game, 1 continues the saved one and 2 cancels. A
  // number outside these, such as 7, throws instead of being taken for a cancel.
  dialog->answer(2);
  EXPECT_FALSE(c.has_game()) << "cancel starts nothing";
  EXPECT_TRUE(c.game_slot()->saved_game_exists("adventure"));
  EXPECT_THROW(dialog->answer(7), std::runtime_error);

  dialog->answer(1);
  EXPECT_EQ(log, (Log{"question adventure", "map made", "scroll 11,22"})) << "the centre saved from the map";
  ASSERT_TRUE(c.has_game());

  log.clear();
  // The continued game is still running here, so a new one must also take down its map: "map
  // deleted" comes before "map made", and the two maps never stand together.
  dialog->answer(0);
  EXPECT_EQ(log, (Log{"release adventure Ann", "map deleted", "map made", "pending prehistory"}));
}

TEST_F(GameContextTest, TheQuestionNamesTheModeOfTheSavedGame) {
  GameContext& c = with_ann();
  for (const char* mode : {"survival", "adventure"}) {
    // The conversion to std::string makes this a comparison of text; two char pointers would be
    // compared by address. Each mode is played, saved and closed so that both have a file, and the
    // two later calls ask instead of starting.
    mode == std::string(kSurvival) ? c.play_survival() : c.play_adventure();
    c.save();
    c.close_game();
  }
  log.clear();
  c.play_survival();
  c.play_adventure();
  EXPECT_EQ(log, (Log{"question survival", "question adventure"}));
}

TEST_F(GameContextTest, AContinueOfADamagedFileStartsNothing) {
  GameContext& c = with_ann();
  ASSERT_TRUE(kite_test::WriteFile(c.game_slot()->saved_game_path("adventure"), "damaged"));
  // The argument false means continue. The load fails before the map maker is called, which is why
  // the log stays empty as well as the game missing.
  c.start_adventure(false);
  EXPECT_FALSE(c.has_game());
  EXPECT_EQ(c.map_screen(), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(GameContextTest, SavingMidLevelEntersTheLevelsPointsButTheFileKeepsTheFinishedLevels) {
  GameContext& c = with_ann();
  c.start_survival(true);
  EXPECT_FALSE(map->control().is_visible()) << "survival's map lies hidden";
  ASSERT_NE(c.current_level(), nullptr);
  // These 40 points belong to the level being played and are not yet in the game's statistics. The
  // next line adds a finished level of 100 points whose second value, 2, earns 5 points each.
  c.current_level()->statistics().points = 40;
  c.game()->game_stat().add_level_stat(LevelStat{100, 2, 0, 0, 0, 0});
  log.clear();
  c.save();
  EXPECT_EQ(log, Log{"enter survival Ann 150 in game"}) << "100 + 40 + 5 x 2";

  // A second slot on the same folder reads the file back independently of the running context. The
  // presentation is static because each Game made here is given it by reference and lives on after
  // the lambda returns.
  GameSlot slot(c.current_user()->folder, [](const std::string& name) {
    static rules_test::FakeGamePresentation presentation;
    return std::make_unique<Game>(name, presentation, "levels.xml");
  });
  ASSERT_TRUE(slot.load_game("survival"));
  // The 40 points of the unfinished level were in the entered score of 150 but are not in the
  // file, so a continued game does not count them twice.
  EXPECT_EQ(slot.game()->game_stat().level_points(), 100);
  EXPECT_EQ(slot.game()->map_state(), (dravo::math::Point2<int>{11, 22}));
}

TEST_F(GameContextTest, ASubmittedScoreWaitsForTheMainMenuAndTheSavedGameIsGone) {
  GameContext& c = with_ann();
  c.start_survival(true);
  c.game()->game_stat().add_level_stat(LevelStat{70, 4, 0, 0, 0, 0});
  // Puts a saved game on disk first; without it the later check that the file is gone would prove
  // nothing.
  c.save();
  log.clear();
  c.submit_high_score();
  // 70 points and 4 x 5 make 90, entered this time without "in game". The log has no high scores
  // line yet: that screen is made only when take_high_scores_screen() asks for it.
  EXPECT_EQ(log, Log{"enter survival Ann 90"});
  EXPECT_FALSE(c.has_game());
  EXPECT_EQ(c.current_level(), nullptr);
  EXPECT_FALSE(c.game_slot()->saved_game_exists("survival"));
  EXPECT_NE(c.take_high_scores_screen(), nullptr);
  EXPECT_EQ(log.back(), "high scores survival 3 90");
  EXPECT_EQ(c.take_high_scores_screen(), nullptr) << "taken once";
}

TEST_F(GameContextTest, AModeIsUnlockedOnceAndAnnounced) {
  GameContext& c = with_ann();
  c.play_adventure();
  log.clear();
  c.enable_mode("survival");
  // The second call finds the mode already enabled and must not announce it again.
  c.enable_mode("survival");
  EXPECT_EQ(log, Log{"mode survival"});
  EXPECT_EQ(c.current_user()->enabled_modes.count("survival"), 1u);
}

TEST_F(GameContextTest, TheEndSavesTheUserAndGameOnlyWithAUser) {
  make_context();
  context.reset();
  EXPECT_TRUE(log.empty());
  GameContext& c = with_ann();
  c.play_adventure();
  // Copied because the user goes away with the context, while the files are read after its end.
  const std::string folder = c.current_user()->folder;
  log.clear();
  context.reset();
  // The score is entered before the map is deleted: the save needs the map still alive to take its
  // centre.
  EXPECT_EQ(log, (Log{"enter adventure Ann 0 in game", "map deleted"}));
  EXPECT_TRUE(kite_test::ReadFileBytes(folder + "/user.dat").size() > 0);
  EXPECT_TRUE(kite_test::ReadFileBytes(folder + "/adventure.game").size() > 0);
}

// The display lost while the end's save runs (here as it enters the score) ends the program from
// inside that save: the closing saves then made must not start the context's save again within
// its own.
TEST_F(GameContextTest, ADisplayLostDuringTheEndsSaveDoesNotStartItAgain) {
  bool display_lost = false;
  // The flag is cleared before the closing saves run, so a save started again would pass through
  // this hook once more and be counted, not recurse without end.
  front_end.enter_score = [this, &display_lost](const std::string& table, const ScoreEntry& e) {
    log.push_back("enter " + table + " " + e.name);
    if (display_lost) {
      display_lost = false;
      plat::RunClosingSaves();
    }
    return 3;
  };
  GameContext& c = with_ann();
  c.play_adventure();
  log.clear();
  // Set only now, so that the creation of the user and the start of the game cannot set off the
  // closing saves; the context's end does.
  display_lost = true;
  context.reset();
  EXPECT_EQ(std::count(log.begin(), log.end(), "enter adventure Ann"), 1) << "the saves made:\n"
                                                                          << ::testing::PrintToString(log);
}

// A home that cannot be written: the player hears it once, in a message box pushed only when the
// screens are at rest (so that a pop the saving screen asked for cannot take it off), and plays on.
TEST_F(GameContextTest, ASaveThatFailsIsToldOnceWhenTheScreensAreAtRest) {
  // A path below a regular file cannot be created by any user, so the failure does not depend on
  // permissions, which an administrator's account would pass.
  ASSERT_TRUE(kite_test::WriteFile(folder.path() + "/blocked", "a file where the folder should be"));
  front_end.profiles_folder = folder.path() + "/blocked/profiles";
  log_messages(front_end, log);
  const auto step = [this] { step_once(*this); };
  GameContext& c = make_context();
  dravo::kite::BasicScreen menu(app->screens(), ""), new_user(app->screens(), "");
  app->screens().request_push_screen(menu);
  step();
  app->screens().request_push_screen(new_user);
  step();
  // The new player's screen creates the player, then asks for its own pop.
  c.set_current_user(c.user_list().create_user("Ann"));
  app->screens().request_pop_screen();
  EXPECT_TRUE(log.empty()) << "not while the pop waits";
  step();
  EXPECT_EQ(log, (Log{"message 0 root/save_failed/@not_writable"}));
  // The step before made the box; this one lets its push take place, so the notice can be looked
  // for on the stack.
  step();
  ASSERT_NE(c.save_notice(), nullptr);
  EXPECT_EQ(app->screens().top_screen(), c.save_notice());
  EXPECT_EQ(app->screens().stack().size(), 2u) << "over the menu";

  // A second save into the same blocked folder fails again, but must not bring a second box.
  c.play_adventure();
  c.save();
  step();
  step();
  // Only lines that begin with "message" are counted, since playing and saving log lines of their
  // own.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("message", 0) == 0; }),
            1)
      << "told once";
  EXPECT_TRUE(c.has_game()) << "the game goes on";
}

// The options are saved at the start, before any screen could tell of a failure: a save refused
// there (here by a file-size limit, as by a full disk) is told with the main menu, once, as a
// failed save of a player's file is.
struct OptionsSaveTest : frontend_test::AppFixture {};

TEST_F(OptionsSaveTest, AnOptionsSaveRefusedAtTheStartIsToldOnceWithTheMainMenu) {
  // Writing past the file-size limit raises a signal that ends the process by default. With it
  // ignored, the write fails with an error the program can report.
  plat::IgnoreFileSizeSignal();
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t before = limit.rlim_cur;
  // Only the soft limit is lowered, so the process may raise it again without privileges. It is
  // put back right after start(), before anything else has to write a file longer than 16 bytes.
  limit.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &limit);
  start();
  limit.rlim_cur = before;
  setrlimit(RLIMIT_FSIZE, &limit);
  ASSERT_NE(app->config_save_failure(), nullptr);
  EXPECT_TRUE(app->config_save_failure()->disk_full);

  Log log;
  FrontEnd front_end;
  front_end.profiles_folder = folder.path() + "/profiles";
  log_messages(front_end, log);
  const auto step = [this] { step_once(*this); };
  // Declared after log and front_end, so that it is destroyed before the objects its hooks use.
  GameContext c(*app, front_end);
  dravo::kite::BasicScreen menu(app->screens(), "");
  app->screens().request_push_screen(menu);
  // Called while the menu's push is still only requested; the two steps leave time for the menu to
  // arrive and for the box after it.
  c.check_writable_folders();
  step();
  step();
  EXPECT_EQ(log, (Log{"message 0 root/save_failed/@disk_full"}));
  c.check_writable_folders();
  step();
  EXPECT_EQ(log.size(), 1u) << "told once";
}

}  // namespace
