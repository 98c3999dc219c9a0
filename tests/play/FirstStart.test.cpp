// The program's first start in empty folders, played by the driver and recorded, then played
// back from a copy of the folders the recording found: the replay draws the same frame at
// every update, ends with the same random state and leaves the same files.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Driver.h"
#include "PlayRun.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace play {
namespace {

bool has_data() { return access((plat::ModuleFolder() + "main.pak").c_str(), R_OK) == 0; }

const bool registered = (register_scenario("first start",
                                           [](Driver& driver) {
                                             driver.on_screen("root/main_menu", [](Driver&) {});
                                             driver.pause(50);
                                             driver.then("Escape", [](Driver& d) { d.input().key(SDL_SCANCODE_ESCAPE); });
                                           }),
                         true);

TEST(FirstStart, ReachesTheMainMenuEndsWithZeroAndReplaysExactly) {
  if (!has_data()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir root;
  const PlayFolders run(root.path(), "run");
  run.write_run_config();
  const PlayFolders replay(root.path(), "replay");
  run.copy_home_to(replay);

  const child::Result recorded = run_scenario("first start", run, "-record -demofile=" + run.demo());
  ASSERT_EQ(recorded.status, 0) << recorded.output << run.journal();
  const child::Result played = run_scenario("first start", replay, "-play -demofile=" + run.demo());
  ASSERT_EQ(played.status, 0) << played.output;

  const std::vector<uint64_t> digests = run.digests();
  EXPECT_GT(digests.size(), 10u);
  EXPECT_EQ(replay.digests(), digests) << run.journal() << "\n----\n" << replay.journal();
  EXPECT_EQ(replay.rand_state(), run.rand_state());
  EXPECT_EQ(replay.home_files(), run.home_files());
}

}  // namespace
}  // namespace play
