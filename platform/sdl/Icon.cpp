/*
 * Keeps registered icons in a map by id and hands out pointers to them as HICON handles. LoadIconA
 * looks an id up; SetClassLongPtrA stores the handle in the window's class and, for the large
 * icon, copies its pixels to each SDL window of that class. The icon map has its own mutex, while
 * classes and windows are guarded by the window state's recursive lock.
 */
#include "platform/sdl/Icon.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/sdl/WindowState.h"

struct w32::HICON__ {
  std::vector<uint32_t> argb;
  int width = 0;
  int height = 0;
};

namespace plat {
namespace {

struct Icons {
  std::mutex lock;
  std::map<uintptr_t, w32::HICON> by_id;
};

Icons& TheIcons() {
  // Never destroyed: windows may still show an icon while the process ends.
  static Icons* const icons = new Icons;
  return *icons;
}

}  // namespace

void RegisterIconResource(uintptr_t id, const std::vector<uint32_t>& argb, int width, int height) {
  // ApplyIcon copies whole rows without checking bounds, so the pixel count must match here; the
  // size_t product avoids int overflow.
  if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height)) return;
  auto* icon = new w32::HICON__{argb, width, height};
  Icons& icons = TheIcons();
  std::lock_guard<std::mutex> lock(icons.lock);
  icons.by_id[id] = icon;  // an earlier icon stays alive for the handles given out
}

namespace detail {

void ApplyIcon(SDL_Window* window, w32::HICON icon) {
  if (!window || !icon) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon->width, icon->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  for (int y = 0; y < icon->height; ++y) {
    // Rows are copied one at a time because the surface's pitch may exceed the 4 bytes per pixel:
    // a 64 pixel row copies 256 bytes.
    std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, icon->argb.data() + size_t(y) * icon->width,
                size_t(icon->width) * 4);
  }
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace detail
}  // namespace plat

namespace w32 {

HICON LoadIconA(HINSTANCE, const char* name) {
  plat::Icons& icons = plat::TheIcons();
  std::lock_guard<std::mutex> lock(icons.lock);
  // The pointer's own value is the id; the name is never read as text.
  const auto found = icons.by_id.find(reinterpret_cast<uintptr_t>(name));
  return found == icons.by_id.end() ? nullptr : found->second;
}

namespace {

// The class of the window, lock held; null for an unknown window.
plat::detail::WindowClass* ClassOf(plat::detail::State& s, HWND hwnd) {
  plat::detail::WindowRecord* record = plat::detail::Find(hwnd);
  if (!record) return nullptr;
  auto cls = s.classes.find(record->class_key);
  return cls == s.classes.end() ? nullptr : &cls->second;
}

HICON* IconSlot(plat::detail::WindowClass& cls, int index) {
  if (index == GCLP_HICON) return &cls.icon;
  if (index == GCLP_HICONSM) return &cls.small_icon;
  return nullptr;
}

}  // namespace

LONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  plat::detail::State& s = plat::detail::TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  plat::detail::WindowClass* cls = ClassOf(s, hwnd);
  HICON* slot = cls ? IconSlot(*cls, index) : nullptr;
  if (!slot) return 0;
  const LONG_PTR previous = reinterpret_cast<LONG_PTR>(*slot);
  *slot = reinterpret_cast<HICON>(value);
  // The small icon is only stored for GetClassLongPtrA; no window changes.
  if (index != GCLP_HICON) return previous;
  // Find cannot return null here: ClassOf found the same window under this lock.
  const std::string key = plat::detail::Find(hwnd)->class_key;
  for (auto& [handle, window] : s.windows) {
    if (window->class_key == key) plat::detail::ApplyIcon(window->sdl, *slot);
  }
  return previous;
}

LONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  plat::detail::State& s = plat::detail::TheState();
  std::lock_guard<std::recursive_mutex> lock(s.lock);
  plat::detail::WindowClass* cls = ClassOf(s, hwnd);
  HICON* slot = cls ? IconSlot(*cls, index) : nullptr;
  return slot ? reinterpret_cast<LONG_PTR>(*slot) : 0;
}

}  // namespace w32
