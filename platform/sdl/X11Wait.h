#pragma once
// The main thread's wait for input on X: a poll of the display's connection beside a wake-up
// counter of our own. SDL's own wait reads the connection a dozen times on its way in and out
// (each read a system call that finds nothing), which at an animation's pace of waits cost
// more than anything the wait saves.
#include <SDL.h>

#include <cstdint>

namespace plat {
namespace detail {

// Waits up to `ms` milliseconds for the connection of `window`'s X display to bring something
// (or the socket of other instances' notices), or for WakeX11Wait; at once when Xlib already
// holds events it read. `input` tells whether the connection or the notices brought (or held)
// something. False, without waiting, where it cannot: no
// window, a window not on X, or no Xlib loaded.
bool WaitOnX11(SDL_Window* window, uint32_t ms, bool* input);
// Ends a wait in WaitOnX11 from another thread, or the next one if none is under way.
void WakeX11Wait();

}  // namespace detail
}  // namespace plat
