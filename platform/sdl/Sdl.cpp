#include "platform/sdl/Sdl.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/base/Paths.h"
#include "platform/sdl/BoxStop.h"
#include "platform/sdl/LostX11.h"
#include "platform/sdl/WindowState.h"

namespace plat {
namespace {

std::atomic<bool> g_started{false};
std::atomic<bool> g_video{false};
std::atomic<bool> g_end_session{false};
std::atomic<bool> g_windows_enabled{true};

extern "C" void OnTerminationSignal(int) {
  detail::StopAtOpenBox();
  g_end_session.store(true);
}

}  // namespace

bool InitSdl() {
  if (g_started.load()) return g_video.load();
  g_started.store(true);
  // The program ends its session itself, so that shutting down always saves.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  RuntimeFolder();  // made now: the video drivers look for it
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
    g_video.store(true);
    detail::WatchForLostX11();
  } else {
    std::fprintf(stderr, "No video (%s): windows are message-only\n", SDL_GetError());
    SDL_InitSubSystem(SDL_INIT_EVENTS);
  }
  InstallStopSignals();
  detail::InstallMessageBoxPresenter();
  return g_video.load();
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // A closed terminal or a logout (SIGHUP): the session ends as it does for the other two.
  for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
    // Ignored from the start ("nohup", a shell's background job): the one who started the
    // program chose so, and it stays.
    struct sigaction inherited {};
    if (sigaction(stop, nullptr, &inherited) == 0 && !(inherited.sa_flags & SA_SIGINFO) &&
        inherited.sa_handler == SIG_IGN)
      continue;
    sigaction(stop, &action, nullptr);
  }
}

bool HasSdlVideo() { return g_video.load(); }

bool IsVideoHeadless() {
  if (!g_windows_enabled.load() || !InitSdl()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

void SetSdlWindowsEnabled(bool enabled) { g_windows_enabled.store(enabled); }

namespace detail {
bool SdlWindowsEnabled() { return g_windows_enabled.load(); }
}  // namespace detail

void RequestEndSession() { g_end_session.store(true); }

namespace detail {

void PumpTermination() {
  if (g_end_session.exchange(false)) PostToTopLevel(w32::WM_ENDSESSION, w32::TRUE, 0);
}

}  // namespace detail
}  // namespace plat
