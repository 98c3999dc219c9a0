/*
 * Runs named play-through scenarios, each in a child process, and keeps their folders and results.
 * The parent passes the scenario, the out folder and the switches as PLAY_ environment variables,
 * and starts the child with a filter for one test. There run_scenario_child reads the variables
 * back, runs the application under a manual clock with the driver attached, and writes the result
 * files. PlayFolders reads those files for the parent, and copies the home aside and back so that
 * a run can start where another ended.
 */
#include "PlayRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "Driver.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/RunApplication.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/Rand.h"
#include "platform/sdl/SdlVideo.h"
#include "support/FileFixtures.h"

namespace play {
namespace {

// The manual clock's start: the tick count, and so the random seeds, of every run.
constexpr uint64_t kStartMicros = 20000000;
// A run that takes longer on the wall clock has hung.
constexpr unsigned kWallSeconds = 900;
// The descriptor under which a child finds the root of its folders.
constexpr int kRootDescriptor = 231;

// Built on the first call, so a scenario registered by a static initializer in another file finds
// the map ready.
std::map<std::string, Scenario>& scenarios() {
  static std::map<std::string, Scenario> all;
  return all;
}

// Unset and empty read the same, so a switch such as PLAY_UNSEEN is on only when it holds some
// text.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void make_folders(const std::string& path) {
  // Starts at 1 to pass over a leading slash: for "/a/b/c" the loop makes "/a" and "/a/b", and the
  // last call makes the whole path. A folder that already exists just makes mkdir fail, which is
  // ignored.
  for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at) mkdir(path.substr(0, at).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}

// Keys are paths below the root with a leading slash, such as "/saves/one". As lstat does not
// follow links, a symbolic link is neither folder nor regular file here and is left out.
void walk(const std::string& root, const std::string& inside, std::map<std::string, std::string>& files) {
  DIR* dir = opendir((root + inside).c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = inside + "/" + name;
    struct stat st;
    if (lstat((root + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      walk(root, path, files);
    } else if (S_ISREG(st.st_mode)) {
      files[path] = kite_test::ReadFileBytes(root + path);
    }
  }
  closedir(dir);
}

// The destination becomes a copy of the source (which must exist).
void copy_tree(const std::string& from, const std::string& to) {
  // The old destination goes first, since cp -a into an existing folder would put the copy inside
  // it instead of replacing it.
  const std::string command = "rm -rf '" + to + "' && cp -a '" + from + "' '" + to + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot copy %s to %s\n", from.c_str(), to.c_str());
}

// SDL's screen but for the picture, which it is not given.
class UnseenVideo : public plat::SdlVideo {
 protected:
  void Show(w32::IDirectDrawSurface7*) override {}
};

void write_outputs(const Driver& driver, const std::string& out) {
  make_folders(out);
  std::ofstream digests(out + "/digests.bin", std::ios::binary);
  // Raw 8-byte values in the machine's own byte order; PlayFolders::digests reads them back the
  // same way.
  for (uint64_t d : driver.digests()) digests.write(reinterpret_cast<const char*>(&d), sizeof d);
  std::ofstream(out + "/rand.txt") << crt::rand_state() << "\n";
  std::ofstream journal(out + "/journal.txt");
  for (const std::string& line : driver.journal()) journal << line << "\n";
  // The peak resident memory of the run, as the kernel counts it (kB).
  std::ifstream status("/proc/self/status");
  // For "VmHWM:   51200 kB", substr(6) drops the label, and stol skips the blanks and stops before
  // the unit, giving 51200.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::ofstream(out + "/peak.txt") << std::stol(line.substr(6)) << "\n";
  std::ofstream failures(out + "/failures.txt");
  for (const std::string& line : driver.failures()) failures << line << "\n";
}

}  // namespace

PlayFolders::PlayFolders(const std::string& root) : root_(root), home_(root + "/home") { make_folders(home_); }

void PlayFolders::write_run_config() const {
  kite_test::WriteFile(config_folder() + "/config.cfg.xml",
                       "<root><debug show_load_progress=\"false\" cheats_enable=\"true\"/></root>");
}

// Gives the home one name wherever the root really lies. It resolves only in a process that holds
// the root under that descriptor, so run_scenario or lend_root has to come first.
std::string PlayFolders::child_home() { return "/proc/self/fd/" + std::to_string(kRootDescriptor) + "/home"; }

void PlayFolders::keep_home(const std::string& name) const { copy_tree(home_, root_ + "/" + name); }

void PlayFolders::restore_home(const std::string& name) const { restore_home(*this, name); }

// The home is replaced whole: files written since the copy was kept do not survive.
void PlayFolders::restore_home(const PlayFolders& from, const std::string& name) const {
  copy_tree(from.root_ + "/" + name, home_);
}

bool PlayFolders::kept(const std::string& name) const {
  struct stat st;
  return stat((root_ + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Homes put aside by keep_home go too, not only the current one; an empty home is left ready for
// the next run.
void PlayFolders::clear() const {
  if (std::system(("rm -rf '" + root_ + "'").c_str()) != 0) std::fprintf(stderr, "cannot clear %s\n", root_.c_str());
  make_folders(home_);
}

std::map<std::string, std::string> PlayFolders::files(const std::string& kept) const {
  std::map<std::string, std::string> files;
  walk(kept.empty() ? home_ : root_ + "/" + kept, "", files);
  return files;
}

std::vector<uint64_t> PlayFolders::digests(const std::string& run) const {
  const std::string bytes = kite_test::ReadFileBytes(out(run) + "/digests.bin");
  // The division drops a partial value at the end: 20 bytes give 2 digests. An empty file gives an
  // empty list.
  std::vector<uint64_t> digests(bytes.size() / sizeof(uint64_t));
  if (!digests.empty()) std::memcpy(digests.data(), bytes.data(), digests.size() * sizeof(uint64_t));
  return digests;
}

std::string PlayFolders::rand_state(const std::string& run) const { return kite_test::ReadFileBytes(out(run) + "/rand.txt"); }
std::string PlayFolders::failures(const std::string& run) const { return kite_test::ReadFileBytes(out(run) + "/failures.txt"); }
std::string PlayFolders::layout_faults(const std::string& run) const {
  return kite_test::ReadFileBytes(out(run) + "/layout.txt");
}
std::string PlayFolders::journal(const std::string& run) const { return kite_test::ReadFileBytes(out(run) + "/journal.txt"); }

namespace {

child::Options scenario_options(const std::string& scenario, const PlayFolders& folders, const std::string& run,
                                const std::string& home, const std::string& command_line) {
  make_folders(folders.out(run));
  child::Options options;
  // The test is disabled so that an ordinary run of the tests passes it by; the first argument
  // lets it run, and the filter picks it alone.
  options.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=PlayChild.DISABLED_Run"};
  options.environment = child::headless_environment(home);
  // The runtime folder (the single-instance lock, the sockets) beside the home, not in it: it
  // holds no player's files, and its lock is named after the home as the file system finds
  // it, which a replay in a copy of the folders does not share with the recording.
  options.environment.push_back("XDG_RUNTIME_DIR=" + home.substr(0, home.rfind('/')) + "/run");
  options.environment.push_back("PLAY_SCENARIO=" + scenario);
  options.environment.push_back("PLAY_OUT=" + folders.out(run));
  options.environment.push_back("PLAY_COMMAND_LINE=" + command_line);
  return options;
}

}  // namespace

child::Result run_scenario_as_other_user(const std::string& scenario, const PlayFolders& folders,
                                         const std::string& run) {
  // Uses the home's real path, so no descriptor is lent. The options come before the hand-over
  // because building them also makes the out folder.
  child::Options options = scenario_options(scenario, folders, run, folders.home(), "");
  options.as_other_user = true;
  child::hand_over(folders.root());
  return child::run("", folders.home(), options);
}

child::Result run_scenario(const std::string& scenario, const PlayFolders& folders, const std::string& run,
                           const std::string& command_line, bool shown, bool check_layouts, unsigned pace) {
  child::Options options = scenario_options(scenario, folders, run, PlayFolders::child_home(), command_line);
  if (!shown) options.environment.push_back("PLAY_UNSEEN=1");
  if (check_layouts) options.environment.push_back("PLAY_LAYOUT=1");
  // Pace 0 is not sent: the child then parses an empty string, which strtoul also turns into 0.
  if (pace != 0) options.environment.push_back("PLAY_PACE=" + std::to_string(pace));
  // The child inherits the root under its descriptor (this process runs one child at a time).
  const int root = open(folders.root().c_str(), O_RDONLY | O_DIRECTORY);
  const bool lent = root >= 0 && dup2(root, kRootDescriptor) == kRootDescriptor;
  // If open itself returned the wanted number, dup2 changed nothing, and closing it would take
  // away the folder just lent.
  if (root >= 0 && root != kRootDescriptor) close(root);
  if (!lent) return child::Result{-1, 0, "cannot open " + folders.root()};
  child::Result result = child::run("", folders.home(), options);
  // Closed only after the child has ended, which frees the number for the next run's root.
  close(kRootDescriptor);
  return result;
}

std::string data_folder() {
  const std::string given = env("KITE_PLAY_DATA");
  if (given.empty()) return plat::ModuleFolder();
  // The result has to end in a slash, as file names are appended directly: "/data" becomes
  // "/data/", then "/data/main.pak".
  return given.back() == '/' ? given : given + "/";
}

// Unlike in run_scenario, the descriptor stays open on return, so this process itself can use
// child_home.
void lend_root(const std::string& root) {
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  if (fd != kRootDescriptor) {
    dup2(fd, kRootDescriptor);
    close(fd);
  }
}

bool has_game_data() { return access((data_folder() + "main.pak").c_str(), R_OK) == 0; }

// A second scenario under the same name replaces the first.
void register_scenario(const std::string& name, Scenario scenario) { scenarios()[name] = std::move(scenario); }

int run_scenario_child() {
  // Counts real seconds, whatever the manual clock shows; on a hang the signal ends the process by
  // default.
  alarm(kWallSeconds);
  // Comes before any folder or file is made, so that what the run writes belongs to the user it
  // runs as.
  if (!child::drop_when_asked()) {
    std::printf("cannot drop to nobody\n");
    return 1;
  }
  const std::string name = env("PLAY_SCENARIO");
  const std::string command_line = env("PLAY_COMMAND_LINE");
  const auto found = scenarios().find(name);
  if (found == scenarios().end()) {
    std::printf("no scenario \"%s\"\n", name.c_str());
    return 1;
  }
  plat::ScopedManualClock clock(kStartMicros);
  if (!env("PLAY_UNSEEN").empty()) plat::InstallVideo(std::make_unique<UnseenVideo>());
  Driver driver;
  driver.set_out_folder(env("PLAY_OUT"));
  driver.set_pace(static_cast<unsigned>(std::strtoul(env("PLAY_PACE").c_str(), nullptr, 10)));
  make_folders(env("PLAY_OUT") + "/screens");
  // A played demo brings its own input: the driver only watches.
  // (The switch itself, not a folder whose name holds "-play".)
  const bool playing = (" " + command_line + " ").find(" -play ") != std::string::npos;
  // The scenario only queues its steps here, as start_location does through driver.add. With
  // "-play demo" it is not called; the spaces added around the command line let the switch match
  // as first or last word too.
  if (!playing) found->second(driver);
  if (!playing && !env("PLAY_LAYOUT").empty()) driver.enable_layout_checks();
  const dravo::vindels::FrontEnd program = dravo::vindels::program_front_end();
  // A copy to change: the hooks below call the untouched program, as calling through front_end
  // would recurse without end.
  dravo::vindels::FrontEnd front_end = program;
  // The context is made on the application main's stack, just before the first screen.
  front_end.push_main_menu = [&](dravo::vindels::GameContext& context) {
    // Set before the screen is pushed, and in both hooks, since either screen may come first.
    driver.context_slot() = &context;
    program.push_main_menu(context);
  };
  front_end.push_logo_screen = [&](dravo::vindels::GameContext& context) {
    driver.context_slot() = &context;
    program.push_logo_screen(context);
  };
  const int result = dravo::vindels::run_application(nullptr, front_end, [&](dravo::vindels::App& app) {
    app.mStartFolder = data_folder();
    app.mCommandLine = command_line;
    app.mCommandLineRead = command_line.empty();
    driver.attach(app);
  });
  driver.finish_layout_checks();
  // The context lived on the application's stack, which is gone by now, so the pointer must not
  // stay.
  driver.context_slot() = nullptr;
  plat::InstallVideo(nullptr);
  // These last failures are added before write_outputs, so that failures.txt and the exit code
  // both count them.
  if (result != 0) driver.fail("the program ended with " + std::to_string(result));
  if (!playing && !driver.script_done()) driver.fail("the program ended before the script did");
  write_outputs(driver, env("PLAY_OUT"));
  for (const std::string& failure : driver.failures()) std::printf("failure: %s\n", failure.c_str());
  return static_cast<int>(driver.failures().size());
}

}  // namespace play
