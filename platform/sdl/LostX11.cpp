#include "platform/sdl/LostX11.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/base/ClosingSaves.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {
namespace {

using IoErrorHandler = int (*)(void* display);

std::atomic<bool> g_lost{false};
pid_t g_owner = 0;

constexpr int kLostExitCode = 1;

extern "C" int OnLostXConnection(void*) {
  // A message box SDL shows in a process of its own: that process has nothing to keep. A save
  // that found the display gone as well: the saves made so far stand.
  if (getpid() != g_owner || g_lost.exchange(true)) _exit(kLostExitCode);
  static const char kSaid[] = "The X server is gone: the program keeps what it holds and ends.\n";
  (void)!write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  RunClosingSaves();
  // _exit runs no exit handlers: what they would take away goes here.
  CloseNotifyEndpoint();
  std::fflush(nullptr);
  _exit(kLostExitCode);
}

}  // namespace

void WatchForLostX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // The program does not link Xlib itself: the one SDL loaded is the one whose handler counts.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  const auto set_handler = reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  if (!set_handler) return;
  g_owner = getpid();
  set_handler(OnLostXConnection);
}

bool IsDisplayLost() { return g_lost.load(); }

}  // namespace detail
}  // namespace plat
