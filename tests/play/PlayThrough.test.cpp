// The whole game played end to end by the driver, in the program's own folders, headless:
//
// The players, Ann and Bob, have the widest names the name entry takes: sixteen characters of the
// widest it accepts in every font that shows names, "‰" for Ann (who reaches every screen that
// names a player: the menu, the player selection, both high-score tables) and the next widest,
// "Щ", for Bob (made and deleted again: the delete question), so that the layout checks see each
// box that shows a name at its fullest.
//
// Run 1, in empty folders: Ann's name typed into the first player's screen; the options set to
// music 20, sound 60 and the game's cursor; the high scores; Play, the first location's
// introduction paged; the first seven places of the adventure (a fork among them): a level of
// each adventure kind won by the solver (the first tutorial among them, the others passed by the
// developer key), the shooting's clock run out and the level tried again and won, the talks
// paged; a level left by Escape and the game menu's Exit game; the exit menu's Exit.
//
// Run 2, in the folders run 1 left: Ann chosen at the start; Continue goes straight into the
// level left, on the board saved, and the solver wins it; the rest of the adventure passes by
// the developer key, its talks paged, to its end (adventure complete, high scores); survival played to its game over (high scores); the
// high scores show both games; the options are still as set; log off, Bob made and deleted,
// Ann chosen again; Exit.
//
// The screens the runs keep, each kind of level at rest, and the tutorials and balloons on the
// way are held to the layout checks (play/harness/LayoutCheck.h), in forks of the recorded runs
// that leave the runs as they were; the PlayLayout tests below hold what they found to the
// faults known today (tests/known-layout-faults.txt).
//
// Every run is recorded and played back from a copy of the folders it found: the replay draws
// the same frame at every update, ends with the same random state and writes the same files.
// Each run and each replay is a test of its own; a test started alone needs the ones before it
// (CTest runs them first), whose folders stay in "play-through" of the test home.
// The screens the runs pass are held to their goldens in expected/ (KITE_UPDATE_GOLDEN=1
// writes them) and laid out side by side in "play-contact-sheet.png" of the build folder.
// Skipped without main.pak beside the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/GameContext.h"
#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/MainMenuScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "game/frontend/ScoreTable.h"
#include "game/frontend/SelectUserScreen.h"
#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "game/rules/Level.h"
#include "game/view/ListBoxControl.h"
#include "play/harness/Driver.h"
#include "play/harness/LevelPlayer.h"
#include "play/harness/PlayRun.h"
#include "play/harness/ScreenPaths.h"
#include "platform/base/Paths.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/KnownFaults.h"
#include "dravo/kite/gui/Slidebar.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "framework/graphics/Font.h"

namespace play {
namespace {

using dravo::vindels::HighScoresScreen;
using dravo::vindels::MainMenuScreen;
using dravo::vindels::OptionsScreen;
using dravo::vindels::score_table;
using dravo::vindels::ScoreTable;
using dravo::vindels::SelectUserScreen;

struct Player {
  std::string label;  // in the run's messages
  std::string typed;  // as the keyboard gives it, UTF-8
  std::string name;   // as the game keeps it, windows-1251
};
std::string sixteen(const char* character) {
  std::string out;
  for (int i = 0; i < 16; ++i) out += character;
  return out;
}
// "‰" is 0x89 in windows-1251, "Щ" 0xD9.
const Player kAnn{"Ann", sixteen("\xE2\x80\xB0"), sixteen("\x89")};
const Player kBob{"Bob", sixteen("\xD0\xA9"), sixteen("\xD9")};

// The screens run 1 keeps, in the order it passes them.
const std::vector<std::string> kRunOneScreens = {
    "new_user",       "main_menu",      "options",    "options_set", "high_scores", "introduction_0", "introduction_1",
    "introduction_2", "map",            "play_gather", "play_weed",  "play_web",    "play_web_offers", "play_fairy",
    "play_puzzle",    "survival_open",     "play_shoot", "level_failed", "play_pairs_left", "game_menu",   "menu_exit"};

// Waits for the main menu; the run fails unless the player is the one named.
void main_menu_of(Driver& d, const Player& player) {
  d.on_screen(kMainMenu, [player](Driver& driver) {
    const auto user = driver.probes().context()->current_user();
    if (!user || user->name != player.name) driver.fail("the main menu is not " + player.label + "'s");
  });
}

// Starts the location and plays its level (counted from 1) as planned.
void level(Driver& d, const std::string& location, int number, LevelPlan plan, const std::string& shot = "",
           const std::string& map_shot = "") {
  start_location(d, location, map_shot);
  play_level(d, location + " " + std::to_string(number), plan, shot);
}

void run_one(Driver& d) {
  d.on_screen(kNewUser, [](Driver&) {});
  d.shot("new_user");
  d.then(kAnn.label, [](Driver& driver) {
    driver.input().type(kAnn.typed);
    driver.input().key(SDL_SCANCODE_RETURN);
  });
  main_menu_of(d, kAnn);
  // The first entry with a player fades in from black.
  d.pause(150);
  d.shot("main_menu");

  d.press(kMainMenu, "options");
  d.on_screen(kOptions, [](Driver&) {});
  d.shot("options");
  const auto options = [](Driver& driver) { return driver.probes().top_as<OptionsScreen>(); };
  d.drag_slider("music", [options](Driver& driver) -> Kite::Slider* {
    OptionsScreen* screen = options(driver);
    return screen ? &screen->music_slider() : nullptr;
  }, 20);
  d.drag_slider("sound", [options](Driver& driver) -> Kite::Slider* {
    OptionsScreen* screen = options(driver);
    return screen ? &screen->sound_slider() : nullptr;
  }, 60);
  d.press(kOptions, "custom_cursor");
  d.pause(20);
  d.shot("options_set");
  d.press(kOptions, "ok");

  d.press(kMainMenu, "highscores");
  d.on_screen(kHighScores, [](Driver&) {});
  d.pause(20);
  d.shot("high_scores");
  d.press(kHighScores, "ok");

  // The adventure: its first location is a talk, then a level of each kind is won by the
  // solver, the others by the developer key.
  d.press(kMainMenu, "play");
  page_introduction(d, "prehistory", "introduction", 3);
  level(d, "fairy_wood", 1, LevelPlan::solve, "play_gather", "map");
  level(d, "fairy_wood", 2, LevelPlan::solve, "play_weed");
  for (int n : {3, 4}) level(d, "fairy_wood", n, LevelPlan::win_key);
  level(d, "polyana_06", 1, LevelPlan::win_key);
  level(d, "polyana_06", 2, LevelPlan::solve, "play_web");
  for (int n : {3, 4}) level(d, "polyana_06", n, LevelPlan::win_key);
  start_location(d, "old_mill");
  page_introduction(d, "old_mill", "", 2);
  level(d, "fairy_glade", 1, LevelPlan::solve, "play_fairy");
  level(d, "fairy_glade", 2, LevelPlan::win_key);
  level(d, "fairy_glade", 3, LevelPlan::solve, "play_puzzle");
  level(d, "fairy_glade", 4, LevelPlan::win_key);
  // The glade opens survival: the map says so once.
  d.on_screen(kMessage, [](Driver&) {});
  d.shot("survival_open");
  d.press(kMessage, "ok");
  // The glade opens two places at once; the talk after them waits for both.
  for (int n : {1, 2}) level(d, "sunny_hill", n, LevelPlan::win_key);
  // (Its first screen is not kept: the level's hint slides in at a moment that varies.)
  level(d, "sunny_hill", 3, LevelPlan::solve);
  level(d, "sunny_hill", 4, LevelPlan::win_key);
  for (int n : {1, 2}) level(d, "willow_brook", n, LevelPlan::win_key);
  // The shooting's clock (the shortest of the timed levels) runs out; the level is tried again
  // and won.
  level(d, "willow_brook", 3, LevelPlan::run_out, "play_shoot");
  d.on_screen(kMessage, [](Driver&) {});
  d.shot("level_failed");
  d.press(kMessage, "yes");
  play_level(d, "willow_brook 3 again", LevelPlan::solve);
  level(d, "willow_brook", 4, LevelPlan::win_key);
  start_location(d, "shepherd_hut");
  page_introduction(d, "shepherd_hut", "", 3);
  level(d, "star_lake", 1, LevelPlan::win_key);
  // Left in the middle of a level: the game menu's Exit game, then the main menu's Exit.
  level(d, "star_lake", 2, LevelPlan::rest, "play_pairs_left");
  note_board(d);
  d.then("Escape", [](Driver& driver) { driver.input().key(SDL_SCANCODE_ESCAPE); });
  d.on_screen(kGameMenu, [](Driver&) {});
  d.shot("game_menu");
  d.press(kGameMenu, "exit_game");

  d.press(kMainMenu, "exit");
  d.on_screen(kMenuExit, [](Driver&) {});
  d.shot("menu_exit");
  d.press(kMenuExit, "exit");
}

// The screens run 2 keeps, in the order it passes them.
const std::vector<std::string> kRunTwoScreens = {
    "main_menu_ann",   "new_or_continue",      "play_pairs_continued", "adventure_complete",
    "high_scores_adventure", "play_survival", "game_over",            "high_scores_survival",
    "high_scores_both", "options_kept",       "select_user",          "main_menu_bob",
    "delete_bob",       "select_ann"};

// Waits for the high scores; the run fails unless they mark the finished game's row in its
// table.
void high_scores_marking(Driver& d, const std::string& table) {
  d.on_screen(kHighScores, [table](Driver& driver) {
    const HighScoresScreen* screen = driver.probes().top_as<HighScoresScreen>();
    if (!screen || screen->highlighted_table() != table || screen->highlighted_index() < 0)
      driver.fail("the high scores do not mark the finished " + table + " game");
  });
}

// A finished game's own screen, then the high scores marking it; each kept as a shot.
void finished_game(Driver& d, const char* screen, const std::string& shot, const std::string& table) {
  d.on_screen(screen, [](Driver&) {});
  d.pause(20);
  d.shot(shot);
  d.press(screen, "ok");
  high_scores_marking(d, table);
  d.pause(20);
  d.shot("high_scores_" + table);
  d.press(kHighScores, "ok");
}

// Whether the table holds a finished game of the player.
bool has_finished_game(const std::string& table, const Player& player) {
  const ScoreTable& scores = score_table(table);
  for (int32_t i = 0; i < scores.size(); ++i)
    if (scores.entry(i).name == player.name && !scores.entry(i).in_game) return true;
  return false;
}

// Clicks the main menu's log-off line.
void log_off(Driver& d) {
  d.when("log off", [](Driver& driver) { return driver.probes().top_as<MainMenuScreen>() != nullptr &&
                                                driver.probes().top_name() == kMainMenu; },
         [](Driver& driver) {
           const dravo::kite::Control& line = driver.probes().top_as<MainMenuScreen>()->log_off_button();
           const auto at = line.absolute_position();
           driver.input().click(at.x + line.size().width / 2, at.y + line.size().height / 2);
         });
}

// Types a name into the new player's screen and confirms it.
void type_name(Driver& d, const Player& player) {
  d.on_screen(kNewUser, [player](Driver& driver) {
    driver.input().type(player.typed);
    driver.input().key(SDL_SCANCODE_RETURN);
  });
}

// Run 2 starts in the folders run 1 left: Ann comes back, continues her adventure where she
// left it and ends it, plays survival to its end, finds both games in the high scores and her
// options as she set them; then a second player is made and deleted again.
void run_two(Driver& d) {
  main_menu_of(d, kAnn);
  d.pause(150);
  d.shot("main_menu_ann");
  d.press(kMainMenu, "play");
  d.on_screen(kNewOrContinue, [](Driver&) {});
  d.shot("new_or_continue");
  d.press(kNewOrContinue, "continue_game");
  // Straight into the level left, no map between: its board as it was saved.
  d.when("the first screen after Continue",
         [](Driver& driver) { return driver.probes().top_settled() && driver.probes().top_name() != kNewOrContinue; },
         [](Driver& driver) {
           const dravo::vindels::Level* level = driver.probes().level();
           if (driver.probes().top_name() != kPlay || !level || level->location_name() != "star_lake" ||
               level->index() != 1)
             driver.fail("Continue did not go straight into the level left");
         });
  note_board(d);
  play_level(d, "star_lake 2 continued", LevelPlan::solve, "play_pairs_continued");
  // The rest of the adventure by the developer key, its talks paged, to its last page.
  for (int n : {3, 4}) level(d, "star_lake", n, LevelPlan::win_key);
  for (const char* place : {"frost_valley", "berry_thicket", "misty_marsh"})
    for (int n = 1; n <= 4; ++n) level(d, place, n, LevelPlan::win_key);
  start_location(d, "old_bridge");
  page_introduction(d, "old_bridge", "", 3);
  for (const char* place : {"stone_circle", "thunder_peak", "gloom_castle"})
    for (int n = 1; n <= 4; ++n) level(d, place, n, LevelPlan::win_key);
  start_location(d, "homecoming");
  page_introduction(d, "homecoming", "", 3);
  finished_game(d, kAdventureComplete, "adventure_complete", "adventure");

  d.press(kMainMenu, "survival");
  play_level(d, "survival", LevelPlan::solve, "play_survival");
  finished_game(d, kGameOver, "game_over", "survival");

  d.press(kMainMenu, "highscores");
  d.on_screen(kHighScores, [](Driver& driver) {
    for (const char* table : {"adventure", "survival"})
      if (!has_finished_game(table, kAnn)) driver.fail(std::string("no finished ") + table + " game of Ann's in the high scores");
  });
  d.pause(20);
  d.shot("high_scores_both");
  d.press(kHighScores, "ok");
  d.press(kMainMenu, "options");
  d.on_screen(kOptions, [](Driver&) {});
  d.pause(20);
  d.shot("options_kept");
  d.press(kOptions, "cancel");

  // Bob made, then deleted; Ann chosen again.
  log_off(d);
  d.on_screen(kSelectUser, [](Driver&) {});
  d.pause(20);
  d.shot("select_user");
  d.press(kSelectUser, "new");
  type_name(d, kBob);
  main_menu_of(d, kBob);
  d.pause(20);
  d.shot("main_menu_bob");
  log_off(d);
  // The last player's line is selected.
  d.press(kSelectUser, "delete");
  d.on_screen(kMessage, [](Driver&) {});
  d.shot("delete_bob");
  d.press(kMessage, "yes");
  d.on_screen(kSelectUser, [](Driver& driver) {
    const auto& names = driver.probes().context()->user_list().users_by_name();
    if (names.count(kBob.name) || !names.count(kAnn.name)) driver.fail("Bob was not deleted, or Ann went with him");
    Kite::ListWidget& list = driver.probes().top_as<SelectUserScreen>()->list();
    const Kite::Point at = list.GetAbsPos();
    const int line = list.mItemHeight != -1 ? list.mItemHeight : list.mFont->GetHeight();
    driver.input().click(at.mX + 20, at.mY + 4 + line / 2);
  });
  d.pause(20);
  d.shot("select_ann");
  d.press(kSelectUser, "ok");
  main_menu_of(d, kAnn);
  d.press(kMainMenu, "exit");
  d.on_screen(kMenuExit, [](Driver&) {});
  d.press(kMenuExit, "exit");
}

const bool registered = (register_scenario("run 1", run_one), register_scenario("run 2", run_two), true);

// The last board the run's journal noted; the first with `first`.
std::string noted_board(const std::string& journal, bool first) {
  const size_t at = first ? journal.find("board: ") : journal.rfind("board: ");
  if (at == std::string::npos) return std::string();
  return journal.substr(at, journal.find('\n', at) - at);
}

// The text of an attribute in the user configuration ("" when missing).
std::string user_option(const PlayFolders& folders, const std::string& name) {
  const std::string text = kite_test::ReadFileBytes(folders.user_config());
  const size_t at = text.find(name + "=\"");
  if (at == std::string::npos) return std::string();
  const size_t start = at + name.size() + 2;
  return text.substr(start, text.find('"', start) - start);
}

// The screens a run kept, each beside its golden, and all of them on one sheet.
void expect_screens(const PlayFolders& folders, const std::string& run, const std::vector<std::string>& names) {
  std::vector<std::vector<uint32_t>> shots;
  for (const std::string& name : names) {
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    if (!kite_test::ReadArgbPng(folders.screen(run, name), argb, width, height)) {
      ADD_FAILURE() << "the run kept no screen \"" << name << "\"";
      continue;
    }
    EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, argb.data(), width, height));
    shots.push_back(std::move(argb));
  }
  // Four to a row, each at a quarter of its size.
  constexpr int kColumns = 4, kThumbWidth = 200, kThumbHeight = 150;
  const int rows = (static_cast<int>(shots.size()) + kColumns - 1) / kColumns;
  std::vector<uint32_t> sheet(static_cast<size_t>(kColumns) * kThumbWidth * rows * kThumbHeight, 0xFF202020u);
  for (size_t i = 0; i < shots.size(); ++i) {
    const int left = static_cast<int>(i % kColumns) * kThumbWidth, top = static_cast<int>(i / kColumns) * kThumbHeight;
    for (int y = 0; y < kThumbHeight; ++y)
      for (int x = 0; x < kThumbWidth; ++x)
        sheet[static_cast<size_t>(top + y) * kColumns * kThumbWidth + left + x] = shots[i][static_cast<size_t>(y * 4) * 800 + x * 4];
  }
  kite_test::WriteArgbPng(plat::ModuleFolder() + "../play-contact-sheet-" + run + ".png", sheet.data(),
                          kColumns * kThumbWidth, rows * kThumbHeight);
}

// The replay draws the frame of every update as the recording did; where it does not, the
// updates whose frames differ are reported in windows (first update, last update).
void expect_same_frames(const std::vector<uint64_t>& recorded, const std::vector<uint64_t>& replayed) {
  ASSERT_EQ(replayed.size(), recorded.size()) << "the replay ran another number of updates";
  std::string windows;
  for (size_t i = 0; i < recorded.size(); ++i) {
    if (recorded[i] == replayed[i]) continue;
    const size_t first = i;
    while (i + 1 < recorded.size() && recorded[i + 1] != replayed[i + 1]) ++i;
    windows += " " + std::to_string(first) + "-" + std::to_string(i);
  }
  EXPECT_EQ(windows, "") << "replayed frames differ at updates";
}

// The folders of a step of the play-through, kept in the test home (in the build tree) between
// its tests: run 1 leaves what its replay and run 2 start from, run 2 what its replay starts
// from. (CTest runs a step's setup first, and what can go side by side does: the replay of run 1
// beside run 2.) The program run whole has a home of its own, so its steps never meet these.
PlayFolders step_folders(const std::string& step) {
  const char* home = std::getenv("HOME");
  return PlayFolders(std::string(home ? home : ".") + "/play-through/" + step);
}

class PlayThrough : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
  }

  // Records the scenario from the folders as they are (kept as "found"); what it leaves is
  // kept as "recorded".
  static void record(const std::string& scenario, const std::string& run, const PlayFolders& folders) {
    folders.keep_home("found");
    const child::Result recorded =
        run_scenario(scenario, folders, run, "-record -demofile=" + folders.demo(run), false, true);
    ASSERT_EQ(recorded.status, 0) << recorded.output << folders.journal(run);
    folders.keep_home("recorded");
  }

  // Replays the recording in a copy of the folders it found: frames, random state and files
  // equal.
  static void replay(const std::string& scenario, const std::string& run, const PlayFolders& recording,
                     const PlayFolders& folders) {
    ASSERT_TRUE(recording.kept("recorded")) << "no recording of " << scenario << " in " << recording.root();
    folders.restore_home(recording, "found");
    const child::Result played =
        run_scenario(scenario, folders, run + "-replay", "-play -demofile=" + recording.demo(run), false);
    ASSERT_EQ(played.status, 0) << played.output;
    expect_same_frames(recording.digests(run), folders.digests(run + "-replay"));
    EXPECT_EQ(folders.rand_state(run + "-replay"), recording.rand_state(run));
    EXPECT_EQ(folders.files(), recording.files("recorded"));
  }

  static void expect_options_kept(const PlayFolders& folders) {
    EXPECT_EQ(user_option(folders, "music_volume"), "20");
    EXPECT_EQ(user_option(folders, "sound_volume"), "60");
    EXPECT_EQ(user_option(folders, "custom_cursor"), "true");
  }
};

// Run 1 in empty folders (but for the run's own switches).
TEST_F(PlayThrough, RunOnePlaysFromEmptyFoldersAndEndsWithZero) {
  const PlayFolders folders = step_folders("run1");
  folders.clear();
  folders.write_run_config();
  record("run 1", "run1", folders);
  if (HasFatalFailure()) return;
  expect_screens(folders, "run1", kRunOneScreens);
  expect_options_kept(folders);
  // A level of each adventure kind won by the solver, the first tutorial followed on the way.
  const std::string journal = folders.journal("run1");
  for (const char* kind : {"gather_vindels", "clear_weed", "clear_web", "fairy", "puzzle", "find_pairs", "shoot_vindels"})
    EXPECT_NE(journal.find(std::string("won by play: ") + kind), std::string::npos) << kind;
  EXPECT_NE(journal.find("fairy_wood 1: first tutorial followed, 4 steps"), std::string::npos);
}

TEST_F(PlayThrough, ReplayOfRunOneIsExact) {
  const PlayFolders folders = step_folders("replay1");
  folders.clear();
  replay("run 1", "run1", step_folders("run1"), folders);
}

// Run 2 in the folders run 1 left.
TEST_F(PlayThrough, RunTwoPlaysOnInRunOnesFoldersAndEndsWithZero) {
  const PlayFolders run_one = step_folders("run1");
  ASSERT_TRUE(run_one.kept("recorded")) << "no folders of run 1 in " << run_one.root();
  const PlayFolders folders = step_folders("run2");
  folders.clear();
  folders.restore_home(run_one, "recorded");
  record("run 2", "run2", folders);
  if (HasFatalFailure()) return;
  expect_screens(folders, "run2", kRunTwoScreens);
  const std::string left = noted_board(run_one.journal("run1"), false);
  EXPECT_FALSE(left.empty());
  EXPECT_EQ(noted_board(folders.journal("run2"), true), left) << "the continued level is the one saved";
  expect_options_kept(folders);
}

TEST_F(PlayThrough, ReplayOfRunTwoIsExact) {
  const PlayFolders folders = step_folders("replay2");
  folders.clear();
  replay("run 2", "run2", step_folders("run2"), folders);
}

// The layout of every screen the runs pass, as their checks found it (see
// play/harness/LayoutCheck.h: each kept screen, each kind of level at rest, the tutorials and
// balloons, each checked once in a fork of the run), held to the faults known today in
// tests/known-layout-faults.txt, both ways: a fault the runs found that the file does not list
// fails, and so does a line of the file whose fault the runs no longer find (the line is then to
// be removed). The boxes, presses and texts' places are one test, the texts' contrast as drawn the
// other. They read what runs 1 and 2 left, after them (here, so that the whole program runs them
// after the runs too).

// "<screen> | <rule> | <names>" of each fault the runs found, with its detail.
std::map<std::string, std::string> found_faults() {
  std::map<std::string, std::string> faults;
  for (const char* run : {"run1", "run2"}) {
    const PlayFolders folders = step_folders(run);
    const std::string checks = kite_test::ReadFileBytes(folders.out(run) + "/layout-checks.txt");
    EXPECT_GT(std::atoi(checks.c_str()), 0) << run << " of the play-through left no layout checks in " << folders.out(run);
    const std::string text = folders.layout_faults(run);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      const size_t tab = line.find('\t');
      if (!line.empty()) faults.emplace(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
  }
  return faults;
}

class PlayLayout : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
  }
};

TEST_F(PlayLayout, EveryScreenKeepsItsBoxesPressesAndTexts) {
  kite_test::ExpectKnownFaults(found_faults(), {"outside-picture", "pressables-overlap", "text-outside-box", "goal-covered",
                                                "click-misses", "answers-outside", "covers-board",
                                                "left-screen-under-dialog", "empty-plate", "unfinished"});
}

TEST_F(PlayLayout, EveryTextReadsAgainstWhatIsDrawnUnderIt) { kite_test::ExpectKnownFaults(found_faults(), {"contrast"}); }

}  // namespace
}  // namespace play
