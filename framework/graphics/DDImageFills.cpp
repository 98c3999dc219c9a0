// The display image's fills and lines straight into its locked surface: integer arithmetic on
// the surface's own channel masks, one loop per mode and depth. The callers have clipped the
// geometry; every pixel write is still kept inside the image.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/SurfacePixels.h"
#include "framework/graphics/SurfaceRows.h"

namespace Kite {

namespace {

// Draws rectangles, plain and smooth lines, and coverage-weighted spans by changing pixels in the
// locked surface. Each drawing method calls BeginSurfaceDrawing, works the colour out once in the
// surface's channel form, loops over its pixels and ends with UnlockSurface, so a new early return
// after the lock must unlock too. Plain lines share WalkLine, which picks the pixels while a
// callback blends them; smooth lines step in 16.16 fixed point and split each weight between two
// neighbours. Blends weigh source and destination by parts of 256, while additive drawing adds
// channel levels and saturates them.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
// Channel index c runs red, green, blue, the same order as the surface's mask, shift and depth
// arrays.
int32_t ColourOf(const Color& color, int c) { return c == 0 ? color.mRed : c == 1 ? color.mGreen : color.mBlue; }

// Per channel: the colour scaled by its alpha to the channel's width, for the saturation tables.
// Colours are never clamped: a level past the channel's top (or below 0) is held to it, which
// adds the same as the table's saturation and keeps the lookup inside the table.
void AdditiveLevels(const Color& color, const SurfacePixels& s, uint32_t (&v)[3]) {
  for (int c = 0; c < 3; ++c) {
    // For a 5-bit channel, colour 200 at alpha 128 gives 25600 / 255 = 100, and 100 >> 3 = 12.
    const int32_t level = (ColourOf(color, c) * color.mAlpha / 255) >> (8 - s.depth[c]);
    v[c] = U(std::max(0, std::min(level, (1 << s.depth[c]) - 1)));
  }
}

// Each field is shifted down to a plain level before the add, so a sum past the channel's top
// reaches Saturate instead of carrying into the next field.
uint32_t AddPixel(const SurfacePixels& s, uint32_t d, const uint32_t (&v)[3]) {
  return s.Saturate(0, ((d & s.mask[0]) >> s.shift[0]) + v[0]) | s.Saturate(1, ((d & s.mask[1]) >> s.shift[1]) + v[1]) |
         s.Saturate(2, ((d & s.mask[2]) >> s.shift[2]) + v[2]);
}

// A pixel of a smooth line with weight t (0..255); `packed` is the colour in surface form.
uint32_t WeighPixel(const SurfacePixels& s, uint32_t packed, uint32_t d, uint32_t t) {
  if (s.bits == 32) {
    // Red and blue share one multiply because the two weights add up to 256: blue's sum is at most
    // 255 * 256, which stays below bit 16 where red starts. The mask then drops the fraction bits
    // that red shifts down.
    const uint32_t rb = ((t * (packed & 0x00FF00FFu) + (256 - t) * (d & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    const uint32_t g = ((t * (packed & 0x0000FF00u) + (256 - t) * (d & 0x0000FF00u)) >> 8) & 0x0000FF00u;
    return rb | g;
  }
  if (const uint32_t M = s.spreadMask) {
    // Weights fall to five bits here to fit the gaps between the spread channels: t = 128 gives 16
    // for both sides, t = 255 gives 31 and 0.
    const uint32_t a = Fold(((Spread(packed, M) * (t >> 3)) >> 5) & M);
    const uint32_t b = Fold(((Spread(d, M) * ((256 - t) >> 3)) >> 5) & M);
    return (a + b) & 0xFFFFu;
  }
  uint32_t out = 0;
  for (uint32_t m : s.mask) out |= (((packed & m) * t + (d & m) * (256 - t)) >> 8) & m;
  return out;
}

// A double that fits 16.16 fixed point, truncated; false otherwise.
bool ToFixed(double v, int32_t* out) {
  // The negated test also refuses NaN, which fails every comparison. The limit keeps v * 65536
  // within an int32_t.
  if (!(std::fabs(v) < 32767.0)) return false;
  *out = static_cast<int32_t>(v * 65536.0);
  return true;
}

}  // namespace

// The frame every kernel shares: the surface built and locked, its pixels described.
// UnlockSurface must follow a true result.
bool DDImage::BeginSurfaceDrawing(SurfacePixels* pixels) {
  if (!mDDInterface || !LockSurface()) return false;
  if (pixels->Read(mLockedSurfaceDesc, *mDDInterface, mWidth, mHeight)) return true;
  // Gives the lock back here, because callers return at once on false and never unlock.
  UnlockSurface();
  return false;
}

void DDImage::FillRectNormal(const Rect& rect, const Color& color) {
  if (mNoLock) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
  const int32_t A = color.mAlpha;
  if (A == 255) {
    uint32_t packed = 0;
    for (int c = 0; c < 3; ++c) {
      // The extra 1 lets a full 16-bit channel reach its top: 256 * 31 >> 8 is 31, where 255 * 31
      // >> 8 would be 30.
      const uint32_t m = s.mask[c], v = U(ColourOf(color, c)) + (s.bits == 16 ? 1 : 0);
      packed |= ((v * m) >> 8) & m;
    }
    // Whole rows with nothing between them fill as one long row.
    const bool oneRow = r.mX == 0 && r.mWidth * (s.bits / 8) == s.pitch;
    // The pitch is in bytes, hence the width times bytes per pixel. An empty rectangle keeps zero
    // rows, since min(height, 1) is then 0.
    const int rows = oneRow ? std::min(r.mHeight, 1) : r.mHeight, count = oneRow ? r.mWidth * r.mHeight : r.mWidth;
    for (int y = r.mY; y < r.mY + rows; ++y) {
      if (s.bits == 16)
        FillRow16(s.Row16(y) + r.mX, count, static_cast<uint16_t>(packed));
      else
        FillRow32(s.Row32(y) + r.mX, count, packed);
    }
  } else {
    const uint32_t k = U(256 - A), round = s.bits == 16 ? 128 : 127;
    uint32_t sum = 0;
    for (int c = 0; c < 3; ++c) {
      const uint32_t m = s.mask[c];
      // The source's share is the same for every pixel, so it is summed once. On a 16-bit surface,
      // colour 200 at alpha 128 gives (25600 + 128) >> 8 = 100, plus 1, and for mask 0x1F 101 * 31
      // >> 8 = 12.
      sum += (((U((ColourOf(color, c) * A + static_cast<int32_t>(round)) >> 8) + 1) * m) >> 8) & m;
    }
    const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
    // Colours are not clamped, so alpha may lie outside 0 to 256. Then k exceeds 256 (a larger
    // alpha wraps round) and the plain loops below do the work.
    const bool rows32 = s.Bytes32() && k <= 256, rows16 = s.bits == 16 && s.NarrowChannels16() && k <= 256;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
      if (rows32) {
        FillRowBlend32(s.Row32(y) + r.mX, r.mWidth, sum, k);
      } else if (rows16) {
        FillRowBlend16(s.Row16(y) + r.mX, r.mWidth, static_cast<uint16_t>(sum), k, layout);
      } else if (s.bits == 16) {
        uint16_t* p = s.Row16(y) + r.mX;
        for (int x = 0; x < r.mWidth; ++x) {
          uint32_t out = sum;
          // Adding m before the shift rounds the destination's share up: level 31 with k = 128
          // gives (3968 + 31) >> 8 = 15. At alpha 0, k is 256 and sum is 0, so the channel keeps
          // its level.
          for (uint32_t m : s.mask) out += (((p[x] & m) * k + m) >> 8) & m;
          p[x] = static_cast<uint16_t>(out);
        }
      } else {
        uint32_t* p = s.Row32(y) + r.mX;
        for (int x = 0; x < r.mWidth; ++x) {
          uint32_t out = sum;
          for (uint32_t m : s.mask) out += (((p[x] & m) * k) >> 8) & m;
          p[x] = out;
        }
      }
    }
  }
  UnlockSurface();
}

void DDImage::FillRectAdditive(const Rect& rect, const Color& color) {
  if (mNoLock) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
  uint32_t v[3];
  AdditiveLevels(color, s, v);
  const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
  uint32_t word = 0;
  // The same levels packed at their channel positions, the form the 32-bit row fill takes; the
  // 16-bit one takes them apart in v.
  for (int c = 0; c < 3; ++c) word |= v[c] << s.shift[c];
  for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
    if (s.Bytes32())
      FillRowAdd32(s.Row32(y) + r.mX, r.mWidth, word);
    else if (s.bits == 16 && s.NarrowChannels16())
      FillRowAdd16(s.Row16(y) + r.mX, r.mWidth, v, layout);
    else
      for (int x = r.mX; x < r.mX + r.mWidth; ++x) s.Put(x, y, AddPixel(s, s.Get(x, y), v));
  }
  UnlockSurface();
}

// Walks the line in integer steps along its major axis and hands each pixel to `plot`.
// `fraction` false leaves the start's fractional minor position out of the first error term.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool fraction, Plot plot) {
  const double dx = x2 - x1, dy = y2 - y1;
  // An exact diagonal counts as y-major, because the comparison is strict.
  const bool xMajor = std::fabs(dx) > std::fabs(dy);
  double startMajor = xMajor ? x1 : y1, startMinor = xMajor ? y1 : x1;
  double endMajor = xMajor ? x2 : y2, endMinor = xMajor ? y2 : x2;
  // The walk always goes up the major axis, so only the minor step needs a sign.
  if (endMajor < startMajor) {
    std::swap(startMajor, endMajor);
    std::swap(startMinor, endMinor);
  }
  const int minorStep = endMinor - startMinor < 0 ? -1 : 1;
  const double minMajor = startMajor, maxMajor = endMajor;
  const double minMinor = std::min(startMinor, endMinor), maxMinor = std::max(startMinor, endMinor);
  // Whole pixels of a clipped line: every value fits an int.
  const double dMajor = std::fabs(endMajor - startMajor), dMinor = std::fabs(endMinor - startMinor);
  // Also stops NaN, before the casts to int. The minor length needs no test, as it is never longer
  // than the major one.
  if (!(dMajor < 1e6) || !(std::fabs(startMajor) < 1e6) || !(std::fabs(startMinor) < 1e6)) return;
  int i = static_cast<int>(startMajor), j = static_cast<int>(startMinor);
  auto put = [&](int major, int minor) { xMajor ? plot(major, minor) : plot(minor, major); };
  put(i, j);
  // From (0,0) to (4,2), inc is 4, step is -4 and base is 0. The error runs 0, 4, 0, 4, 0, so the
  // line plots (0,0), (1,0), (2,1), (3,1) and (4,2).
  const int inc = static_cast<int>(2 * dMinor), step = static_cast<int>(2 * (dMinor - dMajor));
  const int base = static_cast<int>(2 * dMinor - dMajor);
  int e = fraction ? static_cast<int>((startMinor - j) * inc + base) : base;
  for (++i; i <= endMajor; ++i) {
    if (e <= 0) {
      e += inc;
    } else {
      j += minorStep;
      e += step;
      // A minor step that leaves the line's own range ends the walk before that pixel is plotted.
      // Steps along the major axis alone are bounded by the loop.
      if (i < minMajor || j < minMinor || j > maxMinor || i > maxMajor) return;
    }
    put(i, j);
  }
}

void DDImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color) {
  if (mNoLock) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  const int32_t A = color.mAlpha;
  uint32_t packed = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t m = s.mask[c];
    const uint32_t v = A == 255 ? U(ColourOf(color, c)) : U((ColourOf(color, c) * A + 128) >> 8);
    if (A == 255)
      packed |= ((v * m + m / 2) >> 8) & m;
    else
      packed += ((v * m + m / 2) >> 8) & m;
  }
  const uint32_t k = U(256 - A);
  // The major coordinate grows with each plotted pixel, so no pixel is blended twice within one
  // line.
  WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
    if (!s.Inside(x, y)) return;
    if (A == 255) {
      s.Put(x, y, packed);
      return;
    }
    const uint32_t d = s.Get(x, y);
    uint32_t out = packed;
    for (uint32_t m : s.mask) out += ((m / 2 + (d & m) * k) >> 8) & m;
    s.Put(x, y, out);
  });
  UnlockSurface();
}

void DDImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
  if (mNoLock) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  uint32_t v[3];
  AdditiveLevels(color, s, v);
  // Only 16-bit surfaces count the fractional start, so the same line may take its minor steps at
  // different pixels on a 32-bit one.
  WalkLine(x1, y1, x2, y2, s.bits == 16, [&](int x, int y) {
    if (s.Inside(x, y)) s.Put(x, y, AddPixel(s, s.Get(x, y), v));
  });
  UnlockSurface();
}

void DDImage::DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color) {
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  uint32_t packed = 0;
  for (int c = 0; c < 3; ++c) packed |= ((U(ColourOf(color, c)) * s.mask[c]) >> 8) & s.mask[c];
  const uint32_t A = U(color.mAlpha);
  auto plot = [&](int x, int y, uint32_t weight) {
    if (!s.Inside(x, y)) return;
    // Scales coverage by alpha: A = 127 turns weight 255 into 128 * 255 >> 8 = 127.
    if (A < 255) weight = ((A + 1) * weight) >> 8;
    s.Put(x, y, WeighPixel(s, packed, s.Get(x, y), weight));
  };
  if (std::fabs(x1) < 1e6 && std::fabs(y1) < 1e6 && std::fabs(x2) < 1e6 && std::fabs(y2) < 1e6) {
    int xi = static_cast<int>(x1), yi = static_cast<int>(y1), xj = static_cast<int>(x2), yj = static_cast<int>(y2);
    double xs = x1, ys = y1, xe = x2, ye = y2;
    // Ordered top to bottom, so the row only ever increases; the exact ends must swap along with
    // the truncated ones.
    if (yj < yi) {
      std::swap(xi, xj);
      std::swap(yi, yj);
      std::swap(xs, xe);
      std::swap(ys, ye);
    }
    const int ix = xj - xi, iy = yj - yi, w = ix >= 0 ? 1 : -1;
    const bool yMajor = std::abs(ix) < iy;
    // Both factors are fractions below 1, so f starts under 65536 and f >> 8 fits a byte weight.
    uint32_t f = static_cast<uint32_t>(std::fabs(ys - yi) * std::fabs(xs - xi) * 65536);
    int32_t slope = 0;
    // A ratio that ToFixed refuses, such as the 0/0 of a single point, counts as slope 0.
    if (!ToFixed(yMajor ? std::fabs(xe - xs) / (ye - ys) : (ye - ys) / std::fabs(xe - xs), &slope)) slope = 0;
    plot(xi, yi, 255 - (f >> 8));
    int col = xi, row = yi;
    if (yMajor) {
      // Stops one row short, since both end pixels are plotted outside the loop.
      for (int n = 0; n < iy - 1; ++n) {
        f += U(slope);
        // Bit 16 is the carry into the next column. With slope 32768 and f = 0, the first row has
        // e = 128 and splits 127 to 128; the second carries, moves one column and has weights 255
        // and 0.
        if (f >= 65536) {
          col += w;
          f &= 0xFFFF;
        }
        ++row;
        const uint32_t e = (f >> 8) & 255;
        plot(col, row, 255 - e);
        if (col < s.width - 1 && (w == 1 || col > 0)) plot(col + w, row, e);
      }
    } else {
      for (int n = 0; n < std::max(std::abs(ix) - 1, 0); ++n) {
        f += U(slope);
        if (f >= 65536) {
          ++row;
          f &= 0xFFFF;
        }
        col += w;
        const uint32_t e = (f >> 8) & 255;
        plot(col, row, 255 - e);
        if (row < s.height - 1) plot(col, row + 1, e);
      }
    }
    plot(xj, yj, 255 - ((f >> 8) & 255));
  }
  UnlockSurface();
}

void DDImage::FillSpansWithCoverageSurface(const Span* spans, int count, const Color& color, int /*drawMode*/,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight) {
  if (count <= 0 || !spans) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  uint32_t packed = 0;
  for (int c = 0; c < 3; ++c) packed |= ((U(ColourOf(color, c)) * s.mask[c]) >> 8) & s.mask[c];
  const int32_t A = color.mAlpha;
  for (int i = 0; i < count; ++i) {
    const Span& span = spans[i];
    if (span.mWidth <= 0 || span.mY < 0 || span.mY >= mHeight) continue;
    const int from = std::max(span.mX, 0), to = std::min(span.mX + span.mWidth, mWidth);
    for (int x = from; x < to; ++x) {
      // Coverage outside its grid reads as none.
      const int gx = x - coverX, gy = span.mY - coverY;
      const uint32_t cov =
          coverage && gx >= 0 && gy >= 0 && gx < coverWidth && gy < coverHeight
              ? coverage[static_cast<size_t>(gy) * static_cast<size_t>(coverWidth) + static_cast<size_t>(gx)]
              : 0;
      // Full coverage gives a = alpha, and coverage 127 at alpha 128 gives 128 * 128 >> 8 = 64.
      // Zero coverage gives 0 for alphas up to 255, so those pixels, and all of them when coverage
      // is null, keep their channel levels.
      const uint32_t a = U((static_cast<int32_t>(cov + 1) * A) >> 8);
      const uint32_t d = s.Get(x, span.mY);
      uint32_t out = 0;
      for (uint32_t m : s.mask) out |= (((d & m) * (256 - a) + (packed & m) * a) >> 8) & m;
      s.Put(x, span.mY, out);
    }
  }
  UnlockSurface();
}

}  // namespace Kite
