// The main thread's wait on X, on a private X server, in a process of its own (SDL runs one
// video driver a process, and the other tests here run offscreen): it sleeps while the
// connection is quiet, ends when the connection brings an event, and ends when another thread
// wakes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/X11Wait.h"
#include "support/XServer.h"

namespace {

using Clock = std::chrono::steady_clock;

int Millis(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The checks, in the child: its exit code names the first that failed (0: all held).
int WaitChecks() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 10;
  SDL_Window* window = SDL_CreateWindow("wait", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
  if (!window) return 11;
  bool input = false;
  // Off X there is nothing to wait on.
  if (plat::detail::WaitOnX11(nullptr, 10, &input)) return 12;
  // The new window's first events end the wait at once; once SDL has taken them, a quiet
  // connection holds the wait for its whole time.
  for (int i = 0; i < 50 && plat::detail::WaitOnX11(window, 100, &input) && input; ++i) SDL_PumpEvents();
  Clock::time_point start = Clock::now();
  if (!plat::detail::WaitOnX11(window, 300, &input) || input) return 13;
  if (Millis(start) < 250) return 14;
  // A change the server tells the program about ends it early.
  SDL_SetWindowSize(window, 80, 80);
  start = Clock::now();
  if (!plat::detail::WaitOnX11(window, 5000, &input) || !input) return 15;
  if (Millis(start) > 4000) return 16;
  for (int i = 0; i < 50 && plat::detail::WaitOnX11(window, 100, &input) && input; ++i) SDL_PumpEvents();
  // So does a wake from another thread.
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::detail::WakeX11Wait();
  });
  start = Clock::now();
  const bool waited = plat::detail::WaitOnX11(window, 5000, &input);
  const int took = Millis(start);
  waker.join();
  if (!waited || input) return 17;
  if (took > 4000) return 18;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// Run again in a fresh copy of this program, which finds kChildVariable and runs the checks
// alone: a forked one would inherit the offscreen video the other tests started.
constexpr char kChildVariable[] = "KITE_X11_WAIT_CHECKS";

TEST(X11Wait, ItSleepsWhileTheConnectionIsQuietAndEndsAtAnEventOrAWake) {
  if (std::getenv(kChildVariable)) std::_Exit(WaitChecks());
  const kite_test::XServer x(640, 480, false);
  if (!x.running()) GTEST_SKIP() << x.error();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kChildVariable, "1", 1);
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    execl("/proc/self/exe", "platform_sdl_tests", "--gtest_filter=X11Wait.*", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed (see WaitChecks)";
}

}  // namespace
