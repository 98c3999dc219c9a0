#include "platform/sdl/X11Wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/sdl/WindowState.h"

namespace plat {
namespace detail {
namespace {

// Xlib as SDL loaded it: the program does not link it itself.
struct Xlib {
  int (*connection_number)(void*) = nullptr;
  int (*events_queued)(void*, int) = nullptr;
  int (*flush)(void*) = nullptr;
  unsigned long (*next_request)(void*) = nullptr;
  unsigned long (*last_processed)(void*) = nullptr;
  bool loaded() const { return connection_number && events_queued && flush; }
};

const Xlib& LoadedXlib() {
  static const Xlib xlib = [] {
    Xlib x;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return x;
    x.connection_number = reinterpret_cast<int (*)(void*)>(dlsym(library, "XConnectionNumber"));
    x.events_queued = reinterpret_cast<int (*)(void*, int)>(dlsym(library, "XEventsQueued"));
    x.flush = reinterpret_cast<int (*)(void*)>(dlsym(library, "XFlush"));
    x.next_request = reinterpret_cast<unsigned long (*)(void*)>(dlsym(library, "XNextRequest"));
    x.last_processed = reinterpret_cast<unsigned long (*)(void*)>(dlsym(library, "XLastKnownRequestProcessed"));
    return x;
  }();
  return xlib;
}

// XEventsQueued's mode that only counts what Xlib already read.
constexpr int kQueuedAlready = 0;

int WakeCounter() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

}  // namespace

bool WaitOnX11(SDL_Window* window, uint32_t ms, bool* input) {
  *input = false;
  const Xlib& x = LoadedXlib();
  if (!window || !x.loaded() || WakeCounter() < 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* display = info.info.x11.display;
  // What the program asked of the server goes out before the wait, or its answer never comes.
  // Xlib's flush also reads the connection (a handful of system calls that find nothing): where
  // the server has answered the last request made (SDL syncs after each present), nothing waits
  // to go out.
  const bool all_answered =
      x.next_request && x.last_processed && x.next_request(display) - 1 == x.last_processed(display);
  if (!all_answered) x.flush(display);
  if (x.events_queued(display, kQueuedAlready) > 0) {
    *input = true;
    return true;
  }
  // Another instance's notice counts as input: it is read with the connection.
  const int notify = NotifySocket();
  pollfd fds[3] = {{x.connection_number(display), POLLIN, 0}, {WakeCounter(), POLLIN, 0}, {notify, POLLIN, 0}};
  const int ready = poll(fds, notify >= 0 ? 3 : 2, static_cast<int>(ms));
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    uint64_t count = 0;
    (void)!read(WakeCounter(), &count, sizeof count);
  }
  constexpr short kCame = POLLIN | POLLHUP | POLLERR;
  *input = ready > 0 && ((fds[0].revents & kCame) != 0 || (notify >= 0 && (fds[2].revents & POLLIN) != 0));
  return true;
}

void WakeX11Wait() {
  const uint64_t one = 1;
  if (WakeCounter() >= 0) (void)!write(WakeCounter(), &one, sizeof one);
}

}  // namespace detail
}  // namespace plat
