#pragma once
// Where a drawer's pixel reaches the destination: the opaque write and the composite of a
// premultiplied source (alpha sA, channels P) over the destination pixel, per format. The
// results are those of unsigned 32-bit arithmetic with logical shifts and truncation; where SSE2
// does the work, it gives the same bits.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kite {
namespace raster {

enum class Format { k8888, k888, k565, k555 };

constexpr int PixelBytes(Format f) { return f == Format::k565 || f == Format::k555 ? 2 : 4; }

// The 16-bit packings drop the low bits of each channel, never round.
constexpr uint16_t Pack565(uint32_t c) {
  return uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F));
}
constexpr uint16_t Pack555(uint32_t c) {
  return uint16_t(((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F));
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint32_t v) {
  const uint16_t w = uint16_t(v);
  std::memcpy(p, &w, 2);
}

// Writes O (0x00RRGGBB; its top byte is ignored) opaque.
template <Format F>
inline void WriteOpaque(uint8_t* p, uint32_t o) {
  if constexpr (F == Format::k565) {
    Store16(p, Pack565(o));
  } else if constexpr (F == Format::k555) {
    Store16(p, Pack555(o));
  } else {
    Store32(p, o | 0xFF000000u);
  }
}

// 1/g in single precision. For g from 1 to 256 and a quotient x / g of at most 256, x * (1/g)
// lies within 2^-14 of x / g, while the fraction of x / g is either 0 or at least 1/256; adding
// 2^-12 before truncating therefore gives exactly the truncated quotient. Larger quotients are
// held at 255 whichever way they round.
struct ReciprocalTable {
  float value[257];
  constexpr ReciprocalTable() : value() {
    for (int g = 1; g <= 256; ++g) value[g] = 1.0f / float(g);
  }
};
inline constexpr ReciprocalTable kReciprocals{};
constexpr float kQuotientBias = 1.0f / 4096;

// The 8888 composite: source-over of premultiplied values, divided back to unpremultiplied
// channels by the new coverage g (on a scale of 256). g is 0 only when both alphas are 0: the
// pixel is then left as it is. A quotient of 256 (a channel equal to sA over alpha 0) is held
// at 255 rather than wrapping to 0.
inline void Composite8888Exact(uint8_t* p, uint32_t sA, uint32_t pr, uint32_t pg, uint32_t pb) {
  const uint32_t d = Load32(p);
  const uint32_t dA = d >> 24;
  const uint32_t inv = 256 - sA;
  const uint32_t g = 256 - (((256 - dA) * inv) >> 8);
  if (g == 0) return;
  auto channel = [&](uint32_t src, int shift) {
    const uint32_t q = (src * 256 + ((((d >> shift) & 0xFF) * dA) >> 8) * inv) / g;
    return q > 255 ? 255u : q;
  };
  Store32(p, (g - 1) << 24 | channel(pr, 16) << 16 | channel(pg, 8) << 8 | channel(pb, 0));
}

#if defined(__SSE2__)
// x (below 2^16) in the four low 16-bit lanes; the high lanes are 0.
inline __m128i Broadcast4x16(uint32_t x) { return _mm_shufflelo_epi16(_mm_cvtsi32_si128(int(x)), 0); }

// The 8888 composite with sA within 0..255 and the premultiplied source as 16-bit lanes
// (blue, green, red, anything; each 0..255): the three channels go through one set of 16-bit
// products and one multiplication by the reciprocal.
inline void Composite8888Lanes(uint8_t* p, uint32_t sA, __m128i source) {
  const uint32_t d = Load32(p);
  const uint32_t dA = d >> 24;
  const uint32_t inv = 256 - sA;
  const uint32_t g = 256 - (((256 - dA) * inv) >> 8);
  if (g == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i dc = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);  // b g r a, 16 bits each
  // ((d.c * dA) >> 8) * inv: both products stay below 2^16. dA comes from the destination's own
  // alpha lane rather than through a general-purpose register.
  __m128i t = _mm_srli_epi16(_mm_mullo_epi16(dc, _mm_shufflelo_epi16(dc, 0xFF)), 8);
  t = _mm_mullo_epi16(t, Broadcast4x16(inv));
  const __m128i x = _mm_add_epi32(_mm_unpacklo_epi16(t, zero), _mm_slli_epi32(_mm_unpacklo_epi16(source, zero), 8));
  const __m128 q = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(kReciprocals.value[g])),
                              _mm_set1_ps(kQuotientBias));
  __m128i r = _mm_cvttps_epi32(q);
  r = _mm_packus_epi16(_mm_packs_epi32(r, r), zero);  // a quotient of 256 saturates to 255
  Store32(p, (g - 1) << 24 | (uint32_t(_mm_cvtsi128_si32(r)) & 0xFFFFFF));
}
#endif

// With sA and P within 0..255 (every drawer's normal case) the reciprocal serves; anything else
// divides.
inline void Composite8888(uint8_t* p, uint32_t sA, uint32_t pr, uint32_t pg, uint32_t pb) {
#if defined(__SSE2__)
  if ((sA | pr | pg | pb) > 255) return Composite8888Exact(p, sA, pr, pg, pb);
  Composite8888Lanes(p, sA, _mm_setr_epi16(int16_t(pb), int16_t(pg), int16_t(pr), 0, 0, 0, 0, 0));
#else
  Composite8888Exact(p, sA, pr, pg, pb);
#endif
}

template <Format F>
inline void Composite(uint8_t* p, uint32_t sA, uint32_t pr, uint32_t pg, uint32_t pb) {
  if constexpr (F == Format::k8888) {
    Composite8888(p, sA, pr, pg, pb);
  } else if constexpr (F == Format::k888) {
    const uint32_t d = Load32(p);
    const uint32_t k = 255 - sA;
    const uint32_t r = (pr + ((((d >> 16) & 0xFF) * k) >> 8)) & 0xFF;
    const uint32_t g = (pg + ((((d >> 8) & 0xFF) * k) >> 8)) & 0xFF;
    const uint32_t b = (pb + (((d & 0xFF) * k) >> 8)) & 0xFF;
    Store32(p, 0xFF000000u | r << 16 | g << 8 | b);
  } else if constexpr (F == Format::k565) {
    const uint32_t d = Load16(p);
    const uint32_t k = (255 - sA) >> 3;
    const uint32_t r = ((pr >> 3) + ((((d >> 11) & 0x1F) * k) >> 5)) & 0x1F;
    const uint32_t g = ((pg >> 2) + ((((d >> 5) & 0x3F) * k) >> 5)) & 0x3F;
    const uint32_t b = ((pb >> 3) + (((d & 0x1F) * k) >> 5)) & 0x1F;
    Store16(p, r << 11 | g << 5 | b);
  } else {
    const uint32_t d = Load16(p);
    const uint32_t k = (255 - sA) >> 3;
    const uint32_t r = ((pr >> 3) + ((((d >> 10) & 0x1F) * k) >> 5)) & 0x1F;
    const uint32_t g = ((pg >> 3) + ((((d >> 5) & 0x1F) * k) >> 5)) & 0x1F;
    const uint32_t b = ((pb >> 3) + (((d & 0x1F) * k) >> 5)) & 0x1F;
    Store16(p, r << 10 | g << 5 | b);
  }
}

}  // namespace raster
}  // namespace Kite
