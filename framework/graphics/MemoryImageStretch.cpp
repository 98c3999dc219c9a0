// The memory image's stretched blits: nearest pixel (fast) or a two-pass box/linear filter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/Composite.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SourceRows.h"

namespace Kite {

namespace {

// Weighted channel sums of the filter.
struct Sums {
  uint32_t blue = 0, green = 0, red = 0, alpha = 0;
  void Add(uint32_t pixel, uint32_t weight) {
    blue += Blue(pixel) * weight;
    green += Green(pixel) * weight;
    red += Red(pixel) * weight;
    alpha += Alpha(pixel) * weight;
  }
  void Add(const Sums& s, uint32_t weight) {
    blue += s.blue * weight;
    green += s.green * weight;
    red += s.red * weight;
    alpha += s.alpha * weight;
  }
};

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
void FilterPass(int count, int readStart, double areaStart, double areaExtent, int destCount, uint32_t unit,
                Add add) {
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

}  // namespace

bool MemoryImage::GetStretchClip(const Rect& src, const Rect& clip, const Rect& dest, DoubleRect& visible,
                                 Rect& clipped) {
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return false;
  clipped = dest.Intersection(clip);
  double sx = static_cast<double>(src.mWidth) / dest.mWidth, sy = static_cast<double>(src.mHeight) / dest.mHeight;
  visible = DoubleRect((clipped.mX - dest.mX) * sx + src.mX, (clipped.mY - dest.mY) * sy + src.mY,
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
  // Nearest pixel, composited as the normal blit does (tinted when a tint is given).
  const uint32_t* pixels = image->GetPixels();
  NormalComposite composite(color);
  double stepX = area.mWidth / clipped.mWidth, stepY = area.mHeight / clipped.mHeight;
  uint32_t* bits = GetPixels();
  double rowPos = area.mY;
  for (int k = 0; k < clipped.mHeight; ++k, rowPos += stepY) {
    // Clamped to the image: rounding must not carry a sample past its last pixel.
    int sy = Clamp(static_cast<int>(rowPos), 0, image->mHeight - 1);
    const uint32_t* s = pixels + static_cast<size_t>(sy) * image->mWidth;
    uint32_t* d = bits + static_cast<size_t>(clipped.mY + k) * mWidth + clipped.mX;
    double colPos = area.mX;
    for (int j = 0; j < clipped.mWidth; ++j, colPos += stepX)
      d[j] = composite(s[Clamp(static_cast<int>(colPos), 0, image->mWidth - 1)], d[j]);
  }
  SignalBitsChanged();
}

void MemoryImage::StretchSmooth(MemoryImage* source, const Rect& dest, const DoubleRect& area, const Color&) {
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
  double floorX = std::floor(area.mX), floorY = std::floor(area.mY);
  int x0 = std::max(0, static_cast<int>(floorX)), y0 = std::max(0, static_cast<int>(floorY));
  int columns = std::min(static_cast<int>(std::ceil(area.mX - floorX + area.mWidth)), source->mWidth - x0);
  int rows = std::min(static_cast<int>(std::ceil(area.mY - floorY + area.mHeight)), source->mHeight - y0);
  if (columns <= 0 || rows <= 0) return;
  source->mDrawn = true;

  // Both passes are lists of (cell, sample, weight) worked out once: the horizontal one is the
  // same for every source row, and the vertical one is summed a destination row at a time (the
  // integer sums come out the same in any order).
  struct Contribution {
    int cell, sample;
    uint32_t weight;
  };
  auto collect = [](std::vector<Contribution>& into) {
    return [&into](int cell, int sample, uint32_t weight) {
      if (weight) into.push_back({cell, sample, weight});
    };
  };
  int cells = dest.mWidth + 4;
  std::vector<Contribution> across;
  FilterPass(columns, x0, area.mX, area.mWidth, dest.mWidth, 257, collect(across));
  std::vector<Sums> horizontal(static_cast<size_t>(rows) * cells);
  SourceRows sourceRows(source);
  for (int i = 0; i < rows; ++i) {
    const uint32_t* s = sourceRows.Row(y0 + i, x0, columns);
    Sums* row = &horizontal[static_cast<size_t>(i) * cells];
    for (const Contribution& c : across) row[c.cell].Add(s[c.sample], c.weight);
  }
  std::vector<Contribution> down;
  FilterPass(rows, y0, area.mY, area.mHeight, dest.mHeight, 256, collect(down));
  std::stable_sort(down.begin(), down.end(),
                   [](const Contribution& a, const Contribution& b) { return a.cell < b.cell; });

  uint32_t* bits = GetPixels();
  std::vector<Sums> row(static_cast<size_t>(cells));
  for (size_t c = 0; c < down.size();) {
    int cellRow = down[c].cell;
    std::fill(row.begin(), row.end(), Sums());
    for (; c < down.size() && down[c].cell == cellRow; ++c) {
      const Sums* from = &horizontal[static_cast<size_t>(down[c].sample) * cells];
      for (int k = 0; k < cells; ++k) row[k].Add(from[k], down[c].weight);
    }
    // Destination row k takes cell row k + 1; the rows around them only catch spill.
    int k = cellRow - 1;
    if (k < 0 || k >= dest.mHeight) continue;
    uint32_t* d = bits + static_cast<size_t>(dest.mY + k) * mWidth + dest.mX;
    for (int j = 0; j < dest.mWidth; ++j) {
      const Sums& sums = row[j + 1];
      uint32_t t = std::min<uint32_t>(255, sums.alpha >> 16);
      if (t == 0) continue;
      auto mix = [t](uint32_t sum, uint32_t dc) {
        return ((t * std::min<uint32_t>(255, sum >> 16)) >> 8) + ((dc * (256 - t)) >> 8);
      };
      uint32_t p = d[j], da = Alpha(p);
      d[j] = Pack(da + (255 - da) * t / 255, mix(sums.red, Red(p)), mix(sums.green, Green(p)), mix(sums.blue, Blue(p)));
    }
  }
  SignalBitsChanged();
}

}  // namespace Kite
