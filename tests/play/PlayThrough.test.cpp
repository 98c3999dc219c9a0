// The whole game played end to end by the driver, in the program's own folders, headless:
//
// Run 1, in empty folders: "Ann" typed into the first player's screen; the options set to
// music 20, sound 60 and the game's cursor; the high scores; the exit menu's Exit.
//
// Every run is recorded and played back from a copy of the folders it found: the replay draws
// the same frame at every update, ends with the same random state and writes the same files.
// The screens the runs pass are held to their goldens in expected/ (KITE_UPDATE_GOLDEN=1
// writes them) and laid out side by side in "play-contact-sheet.png" of the build folder.
// Skipped without main.pak beside the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/frontend/HighScoresScreen.h"
#include "game/frontend/OptionsScreen.h"
#include "play/harness/Driver.h"
#include "play/harness/PlayRun.h"
#include "platform/base/Paths.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "dravo/kite/gui/Slidebar.h"

namespace play {
namespace {

using dravo::vindels::OptionsScreen;

const char kNewUser[] = "root/new_user";
const char kMainMenu[] = "root/main_menu";
const char kOptions[] = "root/options";
const char kHighScores[] = "root/highscores";
const char kMenuExit[] = "root/menu_exit";

// The screens run 1 keeps, in the order it passes them.
const std::vector<std::string> kRunOneScreens = {"new_user", "main_menu", "options", "options_set", "high_scores",
                                                  "menu_exit"};

void run_one(Driver& d) {
  d.on_screen(kNewUser, [](Driver&) {});
  d.shot("new_user");
  d.then("Ann", [](Driver& driver) {
    driver.input().type("Ann");
    driver.input().key(SDL_SCANCODE_RETURN);
  });
  d.on_screen(kMainMenu, [](Driver&) {});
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

  d.press(kMainMenu, "exit");
  d.on_screen(kMenuExit, [](Driver&) {});
  d.shot("menu_exit");
  d.press(kMenuExit, "exit");
}

const bool registered = (register_scenario("run 1", run_one), true);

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

class PlayThrough : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
    folders.write_run_config();
  }
  // Records the scenario from the folders as they are, then replays it from a copy of them:
  // frames, random state and files equal.
  void record_and_replay(const std::string& scenario, const std::string& run) {
    folders.keep_home(run + "-found");
    const child::Result recorded = run_scenario(scenario, folders, run, "-record -demofile=" + folders.demo(run));
    ASSERT_EQ(recorded.status, 0) << recorded.output << folders.journal(run);
    folders.keep_home(run + "-recorded");
    folders.restore_home(run + "-found");
    const child::Result played = run_scenario(scenario, folders, run + "-replay", "-play -demofile=" + folders.demo(run));
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(folders.digests(run + "-replay"), folders.digests(run)) << "a replayed frame differs";
    EXPECT_EQ(folders.rand_state(run + "-replay"), folders.rand_state(run));
    EXPECT_EQ(folders.files(), folders.files(run + "-recorded"));
  }

  const kite_test::TempDir root;
  const PlayFolders folders{root.path()};
};

TEST_F(PlayThrough, RunOneSetsTheOptionsShowsTheScoresAndEndsWithZeroAndItsReplayIsExact) {
  record_and_replay("run 1", "run1");
  expect_screens(folders, "run1", kRunOneScreens);
  EXPECT_EQ(user_option(folders, "music_volume"), "20");
  EXPECT_EQ(user_option(folders, "sound_volume"), "60");
  EXPECT_EQ(user_option(folders, "custom_cursor"), "true");
}

}  // namespace
}  // namespace play
