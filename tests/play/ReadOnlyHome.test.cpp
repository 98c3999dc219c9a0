// A player whose home cannot be written to (a full quota, a folder shared read-only), or only its
// options' folder, is told once that nothing will be kept, plays on, and leaves the game as anyone does: quietly, with
// the exit code 0. The runs go as another user than root, for whom the closed folders stay
// closed.
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "play/harness/Driver.h"
#include "play/harness/PlayRun.h"
#include "support/TempDir.h"

namespace play {
namespace {

// Run 1 has made the player: the main menu comes at once, under the notice that nothing can be
// saved. Its OK, then Exit and the exit menu's Exit.
void quit_from_a_read_only_home(Driver& driver) {
  driver.on_screen("root/message_screen", [](Driver&) {});
  driver.pause(100);
  driver.press("root/message_screen", "ok");
  driver.on_screen("root/main_menu", [](Driver&) {});
  driver.pause(100);
  driver.press("root/main_menu", "exit");
  driver.on_screen("root/menu_exit", [](Driver&) {});
  driver.pause(100);
  driver.press("root/menu_exit", "exit");
}

const bool registered = (register_scenario("quit from a read-only home", quit_from_a_read_only_home), true);

void close_to_writing(const std::string& folder) {
  nftw(
      folder.c_str(),
      [](const char* path, const struct stat* st, int type, struct FTW*) {
        // A link stays as it is: chmod would close what it points to.
        if (type == FTW_SL) return 0;
        return chmod(path, st->st_mode & ~0222) == 0 ? 0 : 1;
      },
      16, FTW_PHYS);
}

// Run 1 makes the player in a fresh home; the test closes a folder of it to writing, and run 2
// answers the notice and quits.
struct ReadOnlyHome : testing::Test {
  void SetUp() override {
    if (!has_game_data()) GTEST_SKIP() << "no main.pak beside the tests";
    const child::Result first = run_scenario_as_other_user("first start", folders, "first");
    ASSERT_EQ(first.status, 0) << first.output << folders.journal("first");
  }
  child::Result quit() const {
    const child::Result run = run_scenario_as_other_user("quit from a read-only home", folders, "quit");
    EXPECT_EQ(run.status, 0) << run.output << folders.journal("quit") << folders.failures("quit");
    return run;
  }

  const kite_test::TempDir root;
  const PlayFolders folders{root.path()};
};

TEST_F(ReadOnlyHome, TheNoticeIsAnsweredAndQuittingEndsQuietlyWithZero) {
  close_to_writing(folders.home());
  const child::Result run = quit();
  EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
}

// Only the options' folder closed (the XDG configuration folder of a shared or broken setup): the
// players' files would save, the options would not, and no save of theirs fails before the end.
// The player hears it at the start all the same.
TEST_F(ReadOnlyHome, AnOptionsFolderClosedToWritingIsToldAtTheStart) {
  close_to_writing(folders.config_folder());
  quit();
}

}  // namespace
}  // namespace play
