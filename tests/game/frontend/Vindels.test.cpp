// The game's executable end to end, headless on SDL's offscreen screen over the data built
// beside it, in fresh data and configuration folders: the first frame, the close by the window,
// and what the next run finds; the ends that come from outside (stop signals, a lost X server,
// a crash aimed at one of its threads, on a private Xvfb where one is needed). Skipped without
// the program or its data, the X cases without Xvfb.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/common/DemoFile.h"
#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "platform/base/Paths.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "support/XServer.h"

#ifndef KITE_X_LOCK_FAULT
#define KITE_X_LOCK_FAULT ""  // built without Xlib's headers
#endif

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

  // "Ann", survival open, chosen at the next start (null when she cannot be written).
  boost::shared_ptr<dravo::vindels::User> last_player_with_survival() const {
    dravo::vindels::UserList users(home.path() + "/data/Holvane/Dazidaz2/profiles");
    const boost::shared_ptr<dravo::vindels::User> player = users.create_user("Ann");
    if (!player) return player;
    player->enabled_modes.insert("survival");
    users.save_user_data(*player);
    users.set_last_user("Ann");
    return player;
  }

  // Every file of the player's data folder (profiles, saved games, high scores, screenshots),
  // with its content.
  std::map<std::string, std::string> player_files() const {
    std::map<std::string, std::string> files;
    std::error_code none;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path() + "/data", none))
      if (entry.is_regular_file(none)) files[entry.path().string()] = kite_test::ReadFileBytes(entry.path().string());
    return files;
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

// A demo the program cannot play ends the run with 1 after its message and writes nothing, so
// that a script that plays one can tell: one of another version (here one that names none), one
// of a format version the program does not know, a recording cut short (its replay would run out
// of input and play on by itself), one that is no demo, and one that is not there.
TEST_F(VindelsRun, ADemoThatCannotBePlayedEndsTheRunWithOne) {
  ASSERT_TRUE(last_player_with_survival());  // a player whose files a played run would write
  const std::string recorded = home.path() + "/recorded.dmo";
  const child::Result recording = run({"-record", "-demofile=" + recorded, "--close-after", "40"});
  ASSERT_EQ(recording.status, 0) << recording.output;
  const std::string whole = kite_test::ReadFileBytes(recorded);
  ASSERT_GT(whole.size(), 14u);
  const std::string product = whole.substr(14, static_cast<uint8_t>(whole[12]) | static_cast<uint8_t>(whole[13]) << 8);
  Kite::DemoFile file;
  std::string error;
  ASSERT_TRUE(
      Kite::DecodeDemoFile(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), product, &file, &error))
      << error;
  const std::string cut = whole.substr(0, whole.size() - file.mStream.size() / 2);
  std::string version3 = whole;
  version3[4] = 3;

  Kite::DemoFile unnamed;
  unnamed.mSeed = 7;
  unnamed.mStream = {0xFF};
  const std::vector<uint8_t> bytes = Kite::EncodeDemoFile(unnamed);
  const struct {
    const char* name;
    std::string bytes;  // none: no file
    const char* message;
  } cases[] = {
      {"another version", std::string(bytes.begin(), bytes.end()),
       "This demo file appears to be for a version without a name"},
      {"format version 3", version3, "Invalid demo file."},
      {"cut halfway through its records", cut, "Invalid demo file."},
      {"no demo", "not a demo at all", "Invalid demo file."},
      {"missing", "", "Demo file not found: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string demo = home.path() + "/refused.dmo";
    std::remove(demo.c_str());
    if (!c.bytes.empty()) {
      ASSERT_TRUE(kite_test::WriteFile(demo, c.bytes));
    }
    const std::map<std::string, std::string> before = player_files();
    // A demo that plays ends at the close, where a refused one never gets.
    const child::Result result = run({"-play", "-demofile=" + demo, "--close-after", "100"});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    const std::map<std::string, std::string> after = player_files();
    std::string written;
    for (const auto& [path, content] : after)
      if (!before.count(path) || before.at(path) != content) written += " " + path;
    for (const auto& [path, content] : before)
      if (!after.count(path)) written += " (gone) " + path;
    EXPECT_EQ(written, "") << "nothing of the player's written";
  }
  // The whole recording plays.
  const child::Result replay = run({"-play", "-demofile=" + recorded, "--close-after", "100"});
  EXPECT_EQ(replay.status, 0) << replay.output;
}

// The folders of a process's threads under /proc ("/proc/<pid>/task/<tid>").
std::vector<std::filesystem::path> threads_of(pid_t pid) {
  std::vector<std::filesystem::path> threads;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone))
    threads.push_back(task.path());
  return threads;
}

// The child process of `parent` whose command line holds `argument`, or 0.
pid_t child_with_argument(pid_t parent, const std::string& argument) {
  for (const std::filesystem::path& thread : threads_of(parent)) {
    std::ifstream children(thread / "children");
    for (pid_t child = 0; children >> child;) {
      const std::string line = kite_test::ReadFileBytes("/proc/" + std::to_string(child) + "/cmdline");
      if (line.find(std::string(1, '\0') + argument + '\0') != std::string::npos) return child;
    }
  }
  return 0;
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
  const std::string report = kite_test::ReadFileBytes(home.path() + "/data/Holvane/Dazidaz2/crash.txt");
  const size_t version = report.find("\r\nVersion: ");
  ASSERT_NE(version, std::string::npos) << report;
  EXPECT_NE(report.compare(version + 11, 2, "\r\n"), 0) << "the report names no version\n" << report;
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output.find("already running"), std::string::npos) << again.output;
  EXPECT_EQ(access(screenshot(1).c_str(), F_OK), 0) << "the game started and showed its first frame";
}

// The headless click at a point of the picture: the main menu's Adventure button, not the
// Survival button at the picture's centre, is pressed, and the game saved at the close is the
// adventure's.
TEST_F(VindelsRun, AClickAtAPointOfThePicturePressesWhatLiesThere) {
  const boost::shared_ptr<dravo::vindels::User> player = last_player_with_survival();
  ASSERT_TRUE(player);
  const child::Result result = run({"--click-at", "400:400,234", "--close-after", "600"});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(access((player->folder + "/adventure.game").c_str(), F_OK), 0) << "the adventure began";
  EXPECT_NE(access((player->folder + "/survival.game").c_str(), F_OK), 0) << "survival was not pressed";
}

using Clock = std::chrono::steady_clock;

// The text of a key's attribute in a home's user configuration ("" when missing).
std::string user_option(const std::string& home, const std::string& name) {
  const std::string text = kite_test::ReadFileBytes(home + "/config/Holvane/Dazidaz2/config/config_user.cfg.xml");
  const size_t at = text.find(name + "=\"");
  if (at == std::string::npos) return std::string();
  const size_t start = at + name.size() + 2;
  return text.substr(start, text.find('"', start) - start);
}

float playing_time(const std::string& home) {
  const std::string text = user_option(home, "elapsed_time");
  return text.empty() ? -1.0f : std::stof(text);
}

// A run of the game that the test ends from outside: started in `home`, headless, or on the X
// display `display` when one is named, with the signals `ignored` ignored from the start (as
// nohup does) and the `more` environment (NAME=value); what it prints is kept apart from the home.
class LiveGame {
 public:
  LiveGame(const std::string& program, const std::string& home, const std::vector<std::string>& arguments,
           const std::string& display = "", const std::vector<int>& ignored = {},
           const std::vector<std::string>& more = {})
      : output_path_(output_.path() + "/output.txt") {
    kite_test::WriteFile(home + "/config/Holvane/Dazidaz2/config/config.cfg.xml",
                         "<root><debug show_load_progress=\"false\"/></root>");
    std::vector<std::string> environment = child::headless_environment(home);
    environment.insert(environment.end(), more.begin(), more.end());
    std::vector<std::string> words{"vindels"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::fflush(stdout);
    pid_ = fork();
    if (pid_ != 0) return;
    const int out = open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (std::string& entry : environment) putenv(&entry[0]);
    if (display.empty()) {
      unsetenv("DISPLAY");
    } else {
      unsetenv("SDL_VIDEODRIVER");  // an offscreen driver keeps the game off the server
      setenv("DISPLAY", display.c_str(), 1);
    }
    // What the test itself was started with (nohup) is not the case's.
    for (const int stop : {SIGHUP, SIGINT, SIGTERM}) signal(stop, SIG_DFL);
    for (const int ignore : ignored) signal(ignore, SIG_IGN);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(102);
  }
  ~LiveGame() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  pid_t pid() const { return pid_; }
  std::string output() const { return kite_test::ReadFileBytes(output_path_); }

  // Waits until `ready` holds; false when the game ended first or the time passed.
  template <class Ready>
  bool wait_until(Ready ready, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (!ready()) {
      if (Clock::now() > until || end_now()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool wait_for_file(const std::string& path, std::chrono::seconds limit) {
    return wait_until([&path] { return access(path.c_str(), F_OK) == 0; }, limit);
  }

  // Waits up to `limit` for the game to end; one still running then is killed, and the result
  // says so (signal SIGKILL). `took` gets the wait.
  child::Result end(std::chrono::seconds limit, Clock::duration* took = nullptr) {
    const auto start = Clock::now();
    while (!end_now() && Clock::now() - start < limit) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (took) *took = Clock::now() - start;
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      ended_ = true;
    }
    child::Result result;
    if (WIFEXITED(status_)) result.status = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
    result.output = output();
    return result;
  }

 private:
  bool end_now() {
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  kite_test::TempDir output_;
  std::string output_path_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// A stop from outside (a script's SIGTERM, Ctrl+C, the SIGHUP of a closed terminal or a
// logout) ends the game as its close button does: through the closing saves, with 0.
TEST_F(VindelsRun, AStopSignalAtTheMainMenuEndsTheGameThroughItsClosingSaves) {
  for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(stop));
    const kite_test::TempDir own_home;
    LiveGame game(program(), own_home.path(), {"--screenshot-at", "30"});
    const std::string mark = own_home.path() + "/data/Holvane/Dazidaz2/_screenshots/image1.png";
    ASSERT_TRUE(game.wait_for_file(mark, std::chrono::seconds(60))) << game.output();
    kill(game.pid(), stop);
    const child::Result ended = game.end(std::chrono::seconds(30));
    EXPECT_EQ(ended.signal, 0) << "died of the signal";
    EXPECT_EQ(ended.status, 0) << ended.output;
    EXPECT_GT(playing_time(own_home.path()), 0.0f) << "the playing time is kept";
  }
}

// Started ignoring the stop signals (nohup, a shell's background job), the game keeps ignoring
// them: it plays on to its own close.
TEST_F(VindelsRun, AStopSignalTheGameWasStartedIgnoringStaysIgnored) {
  LiveGame game(program(), home.path(), {"--screenshot-at", "30", "--screenshot-at", "80", "--close-after", "90"}, "",
                {SIGHUP, SIGINT, SIGTERM});
  ASSERT_TRUE(game.wait_for_file(screenshot(1), std::chrono::seconds(60))) << game.output();
  for (const int stop : {SIGHUP, SIGINT, SIGTERM}) kill(game.pid(), stop);
  const child::Result ended = game.end(std::chrono::seconds(60));
  EXPECT_EQ(ended.status, 0) << ended.output;
  EXPECT_EQ(access(screenshot(2).c_str(), F_OK), 0) << "the game ended at a signal it was started ignoring";
}

// A mask of signals from a process's status ("SigBlk", "SigIgn", "SigCgt").
uint64_t signal_mask(pid_t pid, const std::string& field) {
  const std::string status = kite_test::ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(field + ":\t");
  return at == std::string::npos ? ~uint64_t{0} : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
}

uint64_t bit(int signal) { return uint64_t{1} << (signal - 1); }

// A stop signal as soon as the program has begun (its crash catcher has taken its signals, first
// thing in main), long before its first window: it ends through its own close, with 0, instead
// of dying of the signal. The three stop signals share one handler: SIGTERM stands for them.
TEST_F(VindelsRun, AStopSignalAtTheStartEndsTheProgramThroughItsClose) {
  LiveGame game(program(), home.path(), {});
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!(signal_mask(game.pid(), "SigCgt") & bit(SIGSEGV)) && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  kill(game.pid(), SIGTERM);
  const child::Result ended = game.end(std::chrono::seconds(60));
  EXPECT_EQ(ended.signal, 0) << "died of the signal";
  EXPECT_EQ(ended.status, 0) << ended.output;
}

// Whether a file was written since its stamp was taken: it came, or it was replaced (saves
// write a new file and rename it over the old).
struct FileStamp {
  bool exists = false;
  ino_t inode = 0;
  int64_t modified_ns = 0;
  explicit FileStamp(const std::string& path) {
    struct stat st {};
    exists = stat(path.c_str(), &st) == 0;
    inode = st.st_ino;
    modified_ns = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  }
  bool operator!=(const FileStamp& o) const {
    return exists != o.exists || inode != o.inode || modified_ns != o.modified_ns;
  }
};

// The X server goes (a logout, a crashed server) under a game in progress: the game keeps what
// it holds (the adventure, the player, the playing time) without the display, and ends quickly
// with a code that is not 0.
TEST_F(VindelsRun, LosingTheXServerEndsTheGameQuicklyWithItsClosingSavesMade) {
  kite_test::XServer x(1024, 768, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  const boost::shared_ptr<dravo::vindels::User> player = last_player_with_survival();
  ASSERT_TRUE(player);
  kite_test::WriteFile(user_config(), "<root><options full_screen=\"false\"/></root>");
  // The adventure is pressed on the main menu; the mark comes once it has begun.
  LiveGame game(program(), home.path(), {"--click-at", "100:400,234", "--screenshot-at", "400"}, x.display());
  ASSERT_TRUE(game.wait_for_file(screenshot(1), std::chrono::seconds(120))) << game.output();
  const std::string adventure = player->folder + "/adventure.game";
  std::map<std::string, FileStamp> before;
  for (const std::string& path : {adventure, user_config()}) before.emplace(path, FileStamp(path));
  x.stop();
  Clock::duration took{};
  const child::Result ended = game.end(std::chrono::seconds(30), &took);
  EXPECT_EQ(ended.signal, 0) << ended.output;
  EXPECT_NE(ended.status, 0) << ended.output;
  EXPECT_LT(took, std::chrono::seconds(5)) << "the game ended slowly";
  for (const auto& [path, stamp] : before) EXPECT_TRUE(FileStamp(path) != stamp) << path << " was not saved";
  EXPECT_TRUE(FileStamp(adventure).exists);
  EXPECT_GT(playing_time(home.path()), 0.0f) << "the playing time is kept";
  // The socket other copies would bring the window forward through goes with the game.
  const std::string socket = std::to_string(game.pid()) + ".sock";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path() + "/run"))
    EXPECT_NE(entry.path().filename(), socket) << entry.path();
}

// The thread of `pid` whose name begins with `name`, or 0.
pid_t thread_named(pid_t pid, const std::string& name) {
  for (const std::filesystem::path& thread : threads_of(pid))
    if (kite_test::ReadFileBytes(thread / "comm").rfind(name, 0) == 0) return std::stoi(thread.filename());
  return 0;
}

// Whether the game's main thread is held where it stood: a crash holds it in a handler that
// blocks every signal, which the playing game never does. The process's status is its main
// thread's.
bool main_thread_held(pid_t pid) {
  const uint64_t all = bit(SIGHUP) | bit(SIGINT) | bit(SIGTERM) | bit(SIGUSR1) | bit(SIGUSR2) | bit(SIGALRM) |
                       bit(SIGCHLD) | bit(SIGRTMIN) | bit(SIGRTMAX);
  return (signal_mask(pid, "SigBlk") & all) == all;
}

// A crash on a thread other than the main one (the cursor's, SDL's audio thread, where the sound
// decoders run) ends the play there and then, as one on the main thread does: the main thread is
// held, no close, nothing saved from the broken state. Two threads that fault at once (as heap
// damage often makes them) are one crash, reported as such. Its reporter (on X it waits for the
// player) starts as a program of its own, with no signal blocked or ignored, so that a logout's
// SIGTERM ends it, and the crashed game with it.
TEST_F(VindelsRun, ACrashOnAnotherThreadStopsThePlayAndAStopSignalEndsItsReporter) {
  kite_test::XServer x(1024, 768, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  const struct {
    const char* thread;
    const char* second;  // a thread that faults right after the first, or null
    int signal;
  } cases[] = {{"kite-cursor", nullptr, SIGSEGV}, {"SDLAudio", nullptr, SIGABRT}, {"SDLAudio", "kite-cursor", SIGSEGV}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.thread) + (c.second ? std::string(" and ") + c.second : std::string()));
    const kite_test::TempDir own_home;
    kite_test::WriteFile(own_home.path() + "/config/Holvane/Dazidaz2/config/config_user.cfg.xml",
                         "<root><options full_screen=\"false\"/></root>");
    // A game that played on would close itself at update 160.
    LiveGame game(program(), own_home.path(), {"--screenshot-at", "30", "--close-after", "160"}, x.display());
    const std::string shots = own_home.path() + "/data/Holvane/Dazidaz2/_screenshots/";
    ASSERT_TRUE(game.wait_for_file(shots + "image1.png", std::chrono::seconds(60))) << game.output();
    EXPECT_FALSE(main_thread_held(game.pid())) << "the playing game blocks every signal";
    const pid_t thread = thread_named(game.pid(), c.thread);
    const pid_t second = c.second ? thread_named(game.pid(), c.second) : 0;
    ASSERT_GT(thread, 0) << "no thread " << c.thread;
    ASSERT_TRUE(!c.second || second > 0) << "no thread " << c.second;
    syscall(SYS_tgkill, game.pid(), thread, c.signal);
    if (second) syscall(SYS_tgkill, game.pid(), second, c.signal);
    pid_t reporter = 0;
    ASSERT_TRUE(game.wait_until([&] { return (reporter = child_with_argument(game.pid(), "-crashreport")) != 0; },
                                std::chrono::seconds(30)))
        << game.output();
    // The reporter may block SIGCHLD for a moment of its own (a library waiting for a child it
    // started); what it must not carry over from the crashed thread is a stop or crash signal blocked.
    const uint64_t carried = bit(SIGHUP) | bit(SIGINT) | bit(SIGTERM) | bit(c.signal);
    EXPECT_EQ(signal_mask(reporter, "SigBlk") & carried, 0u) << "the reporter starts with signals blocked";
    EXPECT_EQ(signal_mask(reporter, "SigIgn") & (bit(SIGHUP) | bit(SIGINT) | bit(SIGTERM)), 0u);
    // The reporter starts once the main thread is held.
    EXPECT_TRUE(main_thread_held(game.pid())) << "the game plays on after its crash";
    kill(reporter, SIGTERM);
    const child::Result ended = game.end(std::chrono::seconds(20));
    EXPECT_EQ(ended.signal, c.signal) << "the game dies of its crash once the reporter ends\n" << ended.output;
    EXPECT_LE(playing_time(own_home.path()), 0.0f) << "the game saved at a close after its crash";
    const std::string report = kite_test::ReadFileBytes(own_home.path() + "/data/Holvane/Dazidaz2/crash.txt");
    const size_t version = report.find("\r\nVersion: ");
    EXPECT_TRUE(version != std::string::npos && report.compare(version + 11, 2, "\r\n") != 0)
        << "the report names no version\n"
        << report;
  }
}

// A crash inside an X call, with Xlib's display lock held by the crashed main thread (a
// library preloaded into the game faults there once the trigger file appears): hiding the game
// for the report would wait on that lock for ever. The report is cut off instead, the reporter
// comes within 5 s, and the game dies of its crash once the reporter ends.
TEST_F(VindelsRun, AFaultInsideAnXCallStillBringsUpTheReporterAndEndsTheGameByItsSignal) {
  kite_test::XServer x(1024, 768, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  if (!*KITE_X_LOCK_FAULT) GTEST_SKIP() << "no library to fault inside an X call";
  kite_test::WriteFile(user_config(), "<root><options full_screen=\"false\"/></root>");
  const std::string trigger = home.path() + "/fault-now";
  LiveGame game(program(), home.path(), {"--screenshot-at", "30", "--close-after", "3000"}, x.display(), {},
                {"LD_PRELOAD=" KITE_X_LOCK_FAULT, "KITE_X_FAULT_TRIGGER=" + trigger});
  ASSERT_TRUE(game.wait_for_file(screenshot(1), std::chrono::seconds(60))) << game.output();
  ASSERT_TRUE(kite_test::WriteFile(trigger, ""));
  const auto faulted = Clock::now();
  pid_t reporter = 0;
  const bool came = game.wait_until([&] { return (reporter = child_with_argument(game.pid(), "-crashreport")) != 0; },
                                    std::chrono::seconds(30));
  const auto took = Clock::now() - faulted;
  EXPECT_NE(access(trigger.c_str(), F_OK), 0) << "the game never faulted";
  if (!came) {
    const child::Result ended = game.end(std::chrono::seconds(1));
    FAIL() << "no reporter came; the game ended by signal " << ended.signal << "\n" << ended.output;
  }
  EXPECT_LT(took, std::chrono::seconds(5)) << "the reporter came late";
  const std::string report = kite_test::ReadFileBytes(home.path() + "/data/Holvane/Dazidaz2/crash.txt");
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
  const size_t version = report.find("\r\nVersion: ");
  EXPECT_TRUE(version != std::string::npos && report.compare(version + 11, 2, "\r\n") != 0)
      << "the report names no version\n"
      << report;
  kill(reporter, SIGTERM);
  const child::Result ended = game.end(std::chrono::seconds(20));
  EXPECT_EQ(ended.signal, SIGSEGV) << ended.output;
}

// Every file under a folder with its size and time of change, one a line.
std::string listing(const std::string& folder) {
  std::string out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) != 0) continue;
    out += entry.path().string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "\n";
  }
  return out;
}

// The game's children (a message box SDL shows in a process of its own).
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> found;
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  for (pid_t child = 0; children >> child;) found.push_back(child);
  return found;
}

bool gone(pid_t pid) {
  const std::string stat = kite_test::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0);
}

// Started without its data, the program tells the player in an error box and ends with 1 once
// it is answered. A stop signal at that box ends it at once, with that code, box and all, and nothing
// more is written.
TEST_F(VindelsRun, AStopSignalAtTheErrorBoxEndsTheProgramWithTheBoxsCodeAndWritesNothing) {
  kite_test::XServer x(1024, 768, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  const kite_test::TempDir bare;
  const std::string alone = bare.path() + "/vindels";
  std::filesystem::copy_file(program(), alone);
  std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
  for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(stop));
    const kite_test::TempDir own_home;
    LiveGame game(alone, own_home.path(), {}, x.display());
    // The error is said on stderr as the box opens; SDL shows it from a process of its own.
    std::vector<pid_t> box;
    ASSERT_TRUE(game.wait_until(
        [&] {
          return game.output().find("[Vindels]") != std::string::npos && !(box = children_of(game.pid())).empty();
        },
        std::chrono::seconds(60)))
        << "no box came: " << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the box stands on the screen
    const std::string written = listing(own_home.path());
    kill(game.pid(), stop);
    Clock::duration took{};
    const child::Result ended = game.end(std::chrono::seconds(10), &took);
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 1) << ended.output;
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(listing(own_home.path()), written);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const pid_t shown : box) EXPECT_TRUE(gone(shown)) << "the box outlived the program";
  }
}

}  // namespace
