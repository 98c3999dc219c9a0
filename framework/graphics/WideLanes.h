#pragma once
// What the eight-lane kernels share, for their .cpp files only: the switch that builds them
// function by function for AVX2 (so the library still runs on any x86-64), and the lane helpers
// of the blends.
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KITE_WIDE 1
#define KITE_AVX2 __attribute__((target("avx2")))
#else
#define KITE_WIDE 0
#endif

#if KITE_WIDE

namespace Kite {

// Keeps constants in registers (or on the stack) for the whole loop: GCC otherwise builds
// them again from immediates inside every branch that uses them, three instructions apiece.
KITE_AVX2 inline void PinWide(__m256i& v) { __asm__("" : "+x"(v)); }
template <typename... Vectors>
KITE_AVX2 inline void PinWide(__m256i& v, Vectors&... more) {
  PinWide(v);
  PinWide(more...);
}

// The low byte of each pixel's lane (a ratio) in both of its 16-bit halves.
KITE_AVX2 inline __m256i SpreadByteWide(__m256i v) {
  const __m256i lowBytes = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0, -1, 0, -1, 4,
                                            -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
  return _mm256_shuffle_epi8(v, lowBytes);
}

// The green byte of each pixel alone in the low half of its lane.
KITE_AVX2 inline __m256i GreensWide(__m256i v) {
  const __m256i greenBytes = _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1, -1, -1,
                                              -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
  return _mm256_shuffle_epi8(v, greenBytes);
}

// (S r + D (256 - r)) >> 8 on the channel pairs of eight pixels, r in both halves of each
// pixel's lane: red, green and alpha exact, blue split (its products' low bytes dropped before
// the sum). The colour channels come back in place, the alpha byte 0.
KITE_AVX2 inline __m256i MixPairs(__m256i s, __m256i d, __m256i r) {
  const __m256i pairs = _mm256_set1_epi32(0x00FF00FF), greenPlace = _mm256_set1_epi32(0xFF00),
                splitBlue = _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u)),
                k = _mm256_sub_epi16(_mm256_set1_epi16(256), r);
  const __m256i blueRed =
      _mm256_add_epi16(_mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(s, pairs), r), splitBlue),
                       _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(d, pairs), k), splitBlue));
  const __m256i green = _mm256_add_epi16(_mm256_mullo_epi16(GreensWide(s), r), _mm256_mullo_epi16(GreensWide(d), k));
  return _mm256_or_si256(_mm256_srli_epi16(blueRed, 8), _mm256_and_si256(green, greenPlace));
}

}  // namespace Kite

#endif
