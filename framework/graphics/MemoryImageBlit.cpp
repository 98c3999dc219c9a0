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

// Adds a contribution 0x00RRGGBB to the pixel's colour, each channel saturating at 255 (the
// additive saturation table's rule) two lanes at a time; the alpha stays.
inline uint32_t AddSaturated(uint32_t d, uint32_t c) {
  uint32_t rb = (d & 0xFF00FF) + (c & 0xFF00FF);
  uint32_t g = (d & 0xFF00) + (c & 0xFF00);
  uint32_t rbCarry = rb & 0x1000100, gCarry = g & 0x10000;
  rb = (rb | (rbCarry - (rbCarry >> 8))) & 0xFF00FF;
  g = (g | (gCarry - (gCarry >> 8))) & 0xFF00;
  return (d & 0xFF000000) | rb | g;
}

// Runs `pixel(s, d) -> new d` over the rectangle.
template <typename PixelOp>
void ForEachPixel(MemoryImage* dest, SourceRows& rows, int x, int y, const Rect& src, PixelOp pixel) {
  // Locals and unaliased rows, so the loop is free to vectorise.
  uint32_t* bits = dest->GetPixels();
  const int width = src.mWidth, height = src.mHeight, srcX = src.mX, srcY = src.mY, pitch = dest->mWidth;
  for (int j = 0; j < height; ++j) {
    const uint32_t* __restrict s = rows.Row(srcY + j, srcX, width);
    uint32_t* __restrict d = bits + static_cast<size_t>(y + j) * pitch + x;
    for (int i = 0; i < width; ++i) d[i] = pixel(s[i], d[i]);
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
    const int width = src.mWidth, height = src.mHeight, srcX = src.mX, srcY = src.mY;
    const int pitch = dest->mWidth, sourcePitch = source->mWidth;
    for (int j = 0; j < height; ++j) {
      const uint32_t* __restrict s = rows.Row(srcY + j, srcX, width);
      const uint8_t* run = runs + static_cast<size_t>(srcY + j) * sourcePitch + srcX;
      uint32_t* __restrict d = bits + static_cast<size_t>(y + j) * pitch + x;
      for (int i = 0; i < width;) {
        int n = std::min<int>(run[i], width - i);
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
  bool hasAlpha = source->mHasAlpha;
  SourceRows rows(source);
  // Each form gives the source's contribution as 0x00RRGGBB.
  if (color == Color::White) {
    if (hasAlpha) {
      ForEachPixel(dest, rows, x, y, src, [](uint32_t s, uint32_t d) {
        uint32_t a = Alpha(s);
        return AddSaturated(d, (((s & 0xFF00FF) * a >> 8) & 0xFF00FF) | (((s & 0xFF00) * a >> 8) & 0xFF00));
      });
    } else {
      // The source alpha plays no part: transparent pixels add their colour too.
      ForEachPixel(dest, rows, x, y, src, [](uint32_t s, uint32_t d) { return AddSaturated(d, s & 0xFFFFFF); });
    }
  } else {
    uint32_t ca = static_cast<uint32_t>(color.mAlpha);
    uint32_t tr = color.mRed * ca / 255, tg = color.mGreen * ca / 255, tb = color.mBlue * ca / 255;
    if (hasAlpha) {
      ForEachPixel(dest, rows, x, y, src, [tr, tg, tb](uint32_t s, uint32_t d) {
        uint32_t a = Alpha(s);
        return AddSaturated(d, Pack(0, (tr * Red(s) * a) >> 16, (a * Green(s) * tg) >> 16, (a * ((tb * Blue(s)) >> 8)) >> 8));
      });
    } else {
      ForEachPixel(dest, rows, x, y, src, [tr, tg, tb](uint32_t s, uint32_t d) {
        return AddSaturated(d, Pack(0, (tr * Red(s)) >> 8, (tg * Green(s)) >> 8, (tb * Blue(s)) >> 8));
      });
    }
  }
  dest->SignalBitsChanged();
}

}  // namespace Kite
