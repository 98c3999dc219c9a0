/*
 * Turns a vertex strip into calls of one fixed-point drawer. DrawTriangles picks the drawer once
 * per call from the format and the features in use; each strip triangle is then clipped in
 * floating point, its corners become 16.16 records in a local array, and the polygon goes out as a
 * fan. The drawer table has to be filled beforehand, because a null entry draws nothing.
 */
#include "framework/rasteriser/DrawTriangles.h"

#include <algorithm>
#include <cmath>

#include "framework/rasteriser/DrawerTable.h"
#include "framework/rasteriser/TriangleClip.h"

namespace Kite {

namespace {

// Clip bounds are kept where x * 65536 (plus half a pixel) still fits in 32 bits.
constexpr int64_t kMinCoordinate = -32767;
constexpr int64_t kMaxCoordinate = 32766;

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined.
int32_t SaturateToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return int32_t(d);
}

// x * 65536 truncated toward zero, held within [lo, hi] (whole 16.16 values).
int32_t ToFixedClamped(float x, double lo, double hi) {
  // Clamping happens in double, before the cast: with a right edge of 639, x = 700 gives 639.5 *
  // 65536 = 41910272.
  return int32_t(std::min(std::max(double(x) * 65536.0, lo), hi));
}

uint32_t FormatBits(int32_t format) {
  switch (format) {
    case kFormat888:
      return kIndex888;
    case kFormat565:
      return kIndex565;
    case kFormat555:
      return kIndex555;
    default:
      return kIndex8888;
  }
}

bool Finite(const TriVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

int64_t Bound(int64_t v) { return std::min(std::max(v, kMinCoordinate), kMaxCoordinate); }

}  // namespace

void DrawTriangles(const TriVertex* vertices, int32_t count, RasterTextureSource* texture, const RasterColor& colour,
                   int32_t /*drawMode*/, const RasterClip& clip, void* pixels, int32_t pitch, int32_t format, bool smooth,
                   bool vertexColours) {
  // Inclusive edges, summed in 64 bits so that x + width - 1 cannot wrap: x 10 and width 5 give 10
  // and 14.
  const int64_t left = Bound(clip.x), right = Bound(int64_t(clip.x) + clip.width - 1);
  const int64_t top = Bound(clip.y), bottom = Bound(int64_t(clip.y) + clip.height - 1);

  // Leaving C out for opaque white also keeps texels exact: a factor of 255 would turn 255 into
  // 255 * 255 >> 8 = 254.
  const bool tinted = colour.alpha != 255 || colour.red != 255 || colour.green != 255 || colour.blue != 255;
  bool blend = false;
  if (texture) {
    texture->UpdateAlphaFlags();
    blend = texture->HasAlpha() || texture->HasTransparency() || smooth;
  }
  if (count < 3) return;

  const uint32_t index = FormatBits(format) | (smooth ? kLetterF : 0) | (tinted ? kLetterC : 0) |
                         (vertexColours ? kLetterV : 0) | (blend ? kLetterB : 0) | (texture ? kLetterT : 0);
  const TriangleDrawer drawer = gTriangleRasterisers[index];

  const double loX = double(left) * 65536.0 - 32768.0, hiX = double(right) * 65536.0 + 32768.0;
  const double loY = double(top) * 65536.0 - 32768.0, hiY = double(bottom) * 65536.0 + 32768.0;
  const float texWidth = texture ? float(texture->Width()) : 0.0f;
  const float texHeight = texture ? float(texture->Height()) : 0.0f;

  const TriVertex* polygon[kClipListSize];
  RasterVertex fixed[kClipListSize];
  for (int32_t k = 0; k + 2 < count; ++k) {
    // k = 0 takes vertices 0, 1, 2 and k = 1 takes 1, 3, 2, so the winding stays the same along
    // the strip.
    const TriVertex* tri[4] = {&vertices[k], &vertices[k + 1 + (k & 1)], &vertices[k + 2 - (k & 1)], nullptr};
    if (!Finite(*tri[0]) || !Finite(*tri[1]) || !Finite(*tri[2])) continue;
    const int32_t n = ClipTriangle(tri, polygon, float(left), float(right), float(top), float(bottom));
    if (n < 3) continue;

    for (int32_t i = 0; i < n; ++i) {
      const TriVertex& p = *polygon[i];
      RasterVertex& r = fixed[i];
      // Clears what the previous triangle left, since u, v and the colours are set only on some
      // calls.
      r = RasterVertex{};
      r.x = ToFixedClamped(p.x, loX, hiX);
      r.y = ToFixedClamped(p.y, loY, hiY);
      if (texture) {
        r.u = SaturateToInt32(double(texWidth * p.u) * 65536.0);
        r.v = SaturateToInt32(double(texHeight * p.v) * 65536.0);
      }
      if (vertexColours) {
        // Moves each channel to bits 16-23: 0x80FF4020 gives a 0x800000, r 0xFF0000, g 0x400000, b
        // 0x200000.
        const uint32_t c = p.colour;
        r.a = int32_t((c >> 8) & 0xFF0000);
        r.r = int32_t(c & 0xFF0000);
        r.g = int32_t((c & 0xFF00) << 8);
        r.b = int32_t((c & 0xFF) << 16);
      }
    }

    RasterTexture raster{nullptr, 0, 0};
    if (texture) {
      raster.pixels = texture->GetPixels();
      const int64_t w = texture->Width(), h = texture->Height();
      if (raster.pixels && w > 0 && h > 0) {
        raster.width = int32_t(w);
        // The 64-bit product saturates: 65536 by 65536 texels would not fit in 32 bits.
        raster.texelCount = int32_t(std::min<int64_t>(w * h, INT32_MAX));
      }
    }

    if (!drawer) continue;

    // The fan: every triangle shares vertex 0; the drawers never change the records they get.
    RasterVertex three[3];
    three[0] = fixed[0];
    for (int32_t i = 2; i < n; ++i) {
      three[1] = fixed[i - 1];
      three[2] = fixed[i];
      drawer(three, pixels, pitch, &raster, &colour);
    }
  }
}

}  // namespace Kite
