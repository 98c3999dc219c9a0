/*
 * Scales a block of pixels by nearest neighbour through tables of source indexes. MapByProportion
 * or MapByCentres fills the columns and rows of a NearestMap, then ScaleNearest walks the
 * destination rows, scaling a source row or repeating the row just written. Pixels of the same
 * format are copied directly, while 16-bit pixels bound for 32 bits pass through a widened row
 * buffer first. Table entries are used as offsets from src with no bounds check, so the map must
 * stay inside the source.
 */
#include "platform/sdl/NearestRows.h"

#include <algorithm>
#include <cstring>

namespace plat {

void MapByProportion(std::vector<int>* out, int x0, int span, int size) {
  out->resize(static_cast<size_t>(size));
  int* at = out->data();
  // The product is taken in 64 bits so that x * span cannot overflow. Span 3 into size 2 gives x0
  // and x0 + 1.
  for (int x = 0; x < size; ++x) at[x] = x0 + static_cast<int>(int64_t{x} * span / size);
}

void MapByCentres(std::vector<int>* out, int x0, int span, int size) {
  out->resize(static_cast<size_t>(size));
  // The size divides here, so it must be above zero. Span 3 into size 2 makes the step 98304, or
  // 1.5 in 16.16; starting from half a step, positions 49152 and 147456 give x0 and x0 + 2.
  const uint32_t step =
      static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(span)} << 16) / static_cast<uint32_t>(size));
  uint32_t position = step / 2;
  int* at = out->data();
  // Each position used lies below span << 16, so the index stays below x0 + span, and 32 bits are
  // enough for spans up to 65535.
  for (int x = 0; x < size; ++x, position += step) at[x] = x0 + static_cast<int>(position >> 16);
}

namespace {

template <typename From, typename To, typename Convert>
void ScaleRow(const uint8_t* src, const int* columns, int width, uint8_t* dst, Convert convert) {
  const auto* from = reinterpret_cast<const From*>(src);
  auto* to = reinterpret_cast<To*>(dst);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    to[x] = convert(from[columns[x]]);
    to[x + 1] = convert(from[columns[x + 1]]);
    to[x + 2] = convert(from[columns[x + 2]]);
    to[x + 3] = convert(from[columns[x + 3]]);
  }
  for (; x < width; ++x) to[x] = convert(from[columns[x]]);
}

// Each destination row scaled from its source row by scale_row, or copied from the row above
// when both come from the same source row.
template <typename ScaleRowFn>
void ScaleRows(const NearestMap& map, size_t row_bytes, uint8_t* dst, size_t dst_pitch, ScaleRowFn scale_row) {
  // Source rows count from 0, so -1 matches none and last_row is set before it is read.
  int last = -1;
  const uint8_t* last_row = nullptr;
  for (size_t y = 0; y < map.rows.size(); ++y) {
    uint8_t* out = dst + y * dst_pitch;
    const int row = map.rows[y];
    if (row == last) {
      std::memcpy(out, last_row, row_bytes);
      continue;
    }
    scale_row(row, out);
    last = row;
    last_row = out;
  }
}

template <typename From, typename To, typename Convert>
void ScaleAll(const uint8_t* src, size_t src_pitch, const NearestMap& map, uint8_t* dst, size_t dst_pitch,
              Convert convert) {
  const int width = static_cast<int>(map.columns.size());
  ScaleRows(map, static_cast<size_t>(width) * sizeof(To), dst, dst_pitch, [&](int row, uint8_t* out) {
    ScaleRow<From, To>(src + static_cast<size_t>(row) * src_pitch, map.columns.data(), width, out, convert);
  });
}

// A channel scaled to 0..255 and rounded down, as SDL's own conversion widens it, in place.
struct WidenTables {
  uint32_t red[32], green[64], blue[32], red555[32], green555[32];
  WidenTables() {
    for (uint32_t v = 0; v < 64; ++v) {
      // The 32-entry tables stop at 5-bit values. Value 16 becomes 16 * 255 / 31 = 131, stored
      // already shifted so that a pixel is three lookups joined by OR.
      if (v < 32) {
        red[v] = red555[v] = (v * 255u / 31u) << 16;
        green555[v] = (v * 255u / 31u) << 8;
        blue[v] = v * 255u / 31u;
      }
      green[v] = (v * 255u / 63u) << 8;
    }
  }
};

const WidenTables& Widen() {
  static const WidenTables tables;
  return tables;
}

// A source row of 16-bit pixels widened to X8R8G8B8.
void WidenRow(const uint16_t* from, int width, bool is565, uint32_t* to) {
  const WidenTables& t = Widen();
  if (is565) {
    for (int x = 0; x < width; ++x) to[x] = t.red[from[x] >> 11] | t.green[(from[x] >> 5) & 63] | t.blue[from[x] & 31];
  } else {
    // Bit 15 carries no colour here, so red needs a mask; in 565 the shift by 11 leaves five bits
    // by itself.
    for (int x = 0; x < width; ++x)
      to[x] = t.red555[(from[x] >> 10) & 31] | t.green555[(from[x] >> 5) & 31] | t.blue[from[x] & 31];
  }
}

}  // namespace

void ScaleNearest(const uint8_t* src, size_t src_pitch, int bytes, const NearestMap& map, uint8_t* dst,
                  size_t dst_pitch, PixelCopy copy) {
  const auto same32 = [](uint32_t v) { return v; };
  if (copy == PixelCopy::kSame) {
    if (bytes == 4)
      ScaleAll<uint32_t, uint32_t>(src, src_pitch, map, dst, dst_pitch, same32);
    else
      ScaleAll<uint16_t, uint16_t>(src, src_pitch, map, dst, dst_pitch, [](uint16_t v) { return v; });
    return;
  }
  // Each source row widened once, then scaled as 32-bit pixels; the columns span the row.
  int span = 0;
  for (int c : map.columns) span = std::max(span, c + 1);
  // Kept between calls to reuse its memory. Every scaled row overwrites it, since ScaleRows
  // repeats rows from dst and not from here.
  thread_local std::vector<uint32_t> wide;
  wide.resize(static_cast<size_t>(span));
  const int width = static_cast<int>(map.columns.size());
  ScaleRows(map, static_cast<size_t>(width) * sizeof(uint32_t), dst, dst_pitch, [&](int row, uint8_t* out) {
    WidenRow(reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(row) * src_pitch), span,
             copy == PixelCopy::k565To8888, wide.data());
    ScaleRow<uint32_t, uint32_t>(reinterpret_cast<const uint8_t*>(wide.data()), map.columns.data(), width, out, same32);
  });
}

}  // namespace plat
