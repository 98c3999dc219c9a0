// bench_game_process: the game as a process, beside the framework's smoke program (kite_smoke)
// in the same run, both beside this program, headless (SDL's offscreen screen; the sound into
// /dev/null through SDL's disk driver) in fresh home and XDG folders:
//   - start-up, each the median of five starts of a returning player (a player written into the
//     fresh folders), from exec to the main menu's first frame presented, and to the main menu
//     whole (its fade-in from black ended, the first frame presented after it), each with the
//     processor time the game had spent by then, and the loading screen's share (from its first
//     frame to the main menu's); beside kite_smoke's first frame presented. Both programs say
//     when ("--print-start-up"); the game is ended then, as at a log-out;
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
// rest and at the first tutorial's balloon, the last in 3-D and in 2-D. Without Xvfb or openbox
// it says so and leaves those figures out. There too, with openbox and on a bare X server (no
// window manager), what a player does, each beside kite_smoke's figures there: the peak resident
// memory after switching in the options from full screen to windowed and from windowed to full
// screen ("x-server/openbox/mode_switch/...", "x-server/bare/..."), with the processor time
// after it, and the processor time at the main menu with the system's pointer resting inside the
// window, where its stars keep rising ("x-server/.../pointer_rest/main_menu").
// Goals: start-up (to the main menu's first frame) under 1 s and at most 1.5x kite_smoke's,
// idle under 2 % of a core in 3-D and in 2-D (the main menu in empty folders, under the first
// player's dialog with its blinking caret, the level at rest and the tutorial's pulsing
// highlight), peak resident memory under 100 MiB (VmHWM, which the kernel counts in KiB), each
// memory line saying whether its figure met that goal. An idle run of the game that never
// settled, or missed its level, reads -1 and fails the program.
// Figures worth quoting come from one pinned core:
//   taskset -c 3 bench_game_process [--x-server]
// Each line reads "name: value unit (goal ...)". Of Google Benchmark's options it takes
// --benchmark_filter, which picks groups of figures by name ("start-up", "idle",
// "memory/after_run_1", "x-server/start-up", "x-server/idle", "x-server/openbox",
// "x-server/bare"), --benchmark_repetitions (the runs
// of each median) and --benchmark_out (json or csv), which names each figure under its group
// (--help lists them).
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FigureOutput.h"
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
// goes nowhere, or its standard output into `output` when that is given. Its sound goes to
// SDL's disk driver, into /dev/null: paced as a sound card is, it keeps no one waiting at the
// end as the dummy driver does. Should this program be killed, the started one is killed with
// it at once, rather than closing as at a log-out: it then writes nothing more into the
// program's folder, which the next benchmark program removes.
pid_t Start(const std::string& program, const std::string& home, const std::vector<std::string>& arguments,
            int output = -1) {
  std::fflush(stdout);  // the child must not print what this process has not written yet
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  kite_test::EndWithParent(parent, SIGKILL);
  putenv(const_cast<char*>("SDL_AUDIODRIVER=disk"));
  putenv(const_cast<char*>("SDL_DISKAUDIOFILE=/dev/null"));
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
  if (output >= 0) {
    if (dup2(output, STDOUT_FILENO) < 0) std::_Exit(103);
  } else if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) {
    (void)quiet;
  }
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

// A step of a start: milliseconds from exec to its first frame presented, and the processor
// time the program had spent by then; -1 when it never came.
struct Step {
  double ms = -1;
  double cpu_ms = -1;
};

std::string WriteSurvivalPlayer(const std::string& home);

// The longest a start may take to reach its last step.
constexpr double kStartSeconds = 60.0;

// The steps "--print-start-up" prints (the game's and kite_smoke's main say when), read from the
// program's output; the game's loading screen's share ("loading_share": from its first frame
// to the main menu's) added.
void ReadSteps(int output, const Clock::time_point exec, const char* last, std::map<std::string, Step>* steps) {
  std::string text;
  const auto give_up = exec + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStartSeconds));
  const double exec_ms = std::chrono::duration<double, std::milli>(exec.time_since_epoch()).count();
  while (steps->count(last) == 0 && Clock::now() < give_up) {
    pollfd in{output, POLLIN, 0};
    if (poll(&in, 1, 1000) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(output, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      char step[64];
      long long at_us = 0, cpu_us = 0;
      // Both clocks are CLOCK_MONOTONIC (steady_clock's on Linux).
      if (std::sscanf(text.c_str(), "start-up: %63s at %lld us, %lld us processor", step, &at_us, &cpu_us) == 3)
        (*steps)[step] = Step{at_us / 1e3 - exec_ms, cpu_us / 1e3};
    }
  }
  if (steps->count("loading_screen") && steps->count("main_menu_drawn")) {
    const Step& loading = steps->at("loading_screen");
    const Step& drawn = steps->at("main_menu_drawn");
    (*steps)["loading_share"] = Step{drawn.ms - loading.ms, drawn.cpu_ms - loading.cpu_ms};
  }
}

// One start with "--print-start-up", the game's with a returning player written into the fresh
// folders (its main menu fades in), until `last` came; then the program is ended as at a
// log-out.
std::map<std::string, Step> StartSteps(const char* name, const char* last) {
  const kite_test::TempDir home;
  const bool game = std::string(name) == "vindels";
  std::map<std::string, Step> steps;
  int ends[2];
  if ((game && WriteSurvivalPlayer(home.path()).empty()) || pipe2(ends, O_CLOEXEC) != 0) return steps;
  std::vector<std::string> arguments = game ? std::vector<std::string>() : SmokeArguments();
  arguments.push_back("--print-start-up");
  const Clock::time_point exec = Clock::now();
  const pid_t pid = Start(Program(name), home.path(), arguments, ends[1]);
  close(ends[1]);
  ReadSteps(ends[0], exec, last, &steps);
  close(ends[0]);
  kill(pid, SIGTERM);
  Wait(pid);
  return steps;
}

// The median of each step's figures over the repetitions; a step some start missed is left out.
std::map<std::string, Step> StartUp(const char* name, const char* last) {
  std::map<std::string, std::vector<double>> ms, cpu_ms;
  for (int i = 0; i < g_repetitions; ++i) {
    for (const auto& [step, figure] : StartSteps(name, last)) {
      ms[step].push_back(figure.ms);
      cpu_ms[step].push_back(figure.cpu_ms);
    }
  }
  std::map<std::string, Step> medians;
  for (const auto& [step, values] : ms)
    if (static_cast<int>(values.size()) == g_repetitions) medians[step] = Step{Median(values), Median(cpu_ms[step])};
  return medians;
}

// The start-up lines, headless or on an X server (`where`: " on ..."); false when a step was
// missed.
bool StartUpFigures(const std::string& where, kite_bench::FigureOutput& out) {
  std::map<std::string, Step> game = StartUp("vindels", "main_menu_whole");
  std::map<std::string, Step> smoke = StartUp("kite_smoke", "first_present");
  const Step drawn = game["main_menu_drawn"], whole = game["main_menu_whole"], loading = game["loading_share"];
  const Step first = smoke["first_present"];
  const char* at = where.c_str();
  std::printf(
      "bench_game_process%s start-up to the main menu's first drawn frame (a returning player), median of %d: "
      "%.0f ms from exec, %.0f ms processor; the loading screen %.0f ms of it, %.0f ms processor (goal under "
      "1000 ms; kite_smoke's first present %.0f ms, %.0f ms processor)\n",
      at, g_repetitions, drawn.ms, drawn.cpu_ms, loading.ms, loading.cpu_ms, first.ms, first.cpu_ms);
  std::printf(
      "bench_game_process%s start-up to the main menu whole (its fade-in ended), median of %d: %.0f ms from "
      "exec, %.0f ms processor (kite_smoke's first present %.0f ms)\n",
      at, g_repetitions, whole.ms, whole.cpu_ms, first.ms);
  std::printf(
      "bench_game_process%s start-up to the main menu's first drawn frame against kite_smoke's first present: "
      "%.2fx (goal at most 1.5x)\n",
      at, first.ms > 0 && drawn.ms > 0 ? drawn.ms / first.ms : -1.0);
  const std::string prefix = (where.empty() ? "" : "x-server/") + std::string("start-up/");
  const std::pair<const char*, Step> figures[] = {{"main_menu_drawn", drawn},
                                                  {"main_menu_whole", whole},
                                                  {"loading_screen", loading},
                                                  {"kite_smoke_first_present", first}};
  for (const auto& [name, step] : figures) out.Add({prefix + name, step.ms, step.cpu_ms, {}, g_repetitions});
  return drawn.ms > 0 && whole.ms > 0 && loading.ms > 0 && first.ms > 0;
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

// The goal for every peak resident figure, in MiB.
constexpr double kPeakGoalMiB = 100.0;

// The goal of a peak figure, and whether the figure met it (a figure that was not measured
// did not).
std::string PeakGoal(double peak_mib) {
  char text[64];
  std::snprintf(text, sizeof text, "goal under %.0f MiB, %s", kPeakGoalMiB,
                peak_mib > 0 && peak_mib < kPeakGoalMiB ? "met" : "missed");
  return text;
}

// The peak resident set in MiB (VmHWM, which the kernel gives in KiB).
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

// Whether the two screenshots show one small animation: they differ, and only within a box of
// `box` points each way (a screen at rest differs nowhere; any other screen would still move
// elsewhere). The tutorial's pulse and the main menu's stars at a resting pointer.
bool ChangesOnlyInABox(const std::string& first, const std::string& second, int box) {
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
  return right >= 0 && right - left < box && bottom - top < box;
}

// Waits until the program wrote `path` (a screenshot), at most kWaitSeconds; false when it never
// came. The file's own writing passes too before it returns, so it falls outside the idle time.
bool WaitForFile(const std::string& path) {
  const Clock::time_point start = Clock::now();
  while (access(path.c_str(), F_OK) != 0 && Clock::now() - start < std::chrono::duration<double>(kWaitSeconds))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bool found = access(path.c_str(), F_OK) == 0;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return found;
}

// The processor time `pid` takes over the idle time from now, as a share of a core, and its peak
// resident memory by then; then the end of the session: the program closes as it would at a
// log-out.
Idle MeasureAndEnd(pid_t pid) {
  Idle idle;
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(g_idle_seconds));
  idle.core_share = (CpuSeconds(pid) - before) / g_idle_seconds * 100.0;
  idle.peak_mb = PeakMegabytes(pid);
  kill(pid, SIGTERM);
  Wait(pid);
  return idle;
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
    ready = WaitForFile(mark);
    if (ready && place == Place::kTutorial) ready = ChangesOnlyInABox(shots + "image1.png", mark, kPulseBox);
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
  }
  const Idle idle = MeasureAndEnd(pid);
  // A run that never settled, or missed the level, measured something else.
  if (!ready || (!saved_game.empty() && access(saved_game.c_str(), F_OK) != 0)) return Idle();
  return idle;
}

// The median of `runs` runs of `run`, each figure on its own; -1 when any run failed.
Idle RunMedian(int runs, const std::function<Idle()>& run) {
  std::vector<double> shares, peaks;
  for (int i = 0; i < runs; ++i) {
    const Idle idle = run();
    if (idle.core_share < 0) return Idle();
    shares.push_back(idle.core_share);
    peaks.push_back(idle.peak_mb);
  }
  return Idle{Median(shares), Median(peaks)};
}

// The median of runs of IdleRun.
Idle IdleMedian(int runs, const char* name, bool acceleration = true, Place place = Place::kFirstDialog) {
  return RunMedian(runs, [&] { return IdleRun(name, acceleration, place); });
}

// The figures on a private X server, beside kite_smoke's there; false when one failed.
bool XServerFigures(kite_bench::FigureOutput& out) {
  const kite_test::XServer x(1920, 1080, true);
  if (!x.running()) {
    std::printf("bench_game_process on an X server: not measured: %s\n", x.error().c_str());
    return true;
  }
  g_display = x.display();
  const char* where = "on an X server (Xvfb 1920x1080, openbox, full screen)";
  bool started = true;
  if (out.Selected("x-server/start-up")) started = StartUpFigures(std::string(" ") + where, out);
  if (!out.Selected("x-server/idle")) {
    g_display.clear();
    return started;
  }
  const Idle smoke = IdleMedian(g_x_runs, "kite_smoke");
  const std::pair<const char*, Idle> runs[] = {
      {"at the first player's dialog", IdleMedian(g_x_runs, "vindels", true, Place::kFirstDialog)},
      {"at the main menu", IdleMedian(g_x_runs, "vindels", true, Place::kMainMenu)},
      {"in a level at rest", IdleMedian(g_x_runs, "vindels", true, Place::kLevel)},
      {"at the first tutorial's balloon", IdleMedian(g_x_runs, "vindels", true, Place::kTutorial)},
      // 2-D keeps its pictures in other forms than 3-D does: its peak is measured on its own.
      {"at the first tutorial's balloon in 2-D", IdleMedian(g_x_runs, "vindels", false, Place::kTutorial)}};
  bool measured = started && smoke.core_share >= 0;
  out.Add(kite_bench::Counters("x-server/idle/kite_smoke",
                               {{"core_percent", smoke.core_share}, {"peak_MiB", smoke.peak_mb}}, g_x_runs));
  for (const auto& [at, idle] : runs) {
    out.Add(kite_bench::Counters(std::string("x-server/idle/") + at,
                                 {{"core_percent", idle.core_share}, {"peak_MiB", idle.peak_mb}}, g_x_runs));
    if (idle.core_share < 0) {
      std::printf("bench_game_process %s idle %s: not reached (the run did not settle there)\n", where, at);
      measured = false;
      continue;
    }
    std::printf("bench_game_process %s idle %s over %.0f s, median of %d: %.1f %% of a core (goal under 2 %%; "
                "kite_smoke, whose bar always moves, %.1f %%)\n",
                where, at, g_idle_seconds, g_x_runs, idle.core_share, smoke.core_share);
    std::printf("bench_game_process %s peak resident memory %s: %.1f MiB (%s; kite_smoke %.1f MiB)\n", where, at,
                idle.peak_mb, PeakGoal(idle.peak_mb).c_str(), smoke.peak_mb);
  }
  g_display.clear();
  return measured;
}

// What a player does on a private X server, with openbox and without a window manager: a
// switch between full screen and windowed in the options, each way, and the main menu with the
// system's pointer resting inside the window, where its stars keep rising. Each run starts from
// a returning player's main menu; the switch is clicked at the picture's points of the main
// menu's Options button, the dialog's "Full screen" box and its OK, after the fade-in.
const char* const kModeSwitchClicks[] = {"400:400,414", "500:396,306", "600:329,463"};
constexpr int kModeSwitchedUpdate = 900;
// The pointer rests on the main menu's sky, clear of its buttons, from the update it is moved
// there, well after the menu came (the stars begin at the first move over the menu); two
// screenshots a few steps apart then differ only in the box the stars rise in.
const char kPointerRest[] = "500:150,250";
constexpr int kPointerReadyUpdate = 800;
constexpr int kPointerSecondLook = kPointerReadyUpdate + 20;
constexpr int kStarBox = 200;

// One run of the game from a returning player's main menu on g_display, `full_screen` or
// windowed, with `arguments`, until it marks `mark` (its screenshot) and has taken the
// screenshots `arguments` ask for, then idle: the processor time after them and the peak
// resident memory by the end. `reached` looks at the run's screenshots folder and home once it
// ended; false voids the run.
Idle MenuRun(bool full_screen, std::vector<std::string> arguments, int mark,
             const std::function<bool(const std::string& shots, const std::string& home)>& reached) {
  const kite_test::TempDir home;
  const std::string config = home.path() + "/config/Holvane/Dazidaz2/config";
  if (std::system(("mkdir -p '" + config + "'").c_str()) != 0 || WriteSurvivalPlayer(home.path()).empty())
    return Idle();
  std::ofstream(config + "/config_user.cfg.xml")
      << "<root><options full_screen=\"" << (full_screen ? "true" : "false") << "\"/></root>";
  arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(mark)});
  // The screenshots are numbered as they are taken: the last one's writing, too, stays outside
  // the idle time.
  const auto taken = std::count(arguments.begin(), arguments.end(), "--screenshot-at");
  const std::string shots = home.path() + "/data/Holvane/Dazidaz2/_screenshots/";
  const pid_t pid = Start(Program("vindels"), home.path(), arguments);
  const bool marked = WaitForFile(shots + "image" + std::to_string(taken) + ".png");
  const Idle idle = MeasureAndEnd(pid);
  if (!marked || !reached(shots, home.path())) return Idle();
  return idle;
}

// The switch from `full_screen` to the other mode; reached when the options the game kept say
// the other mode.
Idle ModeSwitchRun(bool full_screen) {
  std::vector<std::string> arguments;
  for (const char* click : kModeSwitchClicks) arguments.insert(arguments.end(), {"--click-at", click});
  return MenuRun(
      full_screen, arguments, kModeSwitchedUpdate, [full_screen](const std::string&, const std::string& home) {
        std::ifstream file(home + "/config/Holvane/Dazidaz2/config/config_user.cfg.xml");
        const std::string options((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return options.find(full_screen ? "full_screen=\"false\"" : "full_screen=\"true\"") != std::string::npos;
      });
}

// The main menu, full screen, the pointer resting inside the window; reached when the stars
// rise at the pointer and nothing else moves.
Idle PointerRestRun() {
  const std::vector<std::string> arguments = {"--pointer-at", kPointerRest, "--screenshot-at",
                                              std::to_string(kPointerSecondLook)};
  return MenuRun(true, arguments, kPointerReadyUpdate, [](const std::string& shots, const std::string&) {
    return ChangesOnlyInABox(shots + "image1.png", shots + "image2.png", kStarBox);
  });
}

// The figures of the switches and the resting pointer, with openbox and on a bare X server, each
// beside kite_smoke's there; false when one failed.
bool PlayerFigures(kite_bench::FigureOutput& out) {
  bool measured = true;
  for (const bool manager : {true, false}) {
    const std::string set_up = manager ? "openbox" : "bare";
    const std::string prefix = "x-server/" + set_up + "/";
    if (!out.Selected(prefix + "mode_switch") && !out.Selected(prefix + "pointer_rest")) continue;
    const kite_test::XServer x(1920, 1080, manager);
    if (!x.running()) {
      std::printf("bench_game_process on an X server (%s): not measured: %s\n", set_up.c_str(), x.error().c_str());
      continue;
    }
    g_display = x.display();
    const std::string where =
        "on an X server (Xvfb 1920x1080, " + std::string(manager ? "openbox" : "no window manager") + ")";
    const Idle smoke = IdleMedian(g_x_runs, "kite_smoke");
    out.Add(kite_bench::Counters(prefix + "kite_smoke",
                                 {{"core_percent", smoke.core_share}, {"peak_MiB", smoke.peak_mb}}, g_x_runs));
    if (smoke.core_share < 0) {
      std::printf("bench_game_process %s kite_smoke: not measured (its run failed)\n", where.c_str());
      measured = false;
    }
    std::vector<std::pair<std::string, std::function<Idle()>>> runs;
    if (out.Selected(prefix + "mode_switch")) {
      runs.push_back({"mode_switch/full_screen_to_windowed", [] { return ModeSwitchRun(true); }});
      runs.push_back({"mode_switch/windowed_to_full_screen", [] { return ModeSwitchRun(false); }});
    }
    if (out.Selected(prefix + "pointer_rest")) runs.push_back({"pointer_rest/main_menu", PointerRestRun});
    for (const auto& [name, run] : runs) {
      const Idle idle = RunMedian(g_x_runs, run);
      out.Add(kite_bench::Counters(prefix + name, {{"core_percent", idle.core_share}, {"peak_MiB", idle.peak_mb}},
                                   g_x_runs));
      if (idle.core_share < 0) {
        std::printf("bench_game_process %s %s: not reached\n", where.c_str(), name.c_str());
        measured = false;
        continue;
      }
      std::printf(
          "bench_game_process %s %s, median of %d: peak resident memory %.1f MiB (%s; kite_smoke %.1f MiB), "
          "then %.1f %% of a core over %.0f s (goal under 2 %%; kite_smoke %.1f %%)\n",
          where.c_str(), name.c_str(), g_x_runs, idle.peak_mb, PeakGoal(idle.peak_mb).c_str(), smoke.peak_mb,
          idle.core_share, g_idle_seconds, smoke.core_share);
    }
    g_display.clear();
  }
  return measured;
}

}  // namespace

bool IdleFigures(kite_bench::FigureOutput& out);

// The peak resident memory in MiB at the end of the play-through's run 1.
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
  kite_bench::FigureOutput out("bench_game_process", "[--quick] [--x-server]");
  if (!out.Parse(&argc, argv)) return 2;
  bool x_server = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quick") {
      g_repetitions = 1;
      g_idle_seconds = 2.0;
      g_run_one = false;
      g_x_runs = 1;
    } else if (std::string(argv[i]) == "--x-server") {
      x_server = true;
    } else {
      std::fprintf(stderr, "bench_game_process: unknown option %s (--help lists them)\n", argv[i]);
      return 2;
    }
  }
  g_repetitions = out.Repetitions(g_repetitions);
  g_x_runs = out.Repetitions(g_x_runs);
  bool measured = true;
  if (out.Selected("start-up")) measured = StartUpFigures("", out);
  if (out.Selected("idle")) measured = IdleFigures(out) && measured;
  if (x_server) measured = XServerFigures(out) && measured;
  if (x_server) measured = PlayerFigures(out) && measured;
  if (g_run_one && out.Selected("memory/after_run_1")) {
    const double run_one = RunOnePeakMegabytes();
    std::printf("bench_game_process peak resident memory after run 1: %.1f MiB (%s)\n", run_one,
                PeakGoal(run_one).c_str());
    out.Add(kite_bench::Counters("memory/after_run_1", {{"peak_MiB", run_one}}));
    measured = measured && run_one > 0;
  }
  return out.Write() && measured ? 0 : 1;
}

// The idle figures, headless; false when a run did not settle.
bool IdleFigures(kite_bench::FigureOutput& out) {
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
  std::printf("bench_game_process peak resident memory after start: %.1f MiB (%s; kite_smoke %.1f MiB)\n", game.peak_mb,
              PeakGoal(game.peak_mb).c_str(), smoke.peak_mb);
  out.Add(kite_bench::Counters("idle/kite_smoke", {{"core_percent", smoke.core_share}, {"peak_MiB", smoke.peak_mb}}));
  bool measured = true;
  for (const auto& [where, idle] : runs) {
    out.Add(kite_bench::Counters(std::string("idle/") + where,
                                 {{"core_percent", idle.core_share}, {"peak_MiB", idle.peak_mb}}));
    measured = measured && idle.core_share >= 0;
  }
  return measured;
}
