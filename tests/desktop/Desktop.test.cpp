// The game on a real X display, as a new player meets it on a machine without a graphics card:
// a private Xvfb at 1920x1080, with openbox managing the windows and without any window manager.
// Each run starts the game in fresh folders, lets it reach the main menu (under the first
// player's dialog) and marks that update with its own screenshot; then the X tools look from
// outside: xwininfo gives the window's place and size, xwd the whole screen, which must show the
// game's whole picture (nearest-scaled, as the game scales it) with black bars, never a corner of
// it, nor in a corner of the screen. The program's mapped files show whether a GL was loaded for nothing, and, where
// the test may make a mount namespace (as root), the password file's home is watched for what the run writes outside
// its own home and XDG folders. The screens are kept in desktop-shots/ of the working folder for a person to look at.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/Xwd.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace desktop {
namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kPictureW = 800, kPictureH = 600;
// The update the game marks with its screenshot: the main menu has faded in and the window
// manager has long placed the window.
constexpr int kMarkUpdate = 300;
constexpr auto kMarkLimit = std::chrono::seconds(120);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// What a run showed at its mark.
struct Shown {
  std::string failure;  // empty when the run reached its mark
  Rect window;          // the game's window on the screen, as xwininfo gives it
  Picture screen;       // the whole screen (xwd -root)
  Picture own;          // the game's own screenshot of its picture
  std::string maps;     // the program's mapped files
  bool home_watched = false;
  std::string written_outside;  // what landed in the password file's home, when it was watched
};

struct RunOptions {
  bool full_screen = true;
  std::string acceleration;  // "true" or "false" in the player's options; empty: the game's choice
};

RunOptions FullScreen(bool full_screen, const std::string& acceleration = "") {
  RunOptions options;
  options.full_screen = full_screen;
  options.acceleration = acceleration;
  return options;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The number after `label` in xwininfo's report, -1 without it.
int XwininfoField(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

std::string PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// In the game's child: a mount namespace of its own in which `scratch` stands for the password
// file's home, so that whatever the run writes there can be seen. False where it may not.
bool WatchPasswordHome(const std::string& scratch) {
  const std::string home = PasswordHome();
  if (home.empty() || unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount(scratch.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

bool ReadPng(const std::string& path, Picture* picture) {
  return kite_test::ReadArgbPng(path, picture->argb, picture->width, picture->height);
}

// Every path under a folder, one a line.
std::string Listing(const std::string& folder) {
  return kite_test::RunOnDisplay("", "cd '" + folder + "' && find . -mindepth 1");
}

Shown Failed(const std::string& why) {
  Shown shown;
  shown.failure = why;
  return shown;
}

Shown RunGame(const std::string& display, const std::string& name, const RunOptions& options) {
  Shown shown;
  const kite_test::TempDir home;
  const kite_test::TempDir scratch;
  const std::string config = home.path() + "/config/Holvane/Dazidaz2/config";
  if (std::system(("mkdir -p '" + config + "'").c_str()) != 0) return Failed("no config folder");
  std::ofstream(config + "/config_user.cfg.xml")
      << "<root><options full_screen=\"" << (options.full_screen ? "true" : "false") << "\""
      << (options.acceleration.empty() ? "" : " acceleration=\"" + options.acceleration + "\"") << "/></root>";
  // The password file's home is watched only where the run's own folders lie outside it.
  const std::string password_home = PasswordHome();
  const bool watch = !password_home.empty() && home.path().rfind(password_home + "/", 0) != 0 &&
                     std::string(KITE_BIN_DIR).rfind(password_home + "/", 0) != 0;
  int ready[2];
  if (pipe(ready) != 0) return Failed("no pipe");
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const char watched = watch && WatchPasswordHome(scratch.path()) ? 'w' : '-';
    if (write(ready[1], &watched, 1) != 1) _exit(103);
    close(ready[1]);
    for (const char* v : {"SDL_VIDEODRIVER", "SDL_VIDEO_GL_DRIVER", "SDL_VIDEO_EGL_DRIVER", "XDG_CACHE_HOME",
                          "XDG_STATE_HOME", "MESA_SHADER_CACHE_DIR"})
      unsetenv(v);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
    if (chdir(KITE_BIN_DIR) != 0) _exit(101);
    const std::string program = std::string(KITE_BIN_DIR) + "/vindels";
    const std::string mark = std::to_string(kMarkUpdate);
    execl(program.c_str(), "vindels", "--screenshot-at", mark.c_str(), static_cast<char*>(nullptr));
    _exit(102);
  }
  close(ready[1]);
  char watched = '-';
  if (read(ready[0], &watched, 1) != 1) watched = '-';
  close(ready[0]);
  shown.home_watched = watched == 'w';

  const std::string mark = home.path() + "/data/Holvane/Dazidaz2/_screenshots/image1.png";
  const auto until = std::chrono::steady_clock::now() + kMarkLimit;
  bool ended = false;
  while (access(mark.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (ended) return Failed("the game ended before its mark");
  if (access(mark.c_str(), F_OK) != 0) {
    shown.failure = "the game did not reach its mark";
  } else {
    // The screenshot's own writing passes, and the next frame reaches the screen.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string info = kite_test::RunOnDisplay(display, "xwininfo -name Vindels");
    shown.window = Rect{XwininfoField(info, "Absolute upper-left X:"), XwininfoField(info, "Absolute upper-left Y:"),
                        XwininfoField(info, "Width:"), XwininfoField(info, "Height:")};
    const kite_test::TempDir dumps;
    const std::string dump = dumps.path() + "/root.xwd";
    kite_test::RunOnDisplay(display, "xwd -root -silent -out '" + dump + "'");
    if (!ReadXwd(dump, &shown.screen)) shown.failure = "xwd gave no screen";
    shown.maps = ReadFile("/proc/" + std::to_string(pid) + "/maps");
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (!ReadPng(mark, &shown.own) && shown.failure.empty()) shown.failure = "the game's screenshot cannot be read";
  if (shown.home_watched) shown.written_outside = Listing(scratch.path());
  if (!shown.screen.argb.empty()) {
    mkdir("desktop-shots", 0755);
    kite_test::WriteArgbPng("desktop-shots/" + name + ".png", shown.screen.argb.data(), shown.screen.width,
                            shown.screen.height);
  }
  return shown;
}

// The share of points sampled in `view` of the screen that show the picture's pixel there,
// nearest-scaled, each channel within a tolerance: the picture moves a little between the game's
// shot and the screen's (the caret blinks), and scaling may round a row or column either way.
double Likeness(const Picture& screen, const Rect& view, const Picture& picture) {
  constexpr int kStep = 7, kTolerance = 40;
  int points = 0, alike = 0;
  for (int y = view.y + kStep / 2; y < view.y + view.h; y += kStep) {
    for (int x = view.x + kStep / 2; x < view.x + view.w; x += kStep) {
      if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) continue;
      const int px = (x - view.x) * picture.width / view.w, py = (y - view.y) * picture.height / view.h;
      const uint32_t a = screen.at(x, y), b = picture.at(px, py);
      bool near = true;
      for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        near = near && d <= kTolerance && d >= -kTolerance;
      }
      ++points;
      alike += near ? 1 : 0;
    }
  }
  return points ? static_cast<double>(alike) / points : 0;
}

// Points of the screen outside `view` (sampled) that are not black.
int LitOutside(const Picture& screen, const Rect& view) {
  int lit = 0;
  for (int y = 0; y < screen.height; y += 3) {
    for (int x = 0; x < screen.width; x += 3) {
      const bool inside = x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
      if (!inside && (screen.at(x, y) & 0xFFFFFF) != 0) ++lit;
    }
  }
  return lit;
}

// The whole picture must stand in `view` of the screen: most of it alike, and not dark (a black
// or empty window would be "alike" to a black picture only).
void ExpectPictureIn(const Shown& shown, const Rect& view) {
  ASSERT_EQ(shown.own.width, kPictureW);
  ASSERT_EQ(shown.own.height, kPictureH);
  EXPECT_GE(Likeness(shown.screen, view, shown.own), 0.9)
      << "the screen (desktop-shots/) does not show the game's picture scaled into " << view.w << "x" << view.h
      << "+" << view.x << "+" << view.y;
  Picture black;
  black.width = kPictureW;
  black.height = kPictureH;
  black.argb.assign(kPictureW * kPictureH, 0xFF000000u);
  EXPECT_LT(Likeness(black, Rect{0, 0, kPictureW, kPictureH}, shown.own), 0.5)
      << "the game's picture is dark";
}

// Full screen: the window covers the screen, and the whole picture stands in its middle, scaled
// to the screen's height (800x600 to 1440x1080), between black bars of 240 each side.
void ExpectFillsTheScreen(const Shown& shown) {
  EXPECT_EQ(shown.window.x, 0);
  EXPECT_EQ(shown.window.y, 0);
  EXPECT_EQ(shown.window.w, kScreenW);
  EXPECT_EQ(shown.window.h, kScreenH);
  const Rect view{(kScreenW - kScreenH * kPictureW / kPictureH) / 2, 0, kScreenH * kPictureW / kPictureH, kScreenH};
  ExpectPictureIn(shown, view);
  EXPECT_EQ(LitOutside(shown.screen, view), 0) << "the bars are not black";
}

class Desktop : public ::testing::Test {};

TEST_F(Desktop, FullScreenUnderAWindowManagerFillsTheScreenWithTheWholePictureBetweenBars) {
  const kite_test::XServer x(kScreenW, kScreenH, true);
  ASSERT_TRUE(x.running()) << x.error();
  const Shown shown = RunGame(x.display(), "full-screen-openbox", FullScreen(true));
  ASSERT_EQ(shown.failure, "");
  ExpectFillsTheScreen(shown);
}

TEST_F(Desktop, WindowedUnderAWindowManagerShowsThePictureAsItIs) {
  const kite_test::XServer x(kScreenW, kScreenH, true);
  ASSERT_TRUE(x.running()) << x.error();
  const Shown shown = RunGame(x.display(), "windowed-openbox", FullScreen(false));
  ASSERT_EQ(shown.failure, "");
  EXPECT_EQ(shown.window.w, kPictureW);
  EXPECT_EQ(shown.window.h, kPictureH);
  ExpectPictureIn(shown, shown.window);
}

// Nothing makes the window full screen: the game puts it over the screen itself, and the
// screen shows what it shows under a window manager, in 3-D (the game stretches its picture to
// the height of a mode of the desktop's shape, with bars of its own) and in 2-D (the mode's
// picture, scaled to the window).
TEST_F(Desktop, FullScreenOnABareDisplayFillsTheScreenWithTheWholePictureBetweenBars) {
  for (const char* acceleration : {"true", "false"}) {
    const std::string mode = std::string(acceleration) == "true" ? "3d" : "2d";
    SCOPED_TRACE(mode);
    const kite_test::XServer x(kScreenW, kScreenH, false);
    ASSERT_TRUE(x.running()) << x.error();
    const Shown shown = RunGame(x.display(), "full-screen-bare-" + mode, FullScreen(true, acceleration));
    ASSERT_EQ(shown.failure, "");
    ExpectFillsTheScreen(shown);
  }
}

// With no graphics card the only GL rasterises on the processor and is passed over: it must not
// be loaded to learn that (its code and its compiler stay mapped for the whole run), and nothing
// may be written outside the run's home and XDG folders (a GL keeps its shader cache under the
// password file's home).
TEST_F(Desktop, WithoutAGraphicsCardNoGlIsLoadedAndNothingIsWrittenOutsideTheHome) {
  if (!kite_test::RunOnDisplay("", "ls /dev/dri/renderD* 2>/dev/null").empty())
    GTEST_SKIP() << "this machine has a render node: a hardware GL may be used";
  const kite_test::XServer x(kScreenW, kScreenH, true);
  ASSERT_TRUE(x.running()) << x.error();
  const Shown shown = RunGame(x.display(), "no-gl", FullScreen(true));
  ASSERT_EQ(shown.failure, "");
  for (const char* library : {"libLLVM", "libgallium", "_dri.so", "libGLX_mesa", "libEGL_mesa"})
    EXPECT_EQ(shown.maps.find(library), std::string::npos) << library << " is mapped";
  if (shown.home_watched) {
    EXPECT_EQ(shown.written_outside, "") << "written into the password file's home";
  } else {
    std::printf("The password file's home is not watched: this test may not make a mount namespace.\n");
  }
}

}  // namespace
}  // namespace desktop

// Without Xvfb nothing here can run: the program says so and exits with the code that CTest
// takes for a skipped test.
int main(int argc, char** argv) {
  if (!kite_test::OnPath("Xvfb") || !kite_test::OnPath("xwininfo") || !kite_test::OnPath("xwd")) {
    std::printf("Skipped: Xvfb, xwininfo or xwd is not installed (Debian's xvfb, x11-utils, x11-apps; "
                "tools/setup.sh installs them).\n");
    return 77;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
