#pragma once
// The SDL side of the window layer: start-up, the SDL window behind a window handle, and the
// test hooks. Only the main thread calls SDL.
#include <functional>

#include "platform/sdl/Window.h"

struct SDL_Window;

namespace plat {

// Starts SDL's video and events once (the first window does it too). Without a usable video
// driver only the events start and every window is a message-only entry. Also installs the
// message-box presenter and the stop signals below, and turns the loss of the X server into
// the closing saves and the program's end. Answers whether video is available.
[[nodiscard]] bool InitSdl();
// Turns SIGTERM, SIGINT and SIGHUP into the end of the session (at once while a message box is
// open), except a stop signal the program was started ignoring, which stays ignored. A program
// calls it first thing in main, so that a stop during its start ends it through its own close
// too (once its first window can take the end); InitSdl calls it otherwise.
void InstallStopSignals();
bool HasSdlVideo();
// Whether nobody can see or click the windows: SDL stands down, or draws to the "offscreen" or
// "dummy" driver. Starts SDL when it has not started.
bool IsVideoHeadless();

// With false, windows never start SDL and are all message-only entries: for programs and tests
// that run the window layer with no SDL at all. True by default.
void SetSdlWindowsEnabled(bool enabled);

// The SDL window of a window handle (null for a message-only entry) and the reverse.
SDL_Window* SdlWindowOf(w32::HWND hwnd);
uint32_t SdlWindowIdOf(w32::HWND hwnd);
w32::HWND WindowFromSdlId(uint32_t id);

// Ends the session as SIGTERM does: every top-level window receives WM_ENDSESSION.
void RequestEndSession();

// The system's modal loop that moves a window dragged by its caption runs inside
// DefWindowProcA(WM_NCLBUTTONDOWN); here the window manager moves windows without blocking,
// so only a test hook runs there.
void SetCaptionDragHook(std::function<void(w32::HWND)> hook);

// Tests: destroys every window and class and empties the queue, timers, tracking, capture,
// focus and key state.
void ResetWindowSystem();

}  // namespace plat
