#pragma once
// Window icons. The program's icon resources (which an executable would carry) are registered
// from its data at start-up; LoadIconA finds them by id, and a window class's icon becomes the
// icon of every SDL window of that class, those made later included.
//
//   plat::RegisterIconResource(101, pixels, 64, 64);
//   w32::HICON icon = w32::LoadIconA(instance, w32::MAKEINTRESOURCEA(101));
//   w32::SetClassLongPtrA(hwnd, w32::GCLP_HICON, reinterpret_cast<w32::LONG_PTR>(icon));
#include <cstdint>
#include <vector>

#include "platform/sdl/Cursor.h"

struct SDL_Window;

namespace w32 {

constexpr int GCLP_HICON = -14;
constexpr int GCLP_HICONSM = -34;

// The icon registered under the id (the name as MAKEINTRESOURCEA); null for any other name.
// The instance is not looked at: the program has one set of resources. Icons live as long as
// the process.
HICON LoadIconA(HINSTANCE instance, const char* name);
// GCLP_HICON and GCLP_HICONSM of the window's class (the large icon is what SDL shows);
// answers the previous value, 0 for other indexes or an unknown window.
LONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetClassLongPtrA(HWND hwnd, int index);

}  // namespace w32

namespace plat {

// width x height 0xAARRGGBB pixels under the id, replacing an earlier registration's pixels
// (handles already given out keep theirs). Nothing for an empty or mismatched image.
void RegisterIconResource(uintptr_t id, const std::vector<uint32_t>& argb, int width, int height);

namespace detail {
// Lock of the window state held; nothing without SDL's window or an icon.
void ApplyIcon(SDL_Window* window, w32::HICON icon);
}  // namespace detail

}  // namespace plat
