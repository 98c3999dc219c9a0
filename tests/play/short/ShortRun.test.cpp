// A short run of the whole program, the one the sanitizer build plays (label "sanitize"): it
// packs no data of its own, so it plays over the normal build's main.pak, found through
// $KITE_PLAY_DATA (tools/sanitize.sh sets it). In empty folders "Ann" is typed as the new
// player; Play, the first location's introduction paged; its first level played through its
// tutorial and won; the second begun, two moves of the solver, and left by Escape and the game
// menu's Exit game, which saves it; the main menu's Exit and the exit menu's Exit close the
// program. It ends with 0 and leaves the profile and the saved game. Under the leak checker the
// child ends as the program does, checked at exit, and a leak fails the run.
// Skipped without main.pak.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "game/frontend/App.h"
#include "play/harness/Driver.h"
#include "play/harness/LeakCheck.h"
#include "play/harness/LevelPlayer.h"
#include "play/harness/PlayRun.h"
#include "play/harness/Solver.h"
#include "play/harness/ScreenPaths.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace play {
namespace {

// Updates a level's step may take (100 a second): a short run that waits longer has hung.
constexpr int kLevelLimit = 6000;

// The solver's move on the level at rest on the play screen.
void solver_move(Driver& d) {
  d.when("a move of the solver",
         [](Driver& driver) { return driver.probes().level() && driver.probes().top_is(kPlay) && driver.probes().board_idle(); },
         [](Driver& driver) {
           const std::optional<BoardMove> move = choose_board_move(*driver.probes().level());
           if (!move) {
             driver.fail("the solver finds no move");
             return;
           }
           driver.input().click(move->press.x, move->press.y, move->right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
         });
}

void short_run(Driver& d) {
  d.on_screen(kNewUser, [](Driver& driver) {
    driver.input().type("Ann");
    driver.input().key(SDL_SCANCODE_RETURN);
  });
  d.press(kMainMenu, "play");
  page_introduction(d, "prehistory");
  // The first level: its tutorial followed, then won (its goal is small, and the tutorial's
  // chain may reach it already).
  start_location(d, "fairy_wood");
  play_level(d, "fairy_wood 1", LevelPlan::win_key, "", kLevelLimit);
  // The second: two moves of the solver, each followed by the tutorials they call up.
  start_location(d, "fairy_wood");
  play_level(d, "fairy_wood 2", LevelPlan::rest, "", kLevelLimit);
  for (int move = 0; move < 2; ++move) {
    solver_move(d);
    play_level(d, "fairy_wood 2 after a move", LevelPlan::rest, "", kLevelLimit);
  }
  note_board(d);
  d.then("Escape", [](Driver& driver) { driver.input().key(SDL_SCANCODE_ESCAPE); });
  d.press(kGameMenu, "exit_game");
  d.press(kMainMenu, "exit");
  d.press(kMenuExit, "exit");
}

// Leaks on purpose, then closes the program at once: the run must fail.
void leaking_run(Driver& d) {
  std::string* leaked = new std::string(1000, 'x');
  d.note("leaking " + std::to_string(leaked->size()) + " characters");
  d.then("close", [](Driver& driver) { driver.app().Shutdown(); });
}

const bool registered = (register_scenario("short run", short_run), register_scenario("leaking run", leaking_run), true);

class ShortRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data())
      GTEST_SKIP() << "no main.pak in " << data_folder()
                   << ": build the game's data, or name the folder of the normal build's in KITE_PLAY_DATA";
    folders.write_run_config();
  }

  const kite_test::TempDir root;
  const PlayFolders folders{root.path()};
};

TEST_F(ShortRun, NewPlayerLeavesALevelSavedAndTheProgramEndsWithZero) {
  const child::Result run = run_scenario("short run", folders, "short", "");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(folders.journal("short").find("board: "), std::string::npos) << "the level was never at rest";
  const std::map<std::string, std::string> files = folders.files();
  std::string listed;
  for (const auto& file : files) listed += file.first + "\n";
  for (const char* file : {"/users.id", "/0/user.dat", "/0/adventure.game"})
    EXPECT_FALSE(kite_test::ReadFileBytes(folders.profiles() + file).empty()) << file << " is missing or empty in\n" << listed;
}

TEST_F(ShortRun, ALeakFailsTheRun) {
  if (!leaks_checked()) GTEST_SKIP() << "this build has no leak checker";
  const child::Result run = run_scenario("leaking run", folders, "leaking", "");
  EXPECT_TRUE(run.status != 0 || run.signal != 0) << run.output;
  EXPECT_NE(run.output.find("LeakSanitizer: detected memory leaks"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace play
