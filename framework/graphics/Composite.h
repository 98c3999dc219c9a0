#pragma once
// The per-pixel arithmetic the software kernels share: a source placed over a destination
// with alpha, on 0xAARRGGBB words.
#include <cstdint>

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

inline uint32_t MixExact(uint32_t src, uint32_t dst, uint32_t r) { return (src * r + dst * (256 - r)) >> 8; }
// Two separately truncated products.
inline uint32_t MixSplit(uint32_t src, uint32_t dst, uint32_t r) { return ((dst * (256 - r)) >> 8) + ((src * r) >> 8); }

inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The colour (rgb from `color`) at source alpha s over the pixel, every channel exact.
inline uint32_t CompositeExact(uint32_t color, uint32_t s, uint32_t dst) {
  CompositeRatio c = MakeCompositeRatio(s, Alpha(dst));
  return Pack(c.alpha, MixExact(Red(color), Red(dst), c.ratio), MixExact(Green(color), Green(dst), c.ratio),
              MixExact(Blue(color), Blue(dst), c.ratio));
}

}  // namespace Kite
