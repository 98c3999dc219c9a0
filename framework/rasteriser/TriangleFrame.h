#pragma once
// The scanline frame every drawer shares: sort the vertices by y, set up the edges and the
// per-pixel gradients of the interpolants in 16.16 with 64-bit set-up products, and hand each
// covered span to the drawer's span stage. Rows and columns are sampled at whole coordinates:
// a pixel on a left edge or on the top vertex's row is covered, one on a right edge or the
// bottom vertex's row is not.
//
// All stepping is 32-bit wrap-around arithmetic, done in unsigned types. Each span is clamped
// to the columns between the triangle's leftmost and rightmost vertex, so an edge whose slope
// does not fit in 16.16 (an almost horizontal sliver) can never write outside them.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace raster {

// 2^48 / d, truncated: the reciprocal of the 16.16 value d, scaled by 2^32.
inline int64_t Reciprocal(int32_t d) { return (int64_t(1) << 48) / d; }

// High 32 bits of the low 64 bits of x * y.
inline int32_t MulHi(int64_t x, int64_t y) { return int32_t(uint32_t((uint64_t(x) * uint64_t(y)) >> 32)); }

// (s * p) >> 16 (arithmetic), low 32 bits.
inline int32_t Scale(int32_t s, int32_t p) { return int32_t(uint32_t(uint64_t((int64_t(s) * p) >> 16))); }

inline int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// The first whole row or column at or after a 16.16 coordinate.
inline int32_t CeilWhole(int32_t x) { return int32_t((int64_t(x) + 0xFFFF) >> 16); }

// The interpolants a frame carries: u and v for textured drawers, a r g b for vertex colours.
// Index order is u, v, a, r, g, b, with the absent ones left out.
template <bool kUV, bool kColour>
struct Interpolants {
  static constexpr int kCount = (kUV ? 2 : 0) + (kColour ? 4 : 0);
  static constexpr int kU = 0;
  static constexpr int kA = kUV ? 2 : 0;

  static void Load(const RasterVertex& v, int32_t* out) {
    int i = 0;
    if constexpr (kUV) {
      out[i++] = v.u;
      out[i++] = v.v;
    }
    if constexpr (kColour) {
      out[i++] = v.a;
      out[i++] = v.r;
      out[i++] = v.g;
      out[i++] = v.b;
    }
  }
};

// Walks the triangle `v[0..2]`. For each non-empty span the stage is called as
// stage(pixel, count, values, gradients): `pixel` is the span's first pixel, `values` the
// interpolants there (the stage may step them), `gradients` their per-pixel steps.
template <int kPixelBytes, class Interp, class Stage>
inline void WalkTriangle(const RasterVertex* v, void* pixels, int32_t pitch, Stage& stage) {
  constexpr int N = Interp::kCount;
  const RasterVertex* a = &v[0];
  const RasterVertex* b = &v[1];
  const RasterVertex* c = &v[2];
  // Only strictly greater y swaps, so vertices of equal y keep their given order.
  if (a->y > b->y) std::swap(a, b);
  if (b->y > c->y) std::swap(b, c);
  if (a->y > b->y) std::swap(a, b);

  const int32_t firstRow = CeilWhole(a->y);
  const int32_t midRow = CeilWhole(b->y);
  const int32_t lastRow = CeilWhole(c->y);
  if (firstRow == lastRow) return;

  int32_t ia[N > 0 ? N : 1], ib[N > 0 ? N : 1], ic[N > 0 ? N : 1];
  Interp::Load(*a, ia);
  Interp::Load(*b, ib);
  Interp::Load(*c, ic);

  // Long edge A to C.
  const int64_t rac = Reciprocal(Sub(c->y, a->y));
  const int32_t sx = MulHi(int64_t(c->x) - a->x, rac);
  int32_t s[N > 0 ? N : 1];
  for (int i = 0; i < N; ++i) s[i] = MulHi(int64_t(ic[i]) - ia[i], rac);

  // The long edge's x at B's height; B on the long edge means no area.
  const int32_t dab = Sub(b->y, a->y);
  const int32_t xm = Add(a->x, Scale(sx, dab));
  if (xm == b->x) return;

  // Gradients across: the difference between B and the long edge at B's height over the span.
  const int64_t rw = Reciprocal(Sub(b->x, xm));
  uint32_t grad[N > 0 ? N : 1];
  for (int i = 0; i < N; ++i) {
    const int64_t d = int64_t(ib[i]) - ((int64_t(s[i]) * dab) >> 16) - ia[i];
    grad[i] = uint32_t(MulHi(d, rw));
  }

  const int32_t p = Sub(int32_t(uint32_t(firstRow) << 16), a->y);
  int32_t xL = Add(a->x, Scale(sx, p));
  int32_t iL[N > 0 ? N : 1];
  for (int i = 0; i < N; ++i) iL[i] = Add(ia[i], Scale(s[i], p));
  const bool longIsLeft = xm < b->x;

  // The triangle's own columns bound every span.
  int32_t minX = a->x, maxX = a->x;
  if (b->x < minX) minX = b->x;
  if (c->x < minX) minX = c->x;
  if (b->x > maxX) maxX = b->x;
  if (c->x > maxX) maxX = c->x;
  const int32_t minCol = CeilWhole(minX);
  const int32_t maxCol = CeilWhole(maxX);

  const ptrdiff_t rowStep = kPixelBytes == 4 ? ptrdiff_t(pitch >> 2) * 4 : ptrdiff_t(pitch >> 1) * 2;
  uint8_t* row = static_cast<uint8_t*>(pixels) + ptrdiff_t(firstRow) * rowStep;

  auto walk = [&](int32_t rows, int32_t xS, int32_t ss) {
    for (; rows > 0; --rows) {
      const int32_t left = longIsLeft ? xL : xS;
      const int32_t right = longIsLeft ? xS : xL;
      int32_t c0 = CeilWhole(left);
      int32_t c1 = CeilWhole(right);
      if (c0 < minCol) c0 = minCol;
      if (c1 > maxCol) c1 = maxCol;
      if (c1 > c0) {
        const int32_t q = Sub(int32_t(uint32_t(c0) << 16), xL);
        uint32_t values[N > 0 ? N : 1];
        for (int i = 0; i < N; ++i) values[i] = uint32_t(Add(iL[i], Scale(int32_t(grad[i]), q)));
        stage(row + ptrdiff_t(c0) * kPixelBytes, c1 - c0, values, grad);
      }
      xL = Add(xL, sx);
      for (int i = 0; i < N; ++i) iL[i] = Add(iL[i], s[i]);
      xS = Add(xS, ss);
      row += rowStep;
    }
  };

  if (midRow > firstRow) {
    const int32_t ss = MulHi(int64_t(b->x) - a->x, Reciprocal(dab));
    walk(midRow - firstRow, Add(a->x, Scale(ss, p)), ss);
  }
  if (lastRow > midRow) {
    const int32_t ss = MulHi(int64_t(c->x) - b->x, Reciprocal(Sub(c->y, b->y)));
    const int32_t pb = Sub(int32_t(uint32_t(midRow) << 16), b->y);
    walk(lastRow - midRow, Add(b->x, Scale(ss, pb)), ss);
  }
}

}  // namespace raster
}  // namespace Kite
