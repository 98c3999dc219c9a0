// The memory image's stretched blits: nearest pixel (fast) or a two-pass box/linear filter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/BlendRows.h"
#include "framework/graphics/Composite.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SourceRows.h"
#include "framework/graphics/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KITE_STRETCH_SSE2 1
#else
#define KITE_STRETCH_SSE2 0
#endif

namespace Kite {

namespace {

#if KITE_STRETCH_SSE2
// A pixel's bytes as four floats, blue first.
inline __m128 Channels(uint32_t pixel) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero), zero));
}
#endif

// A weight of `unit` x fraction, kept within 0..unit.
uint32_t Weight(double fraction, uint32_t unit) {
  double w = fraction * unit;
  return w <= 0 ? 0 : w >= unit ? unit : static_cast<uint32_t>(w);
}

int Clamp(int v, int low, int high) { return std::max(low, std::min(high, v)); }

// Spreads `count` source samples (start position `areaStart`, read from `readStart`) over
// `cells` destination cells (cell j + 1 for destination j) with scale `k` = destination /
// source. `add(cell, sample, weight)` accumulates. Reduction boxes each sample into one or two
// cells; enlargement mixes the two samples around each destination position.
template <typename Add>
void FilterPass(int count, int readStart, double areaStart, double areaExtent, int destCount, uint32_t unit, Add add) {
  double k = destCount / areaExtent;
  if (k <= 1) {
    uint32_t whole = Weight(k, unit);
    int lastCell = destCount + 3;
    for (int i = 0; i < count; ++i) {
      double m = k * (readStart - areaStart) + 1 + k * i;
      int lo = Clamp(static_cast<int>(std::floor(m)), 0, lastCell);
      double end = std::floor(m + k);
      if (lo == static_cast<int>(end)) {
        add(lo, i, whole);
      } else {
        add(lo, i, Weight(end - m, unit));
        add(std::min(lo + 1, lastCell), i, Weight(m + k - end, unit));
      }
    }
    return;
  }
  double g = destCount == 1 ? areaExtent / destCount : (areaExtent - 1) / (destCount - 1);
  for (int j = 0; j < destCount; ++j) {
    double u = g * j + areaStart;
    double whole = std::trunc(u);
    uint32_t near = Weight(1 - (u - whole), unit);
    // The last sample stands in for its missing successor.
    int a = Clamp(static_cast<int>(whole) - readStart, 0, count - 1);
    int b = std::min(a + 1, count - 1);
    add(j + 1, a, near);
    add(j + 1, b, unit - near);
  }
}

// One filter pass as taps per destination index (cell index - 1): a source sample and its
// weight each, gathered from FilterPass's (cell, sample, weight) list. Cells outside the
// destination only catch spill and are dropped.
struct Taps {
  struct Raw {
    int index, sample;
    uint32_t weight;
  };
  std::vector<Raw> raw;
  std::vector<int> start;  // count + 1 offsets into sample and weight
  std::vector<int> next;
  std::vector<int> sample;
  std::vector<float> weight;

  template <typename Pass>
  void Build(int count, Pass pass) {
    raw.clear();
    pass([&](int cell, int from, uint32_t w) {
      if (w && cell >= 1 && cell <= count) raw.push_back({cell - 1, from, w});
    });
    start.assign(static_cast<size_t>(count) + 1, 0);
    for (const Raw& r : raw) ++start[r.index + 1];
    for (int i = 0; i < count; ++i) start[i + 1] += start[i];
    next.assign(start.begin(), start.end() - 1);
    sample.resize(raw.size());
    weight.resize(raw.size());
    for (const Raw& r : raw) {
      int at = next[r.index]++;
      sample[at] = r.sample;
      weight[at] = static_cast<float>(r.weight);
    }
  }

  // The same taps, `perIndex` for every index: those with fewer are padded with weight 0.
  int perIndex = 0;
  std::vector<int> fixedSample;
  std::vector<float> fixedWeight;
  void MakeFixed() {
    perIndex = 1;
    int count = static_cast<int>(start.size()) - 1;
    for (int i = 0; i < count; ++i) perIndex = std::max(perIndex, start[i + 1] - start[i]);
    fixedSample.assign(static_cast<size_t>(count) * perIndex, 0);
    fixedWeight.assign(static_cast<size_t>(count) * perIndex, 0.0f);
    for (int i = 0; i < count; ++i)
      for (int t = start[i]; t < start[i + 1]; ++t) {
        fixedSample[static_cast<size_t>(i) * perIndex + t - start[i]] = sample[t];
        fixedWeight[static_cast<size_t>(i) * perIndex + t - start[i]] = weight[t];
      }
  }

  // The fixed taps' weights for the eight-lane filter: per pair of cells and tap, the first
  // cell's weight four times, then the second's.
  std::vector<float> splat;
  void MakeSplat() {
    int count = static_cast<int>(start.size()) - 1;
    size_t pair = static_cast<size_t>(perIndex) * 8;
    splat.assign(static_cast<size_t>((count + 1) / 2) * pair, 0.0f);
    for (int j = 0; j < count; ++j)
      for (int t = 0; t < perIndex; ++t)
        for (int k = 0; k < 4; ++k)
          splat[(j / 2) * pair + t * 8 + (j % 2) * 4 + k] = fixedWeight[static_cast<size_t>(j) * perIndex + t];
  }

  // The taps as weights of the four samples from each index's first one on, for the eight-lane
  // filter (FilterSpansWide), and how many indices from the first (an even number) have their
  // four samples among `columns`; false when some index reaches further than four samples.
  std::vector<int> spanFirst;
  std::vector<int16_t> spanWeight;
  int spanCount = 0;
  bool MakeSpans(int columns) {
    const int count = static_cast<int>(start.size()) - 1;
    spanFirst.assign(static_cast<size_t>(count), 0);
    spanWeight.assign(static_cast<size_t>((count + 1) / 2) * 32, 0);
    for (int i = 0; i < count; ++i) {
      if (start[i] == start[i + 1]) continue;
      const int first = *std::min_element(sample.begin() + start[i], sample.begin() + start[i + 1]);
      spanFirst[i] = first;
      for (int t = start[i]; t < start[i + 1]; ++t) {
        const int offset = sample[t] - first;
        if (offset > 3) return false;
        int16_t* w = &spanWeight[static_cast<size_t>(i / 2) * 32 + (offset / 2) * 16 + (i % 2) * 8 + offset % 2];
        for (int k = 0; k < 4; ++k) w[2 * k] = static_cast<int16_t>(w[2 * k] + static_cast<int>(weight[t]));
      }
    }
    spanCount = 0;
    while (spanCount + 2 <= count && std::max(spanFirst[spanCount], spanFirst[spanCount + 1]) + 4 <= columns)
      spanCount += 2;
    return true;
  }

  // The widest span of samples one index reads, or 0 when the spans do not move forward
  // together (a ring of filtered rows would then evict a row still wanted).
  int Window() const {
    int widest = 1, lastLow = -1, lastHigh = -1;
    for (size_t i = 0; i + 1 < start.size(); ++i) {
      if (start[i] == start[i + 1]) continue;
      int low = sample[start[i]], high = low;
      for (int t = start[i]; t < start[i + 1]; ++t) {
        low = std::min(low, sample[t]);
        high = std::max(high, sample[t]);
      }
      if (low < lastLow || high < lastHigh) return 0;
      lastLow = low;
      lastHigh = high;
      widest = std::max(widest, high - low + 1);
    }
    return widest;
  }
};

// The smooth stretch's buffers, kept per thread from call to call. The horizontal pass's rows
// are kept in a small ring: each destination row reads a few neighbouring source rows, and the
// rows read move forward with it. Sums are floats, four a cell (blue, green, red, alpha): every
// sum that can still show below 255 stays below 2^24, where floats count exactly, and a sum
// that reaches 2^24 saturates either way.
struct StretchFilter {
  Taps across, down;
  std::vector<float> pixels;  // the source row being filtered
  std::vector<float> ring;    // filtered rows, `width` cells each
  std::vector<int> ringSample;
  std::vector<float> sums;         // the destination row being summed
  std::vector<const float*> rows;  // the filtered rows it reads
  int width = 0, slots = 0;
  bool spans = false;  // the horizontal taps fit FilterSpansWide

  void Prepare(int destWidth, int columns, int sourceRows) {
    width = destWidth;
    slots = down.Window();
    if (slots == 0) slots = sourceRows;
    // Room to start the ring on a 64-byte boundary, where no eight-lane load or store of a
    // cell pair straddles two cache lines.
    ring.resize(static_cast<size_t>(slots) * width * 4 + 16);
    ringSample.assign(static_cast<size_t>(slots), -1);
    sums.resize(static_cast<size_t>(width) * 4);
    pixels.resize(static_cast<size_t>(columns) * 4);
  }

  template <typename GetRow>
  const float* FilteredRow(int sampleRow, GetRow getRow) {
    int slot = sampleRow % slots;
    float* aligned = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(ring.data()) + 63) & ~uintptr_t{63});
    float* row = aligned + static_cast<size_t>(slot) * width * 4;
    if (ringSample[slot] != sampleRow) {
      FilterRow(getRow(), row);
      ringSample[slot] = sampleRow;
    }
    return row;
  }

  void FilterRow(const uint32_t* source, float* out) {
    int done = 0;
    if (spans)
      done = FilterSpansWide(source, out, across.spanCount, across.spanFirst.data(), across.spanWeight.data());
    else if (WideKernels())
      done = FilterTapsWide(source, out, width, across.perIndex, across.fixedSample.data(), across.splat.data());
    if (done > 0) {
      FilterTail(source, out, done);
      return;
    }
    const int columns = static_cast<int>(pixels.size() / 4);
    float* p = pixels.data();
    int c = WideKernels() ? BytesToFloatsWide(source, p, columns) : 0;
#if KITE_STRETCH_SSE2
    for (; c < columns; ++c) _mm_storeu_ps(p + 4 * c, Channels(source[c]));
#endif
    for (; c < columns; ++c)
      for (int k = 0; k < 4; ++k) p[4 * c + k] = static_cast<float>(source[c] >> (8 * k) & 0xFF);
    if (across.perIndex == 2)
      FilterTaps<2>(p, out, 2, 0);
    else
      FilterTaps<0>(p, out, across.perIndex, 0);
  }

  // The cells the wide filter leaves (one at most), straight from the pixels' bytes, with the
  // same products and sums in the same order.
  void FilterTail(const uint32_t* source, float* out, int j) const {
    const int taps = across.perIndex;
    for (; j < width; ++j) {
      const int* from = across.fixedSample.data() + static_cast<size_t>(j) * taps;
      const float* w = across.fixedWeight.data() + static_cast<size_t>(j) * taps;
#if KITE_STRETCH_SSE2
      __m128 v = _mm_mul_ps(Channels(source[from[0]]), _mm_set1_ps(w[0]));
      for (int t = 1; t < taps; ++t) v = _mm_add_ps(v, _mm_mul_ps(Channels(source[from[t]]), _mm_set1_ps(w[t])));
      _mm_storeu_ps(out + 4 * j, v);
#else
      for (int k = 0; k < 4; ++k) {
        float v = static_cast<float>(source[from[0]] >> (8 * k) & 0xFF) * w[0];
        for (int t = 1; t < taps; ++t) v += static_cast<float>(source[from[t]] >> (8 * k) & 0xFF) * w[t];
        out[4 * j + k] = v;
      }
#endif
    }
  }

  // Each cell as the weighted sum of its taps; `Fixed` taps a cell when known in advance.
  template <int Fixed>
  void FilterTaps(const float* p, float* out, int perIndex, int j) const {
    const int taps = Fixed ? Fixed : perIndex;
    const int* from = across.fixedSample.data() + static_cast<size_t>(j) * taps;
    const float* w = across.fixedWeight.data() + static_cast<size_t>(j) * taps;
    for (; j < width; ++j, from += taps, w += taps) {
#if KITE_STRETCH_SSE2
      __m128 v = _mm_mul_ps(_mm_loadu_ps(p + 4 * from[0]), _mm_set1_ps(w[0]));
      for (int t = 1; t < taps; ++t) v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(p + 4 * from[t]), _mm_set1_ps(w[t])));
      _mm_storeu_ps(out + 4 * j, v);
#else
      for (int k = 0; k < 4; ++k) {
        float v = p[4 * from[0] + k] * w[0];
        for (int t = 1; t < taps; ++t) v += p[4 * from[t] + k] * w[t];
        out[4 * j + k] = v;
      }
#endif
    }
  }
};

StretchFilter& ThreadFilter() {
  thread_local StretchFilter filter;
  return filter;
}

// The nearest-pixel stretch's buffers, kept per thread from call to call: the source column
// of each destination column, and the samples of the row being drawn.
struct NearestRows {
  std::vector<int> columns;
  std::vector<uint32_t> samples;
};

NearestRows& ThreadNearestRows() {
  thread_local NearestRows rows;
  return rows;
}

// sums = (first ? 0 : sums) + weight x row, four floats a cell.
void AccumulateRow(float* sums, const float* row, float weight, int width, bool first) {
  int n = width * 4, i = 0;
#if KITE_STRETCH_SSE2
  __m128 w = _mm_set1_ps(weight);
  if (first)
    for (; i < n; i += 4) _mm_storeu_ps(sums + i, _mm_mul_ps(_mm_loadu_ps(row + i), w));
  else
    for (; i < n; i += 4)
      _mm_storeu_ps(sums + i, _mm_add_ps(_mm_loadu_ps(sums + i), _mm_mul_ps(_mm_loadu_ps(row + i), w)));
#endif
  for (; i < n; ++i) sums[i] = (first ? 0.0f : sums[i]) + row[i] * weight;
}

// A sum's high 16 bits, at most 255.
inline uint32_t Level(float sum) { return static_cast<uint32_t>(std::min(sum, 16777215.0f)) >> 16; }

// The filtered colour with its alpha t over the destination: ((t S) >> 8) + ((D (256 - t)) >> 8)
// and alpha d + (255 - d) t / 255; t = 0 leaves the pixel as it was.
inline void CompositeCell(uint32_t& pixel, const float* sum) {
  uint32_t t = Level(sum[3]);
  if (t == 0) return;
  auto mix = [t](float s, uint32_t dc) { return ((t * Level(s)) >> 8) + ((dc * (256 - t)) >> 8); };
  uint32_t da = Alpha(pixel);
  pixel = Pack(da + (255 - da) * t / 255, mix(sum[2], Red(pixel)), mix(sum[1], Green(pixel)), mix(sum[0], Blue(pixel)));
}

#if KITE_STRETCH_SSE2
// The same two pixels a step, `cell(j)` giving the sums of cell j.
template <typename CellSum>
void CompositeCells(uint32_t* d, int width, CellSum cell) {
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256), c255 = _mm_set1_epi16(255),
                one = _mm_set1_epi16(1), alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  int j = 0;
  for (; j + 2 <= width; j += 2) {
    // Sums of 2^31 or more convert to 0x80000000, which still saturates to 255.
    __m128i c0 = _mm_srli_epi32(_mm_cvttps_epi32(cell(j)), 16), c1 = _mm_srli_epi32(_mm_cvttps_epi32(cell(j + 1)), 16);
    __m128i s = _mm_min_epi16(_mm_packs_epi32(c0, c1), c255);
    __m128i t = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i dest = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + j)), zero);
    __m128i colour = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(t, s), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(dest, _mm_sub_epi16(c256, t)), 8));
    // (255 - d) t / 255 as (x + 1 + (x >> 8)) >> 8, exact for x up to 255 x 255.
    __m128i x = _mm_mullo_epi16(_mm_sub_epi16(c255, dest), t);
    __m128i alpha = _mm_add_epi16(dest, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8));
    __m128i out = _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + j), _mm_packus_epi16(out, out));
  }
  for (; j < width; ++j) {
    float sum[4];
    _mm_storeu_ps(sum, cell(j));
    CompositeCell(d[j], sum);
  }
}
#endif

// Sums the destination row's taps over the filtered rows and composites them, over clear
// pixels whatever the row holds when `clear` is set.
void CompositeFilteredRow(uint32_t* d, int width, const float* const* rows, const float* weights, int taps, float* sums,
                          bool clear) {
#if KITE_STRETCH_SSE2
  bool wide = WideKernels();
  const int done = wide ? CompositeFilteredWide(d, width, rows, weights, taps, clear) : 0;
  if (clear) std::fill(d + done, d + width, 0u);
  if (taps == 2) {
    const float *r0 = rows[0], *r1 = rows[1];
    const __m128 w0 = _mm_set1_ps(weights[0]), w1 = _mm_set1_ps(weights[1]);
    CompositeCells(d + done, width - done, [=](int j) {
      j += done;
      return _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(r0 + 4 * j), w0), _mm_mul_ps(_mm_loadu_ps(r1 + 4 * j), w1));
    });
    return;
  }
  if (done < width)
    for (int t = 0; t < taps; ++t) AccumulateRow(sums, rows[t], weights[t], width, t == 0);
  CompositeCells(d + done, width - done, [=](int j) { return _mm_loadu_ps(sums + 4 * (j + done)); });
#else
  if (clear) std::fill(d, d + width, 0u);
  for (int t = 0; t < taps; ++t) AccumulateRow(sums, rows[t], weights[t], width, t == 0);
  for (int j = 0; j < width; ++j) CompositeCell(d[j], sums + 4 * j);
#endif
}

}  // namespace

bool MemoryImage::GetStretchClip(const Rect& src, const Rect& clip, const Rect& dest, DoubleRect& visible,
                                 Rect& clipped) {
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return false;
  clipped = dest.Intersection(clip);
  double sx = static_cast<double>(src.mWidth) / dest.mWidth, sy = static_cast<double>(src.mHeight) / dest.mHeight;
  visible =
      DoubleRect((clipped.mX - dest.mX) * sx + src.mX, (clipped.mY - dest.mY) * sy + src.mY,
                 src.mWidth + (clipped.mWidth - dest.mWidth) * sx, src.mHeight + (clipped.mHeight - dest.mHeight) * sy);
  return visible.mWidth > 0 && visible.mHeight > 0 && clipped.mWidth > 0 && clipped.mHeight > 0;
}

void MemoryImage::BlitStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int, bool fastStretch) {
  MemoryImage* image = dynamic_cast<MemoryImage*>(source);
  if (!image) return;
  DoubleRect area;
  Rect clipped;
  if (!GetStretchClip(srcRect, clip, destRect, area, clipped)) return;
  image->mDrawn = true;
  if (!fastStretch) {
    StretchSmooth(image, clipped, area, color);
    return;
  }
  // Nearest pixel, composited as the normal blit does (tinted when a tint is given). Every row
  // samples the same columns: they are found once, each row's samples gathered (or kept from the
  // row before when it reads the same source row) and composited as a row.
  const uint32_t* pixels = image->GetPixels();
  NearestRows& nearest = ThreadNearestRows();
  const int width = clipped.mWidth;
  nearest.columns.resize(static_cast<size_t>(width));
  nearest.samples.resize(static_cast<size_t>(width));
  double stepX = area.mWidth / clipped.mWidth, stepY = area.mHeight / clipped.mHeight;
  double colPos = area.mX;
  for (int j = 0; j < width; ++j, colPos += stepX)
    // Clamped to the image: rounding must not carry a sample past its last pixel.
    nearest.columns[j] = Clamp(static_cast<int>(colPos), 0, image->mWidth - 1);
  const bool untinted = color == Color::White, rows = untinted || TintFits(color);
  const NormalComposite composite(color);
  uint32_t* bits = GetPixels();
  uint32_t* samples = nearest.samples.data();
  double rowPos = area.mY;
  int sampled = -1;
  for (int k = 0; k < clipped.mHeight; ++k, rowPos += stepY) {
    int sy = Clamp(static_cast<int>(rowPos), 0, image->mHeight - 1);
    if (sy != sampled) {
      const uint32_t* s = pixels + static_cast<size_t>(sy) * image->mWidth;
      for (int j = 0; j < width; ++j) samples[j] = s[nearest.columns[j]];
      sampled = sy;
    }
    uint32_t* d = bits + static_cast<size_t>(clipped.mY + k) * mWidth + clipped.mX;
    if (untinted)
      CompositeRow(d, samples, width);
    else if (rows)
      TintCompositeRow(d, samples, width, color);
    else
      for (int j = 0; j < width; ++j) d[j] = composite(samples[j], d[j]);
  }
  SignalBitsChanged();
}

bool MemoryImage::StretchSmoothRows(MemoryImage* source, int width, int height, const DoubleRect& area,
                                    const std::function<uint32_t*(int)>& rowAt, const std::function<void(int)>& done,
                                    bool clearRows) {
  if (width <= 0 || height <= 0) return false;
  double floorX = std::floor(area.mX), floorY = std::floor(area.mY);
  int x0 = std::max(0, static_cast<int>(floorX)), y0 = std::max(0, static_cast<int>(floorY));
  int columns = std::min(static_cast<int>(std::ceil(area.mX - floorX + area.mWidth)), source->mWidth - x0);
  int rows = std::min(static_cast<int>(std::ceil(area.mY - floorY + area.mHeight)), source->mHeight - y0);
  if (columns <= 0 || rows <= 0) return false;
  source->mDrawn = true;

  StretchFilter& filter = ThreadFilter();
  filter.across.Build(width, [&](auto add) { FilterPass(columns, x0, area.mX, area.mWidth, width, 257, add); });
  filter.down.Build(height, [&](auto add) { FilterPass(rows, y0, area.mY, area.mHeight, height, 256, add); });
  filter.across.MakeFixed();
  filter.spans = WideKernels() && filter.across.MakeSpans(columns);
  if (WideKernels() && !filter.spans) filter.across.MakeSplat();
  filter.Prepare(width, columns, rows);

  SourceRows sourceRows(source);
  for (int k = 0; k < height; ++k) {
    const Taps& taps = filter.down;
    if (taps.start[k] == taps.start[k + 1]) continue;
    int count = taps.start[k + 1] - taps.start[k];
    filter.rows.resize(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
      int sample = taps.sample[taps.start[k] + t];
      filter.rows[t] = filter.FilteredRow(sample, [&] { return sourceRows.Row(y0 + sample, x0, columns); });
    }
    CompositeFilteredRow(rowAt(k), width, filter.rows.data(), &taps.weight[taps.start[k]], count, filter.sums.data(),
                         clearRows);
    done(k);
  }
  return true;
}

void MemoryImage::StretchSmooth(MemoryImage* source, const Rect& dest, const DoubleRect& area, const Color&) {
  uint32_t* bits = nullptr;
  auto rowAt = [&](int k) {
    if (!bits) bits = GetPixels();
    return bits + static_cast<size_t>(dest.mY + k) * mWidth + dest.mX;
  };
  if (StretchSmoothRows(source, dest.mWidth, dest.mHeight, area, rowAt, [](int) {})) SignalBitsChanged();
}

}  // namespace Kite
