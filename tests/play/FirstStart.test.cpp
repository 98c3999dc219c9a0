// The program's first start in empty folders (its loading screen included), played by the
// driver and recorded, then played back from a copy of the folders the recording found: the
// replay draws the same frame at every update, ends with the same random state and leaves the
// same files. The recording stays in the build folder as "first-start.dmo", for CI to replay
// with the program itself as a new user would (.ci/run).
#include <gtest/gtest.h>
#include <unistd.h>

#include "play/harness/Driver.h"
#include "play/harness/PlayRun.h"
#include "platform/base/Paths.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace play {
namespace {

// A new player's first start: "Ann" typed into the first player's screen, the main menu, its
// Exit and the exit menu's Exit. Each step waits some seconds after its screen shows: a replay
// on a real clock loads the data in slices of its own time, and its screens keep time by their
// own steps, which need not fall on the same updates as in the recording.
void first_start(Driver& driver) {
  driver.on_screen("root/new_user", [](Driver&) {});
  driver.pause(300);
  driver.then("Ann", [](Driver& d) {
    d.input().type("Ann");
    d.input().key(SDL_SCANCODE_RETURN);
  });
  driver.on_screen("root/main_menu", [](Driver&) {});
  driver.pause(400);
  driver.press("root/main_menu", "exit");
  driver.on_screen("root/menu_exit", [](Driver&) {});
  driver.pause(200);
  driver.press("root/menu_exit", "exit");
}

const bool registered = (register_scenario("first start", first_start), true);

TEST(FirstStart, ReachesTheMainMenuEndsWithZeroAndReplaysExactly) {
  if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir root;
  const PlayFolders folders(root.path());
  folders.keep_home("found");

  const child::Result recorded = run_scenario("first start", folders, "record", "-record -demofile=" + folders.demo("record"));
  ASSERT_EQ(recorded.status, 0) << recorded.output << folders.journal("record");
  folders.keep_home("recorded");
  folders.restore_home("found");
  const child::Result played = run_scenario("first start", folders, "play", "-play -demofile=" + folders.demo("record"));
  ASSERT_EQ(played.status, 0) << played.output;

  const std::vector<uint64_t> digests = folders.digests("record");
  EXPECT_GT(digests.size(), 10u);
  EXPECT_EQ(folders.digests("play"), digests);
  EXPECT_EQ(folders.rand_state("play"), folders.rand_state("record"));
  EXPECT_EQ(folders.files(), folders.files("recorded"));
  EXPECT_TRUE(kite_test::WriteFile(plat::ModuleFolder() + "../first-start.dmo",
                                   kite_test::ReadFileBytes(folders.demo("record"))));
}

}  // namespace
}  // namespace play
