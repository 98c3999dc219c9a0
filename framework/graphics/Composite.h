#pragma once
// The per-pixel arithmetic the software kernels share: a source placed over a destination
// with alpha, on 0xAARRGGBB words.
#include <cstdint>

#include "framework/graphics/Color.h"

namespace Kite {

// n = d + (255 - d) s / 255 and r = s 255 / n for source alpha s (1..255) and destination
// alpha d; the colour channels mix as (S r + D (256 - r)) >> 8.
struct CompositeRatio {
  uint32_t alpha;  // n
  uint32_t ratio;  // r
};

inline CompositeRatio MakeCompositeRatio(uint32_t s, uint32_t d) {
  uint32_t n = d + (255 - d) * s / 255;
  return {n, s * 255 / n};
}

// x a / 255 for every x up to 255 and a up to 254, as (x f) >> 16 for this factor f: its excess
// over a 65536 / 255 adds less than 255 / 65536 to the quotient, short of the 1 / 255 that
// separates a fraction from the next integer.
inline uint32_t ShareFactor(uint32_t a) { return (a * 65536 + 254) / 255; }

inline uint32_t MixExact(uint32_t src, uint32_t dst, uint32_t r) { return (src * r + dst * (256 - r)) >> 8; }
// Two separately truncated products.
inline uint32_t MixSplit(uint32_t src, uint32_t dst, uint32_t r) { return ((dst * (256 - r)) >> 8) + ((src * r) >> 8); }

inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Untinted onto an opaque destination: partial alpha blends with the source alpha itself as
// the ratio and leaves the pixel opaque.
inline uint32_t BlendOntoOpaque(uint32_t s, uint32_t d) {
  uint32_t a = Alpha(s);
  return Pack(255, MixExact(Red(s), Red(d), a), MixExact(Green(s), Green(d), a), MixSplit(Blue(s), Blue(d), a));
}

// Adds a contribution 0x00RRGGBB to the pixel's colour, each channel saturating at 255 (the
// additive saturation table's rule) two lanes at a time; the alpha stays.
inline uint32_t AddSaturated(uint32_t d, uint32_t c) {
  uint32_t rb = (d & 0xFF00FF) + (c & 0xFF00FF);
  uint32_t g = (d & 0xFF00) + (c & 0xFF00);
  uint32_t rbCarry = rb & 0x1000100, gCarry = g & 0x10000;
  rb = (rb | (rbCarry - (rbCarry >> 8))) & 0xFF00FF;
  g = (g | (gCarry - (gCarry >> 8))) & 0xFF00;
  return (d & 0xFF000000) | rb | g;
}

// The colour (rgb from `color`) at source alpha s over the pixel, every channel exact.
inline uint32_t CompositeExact(uint32_t color, uint32_t s, uint32_t dst) {
  CompositeRatio c = MakeCompositeRatio(s, Alpha(dst));
  return Pack(c.alpha, MixExact(Red(color), Red(dst), c.ratio), MixExact(Green(color), Green(dst), c.ratio),
              MixExact(Blue(color), Blue(dst), c.ratio));
}

// The normal blit's pixel over a destination that may hold alpha: untinted (red and green
// exact, blue split), tinted with a grey, or tinted with any colour. Fully transparent source
// pixels, and pixels whose alpha the tint takes to 0, leave the destination as it is.
class NormalComposite {
 public:
  explicit NormalComposite(const Color& tint)
      : mTint(tint),
        mUntinted(tint == Color::White),
        mGrey(tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue),
        mTintAlpha(static_cast<uint32_t>(tint.mAlpha)) {}

  uint32_t operator()(uint32_t s, uint32_t d) const {
    if (mUntinted) {
      if (Alpha(s) == 0) return d;
      CompositeRatio c = MakeCompositeRatio(Alpha(s), Alpha(d));
      return Pack(c.alpha, MixExact(Red(s), Red(d), c.ratio), MixExact(Green(s), Green(d), c.ratio),
                  MixSplit(Blue(s), Blue(d), c.ratio));
    }
    uint32_t m = mTintAlpha * Alpha(s) / 255;
    if (m == 0) return d;
    CompositeRatio c = MakeCompositeRatio(m, Alpha(d));
    uint32_t r = c.ratio, k = 256 - r;
    if (mGrey) {
      uint32_t g = static_cast<uint32_t>(mTint.mRed);
      return Pack(c.alpha, (r * ((g * Red(s)) >> 8) + k * Red(d)) >> 8, (((Green(s) * r * g) >> 8) + k * Green(d)) >> 8,
                  ((r * ((g * Blue(s)) >> 8)) >> 8) + ((k * Blue(d)) >> 8));
    }
    return Pack(c.alpha, (Red(s) * mTint.mRed * r + k * Red(d) * 256) >> 16,
                (((r * Green(s) * mTint.mGreen) >> 8) + k * Green(d)) >> 8,
                ((r * Blue(s) * mTint.mBlue) >> 16) + ((k * Blue(d)) >> 8));
  }

 private:
  Color mTint;
  bool mUntinted;
  bool mGrey;
  uint32_t mTintAlpha;
};

}  // namespace Kite
