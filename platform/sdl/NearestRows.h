#pragma once
// Nearest-pixel scaling by whole rows: each source row is scaled once through a table of
// columns, and a destination row that takes the same source row as the one above it is a copy
// of that row. The tables name where each destination column and row is taken from, so the
// callers keep their own rounding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// How a pixel of the source becomes one of the destination.
enum class PixelCopy {
  kSame,       // the same format, 2 or 4 bytes a pixel
  k565To8888,  // R5G6B5 into X8R8G8B8, each channel scaled to 0..255 and rounded down
  k555To8888,  // X1R5G5B5 into X8R8G8B8
};

struct NearestMap {
  std::vector<int> columns;  // source column of each destination column
  std::vector<int> rows;     // source row of each destination row
};

// Destination x of `size` takes source x0 + x * span / size, rounded down (a stretched blit's
// rule).
void MapByProportion(std::vector<int>* out, int x0, int span, int size);
// Destination x takes the source pixel under its middle, in 16.16 steps of span / size from
// x0 (the rule of SDL's own scaling, which the window's surface used).
void MapByCentres(std::vector<int>* out, int x0, int span, int size);

// `bytes` is the source's bytes a pixel (2 or 4); the destination's follow from `copy`.
void ScaleNearest(const uint8_t* src, size_t src_pitch, int bytes, const NearestMap& map, uint8_t* dst,
                  size_t dst_pitch, PixelCopy copy);

}  // namespace plat
