// The memory image's fills and lines. The drawing context has translated and clipped what
// reaches them; they trust their rectangles, spans and line end points.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/BlendRows.h"
#include "framework/graphics/Composite.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SurfaceRows.h"

namespace Kite {

namespace {

// Writes colour straight into the image's 32-bit pixels for rectangles, coverage-weighted spans
// and lines, then signals that the bits changed. Both line calls first try
// FillHorizontalOrVertical, which turns an axis-aligned line into a FillRect one pixel thick;
// slanted lines go to a routine picked by draw mode. The normal and additive lines share one
// integer walk and differ in how they start it and what they plot. The smooth line has its own
// fixed-point walk, which splits each step's weight between two neighbouring pixels.
inline int Trunc(double v) { return static_cast<int>(v); }

// Runs `run(first, count)` over the rectangle's rows, as one run when they span the image's
// width and so lie end to end.
template <typename Run>
void ForEachRun(uint32_t* bits, int pitch, const Rect& rect, Run run) {
  uint32_t* top = bits + static_cast<size_t>(rect.mY) * pitch + rect.mX;
  // Both tests are needed for rows to touch in memory. In a 640-wide image, a 640 by 10 rectangle
  // at x 0 becomes one run of 6400 pixels.
  if (rect.mX == 0 && rect.mWidth == pitch) {
    run(top, rect.mWidth * rect.mHeight);
    return;
  }
  for (int y = 0; y < rect.mHeight; ++y) run(top + static_cast<size_t>(y) * pitch, rect.mWidth);
}

// The walk of the Bresenham lines: along the major axis from the end with the smaller major
// coordinate, stopping when a minor step would leave the bounding box of the end points.
// `plot(x, y)` receives image coordinates.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot plot) {
  double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  // A tie, such as an exact 45-degree line, walks along y.
  bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
  // Work in (major, minor) coordinates.
  double a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  double a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  // The ends swap as pairs, so the major coordinate only rises while `step` keeps the minor
  // direction.
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  double da = a2 - a1;
  double db = std::fabs(b2 - b1);
  int step = b2 - b1 < 0 ? -1 : 1;
  double minA = xMajor ? minX : minY, maxA = xMajor ? maxX : maxY;
  double minB = xMajor ? minY : minX, maxB = xMajor ? maxY : maxX;
  auto put = [&](int a, int b) {
    if (xMajor)
      plot(a, b);
    else
      plot(b, a);
  };

  int b = Trunc(b1);
  put(Trunc(a1), b);
  int twoDb = Trunc(2 * db);
  // From (0,0) to (4,2), twoDb is 4, error 0 and stepUp -4, so the walk plots (1,0), (2,1), (3,1),
  // (4,2). With `fractionalStart`, a start partway into a minor pixel raises the error and brings
  // the first minor step sooner.
  int error = fractionalStart ? Trunc((b1 - Trunc(b1)) * twoDb + Trunc(2 * db - da)) : Trunc(2 * db - da);
  int stepUp = Trunc(2 * (db - da));
  for (int a = Trunc(a1 + 1); a <= a2; ++a) {
    if (error < 1) {
      error += twoDb;
    } else {
      b += step;
      // Tested before plotting, so the pixel that stepped outside is never written.
      if (a < minA || b < minB || a > maxA || b > maxB) return;
      error += stepUp;
    }
    put(a, b);
  }
}

}  // namespace

// Opaque colours overwrite and translucent ones blend. Zero alpha leaves the pixels alone but
// still signals a change.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
  uint32_t packed = color.ToInt();
  uint32_t* bits = GetPixels();
  if (!bits) return;
  uint32_t alpha = Alpha(packed);
  ForEachRun(bits, mWidth, rect, [&](uint32_t* run, int count) {
    if (alpha == 255)
      FillRow32(run, count, packed);
    else if (alpha != 0)
      FillRowComposite(run, count, packed);
  });
  SignalBitsChanged();
}

// Stores zero in all four channels instead of blending. The trace hears of the erase even when
// there are no pixels to clear.
void MemoryImage::ClearRect(const Rect& rect) {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnErase(this, &rect);
  uint32_t* bits = GetPixels();
  if (!bits) return;
  ForEachRun(bits, mWidth, rect, [](uint32_t* run, int count) { FillRow32(run, count, 0); });
  SignalBitsChanged();
}

void MemoryImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, int, const uint8_t* coverage,
                                        int coverX, int coverY, int coverWidth, int) {
  uint32_t packed = color.ToInt();
  uint32_t* bits = GetPixels();
  for (int i = 0; i < count; ++i) {
    const Span& span = spans[i];
    uint32_t* row = bits + static_cast<size_t>(span.mY) * mWidth;
    // The mask's first byte belongs to image position (coverX, coverY) and its rows are coverWidth
    // bytes apart, so each span must lie inside the mask.
    const uint8_t* cover = coverage + static_cast<size_t>(span.mY - coverY) * coverWidth + (span.mX - coverX);
    for (int k = 0; k < span.mWidth; ++k) {
      // Adding 1 lets full cover keep the whole alpha: 255 * 256 >> 8 is 255. Cover 0 at alpha 255
      // gives 0 and is skipped.
      uint32_t weight = (static_cast<uint32_t>(color.mAlpha) * (cover[k] + 1u)) >> 8;
      if (weight >= 1) row[span.mX + k] = CompositeExact(packed, weight, row[span.mX + k]);
    }
  }
  SignalBitsChanged();
}

// Horizontal and vertical lines are fills, drawn in normal mode whatever the draw mode.
bool MemoryImage::FillHorizontalOrVertical(double x1, double y1, double x2, double y2, const Color& color,
                                           int drawMode) {
  if (y1 == y2) {
    int left = Trunc(std::min(x1, x2));
    // Both end pixels are included: x from 2.7 to 5.2 gives left 2 and width 4, columns 2 to 5. A
    // single point also lands here, as a 1 by 1 fill.
    FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, 1), color, drawMode);
    return true;
  }
  if (x1 == x2) {
    int top = Trunc(std::min(y1, y2));
    FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  // True means the line is already drawn and signalled by FillRect.
  if (FillHorizontalOrVertical(x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == 0)
    NormalLine(x1, y1, x2, y2, color);
  else if (drawMode == 1)
    AdditiveLine(x1, y1, x2, y2, color);
  SignalBitsChanged();
}

void MemoryImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (FillHorizontalOrVertical(x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == 0) SmoothLine(x1, y1, x2, y2, color);
  SignalBitsChanged();
}

void MemoryImage::NormalLine(double x1, double y1, double x2, double y2, const Color& color) {
  uint32_t* bits = GetPixels();
  uint32_t a = static_cast<uint32_t>(color.mAlpha);
  // Opaque 255 becomes (255 * 255 + 127) >> 8 = 254, so a white line writes 254.
  uint32_t channel[3] = {static_cast<uint32_t>(color.mRed), static_cast<uint32_t>(color.mGreen),
                         static_cast<uint32_t>(color.mBlue)};
  // The colour is scaled by 255/256 (rounded), premultiplied first when translucent.
  for (uint32_t& c : channel) c = (((a == 255 ? c : (a * c + 128) >> 8)) * 255 + 127) >> 8;
  uint32_t opaque = Pack(255, channel[0], channel[1], channel[2]);
  WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
    uint32_t& pixel = bits[static_cast<size_t>(y) * mWidth + x];
    if (a == 255) {
      pixel = opaque;
      return;
    }
    // The channels already hold the colour's share, so only the old pixel is scaled here. At alpha
    // 128, white over white gives 127 + 127 = 254. The result is stored with alpha 255 whatever
    // the pixel had before.
    auto keep = [a](uint32_t d) { return (d * (256 - a) + 127) >> 8; };
    pixel = Pack(255, keep(Red(pixel)) + channel[0], keep(Green(pixel)) + channel[1], keep(Blue(pixel)) + channel[2]);
  });
}

void MemoryImage::AdditiveLine(double x1, double y1, double x2, double y2, const Color& color) {
  uint32_t* bits = GetPixels();
  const uint8_t* sat = SaturationTable();
  uint32_t a = static_cast<uint32_t>(color.mAlpha);
  // Alpha is applied once, before the walk. The sums with the old pixel can then reach 510, which
  // is why they go through the table before being packed.
  uint32_t r = a * color.mRed / 255, g = a * color.mGreen / 255, b = a * color.mBlue / 255;
  WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
    uint32_t& pixel = bits[static_cast<size_t>(y) * mWidth + x];
    pixel = Pack(255, sat[Red(pixel) + r], sat[Green(pixel) + g], sat[Blue(pixel) + b]);
  });
}

void MemoryImage::SmoothLine(double x1, double y1, double x2, double y2, const Color& color) {
  uint32_t* bits = GetPixels();
  uint32_t packed = color.ToInt();
  uint32_t colorAlpha = static_cast<uint32_t>(color.mAlpha);
  auto plot = [&](int x, int y, uint32_t weight) {
    // Alpha 255 uses the weight unchanged; alpha 127 turns weight 255 into 255 * 128 >> 8 = 127.
    uint32_t s = colorAlpha == 255 ? weight : (weight * (colorAlpha + 1)) >> 8;
    if (s == 0) return;
    uint32_t& pixel = bits[static_cast<size_t>(y) * mWidth + x];
    pixel = CompositeExact(packed, s, pixel);
  };

  // Walk downward.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int ix1 = Trunc(x1), iy1 = Trunc(y1), ix2 = Trunc(x2), iy2 = Trunc(y2);
  // After the swap y never falls, so only x needs a direction.
  int xStep = ix2 < ix1 ? -1 : 1;
  int xDist = std::abs(ix2 - ix1), yDist = iy2 - iy1;
  bool yMajor = xDist < yDist;
  double major = yMajor ? y2 - y1 : std::fabs(x2 - x1);
  double minor = yMajor ? std::fabs(x2 - x1) : y2 - y1;
  // Truncated end points can disagree with the exact ones about the major axis; keep the
  // step in range then.
  uint32_t step = static_cast<uint32_t>(std::min(minor / major, 32767.0) * 65536);
  // Starts from the product of the start point's two fractions: 0.5 and 0.5 give 16384, and a
  // whole-number start gives 0.
  uint32_t error = static_cast<uint32_t>(std::fabs(y1 - iy1) * std::fabs(x1 - ix1) * 65536);

  // The top eight bits of the fraction are the neighbour's weight and the main pixel gets 255
  // minus them. An error of 16384 splits as 64 and 191.
  auto high = [&error]() { return (error >> 8) & 255; };
  int x = ix1, y = iy1;
  plot(x, y, 255 - high());
  int steps = yMajor ? yDist : xDist;
  // Stops one step short because the last pixel is plotted after the loop at the truncated end
  // point, whatever rounding the slope has gathered.
  for (int i = 0; i < steps - 1; ++i) {
    error += step;
    if (yMajor) {
      ++y;
      if (error >= 65536) {
        x += xStep;
        error &= 0xFFFF;
      }
      plot(x, y, 255 - high());
      int nx = x + xStep;
      // The neighbour can lie one pixel beyond the line's own end points, so clipped ends don't
      // keep it inside the image.
      if (nx >= 0 && nx <= mWidth - 1) plot(nx, y, high());
    } else {
      x += xStep;
      if (error >= 65536) {
        ++y;
        error &= 0xFFFF;
      }
      plot(x, y, 255 - high());
      if (y + 1 <= mHeight - 1) plot(x, y + 1, high());
    }
  }
  plot(ix2, iy2, 255 - high());
}

}  // namespace Kite
