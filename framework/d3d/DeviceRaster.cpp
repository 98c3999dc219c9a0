/*
 * Draws triangles, lines, aligned quads and plain fills straight into a target's pixel memory, in
 * the manner of a fixed-function Direct3D device. A triangle is clipped to the viewport in
 * doubles, turned into 16.16 fixed point and split into a fan; PickShader chooses a Shader
 * instantiation for the draw state, and raster::WalkTriangle hands it the spans. Lines use the
 * same shader one pixel at a time. DrawAlignedQuad is a shortcut for unscaled pictures, and when
 * it answers false the quad has not been drawn. Nothing is kept between calls: what a draw needs
 * comes from its DrawState.
 */
#include "framework/d3d/DeviceRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/d3d/SpanKernels.h"
#include "framework/rasteriser/TriangleFrame.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

namespace {

// kGeneral works out its factors per channel for whatever pair has no kind of its own. It is also
// the one kind without a span kernel, so it is drawn pixel by pixel on X8R8G8B8 targets too.
enum class BlendKind { kReplace, kAlpha, kAlphaAdd, kAdd, kMultiply, kGeneral };

// memcpy makes no demand on the pointer's alignment or type. Any size other than 2 is read as 4
// bytes, which is why Usable and FillTarget let through only those two.
inline uint32_t Load(const uint8_t* p, int bytes) {
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store(uint8_t* p, int bytes, uint32_t v) {
  if (bytes == 2) {
    const uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Where each colour channel lies in a destination pixel.
struct Channel {
  // For a mask of 0x07E0 the shift is 5 and the bit count 6.
  uint32_t mask;
  int shift;
  int bits;
};

Channel MakeChannel(uint32_t mask) {
  Channel c{mask, 0, 0};
  // Without a set bit the search for the shift below would find no end.
  if (!mask) return c;
  while (!(mask & (1u << c.shift))) ++c.shift;
  while (c.shift + c.bits < 32 && (mask & (1u << (c.shift + c.bits)))) ++c.bits;
  return c;
}

// A channel value widened to 8 bits by repeating its top bits.
inline uint32_t Widen(uint32_t pixel, const Channel& c) {
  const uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return v >> (c.bits - 8);
  // A missing channel must leave here, because the loop below advances by c.bits and would never
  // finish.
  if (c.bits == 0) return 0;
  uint32_t out = 0;
  int filled = 0;
  // Five bits holding 22: the first round gives 22, the second 22 * 32 + 22 = 726 with 10 bits
  // filled, and dropping the surplus 2 bits leaves 181, close to 22 * 255 / 31.
  for (; filled < 8; filled += c.bits) out = (out << c.bits) | v;
  return (out >> (filled - 8)) & 0xFF;
}

// The reverse of Widen by dropping low bits: 181 in a 5-bit channel is 181 >> 3 = 22 again, so a
// pixel that is read and written back unchanged keeps its value.
inline uint32_t Narrow(uint32_t value, const Channel& c) {
  if (c.bits >= 8) return (value << (c.bits - 8) << c.shift) & c.mask;
  return ((value >> (8 - c.bits)) << c.shift) & c.mask;
}

struct Dest {
  Channel ch[3];
  uint32_t keep;  // bits outside the colour masks
};

Dest MakeDest(const PixelTarget& t) {
  Dest d{{MakeChannel(t.mask[0]), MakeChannel(t.mask[1]), MakeChannel(t.mask[2])}, 0};
  d.keep = ~(t.mask[0] | t.mask[1] | t.mask[2]);
  // A 16-bit pixel is loaded into the low half of a word, so keep must not claim bits above it.
  if (t.bytes == 2) d.keep &= 0xFFFF;
  return d;
}

inline uint32_t Clamp255(uint32_t x) { return x > 255 ? 255 : x; }

// An interpolated 8.16 colour channel as 0..255 (a little below 0 past a vertex reads as 0).
inline uint32_t ColourOf(uint32_t value) { return int32_t(value) < 0 ? 0 : Clamp255(value >> 16); }

inline int32_t ClampIndex(int32_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// A general blend factor for one channel (0..255) from the source and destination.
uint32_t Factor(uint32_t kind, uint32_t s, uint32_t sa, uint32_t d, uint32_t da) {
  switch (kind) {
    case w32::D3DBLEND_ZERO:
      return 0;
    case w32::D3DBLEND_ONE:
      return 255;
    case w32::D3DBLEND_SRCCOLOR:
      return s;
    case w32::D3DBLEND_INVSRCCOLOR:
      return 255 - s;
    case w32::D3DBLEND_SRCALPHA:
      return sa;
    case w32::D3DBLEND_INVSRCALPHA:
      return 255 - sa;
    case w32::D3DBLEND_DESTALPHA:
      return da;
    case w32::D3DBLEND_INVDESTALPHA:
      return 255 - da;
    case w32::D3DBLEND_DESTCOLOR:
      return d;
    case w32::D3DBLEND_INVDESTCOLOR:
      return 255 - d;
    // Factors not listed weigh nothing, just like D3DBLEND_ZERO.
    default:
      return 0;
  }
}

// What the drawers sample: no texture, 32- or 16-bit texels, or 8-bit ones through their
// palette (drawers of their own, so that the others' loops stay as they are).
enum TexelKind : int { kNoTexels, kWordTexels, kIndexedTexels };

// Computes the pixels of one draw. What stays fixed during the draw is a template argument, so the
// inner loops need not test it: whether the target is X8R8G8B8, its bytes per pixel, the blend,
// the kind of texels and the filter. kStd32 is picked together with 4 bytes only. The stage
// operations are still read from the state at run time.
template <bool kStd32, int kBytes, BlendKind B, int kTex, bool kLinear>
struct Shader {
  const DrawState* state;
  Dest dest;

  // Row and column must already lie inside the texture. ARGB rows are width texels apart, while
  // the 16-bit and indexed rows are stride texels apart.
  static uint32_t At(const Texels& t, int32_t row, int32_t column) {
    if constexpr (kTex == kIndexedTexels) return t.palette[t.indices[row * t.stride + column]];
    return t.argb ? t.argb[row * t.width + column] : WidenR5G6B5(t.rgb565[row * t.stride + column]);
  }

  uint32_t Fetch(int32_t u, int32_t v) const {
    const Texels& t = state->texture;
    if constexpr (!kLinear) {
      return At(t, ClampIndex(v >> 16, t.height), ClampIndex(u >> 16, t.width));
    } else {
      // Texel centres lie at .5, so half a texel is taken off to find the left and upper
      // neighbours. With u = 2.75 this leaves 2.25: texel 2 weighs 12/16 and texel 3 weighs 4/16.
      // The subtraction is unsigned so that it may wrap.
      const int32_t us = int32_t(uint32_t(u) - 0x8000u), vs = int32_t(uint32_t(v) - 0x8000u);
      int32_t iu = us >> 16, iv = vs >> 16;
      uint32_t fu = ((uint32_t(us) & 0xFFFF) + 0x800) >> 12, fv = ((uint32_t(vs) & 0xFFFF) + 0x800) >> 12;
      // A fraction of 0xF800 or more rounds up to 16 sixteenths, which is the next texel with
      // weight 0 for its neighbour.
      if (fu == 16) ++iu, fu = 0;
      if (fv == 16) ++iv, fv = 0;
      const int32_t u0 = ClampIndex(iu, t.width), v0 = ClampIndex(iv, t.height);
      if (fu == 0 && fv == 0) return At(t, v0, u0);
      const int32_t u1 = ClampIndex(iu + 1, t.width), v1 = ClampIndex(iv + 1, t.height);
      const uint32_t t00 = At(t, v0, u0), t01 = At(t, v0, u1), t10 = At(t, v1, u0), t11 = At(t, v1, u1);
#if defined(__SSE2__)
      return span::Bilinear(t00, t01, t10, t11, fu, fv);
#endif
      // Two channels a lane: every sum stays below 2^16, so no lane carries into the next.
      const uint32_t iu16 = 16 - fu, iv16 = 16 - fv;
      const uint32_t topRB = (t00 & 0xFF00FF) * iu16 + (t01 & 0xFF00FF) * fu;
      const uint32_t botRB = (t10 & 0xFF00FF) * iu16 + (t11 & 0xFF00FF) * fu;
      const uint32_t topAG = ((t00 >> 8) & 0xFF00FF) * iu16 + ((t01 >> 8) & 0xFF00FF) * fu;
      const uint32_t botAG = ((t10 >> 8) & 0xFF00FF) * iu16 + ((t11 >> 8) & 0xFF00FF) * fu;
      // The weights of both directions multiply to 256 in total, hence the shift by 8; 0x800080
      // adds one half to each lane for rounding. The largest lane is 255 * 256 + 128 = 65408,
      // still below 65536.
      const uint32_t rb = ((topRB * iv16 + botRB * fv + 0x800080) >> 8) & 0xFF00FF;
      const uint32_t ag = ((topAG * iv16 + botAG * fv + 0x800080) >> 8) & 0xFF00FF;
      return rb | ag << 8;
    }
  }

  // One pixel: the texel at (u, v) in 16.16 texels, the diffuse colour (0..255 each).
  inline void Pixel(uint8_t* px, int32_t u, int32_t v, uint32_t da, uint32_t dr, uint32_t dg, uint32_t db) const {
    // Without a texture the texel is opaque white, so the multiplying stage operations hand the
    // diffuse colour through.
    const uint32_t t = kTex ? Fetch(u, v) : 0xFFFFFFFFu;
    uint32_t sa, sr, sg, sb;
    switch (state->stage.colourOp) {
      case w32::D3DTOP_SELECTARG1:
        sr = (t >> 16) & 0xFF, sg = (t >> 8) & 0xFF, sb = t & 0xFF;
        break;
      case w32::D3DTOP_SELECTARG2:
      case w32::D3DTOP_DISABLE:
        sr = dr, sg = dg, sb = db;
        break;
      // Any operation not named above multiplies texel and diffuse, as Masks also assumes by
      // leaving both in use.
      default:
        sr = Div255(((t >> 16) & 0xFF) * dr), sg = Div255(((t >> 8) & 0xFF) * dg), sb = Div255((t & 0xFF) * db);
        break;
    }
    switch (state->stage.alphaOp) {
      case w32::D3DTOP_SELECTARG1:
        sa = t >> 24;
        break;
      case w32::D3DTOP_SELECTARG2:
      case w32::D3DTOP_DISABLE:
        sa = da;
        break;
      default:
        sa = Div255((t >> 24) * da);
        break;
    }
    // These three tests leave early where the blend could not change the pixel: nothing to mix in,
    // black to add, or white to multiply by. They save the read and the write of the target.
    if constexpr (B == BlendKind::kAlpha || B == BlendKind::kAlphaAdd) {
      if (sa == 0) return;
    }
    if constexpr (B == BlendKind::kAdd) {
      if ((sr | sg | sb) == 0) return;
    }
    if constexpr (B == BlendKind::kMultiply) {
      if ((sr & sg & sb) == 255) return;
    }
    if constexpr (B == BlendKind::kReplace) {
      // Even a plain replacement loads the pixel first, because Write keeps the bits outside the
      // colour masks.
      Write(px, kBytes == 4 ? Load(px, 4) : Load(px, 2), sr, sg, sb);
      return;
    }
    const uint32_t d = Load(px, kBytes);
    uint32_t xr, xg, xb;
    if constexpr (kStd32) {
      xr = (d >> 16) & 0xFF, xg = (d >> 8) & 0xFF, xb = d & 0xFF;
    } else {
      xr = Widen(d, dest.ch[0]), xg = Widen(d, dest.ch[1]), xb = Widen(d, dest.ch[2]);
    }
    uint32_t r, g, b;
    if constexpr (B == BlendKind::kAlpha) {
      if (sa == 255) {
        r = sr, g = sg, b = sb;
      } else {
        const uint32_t ia = 255 - sa;
        // Source 200 at alpha 128 over 100: 200 * 128 + 100 * 127 = 38300, which divided by 255
        // gives 150.
        r = Div255(sr * sa + xr * ia), g = Div255(sg * sa + xg * ia), b = Div255(sb * sa + xb * ia);
      }
    } else if constexpr (B == BlendKind::kAlphaAdd) {
      r = Clamp255(xr + Div255(sr * sa)), g = Clamp255(xg + Div255(sg * sa)), b = Clamp255(xb + Div255(sb * sa));
    } else if constexpr (B == BlendKind::kAdd) {
      r = Clamp255(xr + sr), g = Clamp255(xg + sg), b = Clamp255(xb + sb);
    } else if constexpr (B == BlendKind::kMultiply) {
      r = Div255(xr * sr), g = Div255(xg * sg), b = Div255(xb * sb);
    } else {
      // The destination alpha is taken as 255 throughout, whatever the target holds. Two full
      // terms add up to 2 * 255 * 255, or 510 after the division, hence the clamp.
      const uint32_t fs = state->blend.source, fd = state->blend.dest;
      const uint32_t s3[3] = {sr, sg, sb}, x3[3] = {xr, xg, xb};
      uint32_t o[3];
      for (int i = 0; i < 3; ++i) {
        const uint32_t sum = s3[i] * Factor(fs, s3[i], sa, x3[i], 255) + x3[i] * Factor(fd, s3[i], sa, x3[i], 255);
        o[i] = Clamp255((sum + 127) / 255);
      }
      r = o[0], g = o[1], b = o[2];
    }
    Write(px, d, r, g, b);
  }

  // The last case also catches kGeneral, but the value goes unused there: operator() sends that
  // kind to Pixel and not to RunSpan.
  static constexpr SpanBlend kSpanBlend = B == BlendKind::kReplace    ? SpanBlend::kReplace
                                          : B == BlendKind::kAlpha    ? SpanBlend::kAlpha
                                          : B == BlendKind::kAlphaAdd ? SpanBlend::kAlphaAdd
                                          : B == BlendKind::kAdd      ? SpanBlend::kAdd
                                                                      : SpanBlend::kMultiply;

  // X8R8G8B8 targets: gather a run of texels and diffuse colours, then combine and blend the
  // run at once.
  void RunSpan(uint8_t* px, int32_t count, const uint32_t* start, const uint32_t* grad) const {
    constexpr int kRun = 64;
    uint32_t texels[kRun], diffuse[kRun], source[kRun];
    const StageMasks masks = Masks();
    // With no gradient in any of the four channels, one packed colour serves the whole span.
    const bool constant = grad[2] == 0 && grad[3] == 0 && grad[4] == 0 && grad[5] == 0;
    uint32_t a = start[2], r = start[3], g = start[4], b = start[5];
    const uint32_t flat = ColourOf(a) << 24 | ColourOf(r) << 16 | ColourOf(g) << 8 | ColourOf(b);
    // A white diffuse colour, or one the stage does not take, leaves the texels as they are.
    const bool plain = constant && (flat | masks.diffuseUnused) == 0xFFFFFFFFu;
    // Only as far as the span reaches: most spans of small pictures are far shorter than a run.
    const int filled = count < kRun ? int(count) : kRun;
    if (constant && !plain)
      for (int i = 0; i < filled; ++i) diffuse[i] = flat;
    if constexpr (!kTex) {
      // Filled once for the whole span: without a texture nothing below writes to texels again.
      for (int i = 0; i < filled; ++i) texels[i] = 0xFFFFFFFFu;
    }
    // The coordinates are stepped as unsigned numbers so that they may wrap without signed
    // overflow; they are cast back to signed where a texel is looked up.
    uint32_t u = start[0], v = start[1];
    const uint32_t gu = grad[0], gv = grad[1];
    const Texels& t = state->texture;
    if constexpr (kTex == kWordTexels) {
      // Bilinear filtering reads a lone texel wherever both sub-texel weights round to 0: within
      // 1/16 texel after a texel's corner, once moved back half a texel and on by the rounding.
      if (plain && (kLinear ? OneToOne(px, count, u - 0x7800u, v - 0x7800u, gu, gv, 0x1000, masks)
                            : OneToOne(px, count, u, v, gu, gv, 0x10000, masks)))
        return;
    }
    while (count > 0) {
      const int n = count < kRun ? int(count) : kRun;
      const uint32_t* gathered = texels;
      if constexpr (kTex) {
        const int32_t first = int32_t(u) >> 16;
        // The sub-texel part after the run's last step: within one texel, every pixel of the run
        // takes the texel after its left neighbour's (a step of almost exactly one texel).
        const int64_t drift = int64_t(u & 0xFFFF) + int64_t(n - 1) * (int64_t(int32_t(gu)) - 0x10000);
        // Likewise the run stays on one texel row.
        const int64_t rowDrift = int64_t(v & 0xFFFF) + int64_t(n - 1) * int64_t(int32_t(gv));
        const bool oneRow = rowDrift >= 0 && rowDrift < 0x10000;
        // The bounds on first replace the clamping of each column: in a texture 100 wide, a run of
        // 64 may start at texel 36 at most. A step of 0x10010 from a fraction of 0x8000 still
        // qualifies, since the drift after 63 steps is 0x8000 + 1008.
        if (!kLinear && oneRow && drift >= 0 && drift < 0x10000 && first >= 0 && first <= t.width - n) {
          const int32_t row = ClampIndex(int32_t(v) >> 16, t.height);
          if constexpr (kTex == kIndexedTexels) {
            const uint8_t* from = t.indices + row * t.stride + first;
            for (int i = 0; i < n; ++i) texels[i] = t.palette[from[i]];
          } else if (t.argb) {
            // The texture's own row is used without a copy, so gathered must be treated as
            // read-only from here on.
            gathered = t.argb + row * t.width + first;
          } else {
            WidenR5G6B5Span(texels, t.rgb565 + row * t.stride + first, n);
          }
          // Moves on by the whole run at once, ending on the same coordinates as n single steps.
          u += uint32_t(n) * gu;
          v += uint32_t(n) * gv;
        } else if (!kLinear && oneRow) {
          // Scaled or partly outside the texture, but still on a single row: the row is worked out
          // once and the columns are clamped one by one.
          const int32_t row = ClampIndex(int32_t(v) >> 16, t.height);
          for (int i = 0; i < n; ++i, u += gu) texels[i] = At(t, row, ClampIndex(int32_t(u) >> 16, t.width));
          v += uint32_t(n) * gv;
        } else {
#if KITE_SPAN_AVX2
          if (kLinear && t.argb && span::Wide()) {
            span::BilinearRunWide(texels, t.argb, t.width, t.height, u, v, gu, gv, n);
            u += uint32_t(n) * gu;
            v += uint32_t(n) * gv;
          } else
#endif
            for (int i = 0; i < n; ++i, u += gu, v += gv) texels[i] = Fetch(int32_t(u), int32_t(v));
        }
      }
      if (!constant) {
        for (int i = 0; i < n; ++i, a += grad[2], r += grad[3], g += grad[4], b += grad[5])
          diffuse[i] = ColourOf(a) << 24 | ColourOf(r) << 16 | ColourOf(g) << 8 | ColourOf(b);
      }
      const uint32_t* src = source;
      // Here the texels already are the stage's result, so they go to the blend without passing
      // through source.
      if (plain && masks.texelUnused == 0) {
        src = gathered;
      } else if (plain) {
        // Bits the stage does not take from the texel become ones. The diffuse colour is white in
        // them, as plain demands, so a stage that takes its alpha from the diffuse gets 255.
        for (int i = 0; i < n; ++i) source[i] = gathered[i] | masks.texelUnused;
      } else {
        CombineSpan(source, gathered, diffuse, n, masks);
      }
      BlendSpan<kSpanBlend>(px, src, n);
      px += 4 * n;
      count -= n;
    }
  }

  // A picture drawn 1:1 and unmodulated: one texel row under the whole span, each pixel on the
  // texel after its left neighbour's (a step of almost exactly one texel, as RunSpan tells it),
  // u and v staying within `window` of the texel's corner.
  // The span is blended straight from the texture's row (the kernels copy opaque runs, skip
  // clear ones and blend the rest); opaque R5G6B5 texels that replace the pixels are widened
  // straight into them. False when the span is not such a run.
  bool OneToOne(uint8_t* px, int32_t count, uint32_t u, uint32_t v, uint32_t gu, uint32_t gv, int64_t window,
                StageMasks masks) const {
    const Texels& t = state->texture;
    const int32_t first = int32_t(u) >> 16;
    const int64_t drift = int64_t(u & 0xFFFF) + int64_t(count - 1) * (int64_t(int32_t(gu)) - 0x10000);
    const int64_t rowDrift = int64_t(v & 0xFFFF) + int64_t(count - 1) * int64_t(int32_t(gv));
    // Both ends of the run within the window: a drift is a straight line.
    if (int64_t(u & 0xFFFF) >= window || int64_t(v & 0xFFFF) >= window) return false;
    if (drift < 0 || drift >= window || rowDrift < 0 || rowDrift >= window) return false;
    // The run must lie wholly inside the row, because the kernels read it without clamping.
    if (first < 0 || first > t.width - count) return false;
    const int32_t row = ClampIndex(int32_t(v) >> 16, t.height);
    if (t.argb) {
      // A row that is read in place cannot have its unused bits set on the way, so RunSpan has to
      // handle this case.
      if (masks.texelUnused != 0) return false;
      BlendSpan<kSpanBlend>(px, t.argb + ptrdiff_t(row) * t.width + first, int(count));
      return true;
    }
    constexpr bool kReplaces = kSpanBlend == SpanBlend::kReplace || kSpanBlend == SpanBlend::kAlpha;
    // Opaque texels under alpha blending replace the pixel just as kReplace does. An unused alpha
    // does not matter then, but an unused colour does.
    if (!kReplaces || (masks.texelUnused & 0xFFFFFFu) != 0) return false;
    WidenR5G6B5Into(px, t.rgb565 + ptrdiff_t(row) * t.stride + first, int(count));
    return true;
  }

  // Describes the stage as a multiplication: an input the stage ignores has its bits set in the
  // mask, and ORing them in makes it 255, the neutral factor. With the colour from the texel and
  // the alpha multiplied, diffuseUnused is 0x00FFFFFF.
  StageMasks Masks() const {
    StageMasks m{0, 0};
    switch (state->stage.colourOp) {
      case w32::D3DTOP_SELECTARG1:
        m.diffuseUnused |= 0xFFFFFFu;
        break;
      case w32::D3DTOP_SELECTARG2:
      case w32::D3DTOP_DISABLE:
        m.texelUnused |= 0xFFFFFFu;
        break;
      default:
        break;
    }
    switch (state->stage.alphaOp) {
      case w32::D3DTOP_SELECTARG1:
        m.diffuseUnused |= 0xFF000000u;
        break;
      case w32::D3DTOP_SELECTARG2:
      case w32::D3DTOP_DISABLE:
        m.texelUnused |= 0xFF000000u;
        break;
      default:
        break;
    }
    return m;
  }

  inline void Write(uint8_t* px, uint32_t d, uint32_t r, uint32_t g, uint32_t b) const {
    if constexpr (kStd32) {
      // The top byte belongs to no colour channel of this format and keeps what the target had.
      Store(px, 4, (d & 0xFF000000u) | r << 16 | g << 8 | b);
    } else {
      Store(px, kBytes, (d & dest.keep) | Narrow(r, dest.ch[0]) | Narrow(g, dest.ch[1]) | Narrow(b, dest.ch[2]));
    }
  }

  // The frame's span stage: interpolants u, v, a, r, g, b.
  void operator()(uint8_t* px, int32_t count, const uint32_t* start, const uint32_t* grad) const {
    if constexpr (kStd32 && B != BlendKind::kGeneral) {
      RunSpan(px, count, start, grad);
      return;
    }
    uint32_t u = start[0], v = start[1];
    const uint32_t gu = grad[0], gv = grad[1];
    // A flat colour is converted once for the span; otherwise the loop further down converts all
    // four channels at every pixel.
    if (grad[2] == 0 && grad[3] == 0 && grad[4] == 0 && grad[5] == 0) {
      const uint32_t a = ColourOf(start[2]), r = ColourOf(start[3]), g = ColourOf(start[4]), b = ColourOf(start[5]);
      for (; count > 0; --count, px += kBytes, u += gu, v += gv) Pixel(px, int32_t(u), int32_t(v), a, r, g, b);
      return;
    }
    uint32_t a = start[2], r = start[3], g = start[4], b = start[5];
    for (; count > 0; --count, px += kBytes, u += gu, v += gv, a += grad[2], r += grad[3], g += grad[4], b += grad[5])
      Pixel(px, int32_t(u), int32_t(v), ColourOf(a), ColourOf(r), ColourOf(g), ColourOf(b));
  }
};

// A vertex of the clipper: position, texels and colour channels.
struct ClipVertex {
  double x, y, u, v, c[4];  // c: a, r, g, b
};

ClipVertex Lerp(const ClipVertex& p, const ClipVertex& q, double t) {
  ClipVertex o;
  o.x = p.x + (q.x - p.x) * t;
  o.y = p.y + (q.y - p.y) * t;
  o.u = p.u + (q.u - p.u) * t;
  o.v = p.v + (q.v - p.v) * t;
  for (int i = 0; i < 4; ++i) o.c[i] = p.c[i] + (q.c[i] - p.c[i]) * t;
  return o;
}

// Keeps the part of the polygon where sign x (component - limit) >= 0; vertices made on the
// bound take the bound exactly.
int ClipPass(const ClipVertex* in, int n, ClipVertex* out, bool onX, double limit, double sign) {
  // One step of Sutherland-Hodgman clipping against a single bound. A convex polygon gains at most
  // one corner per pass, so a triangle can leave the four passes of ClipToViewport with seven; out
  // must have room for that and must not be the same array as in.
  int m = 0;
  for (int k = 0; k < n; ++k) {
    const ClipVertex& p = in[(k + n - 1) % n];
    const ClipVertex& q = in[k];
    const double dp = sign * ((onX ? p.x : p.y) - limit), dq = sign * ((onX ? q.x : q.y) - limit);
    if ((dp >= 0) != (dq >= 0)) {
      // With dp = 2 and dq = -6 the crossing lies at 2 / 8 = 0.25 of the way from p to q. The two
      // have different signs here, so the divisor is not 0.
      ClipVertex o = Lerp(p, q, dp / (dp - dq));
      (onX ? o.x : o.y) = limit;
      out[m++] = o;
    }
    if (dq >= 0) out[m++] = q;
  }
  return m;
}

// Texture coordinates become texel units here, before clipping, so later stages need not know the
// texture's size to step through it.
ClipVertex ToClip(const DeviceVertex& v, const Texels& t) {
  ClipVertex o;
  o.x = v.x;
  o.y = v.y;
  o.u = double(v.u) * t.width;
  o.v = double(v.v) * t.height;
  o.c[0] = double(v.colour >> 24);
  o.c[1] = double((v.colour >> 16) & 0xFF);
  o.c[2] = double((v.colour >> 8) & 0xFF);
  o.c[3] = double(v.colour & 0xFF);
  return o;
}

int32_t Fixed(double x) {
  if (std::isnan(x)) return 0;
  // 1.5 becomes 98304. Values outside the 16.16 range are held at its ends, as converting them to
  // int32_t would be undefined.
  const double scaled = std::min(std::max(x * 65536.0, -2147483648.0), 2147483647.0);
  return int32_t(std::lrint(scaled));
}

using TriangleFn = void (*)(const DrawState&, const Dest&, const RasterVertex*);
using LineFn = void (*)(const DrawState&, const Dest&, uint8_t*, int32_t, int32_t, uint32_t, uint32_t, uint32_t,
                        uint32_t);

// The shader is built per triangle and holds just a pointer and the channel layout, so s must
// outlive the walk.
template <bool kStd32, int kBytes, BlendKind B, int kTex, bool kLinear>
void WalkOne(const DrawState& s, const Dest& d, const RasterVertex* three) {
  const Shader<kStd32, kBytes, B, kTex, kLinear> shader{&s, d};
  raster::WalkTriangle<kBytes, raster::Interpolants<true, true>>(three, s.target.pixels, s.target.pitch, shader);
}

// Instantiated with the same arguments as WalkOne, so a line shades and blends its pixels by the
// same rules as a triangle.
template <bool kStd32, int kBytes, BlendKind B, int kTex, bool kLinear>
void PixelOne(const DrawState& s, const Dest& d, uint8_t* px, int32_t u, int32_t v, uint32_t a, uint32_t r, uint32_t g,
              uint32_t b) {
  const Shader<kStd32, kBytes, B, kTex, kLinear> shader{&s, d};
  shader.Pixel(px, u, v, a, r, g, b);
}

// This function and the two after it turn run-time choices into template arguments, one choice
// each: PickBlend takes the blend, Pick the kind of texels, PickFilter the filter.
template <bool kStd32, int kBytes, BlendKind B, int kTex>
void PickFilter(bool linear, TriangleFn* tri, LineFn* line) {
  if (linear)
    *tri = WalkOne<kStd32, kBytes, B, kTex, true>, *line = PixelOne<kStd32, kBytes, B, kTex, true>;
  else
    *tri = WalkOne<kStd32, kBytes, B, kTex, false>, *line = PixelOne<kStd32, kBytes, B, kTex, false>;
}

// Without a texture there is nothing to filter, so the linear flag is ignored and no second set of
// drawers is instantiated.
template <bool kStd32, int kBytes, BlendKind B>
void Pick(TexelKind tex, bool linear, TriangleFn* tri, LineFn* line) {
  if (tex == kNoTexels)
    *tri = WalkOne<kStd32, kBytes, B, kNoTexels, false>, *line = PixelOne<kStd32, kBytes, B, kNoTexels, false>;
  else if (tex == kIndexedTexels)
    PickFilter<kStd32, kBytes, B, kIndexedTexels>(linear, tri, line);
  else
    PickFilter<kStd32, kBytes, B, kWordTexels>(linear, tri, line);
}

template <bool kStd32, int kBytes>
void PickBlend(BlendKind b, TexelKind tex, bool linear, TriangleFn* tri, LineFn* line) {
  switch (b) {
    case BlendKind::kReplace:
      return Pick<kStd32, kBytes, BlendKind::kReplace>(tex, linear, tri, line);
    case BlendKind::kAlpha:
      return Pick<kStd32, kBytes, BlendKind::kAlpha>(tex, linear, tri, line);
    case BlendKind::kAlphaAdd:
      return Pick<kStd32, kBytes, BlendKind::kAlphaAdd>(tex, linear, tri, line);
    case BlendKind::kAdd:
      return Pick<kStd32, kBytes, BlendKind::kAdd>(tex, linear, tri, line);
    case BlendKind::kMultiply:
      return Pick<kStd32, kBytes, BlendKind::kMultiply>(tex, linear, tri, line);
    default:
      return Pick<kStd32, kBytes, BlendKind::kGeneral>(tex, linear, tri, line);
  }
}

BlendKind KindOf(const BlendState& b) {
  if (!b.enabled) return BlendKind::kReplace;
  const uint32_t s = b.source, d = b.dest;
  if (s == w32::D3DBLEND_SRCALPHA && d == w32::D3DBLEND_INVSRCALPHA) return BlendKind::kAlpha;
  if (s == w32::D3DBLEND_SRCALPHA && d == w32::D3DBLEND_ONE) return BlendKind::kAlphaAdd;
  if (s == w32::D3DBLEND_ONE && d == w32::D3DBLEND_ONE) return BlendKind::kAdd;
  if (s == w32::D3DBLEND_ZERO && d == w32::D3DBLEND_SRCCOLOR) return BlendKind::kMultiply;
  // One times the source plus zero times the target is a replacement, so it gets the faster kind
  // although blending is enabled.
  if (s == w32::D3DBLEND_ONE && d == w32::D3DBLEND_ZERO) return BlendKind::kReplace;
  return BlendKind::kGeneral;
}

struct Picked {
  TriangleFn tri;
  LineFn line;
  Dest dest;
};

// Called once per primitive and not per span. Textures with ARGB or 16-bit texels take precedence
// over an index table, and the masks must match X8R8G8B8 exactly to get the kStd32 drawers.
Picked PickShader(const DrawState& s) {
  Picked p{nullptr, nullptr, MakeDest(s.target)};
  const TexelKind tex = !s.texture.Any()                     ? kNoTexels
                        : s.texture.argb || s.texture.rgb565 ? kWordTexels
                                                             : kIndexedTexels;
  const BlendKind b = KindOf(s.blend);
  const PixelTarget& t = s.target;
  if (t.bytes == 4 && t.mask[0] == 0xFF0000 && t.mask[1] == 0xFF00 && t.mask[2] == 0xFF)
    PickBlend<true, 4>(b, tex, s.stage.linear, &p.tri, &p.line);
  else if (t.bytes == 4)
    PickBlend<false, 4>(b, tex, s.stage.linear, &p.tri, &p.line);
  else
    PickBlend<false, 2>(b, tex, s.stage.linear, &p.tri, &p.line);
  return p;
}

bool Usable(const DrawState& s) {
  return s.target.pixels && (s.target.bytes == 2 || s.target.bytes == 4) && s.viewport.width > 0 &&
         s.viewport.height > 0;
}

// An aligned quad's rows, each blended straight from its texel row.
template <SpanBlend B>
void BlitRows(const PixelTarget& t, int32_t x, int32_t y, int32_t width, int32_t height, const Texels& tex,
              int32_t column, int32_t row) {
  constexpr bool kReplaces = B == SpanBlend::kReplace || B == SpanBlend::kAlpha;
  for (int32_t i = 0; i < height; ++i) {
    // The row offset is widened before multiplying, so large targets cannot overflow 32 bits.
    uint8_t* px = t.pixels + ptrdiff_t(y + i) * t.pitch + ptrdiff_t(x) * 4;
    if (tex.argb) {
      BlendSpan<B>(px, tex.argb + ptrdiff_t(row + i) * tex.width + column, int(width));
      continue;
    }
    const uint16_t* from = tex.rgb565 + ptrdiff_t(row + i) * tex.stride + column;
    if constexpr (kReplaces) {
      // Opaque texels: their colours replace the pixels'.
      WidenR5G6B5Into(px, from, int(width));
    } else {
      constexpr int kRun = 64;
      uint32_t widened[kRun];
      // Rows are widened in pieces that fit the stack buffer: a width of 150 goes as 64, 64 and
      // 22.
      for (int32_t done = 0; done < width; done += kRun) {
        const int n = int(std::min<int32_t>(kRun, width - done));
        WidenR5G6B5Span(widened, from + done, n);
        BlendSpan<B>(px + 4 * done, widened, n);
      }
    }
  }
}

// The same under one diffuse colour, which the stage combines with every texel first (a
// picture faded or tinted as a whole).
template <SpanBlend B>
void BlitTintedRows(const PixelTarget& t, int32_t x, int32_t y, int32_t width, int32_t height, const Texels& tex,
                    int32_t column, int32_t row, uint32_t diffuse, StageMasks masks) {
  constexpr int kRun = 64;
  uint32_t diffuseRun[kRun], widened[kRun], combined[kRun];
  // The diffuse colour is the same for the whole quad, so one filled run serves every piece of
  // every row.
  std::fill(diffuseRun, diffuseRun + kRun, diffuse);
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* px = t.pixels + ptrdiff_t(y + i) * t.pitch + ptrdiff_t(x) * 4;
    for (int32_t done = 0; done < width; done += kRun) {
      const int n = int(std::min<int32_t>(kRun, width - done));
      const uint32_t* texels = widened;
      if (tex.argb)
        texels = tex.argb + ptrdiff_t(row + i) * tex.width + column + done;
      else
        WidenR5G6B5Span(widened, tex.rgb565 + ptrdiff_t(row + i) * tex.stride + column + done, n);
      CombineSpan(combined, texels, diffuseRun, n, masks);
      BlendSpan<B>(px + 4 * done, combined, n);
    }
  }
}

// diffuse arrives with the bits the stage ignores already set, so white here means that it changes
// no texel.
template <SpanBlend B>
void BlitQuad(const PixelTarget& t, int32_t x, int32_t y, int32_t width, int32_t height, const Texels& tex,
              int32_t column, int32_t row, uint32_t diffuse, StageMasks masks) {
  if (diffuse == 0xFFFFFFFFu)
    BlitRows<B>(t, x, y, width, height, tex, column, row);
  else
    BlitTintedRows<B>(t, x, y, width, height, tex, column, row, diffuse, masks);
}

// Whether a and b, in texels or pixels, are the same whole number apart.
bool WholeApart(double a, double b) { return a - b == std::floor(a - b); }

}  // namespace

// Draws the quad when it is an unscaled, upright picture in one colour on an X8R8G8B8 target.
// Every refusal comes before the first pixel is written, so after false the caller can draw the
// same quad another way. True also covers a quad that lies wholly outside the viewport.
bool DrawAlignedQuad(const DrawState& s, const DeviceVertex* v) {
  const PixelTarget& t = s.target;
  if (!Usable(s) || t.bytes != 4 || t.mask[0] != 0xFF0000 || t.mask[1] != 0xFF00 || t.mask[2] != 0xFF) return false;
  const Texels& tex = s.texture;
  if (!tex.Any() || !(tex.argb || tex.rgb565)) return false;
  // One diffuse colour over the whole quad, as the stage takes it: white leaves the texels whole.
  StageMasks masks{0, 0};
  const uint32_t colourOp = s.stage.colourOp, alphaOp = s.stage.alphaOp;
  if (colourOp == w32::D3DTOP_SELECTARG1)
    masks.diffuseUnused |= 0xFFFFFFu;
  else if (colourOp == w32::D3DTOP_SELECTARG2 || colourOp == w32::D3DTOP_DISABLE)
    return false;
  if (alphaOp == w32::D3DTOP_SELECTARG1)
    masks.diffuseUnused |= 0xFF000000u;
  else if (alphaOp == w32::D3DTOP_SELECTARG2 || alphaOp == w32::D3DTOP_DISABLE)
    masks.texelUnused |= 0xFF000000u;
  // Rows of ARGB texels are blended with the alpha they hold, so a stage that ignores this alpha
  // is turned down. The 16-bit texels are opaque anyway and may go on.
  if (tex.argb && masks.texelUnused != 0) return false;
  // Ignored bits are set before comparing: with the colour from the texel, 0x80123456 becomes
  // 0x80FFFFFF, and corners that differ in red, green or blue alone still match.
  const uint32_t diffuse = v[0].colour | masks.diffuseUnused;
  for (int i = 1; i < 4; ++i)
    if ((v[i].colour | masks.diffuseUnused) != diffuse) return false;
  const BlendKind kind = KindOf(s.blend);
  if (kind == BlendKind::kGeneral) return false;
  // The corners: v[0] and v[3] opposite, v[1] and v[2] opposite, so that the strip's two
  // triangles share a diagonal and cover the rectangle between them once.
  if (!std::isfinite(v[0].x) || !std::isfinite(v[0].y) || !std::isfinite(v[3].x) || !std::isfinite(v[3].y))
    return false;
  const DeviceVertex &a = v[0], &d = v[3];
  const bool acrossFirst = v[1].x == a.x && v[1].y == d.y && v[2].x == d.x && v[2].y == a.y;
  const bool acrossSecond = v[1].x == d.x && v[1].y == a.y && v[2].x == a.x && v[2].y == d.y;
  if (!acrossFirst && !acrossSecond) return false;
  const DeviceVertex& left = a.x < d.x ? a : d;
  const DeviceVertex& right = a.x < d.x ? d : a;
  const DeviceVertex& top = a.y < d.y ? a : d;
  const DeviceVertex& bottom = a.y < d.y ? d : a;
  // Rejects empty rectangles, and with them the case where left and right, or top and bottom,
  // would be the same corner.
  if (!(left.x < right.x) || !(top.y < bottom.y)) return false;
  // u follows x and v follows y alone, each a whole number of texels from the pixels and a
  // texel a pixel: every pixel centre lies on a texel centre, so either filter reads that
  // texel alone.
  const auto uOf = [&](const DeviceVertex& p) { return double(p.u) * tex.width; };
  const auto vOf = [&](const DeviceVertex& p) { return double(p.v) * tex.height; };
  for (int i = 0; i < 4; ++i) {
    const DeviceVertex& p = v[i];
    if (uOf(p) != uOf(p.x == left.x ? left : right) || vOf(p) != vOf(p.y == top.y ? top : bottom)) return false;
  }
  const double x0 = left.x, x1 = right.x, y0 = top.y, y1 = bottom.y;
  const double u0 = uOf(left), v0 = vOf(top);
  // The differences are signed, so this rules out mirrored pictures as well as scaled ones.
  if (uOf(right) - u0 != x1 - x0 || vOf(bottom) - v0 != y1 - y0) return false;
  // Pixel centres lie on whole coordinates and texel centres on halves. A quad from x = 9.5 with u
  // = 0 passes, as -0.5 - 9.5 is whole; one from x = 10 with u = 0 does not.
  if (!WholeApart(u0 - 0.5, x0) || !WholeApart(v0 - 0.5, y0)) return false;
  // The frame's stepping strays about a 65536th of a texel a pixel; a texel's centre lies
  // half a texel from where point sampling changes texels and a 32nd from where bilinear
  // weights stop rounding to none: larger quads go through the frame.
  if (x1 - x0 + (y1 - y0) > 1024) return false;
  // Together with the size limit above, this keeps the conversions to int32_t below in range.
  if (std::fabs(x0) > 65536 || std::fabs(y0) > 65536) return false;
  // The pixels whose centres lie inside, and inside the viewport.
  const Viewport& vp = s.viewport;
  // The range is half open. From 9.5 to 73.5 the columns are 10 up to but not including 74, so 64
  // pixels for 64 texels. A viewport starting at 20 moves c0 there, and the texel column computed
  // below becomes 10.
  const int32_t c0 = std::max<int32_t>(int32_t(std::ceil(x0)), vp.x);
  const int32_t c1 = std::min<int32_t>(int32_t(std::ceil(x1)), vp.x + vp.width);
  const int32_t r0 = std::max<int32_t>(int32_t(std::ceil(y0)), vp.y);
  const int32_t r1 = std::min<int32_t>(int32_t(std::ceil(y1)), vp.y + vp.height);
  // The texels under them, all inside the texture.
  const double column = u0 + (c0 - x0) - 0.5, row = v0 + (r0 - y0) - 0.5;
  if (c1 > c0 && r1 > r0) {
    // The rows are read without clamping, so a quad that reaches past the texture's edge is
    // refused here.
    if (column < 0 || row < 0 || column + (c1 - c0) > tex.width || row + (r1 - r0) > tex.height) return false;
    const int32_t tu = int32_t(column), tv = int32_t(row), w = c1 - c0, h = r1 - r0;
    switch (kind) {
      case BlendKind::kReplace:
        BlitQuad<SpanBlend::kReplace>(t, c0, r0, w, h, tex, tu, tv, diffuse, masks);
        break;
      case BlendKind::kAlpha:
        BlitQuad<SpanBlend::kAlpha>(t, c0, r0, w, h, tex, tu, tv, diffuse, masks);
        break;
      case BlendKind::kAlphaAdd:
        BlitQuad<SpanBlend::kAlphaAdd>(t, c0, r0, w, h, tex, tu, tv, diffuse, masks);
        break;
      case BlendKind::kAdd:
        BlitQuad<SpanBlend::kAdd>(t, c0, r0, w, h, tex, tu, tv, diffuse, masks);
        break;
      // Only kMultiply is left at this point, because kGeneral was turned down above.
      default:
        BlitQuad<SpanBlend::kMultiply>(t, c0, r0, w, h, tex, tu, tv, diffuse, masks);
        break;
    }
  }
  return true;
}

// Returns the number of corners written to out, or 0 when nothing is visible or a position is not
// finite. Clipping is done in doubles before the conversion, so corners far beyond the 16.16 range
// are cut at the viewport and not squeezed to the limit.
int ClipToViewport(const DrawState& s, const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                   RasterVertex* out) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(c.x) ||
      !std::isfinite(c.y))
    return 0;
  ClipVertex poly[kMaxClipVertices], work[kMaxClipVertices];
  poly[0] = ToClip(a, s.texture);
  poly[1] = ToClip(b, s.texture);
  poly[2] = ToClip(c, s.texture);
  const Viewport& vp = s.viewport;
  // The passes alternate between the two arrays, and after an even number of them the result is
  // back in poly. The right and lower bounds use sign -1 to keep the smaller side.
  int n = ClipPass(poly, 3, work, true, vp.x, 1.0);
  n = ClipPass(work, n, poly, true, double(vp.x) + vp.width, -1.0);
  n = ClipPass(poly, n, work, false, vp.y, 1.0);
  n = ClipPass(work, n, poly, false, double(vp.y) + vp.height, -1.0);
  if (n < 3) return 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex& p = poly[i];
    out[i] = RasterVertex{Fixed(p.x),    Fixed(p.y),    Fixed(p.c[0]), Fixed(p.c[1]),
                          Fixed(p.c[2]), Fixed(p.c[3]), Fixed(p.u),    Fixed(p.v)};
  }
  return n;
}

void DrawTriangle(const DrawState& s, const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c) {
  if (!Usable(s)) return;
  RasterVertex fixed[kMaxClipVertices];
  const int n = ClipToViewport(s, a, b, c, fixed);
  if (n < 3) return;
  // Picked after clipping, so a triangle that is wholly outside costs no selection.
  const Picked picked = PickShader(s);
  RasterVertex three[3];
  three[0] = fixed[0];
  // The clipped polygon is convex and is drawn as a fan around its first corner: five corners give
  // 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 2; i < n; ++i) {
    three[1] = fixed[i - 1];
    three[2] = fixed[i];
    picked.tri(s, picked.dest, three);
  }
}

void DrawLine(const DrawState& s, const DeviceVertex& a, const DeviceVertex& b) {
  if (!Usable(s)) return;
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const ClipVertex p = ToClip(a, s.texture), q = ToClip(b, s.texture);
  // Steps along the longer axis, one pixel at a time: from (0, 0) to (10, 4) there are 10 steps,
  // and step 5 lies at (5, 2). A line without length draws nothing.
  const double longest = std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y));
  // A line longer than any target could be is not walked pixel by pixel.
  if (!(longest > 0) || longest > 65536.0) return;
  const int n = int(std::ceil(longest));
  const Picked picked = PickShader(s);
  const Viewport& vp = s.viewport;
  // The end point is left out, so where one line starts at the end of another the shared pixel is
  // not blended twice.
  for (int i = 0; i < n; ++i) {
    const ClipVertex o = Lerp(p, q, double(i) / n);
    const double fx = std::floor(o.x + 0.5), fy = std::floor(o.y + 0.5);
    // Each pixel is tested in place of clipping the line first. The comparison is made in doubles,
    // before the conversion to an index.
    if (fx < vp.x || fy < vp.y || fx >= double(vp.x) + vp.width || fy >= double(vp.y) + vp.height) continue;
    uint8_t* px = s.target.pixels + ptrdiff_t(fy) * s.target.pitch + ptrdiff_t(fx) * s.target.bytes;
    auto channel = [](double c) { return uint32_t(std::min(255.0, std::max(0.0, std::floor(c)))); };
    picked.line(s, picked.dest, px, Fixed(o.u), Fixed(o.v), channel(o.c[0]), channel(o.c[1]), channel(o.c[2]),
                channel(o.c[3]));
  }
}

void FillTarget(const PixelTarget& t, int32_t x, int32_t y, int32_t width, int32_t height, int32_t targetWidth,
                int32_t targetHeight, uint32_t argb) {
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The sum is formed in 64 bits so that a huge width cannot overflow. With x = -5 and width 20
  // the columns filled are 0 to 14.
  const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + width, targetWidth));
  const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + height, targetHeight));
  if (!t.pixels || (t.bytes != 2 && t.bytes != 4) || x1 <= x0 || y1 <= y0) return;
  const Dest d = MakeDest(t);
  uint32_t value =
      Narrow((argb >> 16) & 0xFF, d.ch[0]) | Narrow((argb >> 8) & 0xFF, d.ch[1]) | Narrow(argb & 0xFF, d.ch[2]);
  // The alpha is stored only where the top byte lies outside the colour masks. Other bits outside
  // them are written as 0 and not kept, since a fill does not read the target.
  if (t.bytes == 4 && (d.keep & 0xFF000000u) == 0xFF000000u) value |= argb & 0xFF000000u;
  for (int32_t row = y0; row < y1; ++row) {
    uint8_t* px = t.pixels + ptrdiff_t(row) * t.pitch + ptrdiff_t(x0) * t.bytes;
    for (int32_t col = x0; col < x1; ++col, px += t.bytes) Store(px, t.bytes, value);
  }
}

}  // namespace d3d
}  // namespace Kite
