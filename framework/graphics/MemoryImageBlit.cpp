// The memory image's plain blits in normal and additive mode. The drawing context has clipped
// the destination position and the source rectangle; they lie inside both images.
#include <algorithm>
#include <cstring>

#include "framework/graphics/BlendRows.h"
#include "framework/graphics/Composite.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SourceRows.h"
#include "framework/graphics/WideKernels.h"

namespace Kite {

namespace {

// Runs `row(d, s, count)` over the rows of the rectangle.
template <typename RowOp>
void ForEachRow(MemoryImage* dest, SourceRows& rows, int x, int y, const Rect& src, RowOp row) {
  uint32_t* bits = dest->GetPixels();
  for (int j = 0; j < src.mHeight; ++j)
    row(bits + static_cast<size_t>(y + j) * dest->mWidth + x, rows.Row(src.mY + j, src.mX, src.mWidth), src.mWidth);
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

// A source's plain pixels: its own, or a palettised source's expanded colours; null for a
// palettised source that keeps to its table.
const uint32_t* PlainPixels(MemoryImage* source) {
  if (source->mColorTable && source->mColorIndices) return source->GetExpandedColours();
  return source->GetPixels();
}

// The eight-lane blend onto an opaque destination over the whole rectangle at once, reading a
// palettised source without expanded colours through its table; false when the processor or
// the shape does not allow it.
bool BlendRectOntoOpaque(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& src) {
  if (!WideKernels() || source == dest) return false;
  uint32_t* to = dest->GetPixels() + static_cast<size_t>(y) * dest->mWidth + x;
  const size_t from = static_cast<size_t>(src.mY) * source->mWidth + src.mX;
  if (const uint32_t* pixels = PlainPixels(source))
    return BlendRectOntoOpaqueWide(to, dest->mWidth, pixels + from, source->mWidth, src.mWidth, src.mHeight);
  return BlendIndexedRectOntoOpaqueWide(to, dest->mWidth, source->mColorIndices.get() + from, source->mWidth,
                                        source->mColorTable.get(), src.mWidth, src.mHeight);
}

// The tinted composite over the whole rectangle at once, from plain pixels; false when the
// processor, the source or the shape does not allow it.
bool TintCompositeRect(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& src, const Color& color) {
  if (!WideKernels() || source == dest) return false;
  const uint32_t* pixels = PlainPixels(source);
  if (!pixels) return false;
  uint32_t* to = dest->GetPixels() + static_cast<size_t>(y) * dest->mWidth + x;
  const uint32_t* from = pixels + static_cast<size_t>(src.mY) * source->mWidth + src.mX;
  return TintCompositeRectWide(to, dest->mWidth, from, source->mWidth, src.mWidth, src.mHeight, color,
                               color.mRed == color.mGreen && color.mGreen == color.mBlue);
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
    // Opaque destination: opaque source pixels are copied, clear ones skipped, several at a
    // time.
    if (!BlendRectOntoOpaque(dest, source, x, y, src)) {
      SourceRows rows(source);
      ForEachRow(dest, rows, x, y, src, BlendRowOntoOpaque);
    }
  } else if (untinted) {
    SourceRows rows(source);
    ForEachRow(dest, rows, x, y, src, CompositeRow);
  } else if (TintFits(color)) {
    if (!TintCompositeRect(dest, source, x, y, src, color)) {
      SourceRows rows(source);
      ForEachRow(dest, rows, x, y, src,
                 [&color](uint32_t* d, const uint32_t* s, int count) { TintCompositeRow(d, s, count, color); });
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
  if (color == Color::White) {
    // Without partial alpha the source alpha plays no part: transparent pixels add their colour too.
    ForEachRow(dest, rows, x, y, src,
               [hasAlpha](uint32_t* d, const uint32_t* s, int count) { AddRow(d, s, count, hasAlpha); });
  } else {
    uint32_t ca = static_cast<uint32_t>(color.mAlpha);
    uint32_t tr = color.mRed * ca / 255, tg = color.mGreen * ca / 255, tb = color.mBlue * ca / 255;
    if (tr < 256 && tg < 256 && tb < 256) {
      ForEachRow(dest, rows, x, y, src,
                 [=](uint32_t* d, const uint32_t* s, int count) { AddRowTinted(d, s, count, hasAlpha, tr, tg, tb); });
    } else if (hasAlpha) {
      // Channels beyond 255 (colours are never clamped) keep the wide products.
      ForEachPixel(dest, rows, x, y, src, [tr, tg, tb](uint32_t s, uint32_t d) {
        uint32_t a = Alpha(s);
        return AddSaturated(
            d, Pack(0, (tr * Red(s) * a) >> 16, (a * Green(s) * tg) >> 16, (a * ((tb * Blue(s)) >> 8)) >> 8));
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
