#pragma once
// The records that cross the rasteriser's boundary: the caller's floating-point vertex, the
// drawers' fixed-point vertex, and what a drawer sees of the texture and the draw colour.
// Nothing here knows the graphics library; its adapter fills these from its own types.
#include <cstdint>

namespace Kite {

// The caller's vertex: destination pixels, texture coordinates 0..1 across the texture, and a
// packed ARGB colour (alpha in bits 24-31).
struct TriVertex {
  float x;
  float y;
  float u;
  float v;
  uint32_t colour;
};

// A vertex as the drawers see it: x, y in 16.16 pixels; a, r, g, b as channels shifted left 16;
// u, v in 16.16 texels. Fields the chosen drawer does not read may hold anything.
struct RasterVertex {
  int32_t x;
  int32_t y;
  int32_t a;
  int32_t r;
  int32_t g;
  int32_t b;
  int32_t u;
  int32_t v;
};

// The texture as the drawers see it: texels in rows of `width`, no gap between rows, and the
// number of texels. Every fetch tests its index against `texelCount`, so a drawer never reads
// outside these texels whatever its u and v.
struct RasterTexture {
  const uint32_t* pixels;
  int32_t width;
  int32_t texelCount;
};

// The draw colour, channels taken unchanged from the caller (normally 0..255).
struct RasterColor {
  int32_t alpha;
  int32_t red;
  int32_t green;
  int32_t blue;
};

// The clip rectangle in destination pixels. Its last column and last row are never drawn: the
// bounds are x .. x + width - 1 and the drawers leave the pixel on a right or bottom edge.
struct RasterClip {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// One drawer of the table: three vertices, destination pixels, pitch in bytes, texture, colour.
// A drawer reads its inputs and writes destination pixels only.
using TriangleDrawer = void (*)(const RasterVertex* vertices, void* pixels, int32_t pitch,
                                const RasterTexture* texture, const RasterColor* colour);

// Destination pixel-format codes as callers pass them.
constexpr int32_t kFormat8888 = 0x8888;
constexpr int32_t kFormat888 = 0x888;
constexpr int32_t kFormat565 = 0x565;
constexpr int32_t kFormat555 = 0x555;

// Flag letters: bits of a drawer's table index.
constexpr uint32_t kLetterF = 1;   // bilinear filtering
constexpr uint32_t kLetterC = 2;   // constant colour
constexpr uint32_t kLetterV = 4;   // vertex colours
constexpr uint32_t kLetterB = 8;   // blend
constexpr uint32_t kLetterT = 16;  // textured

// Format bits of a table index.
constexpr uint32_t kIndex8888 = 0x00;
constexpr uint32_t kIndex888 = 0x20;
constexpr uint32_t kIndex565 = 0x40;
constexpr uint32_t kIndex555 = 0x60;

constexpr int kTriangleDrawerCount = 128;

}  // namespace Kite
