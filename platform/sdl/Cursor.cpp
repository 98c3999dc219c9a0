/*
 * Implements Win32 cursor handles over SDL cursors. LoadCursorA, CreateCursor and
 * CreateColorCursor make the handles, and SetCursor picks the current one. The pointer is visible
 * only when a current cursor is set and the display counter is 0 or more, so both SetCursor and
 * ShowCursor work out visibility again. One mutex guards the current cursor, the counter and the
 * cache of system cursors.
 */
#include "platform/sdl/Cursor.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sdl/Sdl.h"

namespace w32 {
// The cursor behind a handle; system cursors are made once and never destroyed.
struct HCURSOR__ {
  // Stays null without SDL video or when SDL fails to make the cursor; the handle is still valid
  // to set and destroy.
  SDL_Cursor* cursor = nullptr;
  bool system = false;
};
}  // namespace w32

namespace plat {
namespace {

struct Cursors {
  std::mutex lock;
  // Pairs of resource id and handle, so that loading the same id again answers the same handle.
  std::vector<std::pair<uintptr_t, w32::HCURSOR>> system;
  w32::HCURSOR current = nullptr;
  int show_count = 0;
};

Cursors& TheCursors() {
  static Cursors* c = new Cursors;  // never destroyed
  return *c;
}

// The default covers IDC_ARROW. An id added to IsSystemId but not here would load as an arrow.
SDL_SystemCursor SdlShape(uintptr_t id) {
  switch (id) {
    case w32::IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case w32::IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case w32::IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case w32::IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case w32::IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case w32::IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case w32::IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case w32::IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case w32::IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case w32::IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

bool IsSystemId(uintptr_t id) {
  switch (id) {
    case w32::IDC_ARROW: case w32::IDC_IBEAM: case w32::IDC_WAIT: case w32::IDC_CROSS: case w32::IDC_SIZENWSE:
    case w32::IDC_SIZENESW: case w32::IDC_SIZEWE: case w32::IDC_SIZENS: case w32::IDC_SIZEALL: case w32::IDC_NO:
    case w32::IDC_HAND: return true;
    default: return false;
  }
}

}  // namespace

w32::HCURSOR CreateColorCursor(const uint32_t* argb, int width, int height, int hot_x, int hot_y) {
  if (!argb || width <= 0 || height <= 0) return nullptr;
  auto* handle = new w32::HCURSOR__;
  if (HasSdlVideo()) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      // Copied row by row because the surface's pitch may be larger than width * 4 bytes.
      for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, argb + y * width, size_t(width) * 4);
      handle->cursor = SDL_CreateColorCursor(surface, hot_x, hot_y);
      SDL_FreeSurface(surface);
    }
  }
  return handle;
}

}  // namespace plat

namespace w32 {

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  // The name is a number in a pointer's place, as MAKEINTRESOURCEA makes it, and is never read as
  // a string.
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance || !plat::IsSystemId(id)) return nullptr;
  plat::Cursors& c = plat::TheCursors();
  std::lock_guard<std::mutex> lock(c.lock);
  for (auto& [known, handle] : c.system)
    if (known == id) return handle;
  auto* handle = new HCURSOR__;
  handle->system = true;
  if (plat::HasSdlVideo()) handle->cursor = SDL_CreateSystemCursor(plat::SdlShape(id));
  c.system.emplace_back(id, handle);
  return handle;
}

HCURSOR CreateCursor(HINSTANCE, int hot_x, int hot_y, int width, int height, const void* and_mask,
                     const void* xor_mask) {
  // Rows are packed eight pixels to a byte with no padding, so the width must be a multiple of 8;
  // a 32 x 32 cursor takes 4 * 32 = 128 bytes per mask.
  if (width <= 0 || height <= 0 || width % 8 || !and_mask || !xor_mask) return nullptr;
  auto* handle = new HCURSOR__;
  if (plat::HasSdlVideo()) {
    const size_t bytes = size_t(width / 8) * size_t(height);
    std::vector<Uint8> data(bytes), mask(bytes);
    const auto* a = static_cast<const Uint8*>(and_mask);
    const auto* x = static_cast<const Uint8*>(xor_mask);
    // SDL: data 1 + mask 1 black, data 0 + mask 1 white, mask 0 transparent (data 1: inverted).
    for (size_t i = 0; i < bytes; ++i) {
      // For example, AND 0xF0 with XOR 0x3C gives data 0x33 and mask 0x0F: from the left, two
      // pixels each transparent, inverted, white and black.
      data[i] = static_cast<Uint8>(~(a[i] ^ x[i]));
      mask[i] = static_cast<Uint8>(~a[i]);
    }
    handle->cursor = SDL_CreateCursor(data.data(), mask.data(), width, height, hot_x, hot_y);
  }
  return handle;
}

BOOL DestroyCursor(HCURSOR cursor) {
  // System cursors are shared through the cache, so destroying one reports success but leaves it
  // alive for its other users.
  if (!cursor || cursor->system) return cursor ? TRUE : FALSE;
  plat::Cursors& c = plat::TheCursors();
  std::lock_guard<std::mutex> lock(c.lock);
  // Cleared before the delete, or GetCursor and the next SetCursor would answer a dangling handle.
  if (c.current == cursor) c.current = nullptr;
  if (cursor->cursor) SDL_FreeCursor(cursor->cursor);
  delete cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  plat::Cursors& c = plat::TheCursors();
  std::lock_guard<std::mutex> lock(c.lock);
  HCURSOR old = c.current;
  c.current = cursor;
  if (plat::HasSdlVideo()) {
    if (cursor && cursor->cursor) SDL_SetCursor(cursor->cursor);
    // Setting a cursor does not override the counter: while it is negative the new cursor becomes
    // current but stays hidden.
    SDL_ShowCursor(cursor && c.show_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  }
  return old;
}

HCURSOR GetCursor() {
  plat::Cursors& c = plat::TheCursors();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.current;
}

int ShowCursor(BOOL show) {
  plat::Cursors& c = plat::TheCursors();
  std::lock_guard<std::mutex> lock(c.lock);
  // Calls add up: after two hides from 0 the counter is -2, and it takes two shows to bring the
  // cursor back.
  c.show_count += show ? 1 : -1;
  if (plat::HasSdlVideo()) SDL_ShowCursor(c.current && c.show_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return c.show_count;
}

}  // namespace w32
