#pragma once
// The software device's drawing: triangles and lines into a render target's pixels, with the
// fixed-function stage the framework uses. Coverage, clipping and interpolation come from the
// rasteriser's scanline frame (pixel centres on whole coordinates, top-left rule); the stage is
// the device's own:
//
//   texel   point or bilinear, u and v clamped to the texture (edge texels repeated, never a
//           texel of the next row); bilinear filters each channel, alpha included, on its own
//           with 4 bits of sub-texel weight, so a texel centre gives the texel exactly;
//   colour  MODULATE (texel x diffuse / 255, rounded), SELECTARG1 (texel) or SELECTARG2
//           (diffuse); the same for alpha; no texture reads as opaque white;
//   blend   out = min(255, (src x Fs + dest x Fd) / 255 rounded) per channel with 8-bit factors,
//           so (SRCALPHA, INVSRCALPHA), (SRCALPHA, ONE), (ONE, ONE) and (ZERO, SRCCOLOR) are
//           exact integers; alpha blending off writes the source.
//
// Destinations are 16- or 32-bit with any channel masks; channels narrower than 8 bits are
// widened by repeating their top bits when read and truncated when written; bits outside the
// colour masks keep their value. Everything inside the viewport, its last row and column
// included, can be drawn; nothing outside it.
#include <cstdint>

#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace d3d {

// A vertex in screen pixels: u and v from 0 to 1 across the texture; 0xAARRGGBB diffuse.
struct DeviceVertex {
  float x;
  float y;
  float u;
  float v;
  uint32_t colour;
};

struct PixelTarget {
  uint8_t* pixels;
  int32_t pitch;     // bytes
  int32_t bytes;     // 2 or 4
  uint32_t mask[3];  // red, green, blue
};

// The texture: 0xAARRGGBB words in rows of `width`; or, without them, R5G6B5 words in rows of
// `stride` read as opaque colours (each channel widened by repeating its top bits); or, without
// those, index bytes in rows of `stride` read through `palette`'s 256 0xAARRGGBB words; none:
// no texture.
struct Texels {
  const uint32_t* argb;
  int32_t width;
  int32_t height;
  const uint16_t* rgb565 = nullptr;
  int32_t stride = 0;
  const uint8_t* indices = nullptr;
  const uint32_t* palette = nullptr;
  bool Any() const { return (argb || rgb565 || (indices && palette)) && width > 0 && height > 0; }
};

inline uint32_t WidenR5G6B5(uint16_t q) {
  const uint32_t r = q >> 11, g = (q >> 5) & 63, b = q & 31;
  return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// The blend factors (D3DBLEND values), or enabled = false.
struct BlendState {
  bool enabled;
  uint32_t source;
  uint32_t dest;
};

struct StageState {
  uint32_t colourOp;  // D3DTOP values
  uint32_t alphaOp;
  bool linear;
};

struct Viewport {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct DrawState {
  PixelTarget target;
  Viewport viewport;
  Texels texture;
  BlendState blend;
  StageState stage;
};

void DrawTriangle(const DrawState& state, const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c);
// The triangle cut to the viewport, as the fan DrawTriangle hands to the rasteriser's frame:
// positions and u, v (in texels) in 16.16, colour channels in 8.16. Returns the vertex count,
// 0 or 3 to kMaxClipVertices.
constexpr int kMaxClipVertices = 16;
int ClipToViewport(const DrawState& state, const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                   RasterVertex* out);
// A strip of four vertices that is a picture drawn 1:1 and unmodulated at a whole position (a
// screen-aligned rectangle whose texels fall one to a pixel) onto an X8R8G8B8 target, drawn as
// one rectangle: its rows blended straight from the texel rows, opaque runs copied, clear ones
// skipped. The same pixels as its two triangles. False, having drawn nothing, for any other.
bool DrawAlignedQuad(const DrawState& state, const DeviceVertex* four);
// From a towards b, the pixels at the centres of n = ceil(longest axis distance) equal steps,
// b's own pixel not included: a strip a, b, b + (0.5, 0.5) draws both ends.
void DrawLine(const DrawState& state, const DeviceVertex& a, const DeviceVertex& b);
// The rectangle (clipped to the target) filled with the colour; alpha lands in the bits
// outside the colour masks of 32-bit targets.
void FillTarget(const PixelTarget& target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t targetWidth,
                int32_t targetHeight, uint32_t argb);

// x / 255 rounded to nearest, exact for 0 <= x <= 65535.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

}  // namespace d3d
}  // namespace Kite
