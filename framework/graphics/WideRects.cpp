// The untinted blend onto an opaque destination in eight lanes: along a row, and over a whole
// rectangle at once from plain or palettised sources. The rectangle forms set their constants
// up once a blit rather than once a row, and end each row with a step that overlaps the one
// before instead of going pixel by pixel; a palettised source is looked up eight indices a
// step, so no plain copy of its rows is made.
#include "framework/graphics/WideKernels.h"
#include "framework/graphics/WideLanes.h"

namespace Kite {

#if KITE_WIDE

namespace {

KITE_AVX2 inline __m256i LoadWide(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Eight pixels: a step of clear source pixels leaves the destination, one of opaque pixels
// takes the source words; `before` is the destination as it was, or null to read it here.
KITE_AVX2 inline void BlendStepOntoOpaque(uint32_t* to, __m256i s, const __m256i* before) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i alphaBits = _mm256_and_si256(s, alphaMask);
  const __m256i opaque = _mm256_cmpeq_epi32(alphaBits, alphaMask);
  const __m256i clear = _mm256_cmpeq_epi32(alphaBits, _mm256_setzero_si256());
  const int opaqueLanes = _mm256_movemask_epi8(opaque), clearLanes = _mm256_movemask_epi8(clear);
  if (clearLanes == -1) return;
  __m256i* out = reinterpret_cast<__m256i*>(to);
  if (opaqueLanes == -1) {
    _mm256_storeu_si256(out, s);
    return;
  }
  const __m256i d = before ? *before : _mm256_loadu_si256(out);
  __m256i r = _mm256_srli_epi32(s, 24);
  r = _mm256_or_si256(r, _mm256_slli_epi32(r, 16));
  __m256i blended = _mm256_or_si256(MixPairs(s, d, r), alphaMask);
  if (opaqueLanes | clearLanes) blended = _mm256_blendv_epi8(_mm256_blendv_epi8(blended, s, opaque), d, clear);
  _mm256_storeu_si256(out, blended);
}

// A plain source's rows.
struct PlainRows {
  const uint32_t* row;
  int pitch;
  KITE_AVX2 __m256i At(int i) const { return LoadWide(row + i); }
  void Next() { row += pitch; }
};

// A palettised source's rows: eight indices looked up one by one into the lanes, which measured
// faster than a gather, whose latency the blend's tests wait on after every mispredicted step.
struct IndexedRows {
  const uint8_t* row;
  int pitch;
  const uint32_t* table;
  KITE_AVX2 __m256i At(int i) const {
    const uint8_t* at = row + i;
    const __m128i low = _mm_setr_epi32(static_cast<int>(table[at[0]]), static_cast<int>(table[at[1]]),
                                       static_cast<int>(table[at[2]]), static_cast<int>(table[at[3]]));
    const __m128i high = _mm_setr_epi32(static_cast<int>(table[at[4]]), static_cast<int>(table[at[5]]),
                                        static_cast<int>(table[at[6]]), static_cast<int>(table[at[7]]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  void Next() { row += pitch; }
};

template <typename Rows>
KITE_AVX2 inline bool BlendRectOf(uint32_t* dest, int destPitch, Rows rows, int width, int height) {
  if (width < 8) return false;
  const int last = width - 8;
  for (int j = 0; j < height; ++j, dest += destPitch, rows.Next()) {
    // The last step overlaps the one before and works from the destination as it was, so the
    // pixels both cover come out alike.
    const __m256i lastBefore = LoadWide(dest + last), lastSource = rows.At(last);
    for (int i = 0; i < last; i += 8) BlendStepOntoOpaque(dest + i, rows.At(i), nullptr);
    BlendStepOntoOpaque(dest + last, lastSource, &lastBefore);
  }
  return true;
}

}  // namespace

KITE_AVX2 int BlendRowOntoOpaqueWide(uint32_t* dest, const uint32_t* source, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) BlendStepOntoOpaque(dest + i, LoadWide(source + i), nullptr);
  return i;
}

KITE_AVX2 bool BlendRectOntoOpaqueWide(uint32_t* dest, int destPitch, const uint32_t* source, int sourcePitch,
                                       int width, int height) {
  return BlendRectOf(dest, destPitch, PlainRows{source, sourcePitch}, width, height);
}

KITE_AVX2 bool BlendIndexedRectOntoOpaqueWide(uint32_t* dest, int destPitch, const uint8_t* indices, int indexPitch,
                                              const uint32_t* table, int width, int height) {
  return BlendRectOf(dest, destPitch, IndexedRows{indices, indexPitch, table}, width, height);
}

#else

int BlendRowOntoOpaqueWide(uint32_t*, const uint32_t*, int) { return 0; }
bool BlendRectOntoOpaqueWide(uint32_t*, int, const uint32_t*, int, int, int) { return false; }
bool BlendIndexedRectOntoOpaqueWide(uint32_t*, int, const uint8_t*, int, const uint32_t*, int, int) { return false; }

#endif

}  // namespace Kite
