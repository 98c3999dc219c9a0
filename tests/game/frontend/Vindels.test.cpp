// The game's executable end to end, headless on SDL's offscreen screen over the data built
// beside it, in fresh data and configuration folders: the first frame, the close by the window,
// and what the next run finds. Skipped without the program or its data.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "platform/base/Paths.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

namespace {

struct VindelsRun : testing::Test {
  void SetUp() override {
    if (access(program().c_str(), X_OK) != 0 || access((plat::ModuleFolder() + "main.pak").c_str(), R_OK) != 0)
      GTEST_SKIP() << "no vindels or main.pak beside the tests";
  }
  static std::string program() { return plat::ModuleFolder() + "vindels"; }
  // Runs the game until it closes itself, by default with a screenshot at update 30 and the
  // close at update 40. The loading screen loads in slices of real time: without it the first
  // frame is always the same.
  child::Result run(std::vector<std::string> arguments = {"--screenshot-at", "30", "--close-after", "40"}) const {
    kite_test::WriteFile(home.path() + "/config/Holvane/Dazidaz2/config/config.cfg.xml",
                         "<root><debug show_load_progress=\"false\"/></root>");
    child::Options options;
    options.program = program();
    options.arguments = std::move(arguments);
    options.environment = child::headless_environment(home.path());
    alarm(120);  // a run that never ends fails the test instead of hanging it
    const child::Result result = child::run("", home.path(), options);
    alarm(0);
    return result;
  }
  std::string user_config() const { return home.path() + "/config/Holvane/Dazidaz2/config/config_user.cfg.xml"; }
  std::string screenshot(int n) const {
    return home.path() + "/data/Holvane/Dazidaz2/_screenshots/image" + std::to_string(n) + ".png";
  }
  // The text of a key's attribute in the user document ("" when missing).
  std::string option(const std::string& name) const {
    const std::string text = kite_test::ReadFileBytes(user_config());
    const size_t at = text.find(name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t start = at + name.size() + 2;
    return text.substr(start, text.find('"', start) - start);
  }

  kite_test::TempDir home;
};

TEST_F(VindelsRun, TheFirstFrameShowsAndTheCloseKeepsOptionsAndPlayingTime) {
  const child::Result first = run();
  ASSERT_EQ(first.status, 0) << first.output;
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(kite_test::ReadArgbPng(screenshot(1), pixels, width, height));
  EXPECT_TRUE(kite_test::MatchesGolden(std::string(KITE_TEST_SOURCE_DIR) + "/expected", "first_frame", pixels.data(),
                                       width, height));
  EXPECT_EQ(option("full_screen"), "true") << "stored from the screen mode at the close";
  EXPECT_EQ(option("music_volume"), "50");
  const float first_time = std::stof(option("elapsed_time"));
  EXPECT_GT(first_time, 0.0f);

  // The player's choices stand at the next run, and the playing time goes on from the first.
  std::string text = kite_test::ReadFileBytes(user_config());
  text.replace(text.find("music_volume=\"50\""), 17, "music_volume=\"20\"");
  ASSERT_TRUE(kite_test::WriteFile(user_config(), text));
  const child::Result second = run();
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(option("music_volume"), "20");
  EXPECT_GT(std::stof(option("elapsed_time")), first_time);
}

// The child process of `parent` whose command line holds `argument`, or 0.
pid_t child_with_argument(pid_t parent, const std::string& argument) {
  const std::string tasks = "/proc/" + std::to_string(parent) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  pid_t found = 0;
  while (dirent* task = readdir(dir)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream children(tasks + "/" + task->d_name + "/children");
    for (pid_t child = 0; !found && children >> child;) {
      const std::string line = kite_test::ReadFileBytes("/proc/" + std::to_string(child) + "/cmdline");
      if (line.find(std::string(1, '\0') + argument + '\0') != std::string::npos) found = child;
    }
  }
  closedir(dir);
  return found;
}

// A crashed game waits for its reporter for as long as the player keeps the report open (here
// the reporter is held stopped, which a headless one would not be for long). A start of the game
// in that time is the player's next try: it starts, it is not turned away as "already running".
TEST_F(VindelsRun, AStartWhileACrashedGameWaitsForItsReporterStartsTheGame) {
  const std::vector<std::string> environment = child::headless_environment(home.path());
  const pid_t crashed = fork();
  if (crashed == 0) {
    setpgid(0, 0);  // with its reporter, ended as one group
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execl(program().c_str(), "vindels", "-crash", static_cast<char*>(nullptr));
    _exit(102);
  }
  ASSERT_GT(crashed, 0);
  setpgid(crashed, crashed);
  pid_t reporter = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!reporter && std::chrono::steady_clock::now() < until && waitpid(crashed, nullptr, WNOHANG) == 0) {
    reporter = child_with_argument(crashed, "-crashreport");
    if (reporter) kill(reporter, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const child::Result again = reporter ? run() : child::Result{};
  const bool still_waiting = waitpid(crashed, nullptr, WNOHANG) == 0;
  kill(-crashed, SIGKILL);
  waitpid(crashed, nullptr, 0);
  ASSERT_GT(reporter, 0) << "the crash started no reporter";
  EXPECT_TRUE(still_waiting) << "the crashed game waits for its reporter";
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output.find("already running"), std::string::npos) << again.output;
  EXPECT_EQ(access(screenshot(1).c_str(), F_OK), 0) << "the game started and showed its first frame";
}

// The headless click at a point of the picture: the main menu's Adventure button, not the
// Survival button at the picture's centre, is pressed, and the game saved at the close is the
// adventure's.
TEST_F(VindelsRun, AClickAtAPointOfThePicturePressesWhatLiesThere) {
  dravo::vindels::UserList users(home.path() + "/data/Holvane/Dazidaz2/profiles");
  const boost::shared_ptr<dravo::vindels::User> player = users.create_user("Ann");
  ASSERT_TRUE(player);
  player->enabled_modes.insert("survival");
  users.save_user_data(*player);
  users.set_last_user("Ann");
  const child::Result result = run({"--click-at", "400:400,234", "--close-after", "600"});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(access((player->folder + "/adventure.game").c_str(), F_OK), 0) << "the adventure began";
  EXPECT_NE(access((player->folder + "/survival.game").c_str(), F_OK), 0) << "survival was not pressed";
}

}  // namespace
