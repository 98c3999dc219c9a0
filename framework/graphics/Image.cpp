/*
 * Supplies the neutral behaviour behind every image: size and sheet layout are copied, while the
 * drawing operations do nothing until a derived class overrides them. DrawRect and FillSpans are
 * the exceptions, since they break their shape into calls of the virtual FillRect. An image that
 * implements FillRect alone therefore gets outlines and spans as well.
 */
#include "framework/graphics/Image.h"

#include "framework/graphics/DrawTrace.h"

namespace Kite {

// The animation description is cloned because each image owns its own; mDrawn starts again as
// false.
Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? new AnimInfo(*other.mAnimInfo) : nullptr) {}

// An installed trace is told while the address still identifies this image.
Image::~Image() {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnErase(this, nullptr);
}

// The size stays as it is; only the layout and animation change. `other` must not be null.
void Image::CopyAttributes(const Image* other) {
  mNumRows = other->mNumRows;
  mNumCols = other->mNumCols;
  mAnimInfo.reset(other->mAnimInfo ? new AnimInfo(*other->mAnimInfo) : nullptr);
}

bool Image::FillPolygonAccelerated(const Point*, int, const Rect&, const Color&, int, int, int) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

// The horizontal edges own the corners, so the sides start one row lower and no corner is blended
// twice. For (10, 20, 5, 3) the rows are y 20 and 23 over x 10 to 15, and the sides cover y 21 to
// 22.
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
  FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
  FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
  FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
  FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineSmooth(double, double, double, double, const Color&, int) {}

void Image::FillSpans(const Span* spans, int count, const Color& color, int drawMode) {
  for (int i = 0; i < count; ++i) FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void Image::Blit(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::BlitStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BlitMatrix(Image*, float, float, const Matrix3x3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BlitTriangles(Image*, const TriVertex*, int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BlitMirrored(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BlitStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

}  // namespace Kite
