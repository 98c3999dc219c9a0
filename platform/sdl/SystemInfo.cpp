/*
 * Answers Win32 screen metrics and system parameters from the first SDL display or from fixed
 * numbers. Sizes and the work area both go through Bounds, which tries the override, then SDL,
 * then a default. No bounds are cached, so a later call can give another answer.
 */
#include "platform/sdl/SystemInfo.h"

#include <SDL.h>

#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowState.h"

namespace w32 {
namespace {

constexpr int kCaption = 23;
constexpr int kFrame = 3;

SDL_Rect gScreenOverride{0, 0, 0, 0};

// Without a display the screen is taken as 1024 by 768.
SDL_Rect Bounds(bool usable) {
  // Only the width decides, and the override stands for both the full and the usable bounds.
  if (gScreenOverride.w > 0) return gScreenOverride;
  SDL_Rect r{0, 0, 1024, 768};
  // Asking about the screen starts SDL as the first window would (main thread).
  if (plat::detail::SdlWindowsEnabled() ? plat::InitSdl() : plat::HasSdlVideo()) {
    SDL_Rect found;
    // SDL returns 0 on success; a failed call or an empty rectangle keeps the default.
    if ((usable ? SDL_GetDisplayUsableBounds(0, &found) : SDL_GetDisplayBounds(0, &found)) == 0 && found.w > 0 &&
        found.h > 0)
      r = found;
  }
  return r;
}

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Bounds(false).w;
    case SM_CYSCREEN: return Bounds(false).h;
    case SM_CXVIRTUALSCREEN: return Bounds(false).w;
    case SM_CYVIRTUALSCREEN: return Bounds(false).h;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFrame;
    // The client area a maximised window would have: the work area less the caption.
    case SM_CXFULLSCREEN: return Bounds(true).w;
    // With the default screen this is 768 - 23 = 745.
    case SM_CYFULLSCREEN: return Bounds(true).h - kCaption;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // Unlike the sizes, the count never starts SDL and ignores the override.
    case SM_CMONITORS: return plat::HasSdlVideo() ? SDL_GetNumVideoDisplays() : 1;
    case SM_TABLETPC: return 0;
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* pparam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!pparam) return FALSE;
      // RECT holds edges, not sizes: y 30 with height 738 gives bottom 768.
      const SDL_Rect r = Bounds(true);
      *static_cast<RECT*>(pparam) = {r.x, r.y, r.x + r.w, r.y + r.h};
      return TRUE;
    }
    case SPI_GETSCREENSAVETIMEOUT:
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
      // A null pointer is skipped and the call still succeeds, unlike SPI_GETWORKAREA.
      if (pparam) *static_cast<BOOL*>(pparam) = 0;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (pparam) *static_cast<UINT*>(pparam) = 4;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (pparam) *static_cast<UINT*>(pparam) = 400;
      return TRUE;
    case SPI_SETSCREENSAVERRUNNING:
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace w32

namespace plat {

void SetScreenSizeOverride(int width, int height) { w32::gScreenOverride = SDL_Rect{0, 0, width, height}; }

}  // namespace plat
