/*
 * Draws a rectangle of one SDL surface into a rectangle of another, by direct row copies or
 * nearest-pixel tables where the formats allow it and through SDL's blits otherwise. Scalable
 * makes that choice for both entry points and picks the pixel conversion. ScalePicture redraws the
 * whole screen surface, bars included, while ScalePicturePart rewrites only the pixels that come
 * from a changed part and leaves the bars alone. Both build the same full tables with
 * MapByCentres, so a partial update lands on the pixels a full one would write.
 */
#include "platform/sdl/ScalePicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/NearestRows.h"

namespace plat {

namespace {

// A rectangle that ends exactly on the right or bottom edge still counts as inside.
bool Within(const SDL_Rect& r, int w, int h) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h; }

// How the picture's pixels go into the screen's by our own rows, or false where SDL converts.
bool OwnCopy(const SDL_Surface* picture, const SDL_Surface* screen, PixelCopy* copy) {
  const uint32_t from = picture->format->format, to = screen->format->format;
  // Equal formats of other sizes, such as 3 bytes a pixel, are left to SDL, because ScaleNearest
  // handles units of 2 or 4 bytes.
  if (from == to && (picture->format->BytesPerPixel == 2 || picture->format->BytesPerPixel == 4)) {
    *copy = PixelCopy::kSame;
    return true;
  }
  if (to != SDL_PIXELFORMAT_RGB888) return false;
  if (from == SDL_PIXELFORMAT_RGB565)
    *copy = PixelCopy::k565To8888;
  else if (from == SDL_PIXELFORMAT_RGB555)
    *copy = PixelCopy::k555To8888;
  else
    return false;
  return true;
}

// Black on the screen around `view` only: the picture covers the rest.
void FillBars(SDL_Surface* screen, const SDL_Rect& view) {
  // The top and bottom bars take the full width and the side bars only the view's height, so none
  // overlap. On a 1024x768 screen with a view of 1024x576 at y 96, the top and bottom bars are 96
  // rows each and the side bars have no width and are skipped.
  const SDL_Rect bars[4] = {{0, 0, screen->w, view.y},
                            {0, view.y + view.h, screen->w, screen->h - view.y - view.h},
                            {0, view.y, view.x, view.h},
                            {view.x + view.w, view.y, screen->w - view.x - view.w, view.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(screen, &bar, 0);
}

bool Scalable(SDL_Surface* picture, const SDL_Rect& area, SDL_Surface* screen, const SDL_Rect& view,
              PixelCopy* copy) {
  // Empty rectangles are refused first, which also keeps MapByCentres from dividing by zero. The
  // bounds checks let the row copies and tables run without clipping.
  return view.w > 0 && view.h > 0 && area.w > 0 && area.h > 0 && Within(area, picture->w, picture->h) &&
         Within(view, screen->w, screen->h) && OwnCopy(picture, screen, copy);
}

// The destination entries [first, last) of a rising table that take a source index in
// [from, to).
void EntriesFrom(const std::vector<int>& table, int from, int to, int* first, int* last) {
  *first = static_cast<int>(std::lower_bound(table.begin(), table.end(), from) - table.begin());
  *last = static_cast<int>(std::lower_bound(table.begin(), table.end(), to) - table.begin());
}

}  // namespace

bool ScalePicturePart(SDL_Surface* picture, SDL_Rect area, SDL_Surface* screen, SDL_Rect view, SDL_Rect changed,
                      SDL_Rect* shown) {
  PixelCopy copy;
  if (!Scalable(picture, area, screen, view, &copy)) return false;
  *shown = SDL_Rect{view.x, view.y, 0, 0};
  SDL_Rect part;
  // A change wholly outside the area is a success with nothing to draw, and `shown` stays empty.
  if (!SDL_IntersectRect(&changed, &area, &part)) return true;
  if (copy == PixelCopy::kSame && view.w == area.w && view.h == area.h) {
    // Pixel for pixel: the rows are copied as they stand, with no table of source pixels.
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
    const int bytes = picture->format->BytesPerPixel;
    const int x = view.x + part.x - area.x, y = view.y + part.y - area.y;
    for (int row = 0; row < part.h; ++row)
      std::memcpy(static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(y + row) * screen->pitch +
                      static_cast<size_t>(x) * bytes,
                  static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(part.y + row) * picture->pitch +
                      static_cast<size_t>(part.x) * bytes,
                  static_cast<size_t>(part.w) * bytes);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    *shown = SDL_Rect{x, y, part.w, part.h};
    return true;
  }
  // The tables of the whole picture, so that each screen pixel takes the source it would.
  thread_local NearestMap whole;
  // Indexes count from the area's corner, not the picture's, to match src below; hence part.x -
  // area.x in the lookups.
  MapByCentres(&whole.columns, 0, area.w, view.w);
  MapByCentres(&whole.rows, 0, area.h, view.h);
  int x0, x1, y0, y1;
  // The tables never fall, so a binary search finds the entries. Two source columns shown over
  // four give 0, 0, 1, 1, and a change in column 1 yields x0 = 2 and x1 = 4.
  EntriesFrom(whole.columns, part.x - area.x, part.x - area.x + part.w, &x0, &x1);
  EntriesFrom(whole.rows, part.y - area.y, part.y - area.y + part.h, &y0, &y1);
  // When shrinking, a source pixel may be skipped: three columns shown in two give 0 and 2, so a
  // change in column 1 alone reaches no screen pixel.
  if (x1 <= x0 || y1 <= y0) return true;
  thread_local NearestMap map;
  map.columns.assign(whole.columns.begin() + x0, whole.columns.begin() + x1);
  map.rows.assign(whole.rows.begin() + y0, whole.rows.begin() + y1);
  // Locked only after the last early success, so no return leaves the surface locked, and before
  // screen->pixels is read, which a lock may set.
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
  const int bytes = picture->format->BytesPerPixel;
  const auto* src = static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(area.y) * picture->pitch +
                    static_cast<size_t>(area.x) * bytes;
  // Only the destination moves by x0 and y0; src stays at the area's corner because the cut tables
  // still hold indexes from there. The screen's own pixel size is used, as it is 4 bytes when a
  // 2-byte picture is widened.
  auto* dst = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(view.y + y0) * screen->pitch +
              static_cast<size_t>(view.x + x0) * screen->format->BytesPerPixel;
  ScaleNearest(src, static_cast<size_t>(picture->pitch), bytes, map, dst, static_cast<size_t>(screen->pitch), copy);
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  *shown = SDL_Rect{view.x + x0, view.y + y0, x1 - x0, y1 - y0};
  return true;
}

bool ScalePicture(SDL_Surface* picture, SDL_Rect area, SDL_Surface* screen, SDL_Rect view) {
  PixelCopy copy;
  if (Scalable(picture, area, screen, view, &copy)) {
    // The bars are drawn before the lock, so if locking fails they have already been painted when
    // false is returned.
    FillBars(screen, view);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
    const int bytes = picture->format->BytesPerPixel;
    const auto* src = static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(area.y) * picture->pitch +
                      static_cast<size_t>(area.x) * bytes;
    auto* dst = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(view.y) * screen->pitch +
                static_cast<size_t>(view.x) * screen->format->BytesPerPixel;
    // Plain row copies need equal formats as well as equal sizes, since memcpy converts nothing.
    if (copy == PixelCopy::kSame && view.w == area.w && view.h == area.h) {
      for (int y = 0; y < view.h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * screen->pitch, src + static_cast<size_t>(y) * picture->pitch,
                    static_cast<size_t>(view.w) * bytes);
    } else {
      thread_local NearestMap map;
      MapByCentres(&map.columns, 0, area.w, view.w);
      MapByCentres(&map.rows, 0, area.h, view.h);
      ScaleNearest(src, static_cast<size_t>(picture->pitch), bytes, map, dst, static_cast<size_t>(screen->pitch), copy);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
  }
  // Formats of other kinds, and parts past the picture's edges, as SDL converts and clips them.
  SDL_FillRect(screen, nullptr, 0);
  // SDL writes the clipped rectangle back into `view`, which is this function's own copy, so the
  // caller's rectangle is unchanged.
  if (view.w == area.w && view.h == area.h) return SDL_BlitSurface(picture, &area, screen, &view) == 0;
  return SDL_BlitScaled(picture, &area, screen, &view) == 0;
}

}  // namespace plat
