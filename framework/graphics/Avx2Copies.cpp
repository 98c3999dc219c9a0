// Copies 32 bytes a step: 16-bit rectangles, and the low halves of 32-bit words into 16-bit
// rows.
// Each is built for AVX2 on its own (KITE_AVX2), so the library still runs on any x86-64;
// elsewhere each does nothing and the callers keep to their own loops.
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

// Copies alike: the reads go unaligned where the source falls, the writes aligned.
template <typename Word>
KITE_AVX2 inline int CopyRowOf(Word* dest, const Word* source, int count) {
  constexpr int kStep = 32 / sizeof(Word);
  int i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 31) != 0; ++i) dest[i] = source[i];
  for (; i + 4 * kStep <= count; i += 4 * kStep) {
    const __m256i* from = reinterpret_cast<const __m256i*>(source + i);
    const __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1), c = _mm256_loadu_si256(from + 2),
                  d = _mm256_loadu_si256(from + 3);
    __m256i* to = reinterpret_cast<__m256i*>(dest + i);
    _mm256_store_si256(to, a);
    _mm256_store_si256(to + 1, b);
    _mm256_store_si256(to + 2, c);
    _mm256_store_si256(to + 3, d);
  }
  for (; i + kStep <= count; i += kStep)
    _mm256_store_si256(reinterpret_cast<__m256i*>(dest + i),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
  return i;
}

KITE_AVX2 void CopyRect16Wide(uint16_t* dest, ptrdiff_t destPitch, const uint16_t* source, ptrdiff_t sourcePitch,
                              int width, int rows) {
  for (int row = 0; row < rows; ++row) {
    uint16_t* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dest) + row * destPitch);
    const uint16_t* from =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + row * sourcePitch);
    for (int i = CopyRowOf(to, from, width); i < width; ++i) to[i] = from[i];
  }
}

KITE_AVX2 int CopyRowLow16Wide(uint16_t* dest, const uint32_t* words, int count) {
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i)), low);
    const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i + 8)), low);
    // The pack works within each half: words 0-3, 8-11, 4-7, 12-15, put back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                        _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8));
  }
  return i;
}

#else

int CopyRowLow16Wide(uint16_t*, const uint32_t*, int) { return 0; }
void CopyRect16Wide(uint16_t*, ptrdiff_t, const uint16_t*, ptrdiff_t, int, int) {}

#endif

}  // namespace Kite
