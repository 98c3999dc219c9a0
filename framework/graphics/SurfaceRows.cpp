/*
 * Fills, copies, adds and blends rows of 16- and 32-bit pixels, and copies rectangles of 16-bit
 * ones. A row usually runs in stages that share the index i: a wide kernel if WideKernels() allows
 * it, then SSE2 steps, then single pixels, so each stage starts where the last one stopped. Source
 * words carry alpha in the top byte and the pixel below it. Keyed copies, blends and tints leave
 * the destination alone where alpha is 0, the row adds where the colour is 0. FillRowAdd16 hands
 * its work to AddRow16, and both untinted 16-bit blends share BlendRow16.
 */
#include "framework/graphics/SurfaceRows.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "framework/graphics/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_SURFACE_SSE2 1
#else
// Without SSE2 the vector loops drop out, and the single-pixel loops, which go on from the same i,
// do the rest of the row.
#define KITE_SURFACE_SSE2 0
#endif

namespace Kite {

#if KITE_SURFACE_SSE2
namespace {

// The low 16 bits of eight words, four from each: sign-extending them lets the signed pack keep
// them exactly.
inline __m128i LowHalves(__m128i a, __m128i b) {
  // Without the sign extension a word such as 0x0000F800 would count as 63488 and saturate to
  // 0x7FFF. Shifted up and back down it becomes -2048, which packs to 0xF800. The upper half of
  // the word, alpha included, falls away.
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

// A 16-bit layout's channels for the eight-lane rows: each one's top value and place.
struct ChannelLanes {
  // limit fills all eight lanes because it serves as mask, clamp and rounding term; shift is a
  // single count in the low bits, the form in which the SSE2 shifts take a variable count.
  __m128i limit[3], shift[3];
  explicit ChannelLanes(const Layout16& layout) {
    for (int c = 0; c < 3; ++c) {
      limit[c] = _mm_set1_epi16(static_cast<int16_t>((1 << layout.depth[c]) - 1));
      shift[c] = _mm_cvtsi32_si128(layout.shift[c]);
    }
  }
  // Channel c of each pixel, moved down to bit 0.
  __m128i Get(__m128i pixels, int c) const { return _mm_and_si128(_mm_srl_epi16(pixels, shift[c]), limit[c]); }
  // A value of channel c (cut to its width) in place.
  __m128i Put(__m128i value, int c) const { return _mm_sll_epi16(_mm_and_si128(value, limit[c]), shift[c]); }
};

}  // namespace
#endif

// Whole 64-byte blocks with aligned stores once the row is aligned; the ends one word at a time.
void FillRow32(uint32_t* dest, int count, uint32_t value) {
  // The wide kernel returns how many pixels it has done from the start of the row, and the loops
  // below go on from there. The other kernels that set i work alike.
  int i = WideKernels() ? FillRow32Wide(dest, count, value) : 0;
#if KITE_SURFACE_SSE2
  // An aligned store faults on an address that is not a multiple of 16, so single words go first,
  // at most three: from an address ending in 4, the words at 4, 8 and C.
  for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 15) != 0; ++i) dest[i] = value;
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 16 <= count; i += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    _mm_store_si128(p, v);
    _mm_store_si128(p + 1, v);
    _mm_store_si128(p + 2, v);
    _mm_store_si128(p + 3, v);
  }
  // The address is still aligned here, since the block loop moved on by whole 64 bytes.
  for (; i + 4 <= count; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(dest + i), v);
#endif
  for (; i < count; ++i) dest[i] = value;
}

void FillRow16(uint16_t* dest, int count, uint16_t value) {
  int i = WideKernels() ? FillRow16Wide(dest, count, value) : 0;
#if KITE_SURFACE_SSE2
  // Two-byte pixels may need up to seven single writes to reach a 16-byte boundary; a 64-byte
  // block is then 32 pixels.
  for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 15) != 0; ++i) dest[i] = value;
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(value));
  for (; i + 32 <= count; i += 32) {
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    _mm_store_si128(p, v);
    _mm_store_si128(p + 1, v);
    _mm_store_si128(p + 2, v);
    _mm_store_si128(p + 3, v);
  }
  for (; i + 8 <= count; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(dest + i), v);
#endif
  for (; i < count; ++i) dest[i] = value;
}

// Each channel becomes sum + (old x keep >> 8), with keep from 0 to 256. Nothing saturates, so sum
// has to leave room in every channel: with keep 128 a full channel keeps 255 x 128 >> 8 = 127, and
// sum may add up to 128. The top byte of the result is that of sum.
void FillRowBlend32(uint32_t* dest, int count, uint32_t sum, uint32_t keep) {
  int i = 0;
#if KITE_SURFACE_SSE2
  // Red and blue in the two 16-bit halves of each pixel, green alone in the low half.
  const __m128i pairs = _mm_set1_epi32(0x00FF00FF), greenByte = _mm_set1_epi32(0xFF),
                greenPlace = _mm_set1_epi32(0xFF00), k = _mm_set1_epi16(static_cast<int16_t>(keep)),
                total = _mm_set1_epi32(static_cast<int>(sum));
  for (; i + 4 <= count; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // The products fit unsigned 16-bit lanes, as 255 x 256 = 65280, so one multiply serves red and
    // blue.
    const __m128i redBlue = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, pairs), k), 8);
    // Green is multiplied at bit 0, and the high byte of its product already lies where green
    // belongs, so a mask replaces the shift: 200 x 128 = 0x6400 leaves 0x64 = 100 in bits 8 to 15.
    const __m128i green = _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), greenByte), k), greenPlace);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_add_epi32(total, _mm_or_si128(redBlue, green)));
  }
#endif
  for (; i < count; ++i) {
    uint32_t out = sum;
    // Scaled in place, red reaches at most 0xFF0000 x 256 = 0xFF000000, which still fits 32 bits.
    for (uint32_t m : {0xFF0000u, 0x00FF00u, 0x0000FFu}) out += (((dest[i] & m) * keep) >> 8) & m;
    dest[i] = out;
  }
}

// Adds the same colour to each pixel, every channel stopping at 255, so 0xF0 + 0x20 gives 0xFF and
// nothing carries into the next channel. The top bytes take no part, and the result's is 0.
void FillRowAdd32(uint32_t* dest, int count, uint32_t add) {
  int i = WideKernels() ? FillRowAdd32Wide(dest, count, add) : 0;
#if KITE_SURFACE_SSE2
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF), level = _mm_set1_epi32(static_cast<int>(add & 0xFFFFFF));
  for (; i + 8 <= count; i += 8) {
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_and_si128(_mm_loadu_si128(p), colour), level));
    _mm_storeu_si128(p + 1, _mm_adds_epu8(_mm_and_si128(_mm_loadu_si128(p + 1), colour), level));
  }
#endif
  // Black adds nothing but still clears the top byte here.
  for (; i < count; ++i) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<uint32_t>(255, ((dest[i] >> shift) & 0xFF) + ((add >> shift) & 0xFF)) << shift;
    dest[i] = out;
  }
}

// Works as FillRowBlend32 does, but adds the channel's top value to each product before the shift.
// A 5-bit 31 with keep 255 gives (7905 + 31) >> 8 = 31, where plain truncation would give 30. sum
// must again leave room, since a channel that runs over carries into its neighbour.
void FillRowBlend16(uint16_t* dest, int count, uint16_t sum, uint32_t keep, const Layout16& layout) {
  uint32_t top[3];
  for (int c = 0; c < 3; ++c) top[c] = (1u << layout.depth[c]) - 1;
  int i = 0;
#if KITE_SURFACE_SSE2
  // Each channel at bit 0 times keep plus its top stays below 2^14.
  const __m128i k = _mm_set1_epi16(static_cast<int16_t>(keep)), total = _mm_set1_epi16(static_cast<int16_t>(sum));
  const ChannelLanes lanes(layout);
  for (; i + 8 <= count; i += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    __m128i out = total;
    for (int c = 0; c < 3; ++c)
      out = _mm_add_epi16(
          out, lanes.Put(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lanes.Get(d, c), k), lanes.limit[c]), 8), c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
  }
#endif
  for (; i < count; ++i) {
    uint32_t out = sum;
    for (int c = 0; c < 3; ++c) {
      // The channel stays in place here, so the rounding term is the top value shifted up alike,
      // and the bits the final mask keeps match the vector step.
      const uint32_t m = top[c] << layout.shift[c];
      out += (((dest[i] & m) * keep + m) >> 8) & m;
    }
    dest[i] = static_cast<uint16_t>(out);
  }
}

// add holds field values at bit 0, each no larger than its channel; packed into one word they can
// pass as a source pixel for AddRow16.
void FillRowAdd16(uint16_t* dest, int count, const uint32_t (&add)[3], const Layout16& layout) {
  uint32_t word = 0;
  for (int c = 0; c < 3; ++c) word |= add[c] << layout.shift[c];
  // AddRow16 leaves the destination untouched for a word of colour 0, while any other word clears
  // the bits outside the channels, such as the top bit of a 555 pixel. This branch makes a zero
  // add clear them too.
  if (word == 0) {
    // Nothing added: only the bits outside the channels go.
    uint32_t channels = 0;
    for (int c = 0; c < 3; ++c) channels |= ((1u << layout.depth[c]) - 1) << layout.shift[c];
    for (int i = 0; i < count; ++i) dest[i] = static_cast<uint16_t>(dest[i] & channels);
    return;
  }
  // AddRow16 wants one source word per pixel, so the row goes through in pieces fed from one small
  // buffer: 150 pixels run as 64, 64 and 22.
  uint32_t words[64];
  for (uint32_t& w : words) w = word;
  for (int done = 0; done < count; done += 64) AddRow16(dest + done, words, std::min(64, count - done), layout);
}

// Scales each colour by (alpha + 1) / 256 and keeps alpha: alpha 255 leaves the colour as it is,
// alpha 0 gives black, and 200 at alpha 127 becomes 200 x 128 >> 8 = 100. No colour byte ends
// above alpha, the bound under which BlendRowWhite32 needs no clamp.
void PremultiplyRow32(uint32_t* out, const uint32_t* pixels, int count) {
  int i = WideKernels() ? PremultiplyRow32Wide(out, pixels, count) : 0;
#if KITE_SURFACE_SSE2
  // Each channel times (alpha + 1) stays within 255 x 256.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), alphaBits = _mm_set1_epi32(-16777216),
                colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    __m128i a = _mm_add_epi32(_mm_srli_epi32(p, 24), one);
    // The factor is copied into both halves here and doubled again by the unpack, so that all four
    // 16-bit lanes of a pixel hold it.
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi32(a, a)), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi32(a, a)), 8);
    const __m128i colour = _mm_packus_epi16(_mm_and_si128(low, colourLanes), _mm_and_si128(high, colourLanes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(colour, _mm_and_si128(p, alphaBits)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t p = pixels[i], a = (p >> 24) + 1;
    out[i] = (p & 0xFF000000u) | (((p >> 16 & 0xFF) * a) >> 8) << 16 | (((p >> 8 & 0xFF) * a) >> 8) << 8 |
             (((p & 0xFF) * a) >> 8);
  }
}

// Both pitches are in bytes while width counts pixels, hence the factor 2 in the test below and
// the byte pointers in the row loop.
void CopyRect16(uint16_t* dest, ptrdiff_t destPitch, const uint16_t* source, ptrdiff_t sourcePitch, int width,
                int rows) {
  // Rows with nothing between them on either side copy as one long row.
  if (rows > 1 && destPitch == sourcePitch && destPitch == static_cast<ptrdiff_t>(width) * 2) {
    // A 100 x 50 block with a pitch of 200 bytes becomes one row of 5000 pixels.
    width *= rows;
    rows = 1;
  }
  if (WideKernels()) return CopyRect16Wide(dest, destPitch, source, sourcePitch, width, rows);
  for (int row = 0; row < rows; ++row) {
    const uint16_t* from = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + row * sourcePitch);
    // std::copy runs forwards, so a destination row must not begin inside its source row.
    std::copy(from, from + width, reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dest) + row * destPitch));
  }
}

// Takes every word, also those of alpha 0; CopyRowKeyed16 is the one that skips them.
void CopyRowLow16(uint16_t* dest, const uint32_t* words, int count) {
  int i = WideKernels() ? CopyRowLow16Wide(dest, words, count) : 0;
#if KITE_SURFACE_SSE2
  for (; i + 8 <= count; i += 8) {
    // Sign-extending the low halves lets the signed pack keep them exactly.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), LowHalves(a, b));
  }
#endif
  for (; i < count; ++i) dest[i] = static_cast<uint16_t>(words[i]);
}

// Copies the words whose alpha is not 0, unblended and with their alpha byte, so even alpha 1
// replaces the destination in full.
void CopyRowKeyed32(uint32_t* dest, const uint32_t* words, int count) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(-16777216);
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(e, alphaBits), zero);
    // Four mask bits stand for each pixel: 0x00F0 means that just the second of the four is clear.
    // With all bits set there is nothing to write, and with none set the destination need not be
    // read.
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    if (clearLanes) {
      _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(p)), _mm_andnot_si128(clear, e)));
    } else {
      _mm_storeu_si128(p, e);
    }
  }
#endif
  for (; i < count; ++i)
    if ((words[i] >> 24) != 0) dest[i] = words[i];
}

void CopyRowKeyed16(uint16_t* dest, const uint32_t* words, int count) {
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    // A clear word packs to -1 here, any other to 0.
    const __m128i clear =
        _mm_packs_epi32(_mm_cmpeq_epi32(_mm_srli_epi32(a, 24), zero), _mm_cmpeq_epi32(_mm_srli_epi32(b, 24), zero));
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    // The pixels are packed in the same order as the mask above, so lane n of both belongs to
    // pixel i + n.
    const __m128i low = LowHalves(a, b);
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(p)), _mm_andnot_si128(clear, low)));
  }
#endif
  for (; i < count; ++i)
    if ((words[i] >> 24) != 0) dest[i] = static_cast<uint16_t>(words[i]);
}

// Adds a row of colours with saturation and ignores the alpha of the words. A black word leaves
// its pixel as it was, top byte included, while a pixel that is added to ends with a top byte of
// 0.
void AddRow32(uint32_t* dest, const uint32_t* words, int count) {
  int i = WideKernels() ? AddRow32Wide(dest, words, count) : 0;
#if KITE_SURFACE_SSE2
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF), zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i)), colour);
    const __m128i black = _mm_cmpeq_epi32(e, zero);
    const int blackLanes = _mm_movemask_epi8(black);
    if (blackLanes == 0xFFFF) continue;
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    const __m128i d = _mm_loadu_si128(p);
    const __m128i out = _mm_adds_epu8(_mm_and_si128(d, colour), e);
    // Where black and coloured words mix, the black lanes take back the loaded d, because out has
    // lost their top byte.
    _mm_storeu_si128(p, blackLanes ? _mm_or_si128(_mm_and_si128(black, d), _mm_andnot_si128(black, out)) : out);
  }
#endif
  for (; i < count; ++i) {
    if ((words[i] & 0xFFFFFFu) == 0) continue;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<uint32_t>(255, ((dest[i] >> shift) & 0xFF) + ((words[i] >> shift) & 0xFF)) << shift;
    dest[i] = out;
  }
}

// Expects colours already multiplied by alpha and adds 256 - alpha parts of the destination. White
// at alpha 128 comes in as 128, and a white destination keeps 255 x 128 >> 8 = 127, together 255.
// While no colour byte exceeds alpha the sum stays within 255, so nothing clamps it.
void BlendRowWhite32(uint32_t* dest, const uint32_t* words, int count) {
  int i = WideKernels() ? BlendRowWhite32Wide(dest, words, count) : 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi32(256), alphaBits = _mm_set1_epi32(-16777216),
                colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i alpha = _mm_and_si128(e, alphaBits);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    // At alpha 255 the destination's share is 1 / 256, which truncates to 0 for any byte, so
    // storing the words directly gives the same result without a read.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), e);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    __m128i k = _mm_sub_epi32(c256, _mm_srli_epi32(e, 24));
    k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    // A zero in the alpha lane drops the destination's top byte, so the result carries the source
    // alpha there.
    const __m128i kLow = _mm_and_si128(_mm_unpacklo_epi32(k, k), colourLanes);
    const __m128i kHigh = _mm_and_si128(_mm_unpackhi_epi32(k, k), colourLanes);
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLow), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHigh), 8);
    __m128i out = _mm_add_epi32(e, _mm_packus_epi16(low, high));
    if (clearLanes) out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
  }
#endif
  for (; i < count; ++i) {
    const uint32_t k = 256 - (words[i] >> 24), d = dest[i];
    if (k == 256) continue;
    // Red and blue share one multiply: blue's product is at most 255 x 255 = 0xFE01 and does not
    // reach bit 16, where red's begins.
    dest[i] =
        words[i] + ((((d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) + ((((d & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
  }
}

namespace {

// The kept share of the destination under a tint of alpha A: 0 for an opaque pixel under an
// opaque tint, else 256 - alpha A / 255.
inline uint32_t KeptShare(uint32_t alpha, uint32_t A) { return alpha == 255 && A == 255 ? 0 : 256 - alpha * A / 255; }

// The pixels a vector step leaves, one at a time: a clear source keeps the destination, any
// other is blended with the share of the destination its alpha leaves.
template <typename Pixel, typename Blend>
inline void TintTail(Pixel* dest, const uint32_t* words, int from, int count, uint32_t A, Blend blend) {
  for (int i = from; i < count; ++i) {
    const uint32_t e = words[i];
    if ((e >> 24) == 0) continue;
    // Opaque under opaque needs the share 0, as 256 - 255 = 1 would let the destination in: a
    // source byte and factor of 255 make 65025 >> 8 = 254, which a white destination would lift to
    // 65280 >> 8 = 255.
    dest[i] = static_cast<Pixel>(blend(static_cast<uint32_t>(dest[i]), e, KeptShare(e >> 24, A)));
  }
}

}  // namespace

// Each colour byte becomes (old x w + source x k) >> 8, where w is the pixel's KeptShare and k[0]
// belongs to the lowest byte; the top byte of a written pixel ends as 0. If no source byte exceeds
// its alpha and no factor exceeds A, the sum is at most 255 x 256 + 254 = 65534 and fits a 16-bit
// lane.
void TintRow32(uint32_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A) {
  int i = WideKernels() ? TintRow32Wide(dest, words, count, k, A) : 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi32(256), divide = _mm_set1_epi32(0x8081),
                colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1), c255 = _mm_set1_epi32(255),
                tintAlpha = _mm_set1_epi32(static_cast<int>(A));
  // All ones only for A = 255, so that combining it with the test for alpha 255 picks the pixels
  // whose kept share is 0.
  const __m128i opaqueTint = A == 255 ? _mm_set1_epi32(-1) : zero;
  const __m128i factors =
      _mm_set_epi16(0, static_cast<int16_t>(k[2]), static_cast<int16_t>(k[1]), static_cast<int16_t>(k[0]), 0,
                    static_cast<int16_t>(k[2]), static_cast<int16_t>(k[1]), static_cast<int16_t>(k[0]));
  for (; i + 4 <= count; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i alpha = _mm_srli_epi32(e, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    const __m128i opaque = _mm_and_si128(_mm_cmpeq_epi32(alpha, c255), opaqueTint);
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
      // The destination does not count: each colour byte of e times its factor.
      const __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(e, zero), factors);
      const __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(e, zero), factors);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                       _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
      continue;
    }
    // With alpha 128 and A 200 the product is 25600; times 0x8081 and shifted right by 23 it gives
    // 100, and w becomes 256 - 100 = 156.
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // x / 255 as (x 0x8081) >> 23, exact below 2^16; both factors of the product fit 16 bits.
    const __m128i scaled = _mm_mullo_epi16(alpha, tintAlpha);
    // The products fit 32 bits: the even lanes' and the odd lanes' low halves, interleaved.
    __m128i w = _mm_sub_epi32(
        c256,
        _mm_srli_epi32(_mm_unpacklo_epi32(_mm_shuffle_epi32(_mm_mul_epu32(scaled, divide), 0x08),
                                          _mm_shuffle_epi32(_mm_mul_epu32(_mm_srli_epi64(scaled, 32), divide), 0x08)),
                       23));
    w = _mm_andnot_si128(opaque, w);
    w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i wLow = _mm_and_si128(_mm_unpacklo_epi32(w, w), colourLanes);
    const __m128i wHigh = _mm_and_si128(_mm_unpackhi_epi32(w, w), colourLanes);
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(e, zero), factors),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), wLow));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(e, zero), factors),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), wHigh));
    __m128i out = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    if (clearLanes) out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
  }
#endif
  TintTail(dest, words, i, count, A, [&k](uint32_t d, uint32_t e, uint32_t w) {
    uint32_t out = 0;
    for (int b = 0; b < 3; ++b) {
      const int h = 8 * b;
      // No mask or clamp follows the shift, so the sum has to stay below 65536 or it would spill
      // into the next byte.
      out |= (((((d >> h) & 0xFFu) * w) + ((e >> h) & 0xFFu) * k[b]) >> 8) << h;
    }
    return out;
  });
}

// Stops each channel at its own top value: a 6-bit 50 + 30 = 80 ends as 63. The channels are
// brought down to bit 0 first, because a sum in place could run into the next channel before it is
// clamped.
void AddRow16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout) {
  uint32_t top[3];
  for (int c = 0; c < 3; ++c) top[c] = (1u << layout.depth[c]) - 1;
  int i = 0;
#if KITE_SURFACE_SSE2
  const __m128i zero = _mm_setzero_si128(), colour = _mm_set1_epi32(0x00FFFFFF);
  const ChannelLanes lanes(layout);
  for (; i + 8 <= count; i += 8) {
    const __m128i e0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i e1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    // A word of colour 0 packs to -1 here, any other to 0.
    const __m128i black = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_and_si128(e0, colour), zero),
                                          _mm_cmpeq_epi32(_mm_and_si128(e1, colour), zero));
    const int blackLanes = _mm_movemask_epi8(black);
    if (blackLanes == 0xFFFF) continue;
    const __m128i e = LowHalves(e0, e1);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    __m128i out = zero;
    for (int c = 0; c < 3; ++c)
      out = _mm_or_si128(out,
                         lanes.Put(_mm_min_epi16(_mm_add_epi16(lanes.Get(d, c), lanes.Get(e, c)), lanes.limit[c]), c));
    // Black words give back the whole destination pixel, including bits outside the channels,
    // which out has dropped.
    if (blackLanes) out = _mm_or_si128(_mm_and_si128(black, d), _mm_andnot_si128(black, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
  }
#endif
  for (; i < count; ++i) {
    const uint32_t e = words[i], d = dest[i];
    if ((e & 0xFFFFFFu) == 0) continue;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
      const uint32_t sum = ((d >> layout.shift[c]) & top[c]) + ((e >> layout.shift[c]) & top[c]);
      out |= std::min(sum, top[c]) << layout.shift[c];
    }
    dest[i] = static_cast<uint16_t>(out);
  }
}

namespace {

// The untinted 16-bit blend, the kept share (256 - a) >> Before and each product >> After.
template <int Before, int After>
void BlendRow16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout) {
  // The two shifts add up to 8 in both uses below, but 3 and 5 cut the share to five bits first,
  // and the results can differ: a 6-bit 63 under alpha 1 keeps 63 x 31 >> 5 = 61, while 0 and 8
  // keep 63 x 255 >> 8 = 62.
  uint32_t top[3];
  for (int c = 0; c < 3; ++c) top[c] = (1u << layout.depth[c]) - 1;
  int i = 0;
#if KITE_SURFACE_SSE2
  // A channel (at most 6 bits) times the kept share (at most 256) stays below 2^14.
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256);
  const ChannelLanes lanes(layout);
  for (; i + 8 <= count; i += 8) {
    const __m128i e0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i e1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(e0, 24), _mm_srli_epi32(e1, 24));
    const __m128i clear = _mm_cmpeq_epi16(alpha, zero);
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    const __m128i k = _mm_srli_epi16(_mm_sub_epi16(c256, alpha), Before);
    __m128i* p = reinterpret_cast<__m128i*>(dest + i);
    const __m128i d = _mm_loadu_si128(p);
    // The source goes in unscaled, so its colours must already be multiplied by alpha and leave
    // room for the destination's part; the sums are not clamped.
    __m128i out = LowHalves(e0, e1);
    for (int c = 0; c < 3; ++c)
      out = _mm_add_epi16(out, lanes.Put(_mm_srli_epi16(_mm_mullo_epi16(lanes.Get(d, c), k), After), c));
    if (clearLanes) out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(p, out);
  }
#endif
  for (; i < count; ++i) {
    const uint32_t e = words[i];
    if ((e >> 24) == 0) continue;
    const uint32_t k = (256 - (e >> 24)) >> Before;
    // e still carries alpha in its top byte; the cast to 16 bits at the end cuts it off.
    uint32_t out = e;
    for (int c = 0; c < 3; ++c)
      out += (((dest[i] >> layout.shift[c] & top[c]) * k) >> After & top[c]) << layout.shift[c];
    dest[i] = static_cast<uint16_t>(out);
  }
}

}  // namespace

void BlendRowWhite16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout) {
  // With the share cut to five bits, alpha 249 and above keeps nothing of the destination: (256 -
  // 249) >> 3 = 0.
  BlendRow16<3, 5>(dest, words, count, layout);
}

void BlendRowShare16(uint16_t* dest, const uint32_t* words, int count, const Layout16& layout) {
  // With the full share, alpha 249 still keeps 7 of 256 parts, so a 6-bit 63 leaves 441 >> 8 = 1.
  BlendRow16<0, 8>(dest, words, count, layout);
}

// The 16-bit counterpart of TintRow32, with k[c] belonging to channel c of the layout. A 5-bit 31
// with w 156, plus a source of 10 with k 200, gives (4836 + 2000) >> 8 = 26. Bits outside the
// channels end as 0 in the pixels written.
void TintRow16(uint16_t* dest, const uint32_t* words, int count, const uint32_t (&k)[3], uint32_t A,
               const Layout16& layout) {
  uint32_t mask[3];
  for (int c = 0; c < 3; ++c) mask[c] = ((1u << layout.depth[c]) - 1) << layout.shift[c];
  int i = 0;
#if KITE_SURFACE_SSE2
  // Eight pixels a step, a channel at a time in 16-bit lanes: the channel moved down to bit 0
  // (at most 6 bits) times w (at most 256) plus the source's times k (at most 255) stays below
  // 2^15, and bits 8 up of the sum are what the mask keeps of the sum in place.
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), c256 = _mm_set1_epi16(256),
                divide = _mm_set1_epi16(static_cast<int16_t>(0x8081)),
                tintAlpha = _mm_set1_epi16(static_cast<int16_t>(A));
  const __m128i opaqueTint = A == 255 ? _mm_set1_epi16(-1) : zero;
  const ChannelLanes lanes(layout);
  __m128i factor[3];
  for (int c = 0; c < 3; ++c) factor[c] = _mm_set1_epi16(static_cast<int16_t>(k[c]));
  for (; i + 8 <= count; i += 8) {
    const __m128i e0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    const __m128i e1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 4));
    const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(e0, 24), _mm_srli_epi32(e1, 24));
    const __m128i clear = _mm_cmpeq_epi16(alpha, zero);
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xFFFF) continue;
    const __m128i e = LowHalves(e0, e1);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // alpha A / 255 as (x 0x8081) >> 23, exact below 2^16.
    __m128i w = _mm_sub_epi16(c256, _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(alpha, tintAlpha), divide), 7));
    // Opaque pixels under an opaque tint get the share 0 here, which the formula alone would leave
    // at 1.
    w = _mm_andnot_si128(_mm_and_si128(_mm_cmpeq_epi16(alpha, c255), opaqueTint), w);
    __m128i out = zero;
    for (int c = 0; c < 3; ++c) {
      // The products are added before the shift, since shifting each alone can lose one: 4836 >> 8
      // = 18 and 2000 >> 8 = 7 make 25, not 26.
      const __m128i sum =
          _mm_add_epi16(_mm_mullo_epi16(lanes.Get(d, c), w), _mm_mullo_epi16(lanes.Get(e, c), factor[c]));
      out = _mm_or_si128(out, lanes.Put(_mm_srli_epi16(sum, 8), c));
    }
    // Clear pixels take back d whole, so their bits outside the channels survive and any colour
    // left in a word of alpha 0 adds nothing.
    if (clearLanes) out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), out);
  }
#endif
  TintTail(dest, words, i, count, A, [&k, &mask](uint32_t d, uint32_t e, uint32_t w) {
    uint32_t out = 0;
    // The channels stay in place here, so each sum carries layout.shift extra low bits; masking
    // after the shift by 8 leaves the same field as the vector step.
    for (int c = 0; c < 3; ++c) out += (((d & mask[c]) * w + (e & mask[c]) * k[c]) >> 8) & mask[c];
    return out;
  });
}

}  // namespace Kite
