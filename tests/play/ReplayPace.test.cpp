// A recorded run replays the same whatever the pace of the machines: a short run is recorded on
// a machine whose updates each take a while of the clock (as on one busy with other work), then
// replayed twice from copies of the folders it found, on machines busy in other ways. In empty
// folders "Ann" is typed as the new player; Play, the first location's introduction paged; its
// first level started with clicks on the board all through its slide-in, its tutorial followed
// and the level won by the developer key; the second level started the same way and left by
// Escape, the game menu's Exit game, the main menu's Exit and the exit menu's Exit. Each replay
// draws the recording's frame at every update, ends with its random state and leaves its files.
// Skipped without main.pak.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/harness/Driver.h"
#include "play/harness/LevelPlayer.h"
#include "play/harness/PlayRun.h"
#include "play/harness/ScreenPaths.h"
#include "support/TempDir.h"

namespace play {
namespace {

// Updates a level's step may take (100 a second): a short run that waits longer has hung.
constexpr int kLevelLimit = 6000;

// From the location's spot clicked on, a click on the board every few updates, while the board
// slides in and whatever follows it moves.
void click_through_slide_in(Driver& d, const std::string& location) {
  start_location(d, location);
  auto updates = std::make_shared<int>(0);
  d.add({"clicks through the slide-in of " + location, [updates](Driver& driver) {
           const int n = ++*updates;
           if (n % 7 == 0) driver.input().click(260 + n * 37 % 300, 120 + n * 53 % 380);
           return n >= 350;
         }});
}

void short_level_run(Driver& d) {
  d.on_screen(kNewUser, [](Driver& driver) {
    driver.input().type("Ann");
    driver.input().key(SDL_SCANCODE_RETURN);
  });
  d.press(kMainMenu, "play");
  page_introduction(d, "prehistory");
  click_through_slide_in(d, "fairy_wood");
  play_level(d, "fairy_wood 1", LevelPlan::win_key, "", kLevelLimit);
  click_through_slide_in(d, "fairy_wood");
  d.then("Escape", [](Driver& driver) { driver.input().key(SDL_SCANCODE_ESCAPE); });
  d.press(kGameMenu, "exit_game");
  d.press(kMainMenu, "exit");
  d.press(kMenuExit, "exit");
}

const bool registered = (register_scenario("short level run", short_level_run), true);

// The updates whose frames differ, in windows (first update, last update).
std::string differing_frames(const std::vector<uint64_t>& recorded, const std::vector<uint64_t>& replayed) {
  std::string windows;
  for (size_t i = 0; i < recorded.size() && i < replayed.size(); ++i) {
    if (recorded[i] == replayed[i]) continue;
    const size_t first = i;
    while (i + 1 < recorded.size() && i + 1 < replayed.size() && recorded[i + 1] != replayed[i + 1]) ++i;
    windows += " " + std::to_string(first) + "-" + std::to_string(i);
  }
  return windows;
}

class ReplayPace : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak in " << data_folder();
  }
};

TEST_F(ReplayPace, ReplaysOnMachinesOfOtherPacesDrawTheRecordedFrames) {
  const kite_test::TempDir root;
  const PlayFolders folders(root.path());
  folders.write_run_config();
  folders.keep_home("found");
  const child::Result recorded = run_scenario("short level run", folders, "recorded",
                                              "-record -demofile=" + folders.demo("recorded"), false, false, 1);
  ASSERT_EQ(recorded.status, 0) << recorded.output << folders.journal("recorded");
  folders.keep_home("left");
  const std::vector<uint64_t> frames = folders.digests("recorded");
  ASSERT_GT(frames.size(), 1000u);

  struct Pace {
    const char* name;
    unsigned seed;
  } const paces[] = {{"idle", 0}, {"busy otherwise", 2}};
  for (const Pace& pace : paces) {
    SCOPED_TRACE(pace.name);
    const std::string run = std::string("replay-") + std::to_string(pace.seed);
    folders.restore_home("found");
    const child::Result played = run_scenario("short level run", folders, run,
                                              "-play -demofile=" + folders.demo("recorded"), false, false, pace.seed);
    ASSERT_EQ(played.status, 0) << played.output;
    const std::vector<uint64_t> replayed = folders.digests(run);
    EXPECT_EQ(replayed.size(), frames.size()) << "the replay ran another number of updates";
    EXPECT_EQ(differing_frames(frames, replayed), "") << "replayed frames differ at updates";
    EXPECT_EQ(folders.rand_state(run), folders.rand_state("recorded"));
    EXPECT_EQ(folders.files(), folders.files("left"));
  }
}

}  // namespace
}  // namespace play
