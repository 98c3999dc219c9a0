// The memory image's plain blits in normal and additive mode. The drawing context has clipped
// the destination position and the source rectangle; they lie inside both images.
#include <algorithm>
#include <cstring>

#include "framework/graphics/Composite.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SourceRows.h"

namespace Kite {

namespace {

// Untinted onto an opaque destination: partial alpha blends with the source alpha itself as
// the ratio and leaves the pixel opaque.
inline uint32_t BlendOntoOpaque(uint32_t s, uint32_t d) {
  uint32_t a = Alpha(s);
  return Pack(255, MixExact(Red(s), Red(d), a), MixExact(Green(s), Green(d), a), MixSplit(Blue(s), Blue(d), a));
}

// Runs `pixel(s, d) -> new d` over the rectangle.
template <typename PixelOp>
void ForEachPixel(MemoryImage* dest, SourceRows& rows, int x, int y, const Rect& src, PixelOp pixel) {
  uint32_t* bits = dest->GetPixels();
  for (int j = 0; j < src.mHeight; ++j) {
    const uint32_t* s = rows.Row(src.mY + j, src.mX, src.mWidth);
    uint32_t* d = bits + static_cast<size_t>(y + j) * dest->mWidth + x;
    for (int i = 0; i < src.mWidth; ++i) d[i] = pixel(s[i], d[i]);
  }
}

}  // namespace

void MemoryImage::Blit(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  MemoryImage* memory = dynamic_cast<MemoryImage*>(source);
  if (!memory) return;
  if (drawMode == 0)
    BlitNormal(this, memory, x, y, srcRect, color);
  else if (drawMode == 1)
    BlitAdditive(this, memory, x, y, srcRect, color);
}

void MemoryImage::BlitNormal(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& src,
                             const Color& color) {
  source->mDrawn = true;
  bool untinted = color == Color::White;
  if (untinted && !dest->mHasAlpha && !dest->mHasTrans) {
    // Opaque destination: walk the source's alpha runs, copy opaque runs, skip clear ones.
    uint32_t* bits = dest->GetPixels();
    const uint8_t* runs = source->GetAlphaRunData();
    SourceRows rows(source);
    for (int j = 0; j < src.mHeight; ++j) {
      const uint32_t* s = rows.Row(src.mY + j, src.mX, src.mWidth);
      const uint8_t* run = runs + static_cast<size_t>(src.mY + j) * source->mWidth + src.mX;
      uint32_t* d = bits + static_cast<size_t>(y + j) * dest->mWidth + x;
      for (int i = 0; i < src.mWidth;) {
        int n = std::min<int>(run[i], src.mWidth - i);
        uint32_t a = Alpha(s[i]);
        if (a == 255) {
          std::memcpy(d + i, s + i, n * sizeof(uint32_t));
        } else if (a != 0) {
          for (int k = i; k < i + n; ++k) d[k] = BlendOntoOpaque(s[k], d[k]);
        }
        i += n;
      }
    }
  } else {
    SourceRows rows(source);
    ForEachPixel(dest, rows, x, y, src, NormalComposite(color));
  }
  dest->SignalBitsChanged();
}

void MemoryImage::BlitAdditive(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& src,
                               const Color& color) {
  source->mDrawn = true;
  source->UpdateAlphaFlags();
  const uint8_t* sat = SaturationTable();
  bool hasAlpha = source->mHasAlpha;
  SourceRows rows(source);
  auto add = [sat](uint32_t d, uint32_t r, uint32_t g, uint32_t b) {
    return (d & 0xFF000000) | Pack(0, sat[Red(d) + r], sat[Green(d) + g], sat[Blue(d) + b]);
  };
  if (color == Color::White) {
    if (hasAlpha) {
      ForEachPixel(dest, rows, x, y, src, [&](uint32_t s, uint32_t d) {
        uint32_t a = Alpha(s);
        return add(d, (Red(s) * a) >> 8, (Green(s) * a) >> 8, (Blue(s) * a) >> 8);
      });
    } else {
      // The source alpha plays no part: transparent pixels add their colour too.
      ForEachPixel(dest, rows, x, y, src, [&](uint32_t s, uint32_t d) { return add(d, Red(s), Green(s), Blue(s)); });
    }
  } else {
    uint32_t ca = static_cast<uint32_t>(color.mAlpha);
    uint32_t tr = color.mRed * ca / 255, tg = color.mGreen * ca / 255, tb = color.mBlue * ca / 255;
    if (hasAlpha) {
      ForEachPixel(dest, rows, x, y, src, [&](uint32_t s, uint32_t d) {
        uint32_t a = Alpha(s);
        return add(d, (tr * Red(s) * a) >> 16, (a * Green(s) * tg) >> 16, (a * ((tb * Blue(s)) >> 8)) >> 8);
      });
    } else {
      ForEachPixel(dest, rows, x, y, src, [&](uint32_t s, uint32_t d) {
        return add(d, (tr * Red(s)) >> 8, (tg * Green(s)) >> 8, (tb * Blue(s)) >> 8);
      });
    }
  }
  dest->SignalBitsChanged();
}

}  // namespace Kite
