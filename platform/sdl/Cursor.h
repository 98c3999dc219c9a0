#pragma once
// Mouse cursors: the system shapes, monochrome cursors from AND/XOR masks, and colour cursors
// from ARGB pixels (SDL colour cursors). Without SDL video a cursor is a handle that shows
// nothing.
#include "platform/sdl/Window.h"

namespace w32 {

// The system cursors' resource ids, passed as names.
constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDC_IBEAM = 32513;
constexpr uintptr_t IDC_WAIT = 32514;
constexpr uintptr_t IDC_CROSS = 32515;
constexpr uintptr_t IDC_SIZENWSE = 32642;
constexpr uintptr_t IDC_SIZENESW = 32643;
constexpr uintptr_t IDC_SIZEWE = 32644;
constexpr uintptr_t IDC_SIZENS = 32645;
constexpr uintptr_t IDC_SIZEALL = 32646;
constexpr uintptr_t IDC_NO = 32648;
constexpr uintptr_t IDC_HAND = 32649;
inline const char* MAKEINTRESOURCEA(uintptr_t id) { return reinterpret_cast<const char*>(id); }

// A system cursor by id (instance null); other names are not found.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Masks are rows of width / 8 bytes, most significant bit first; AND 1 + XOR 0 is
// transparent, AND 0 gives the XOR colour (0 black, 1 white), AND 1 + XOR 1 inverts.
HCURSOR CreateCursor(HINSTANCE instance, int hot_x, int hot_y, int width, int height, const void* and_mask,
                     const void* xor_mask);
BOOL DestroyCursor(HCURSOR cursor);
// Null hides the cursor over the program's windows; answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

}  // namespace w32

namespace plat {

// A colour cursor from width x height 0xAARRGGBB pixels.
w32::HCURSOR CreateColorCursor(const uint32_t* argb, int width, int height, int hot_x, int hot_y);

}  // namespace plat
