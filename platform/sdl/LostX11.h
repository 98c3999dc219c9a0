#pragma once
// When the X server goes (a logout, a crashed server), Xlib calls its I/O error handler from
// whichever call found the connection gone and ends the process should the handler return, so
// nothing may unwind to the program's own close. The program's handler marks the display lost,
// makes the closing saves (none of them draws or asks the display anything) and ends the
// program with 1.
namespace plat {
namespace detail {

// Installs the handler in the Xlib that SDL loaded, when SDL's video runs on X. Main thread,
// once SDL's video has started.
void WatchForLostX11();
// Whether the display went away: nothing may be shown or asked of it any more.
bool IsDisplayLost();

}  // namespace detail
}  // namespace plat
