// bench_game_process: the game as a process, beside the framework's smoke program (kite_smoke)
// in the same run, both beside this program, headless (SDL's offscreen screen, the dummy
// audio) in fresh home and XDG folders:
//   - start-up: from the start of the process to its first update, which follows the first
//     frame (the main menu's, under the first player's dialog in empty folders), and out again
//     ("--close-after 1"), the median of five;
//   - idle: the processor time the game takes at its main menu over 10 s, in 3-D and in 2-D, as
//     a share of a core, and its peak resident memory after that start; the same in a level at
//     rest (survival, its clock ticking, the pointer resting on the board), reached through a
//     player written into the fresh folders and the program's headless click ("--click-at")
//     on the main menu's Survival button, so the game plays live, never from a recording; the
//     game's idle time starts once it has marked the update it settled by; the same at the first
//     tutorial's balloon, its highlight pulsing, reached by clicks at points of the picture
//     (Adventure, the story's pages, the first place on the map), two screenshots showing that
//     only the pulse moves there;
//   - the peak resident memory after the play-through's run 1 (the application main run by the
//     play tests' program as the executable runs it, on the manual clock).
// "--x-server" adds the same on a real display: a private Xvfb at 1920x1080 with openbox, the
// game full screen (its default) beside kite_smoke full screen, each figure the median of three
// runs: start-up, and the processor time and peak resident memory at the first player's dialog
// (empty folders), at the main menu (a player written into the fresh folders), in a level at
// rest and at the first tutorial's balloon. Without Xvfb or openbox it says so and leaves those
// figures out.
// Goals: start-up under 1 s and at most 1.5x kite_smoke's, idle under 2 % of a core in 3-D and
// in 2-D (the main menu in empty folders, under the first player's dialog with its blinking
// caret, the level at rest and the tutorial's pulsing highlight), peak resident memory under
// 100 MB. An idle run of the game that never settled, or missed its level, reads -1 and fails
// the program.
// Figures worth quoting come from one pinned core:
//   taskset -c 3 bench_game_process [--x-server]
// Each line reads "name: value unit (goal ...)".
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

// "--quick" (CI: the program must build and run) takes one start and 2 s of idling, and leaves
// run 1 (minutes long) to the play tests.
int g_repetitions = 5;
bool g_run_one = true;
double g_idle_seconds = 10.0;
// Runs of each idle figure on the X server, whose median is given.
int g_x_runs = 3;
// The X display the programs run on; empty: headless.
std::string g_display;
// Time kite_smoke is given to reach its first screen before its idle time is measured (a start
// on a busy machine takes a few seconds).
constexpr double kSettleSeconds = 6.0;

using Clock = std::chrono::steady_clock;

std::string Program(const char* name) { return std::string(KITE_BENCH_BIN_DIR) + "/" + name; }

// Starts the program headless (or on g_display, as a player would) in a fresh home; its output
// goes nowhere.
pid_t Start(const std::string& program, const std::string& home, const std::vector<std::string>& arguments) {
  std::fflush(stdout);  // the child must not print what this process has not written yet
  const pid_t pid = fork();
  if (pid != 0) return pid;
  putenv(const_cast<char*>("SDL_AUDIODRIVER=dummy"));
  if (g_display.empty()) {
    for (const char* v : {"SDL_VIDEODRIVER=offscreen", "SDL_VIDEO_GL_DRIVER=none", "SDL_VIDEO_EGL_DRIVER=none"})
      putenv(const_cast<char*>(v));
  } else {
    for (const char* v : {"SDL_VIDEODRIVER", "SDL_VIDEO_GL_DRIVER", "SDL_VIDEO_EGL_DRIVER"}) unsetenv(v);
    setenv("DISPLAY", g_display.c_str(), 1);
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  if (chdir(KITE_BENCH_BIN_DIR) != 0) std::_Exit(101);
  if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
  if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  std::_Exit(102);
}

int Wait(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

// kite_smoke's own switches on the X server: full screen, as the game starts.
std::vector<std::string> SmokeArguments() {
  if (g_display.empty()) return {};
  return {"--full-screen"};
}

// Milliseconds from the start to the end of a run that closes at its first update.
double StartUp(const char* name) {
  std::vector<double> times;
  for (int i = 0; i < g_repetitions; ++i) {
    const kite_test::TempDir home;
    std::vector<std::string> arguments{"--close-after", "1"};
    if (std::string(name) == "kite_smoke") {
      const std::vector<std::string> smoke = SmokeArguments();
      arguments.insert(arguments.end(), smoke.begin(), smoke.end());
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(Program(name), home.path(), arguments);
    if (Wait(pid) != 0) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

// The process's user and system time in seconds, from /proc.
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident set in megabytes (VmHWM).
double PeakMegabytes(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

struct Idle {
  double core_share = -1;  // percent of one core
  double peak_mb = -1;
};

// Where the game is left to idle: the first player's dialog over the main menu (empty folders),
// the main menu itself (a player written into the folders), a level at rest, or the first
// tutorial's balloon, its highlight pulsing over the first move.
enum class Place { kFirstDialog, kMainMenu, kLevel, kTutorial };

// The update by which the game has settled at its main menu (as kSettleSeconds would on a quiet
// machine); the update at which it is clicked into a level, well after the main menu has faded
// in, and the one by which the level's arrival effects have ended. The program marks the update
// it settled by with a screenshot ("--screenshot-at"): a busy machine runs the updates late, so
// the measurement waits for that mark rather than for a time, at most kWaitSeconds.
constexpr int kMenuReadyUpdate = 600;
constexpr int kLevelClickUpdate = 400;
constexpr int kLevelReadyUpdate = 800;
// The way to the first tutorial, in the picture's points: the main menu's Adventure button, the
// story's next page (as often as it has pages) and its OK, then the first place, which the map
// shows at the picture's centre; each click well after the screen it falls on has come.
const char* const kTutorialClicks[] = {"400:400,234",  "600:650,469",  "700:650,469",  "800:650,469", "900:650,469",
                                       "1000:650,469", "1100:650,469", "1200:400,472", "1500"};
constexpr int kTutorialReadyUpdate = 2000;
// The second look at the tutorial, a few of the screen's steps later: the highlight's pulse
// alone differs between the two.
constexpr int kTutorialSecondLook = kTutorialReadyUpdate + 20;
// The largest box (in the picture's points) the pulse may change: the highlight over three
// cells.
constexpr int kPulseBox = 160;
constexpr double kWaitSeconds = 120.0;

// A player, last to play, for whom the survival game is open: the game then starts at the
// main menu, whose Survival button lies at the window's centre, where the program's headless
// click falls; survival with no saved game goes straight into its level. Answers the file the
// game is saved to at the end of the session, which shows that the run reached the level.
std::string WriteSurvivalPlayer(const std::string& home) {
  dravo::vindels::UserList users(home + "/data/Holvane/Dazidaz2/profiles");
  const boost::shared_ptr<dravo::vindels::User> player = users.create_user("Ann");
  if (!player) return "";
  player->enabled_modes.insert("survival");
  users.save_user_data(*player);
  users.set_last_user("Ann");
  return player->folder + "/survival.game";
}

bool ReadPicture(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pixels->assign(static_cast<size_t>(*width) * *height, 0);
  if (png_image_finish_read(&image, nullptr, pixels->data(), *width * 4, nullptr)) return true;
  png_image_free(&image);
  return false;
}

// Whether the two screenshots show the tutorial's pulse: they differ, and only within a box the
// size of the highlight (a screen at rest differs nowhere; any other screen would still move
// elsewhere).
bool ShowsThePulse(const std::string& first, const std::string& second) {
  std::vector<uint32_t> a, b;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  if (!ReadPicture(first, &a, &aw, &ah) || !ReadPicture(second, &b, &bw, &bh) || aw != bw || ah != bh) return false;
  int left = aw, top = ah, right = -1, bottom = -1;
  for (int y = 0; y < ah; ++y) {
    for (int x = 0; x < aw; ++x) {
      if (a[static_cast<size_t>(y) * aw + x] == b[static_cast<size_t>(y) * aw + x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right >= 0 && right - left < kPulseBox && bottom - top < kPulseBox;
}

// Starts the program, lets it reach its first screen (or the game's survival level), and
// measures it over the idle time. For the game, `acceleration` chooses 3-D or 2-D drawing
// through the player's options file.
Idle IdleRun(const char* name, bool acceleration = true, Place place = Place::kFirstDialog) {
  const kite_test::TempDir home;
  const std::string config = home.path() + "/config/Holvane/Dazidaz2/config";
  if (std::system(("mkdir -p '" + config + "'").c_str()) != 0) return Idle();
  std::ofstream(config + "/config_user.cfg.xml")
      << "<root><options acceleration=\"" << (acceleration ? "true" : "false") << "\"/></root>";
  const bool game = std::string(name) == "vindels";
  std::vector<std::string> arguments = game ? std::vector<std::string>() : SmokeArguments();
  std::string saved_game;
  if (game && place == Place::kTutorial) {
    // Survival open or not, the main menu's Adventure button lies where the clicks fall.
    if (WriteSurvivalPlayer(home.path()).empty()) return Idle();
    for (const char* click : kTutorialClicks) arguments.insert(arguments.end(), {"--click-at", click});
  } else if (game && place != Place::kFirstDialog) {
    const std::string written = WriteSurvivalPlayer(home.path());
    if (written.empty()) return Idle();
    if (place == Place::kLevel) {
      saved_game = written;
      arguments = {"--click-at", std::to_string(kLevelClickUpdate)};
    }
  }
  if (game) {
    const int ready_update = place == Place::kLevel      ? kLevelReadyUpdate
                             : place == Place::kTutorial ? kTutorialReadyUpdate
                                                         : kMenuReadyUpdate;
    arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(ready_update)});
    if (place == Place::kTutorial)
      arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(kTutorialSecondLook)});
  }
  const pid_t pid = Start(Program(name), home.path(), arguments);
  bool ready = true;
  if (game) {
    const std::string shots = home.path() + "/data/Holvane/Dazidaz2/_screenshots/";
    const std::string mark = shots + (place == Place::kTutorial ? "image2.png" : "image1.png");
    const Clock::time_point start = Clock::now();
    while (access(mark.c_str(), F_OK) != 0 && Clock::now() - start < std::chrono::duration<double>(kWaitSeconds))
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ready = access(mark.c_str(), F_OK) == 0;
    // The screenshot's own writing passes too.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (ready && place == Place::kTutorial) ready = ShowsThePulse(shots + "image1.png", mark);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
  }
  Idle idle;
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(g_idle_seconds));
  idle.core_share = (CpuSeconds(pid) - before) / g_idle_seconds * 100.0;
  idle.peak_mb = PeakMegabytes(pid);
  kill(pid, SIGTERM);  // the end of the session: the program closes as it would at a log-out
  Wait(pid);
  // A run that never settled, or missed the level, measured something else.
  if (!ready || (!saved_game.empty() && access(saved_game.c_str(), F_OK) != 0)) return Idle();
  return idle;
}

// The median of runs of IdleRun, each figure on its own; -1 when any run failed.
Idle IdleMedian(int runs, const char* name, bool acceleration = true, Place place = Place::kFirstDialog) {
  std::vector<double> shares, peaks;
  for (int i = 0; i < runs; ++i) {
    const Idle idle = IdleRun(name, acceleration, place);
    if (idle.core_share < 0) return Idle();
    shares.push_back(idle.core_share);
    peaks.push_back(idle.peak_mb);
  }
  return Idle{Median(shares), Median(peaks)};
}

// The figures on a private X server, beside kite_smoke's there; false when one failed.
bool XServerFigures() {
  const kite_test::XServer x(1920, 1080, true);
  if (!x.running()) {
    std::printf("bench_game_process on an X server: not measured: %s\n", x.error().c_str());
    return true;
  }
  g_display = x.display();
  const char* where = "on an X server (Xvfb 1920x1080, openbox, full screen)";
  const double game_start = StartUp("vindels");
  const double smoke_start = StartUp("kite_smoke");
  std::printf("bench_game_process %s start-up to the main menu's first frame and out: %.0f ms (kite_smoke %.0f ms)\n",
              where, game_start, smoke_start);
  std::printf("bench_game_process %s start-up against kite_smoke's: %.2fx (goal at most 1.5x)\n", where,
              smoke_start > 0 ? game_start / smoke_start : -1.0);
  const Idle smoke = IdleMedian(g_x_runs, "kite_smoke");
  const std::pair<const char*, Idle> runs[] = {
      {"at the first player's dialog", IdleMedian(g_x_runs, "vindels", true, Place::kFirstDialog)},
      {"at the main menu", IdleMedian(g_x_runs, "vindels", true, Place::kMainMenu)},
      {"in a level at rest", IdleMedian(g_x_runs, "vindels", true, Place::kLevel)},
      {"at the first tutorial's balloon", IdleMedian(g_x_runs, "vindels", true, Place::kTutorial)}};
  bool measured = game_start > 0 && smoke_start > 0 && smoke.core_share >= 0;
  for (const auto& [at, idle] : runs) {
    if (idle.core_share < 0) {
      std::printf("bench_game_process %s idle %s: not reached (the run did not settle there)\n", where, at);
      measured = false;
      continue;
    }
    std::printf("bench_game_process %s idle %s over %.0f s, median of %d: %.1f %% of a core (goal under 2 %%; "
                "kite_smoke, whose bar always moves, %.1f %%)\n",
                where, at, g_idle_seconds, g_x_runs, idle.core_share, smoke.core_share);
    std::printf("bench_game_process %s peak resident memory %s: %.1f MB (goal under 100 MB; kite_smoke %.1f MB)\n",
                where, at, idle.peak_mb, smoke.peak_mb);
  }
  g_display.clear();
  return measured;
}

}  // namespace

// The peak resident memory in megabytes at the end of the play-through's run 1.
double RunOnePeakMegabytes() {
  const kite_test::TempDir home;
  const std::string config = home.path() + "/config/Holvane/Dazidaz2/config";
  const std::string out = home.path() + "/out";
  if (std::system(("mkdir -p '" + config + "' '" + out + "'").c_str()) != 0) return -1;
  std::ofstream(config + "/config.cfg.xml") << "<root><debug show_load_progress=\"false\" cheats_enable=\"true\"/></root>";
  setenv("PLAY_SCENARIO", "run 1", 1);
  setenv("PLAY_OUT", out.c_str(), 1);
  setenv("PLAY_COMMAND_LINE", "", 1);
  const pid_t pid = Start(Program("vindels_play_tests"), home.path(),
                          {"--gtest_also_run_disabled_tests", "--gtest_filter=PlayChild.DISABLED_Run"});
  if (Wait(pid) != 0) return -1;
  std::ifstream peak(out + "/peak.txt");
  double kilobytes = -1;
  peak >> kilobytes;
  return kilobytes / 1024.0;
}

int main(int argc, char** argv) {
  bool x_server = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quick") {
      g_repetitions = 1;
      g_idle_seconds = 2.0;
      g_run_one = false;
      g_x_runs = 1;
    } else if (std::string(argv[i]) == "--x-server") {
      x_server = true;
    }
  }
  const double game_start = StartUp("vindels");
  const double smoke_start = StartUp("kite_smoke");
  std::printf("bench_game_process start-up to the main menu's first frame and out: %.0f ms (goal under 1000 ms; "
              "kite_smoke %.0f ms)\n",
              game_start, smoke_start);
  std::printf("bench_game_process start-up against kite_smoke's: %.2fx (goal at most 1.5x)\n",
              smoke_start > 0 ? game_start / smoke_start : -1.0);
  const Idle game = IdleRun("vindels", true);
  const Idle game_2d = IdleRun("vindels", false);
  const Idle level = IdleRun("vindels", true, Place::kLevel);
  const Idle level_2d = IdleRun("vindels", false, Place::kLevel);
  const Idle tutorial = IdleRun("vindels", true, Place::kTutorial);
  const Idle smoke = IdleRun("kite_smoke");
  const std::pair<const char*, Idle> runs[] = {{"at the main menu in 3-D", game},
                                               {"at the main menu in 2-D", game_2d},
                                               {"in a level at rest in 3-D", level},
                                               {"in a level at rest in 2-D", level_2d},
                                               {"at the first tutorial's balloon in 3-D", tutorial}};
  for (const auto& [where, idle] : runs)
    std::printf("bench_game_process idle %s over %.0f s: %.1f %% of a core (goal under 2 %%; kite_smoke, whose bar "
                "always moves, %.1f %%)\n",
                where, g_idle_seconds, idle.core_share, smoke.core_share);
  std::printf("bench_game_process peak resident memory after start: %.1f MB (goal under 100 MB; kite_smoke %.1f MB)\n",
              game.peak_mb, smoke.peak_mb);
  bool measured = game_start > 0 && smoke_start > 0;
  for (const auto& run : runs) measured = measured && run.second.core_share >= 0;
  if (x_server) measured = XServerFigures() && measured;
  if (!g_run_one) return measured ? 0 : 1;
  const double run_one = RunOnePeakMegabytes();
  std::printf("bench_game_process peak resident memory after run 1: %.1f MB (goal under 100 MB)\n", run_one);
  return measured && run_one > 0 ? 0 : 1;
}
