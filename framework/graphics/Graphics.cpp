/*
 * Turns drawing calls made in a context's own coordinates into calls on the destination image. A
 * draw adds the translation, then either cuts its rectangle to the clip itself or hands the clip
 * to an image routine that stretches, rotates or places between pixels. The drawing state sits in
 * GraphicsState, which PushState and PopState save and restore as a whole and which a copied
 * context takes over. Transform draws sort a transform into its simplest form and end in the same
 * basic draws; nine-grid draws tile parts of a picture through copies with a narrower clip.
 */
#include "framework/graphics/Graphics.h"

#include <cmath>
#include <utility>

#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/PixelLoan.h"

namespace Kite {

namespace {

// Stands in for a missing destination: size 0, so every draw is clipped away. Never destroyed,
// as contexts may be made during exit.
Image* PlaceholderImage() {
  static Image* image = new Image();
  return image;
}

Rect WholeImage(const Image* image) { return Rect(0, 0, image->mWidth, image->mHeight); }

// Tells a watcher, when one is installed, where a picture goes (destination pixels, unclipped).
void TracePlaced(const Graphics& g, Image* image, const Rect& src, float x, float y, float width, float height) {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnImage(g, image, src, x, y, width, height);
}

bool SourceOutsideImage(const Image* image, const Rect& src) {
  // Negative positions are refused as well: the kernels read whatever rectangle they get.
  return src.mX < 0 || src.mY < 0 || src.mX + src.mWidth > image->mWidth || src.mY + src.mHeight > image->mHeight;
}

// Orders the end points along one axis (a) and cuts the line to low <= a <= high - 1, moving
// the other coordinate (b) along the line; false when the line misses the range.
bool ClipLineAxis(double& a1, double& b1, double& a2, double& b2, double low, double high) {
  // Each division is reached only with a1 below a limit and a2 at or beyond it, so a2 - a1 is
  // never 0. With low 0 and high 5, the line from (-10, 0) to (10, 20) is cut to start at (0, 10)
  // and then to end at (4, 14). An empty range, low equal to high, is missed by every line. The
  // ends may come back swapped, each b staying with its a.
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  if (a1 < low) {
    if (a2 < low) return false;
    b1 += (b2 - b1) / (a2 - a1) * (low - a1);
    a1 = low;
  }
  if (a2 >= high) {
    if (a1 >= high) return false;
    b2 += (b2 - b1) / (a2 - a1) * ((high - 1) - a2);
    a2 = high - 1;
  }
  return true;
}

}  // namespace

GraphicsState::GraphicsState(Image* dest) : mDestImage(dest ? dest : PlaceholderImage()) {
  // The clip and the draw area both start as the whole destination, which for the placeholder is
  // an empty rectangle.
  mClipRect = WholeImage(mDestImage);
  mDrawArea = mClipRect;
}

Graphics::Graphics(Image* dest) : GraphicsState(dest) {}

// Copies only the state part. The new context starts with an empty stack, so PopState on it cannot
// take a state saved on the original.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

// Only the GraphicsState part of the context is stored, by value; later changes to the context do
// not touch it.
void Graphics::PushState() { mStateStack.push_back(*this); }

// A call without a matching PushState does nothing. Otherwise the whole state part goes back, clip
// and destination included.
void Graphics::PopState() {
  if (mStateStack.empty()) return;
  static_cast<GraphicsState&>(*this) = mStateStack.back();
  mStateStack.pop_back();
}

void Graphics::Translate(int dx, int dy) {
  mTransX += dx;
  mTransY += dy;
}

// Takes the context's own coordinates. The clip can only shrink here; a caller that needs the
// wider one again saves the state first or draws through a copy, as DrawImageNineGridPart does.
void Graphics::IntersectClip(int x, int y, int width, int height) {
  mClipRect = mClipRect.Intersection(Rect(TransX(x), TransY(y), width, height));
}

// Takes destination pixels: no translation is added, unlike in IntersectClip. The clip is narrowed
// together with the area, so that it never reaches outside it.
void Graphics::LimitDrawArea(const Rect& area) {
  mDrawArea = mDrawArea.Intersection(area);
  mClipRect = mClipRect.Intersection(area);
}

void Graphics::FillRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  // The image's FillRect is given no clip, so the cut has to be made here.
  Rect clipped = Rect(TransX(x), TransY(y), width, height).Intersection(mClipRect);
  mDestImage->FillRect(clipped, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  // The outline covers one pixel more than the given size each way: width 10 and height 5 touch 11
  // by 6 pixels. Only when all of them are inside the clip can the image draw it in one call, as
  // that call gets no clip either.
  Rect outer(TransX(x), TransY(y), width + 1, height + 1);
  if (outer.Intersection(mClipRect) == outer) {
    mDestImage->DrawRect(Rect(outer.mX, outer.mY, width, height), mColor, mDrawMode);
    return;
  }
  // Otherwise four strips are filled, each clipped by FillRect. The sides start one row down and
  // are height - 1 tall, so that corner pixels are not painted twice, which would show with a
  // translucent colour. The position stays untranslated because FillRect adds the translation.
  FillRect(x, y, width + 1, 1);
  FillRect(x, y + height, width + 1, 1);
  FillRect(x, y + 1, 1, height - 1);
  FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  // Doubles, because a cut at the edge of the clip can fall between pixels and rounding it would
  // change the slope.
  double fx1 = x1 + static_cast<double>(mTransX), fy1 = y1 + static_cast<double>(mTransY);
  double fx2 = x2 + static_cast<double>(mTransX), fy2 = y2 + static_cast<double>(mTransY);
  if (ClipLine(fx1, fy1, fx2, fy2)) mDestImage->DrawLine(fx1, fy1, fx2, fy2, mColor, mDrawMode);
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
  // The second call passes each point as y, x, so that the same helper cuts along y. It works on
  // the line already cut in x and is skipped when that cut found nothing.
  double left = mClipRect.mX, top = mClipRect.mY;
  return ClipLineAxis(x1, y1, x2, y2, left, left + mClipRect.mWidth) &&
         ClipLineAxis(y1, x1, y2, x2, top, top + mClipRect.mHeight);
}

void Graphics::DrawImage(Image* image, int x, int y) {
  // DrawImagePart does the scaling. It gets x and y as they came, so that the translation is added
  // only once.
  if (HasScale()) {
    DrawImagePart(image, x, y, WholeImage(image));
    return;
  }
  int tx = TransX(x), ty = TransY(y);
  TracePlaced(*this, image, WholeImage(image), tx, ty, image->mWidth, image->mHeight);
  Rect clipped = Rect(tx, ty, image->mWidth, image->mHeight).Intersection(mClipRect);
  if (clipped.mWidth < 1 || clipped.mHeight < 1) return;
  // The source starts as far in as the destination was cut: a picture placed at -5 under a clip
  // that starts at 0 is drawn from its column 5.
  Rect src(clipped.mX - tx, clipped.mY - ty, clipped.mWidth, clipped.mHeight);
  // Taken after the clip test, so a picture wholly outside needs no loan. As a local it lasts
  // until Blit has returned.
  PixelLoan loan(image);
  mDestImage->Blit(image, clipped.mX, clipped.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImagePart(Image* image, int x, int y, const Rect& srcRect) {
  // A rectangle that reaches outside the image draws nothing at all, not even the part inside.
  if (SourceOutsideImage(image, srcRect)) return;
  int tx = TransX(x), ty = TransY(y);
  if (HasScale()) {
    // Scaling is done about the scale origin. The start is rounded down and the size up, so that
    // parts that adjoin before scaling leave no gap after it. At scale 1.5 with origin 2, a part
    // at 7 and 5 wide starts at floor(7.5) + 2 = 9 and is ceil(7.5) = 8 wide.
    int width = static_cast<int>(std::ceil(srcRect.mWidth * mScaleX));
    int height = static_cast<int>(std::ceil(srcRect.mHeight * mScaleY));
    int destX = static_cast<int>(std::floor((tx - mScaleOrigX) * mScaleX) + mScaleOrigX);
    int destY = static_cast<int>(std::floor((ty - mScaleOrigY) * mScaleY) + mScaleOrigY);
    TracePlaced(*this, image, srcRect, destX, destY, width, height);
    PixelLoan loan(image);
    // The uncut rectangle goes along with the clip: an edge cut in destination pixels need not
    // fall on a whole source pixel.
    mDestImage->BlitStretched(image, Rect(destX, destY, width, height), srcRect, mClipRect, ImageColor(), mDrawMode,
                              mFastStretch);
    return;
  }
  TracePlaced(*this, image, srcRect, tx, ty, srcRect.mWidth, srcRect.mHeight);
  Rect clipped = Rect(tx, ty, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
  if (clipped.mWidth < 1 || clipped.mHeight < 1) return;
  Rect src(srcRect.mX + clipped.mX - tx, srcRect.mY + clipped.mY - ty, clipped.mWidth, clipped.mHeight);
  PixelLoan loan(image);
  mDestImage->Blit(image, clipped.mX, clipped.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, bool mirror) {
  if (!mirror) {
    DrawImagePart(image, x, y, srcRect);
    return;
  }
  if (SourceOutsideImage(image, srcRect)) return;
  int tx = TransX(x), ty = TransY(y);
  TracePlaced(*this, image, srcRect, tx, ty, srcRect.mWidth, srcRect.mHeight);
  // With a source rectangle at column 0, 20 wide, and 5 columns cut on the left of the
  // destination, 15 remain and the source starts at 0 + 20 - 5 - 15 = 0. The 5 rightmost source
  // columns are the ones dropped.
  Rect clipped = Rect(tx, ty, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
  if (clipped.mWidth < 1 || clipped.mHeight < 1) return;
  // Columns cut on the left of the destination come from the right of the source.
  Rect src(srcRect.mX + srcRect.mWidth - (clipped.mX - tx) - clipped.mWidth, srcRect.mY + (clipped.mY - ty),
           clipped.mWidth, clipped.mHeight);
  PixelLoan loan(image);
  mDestImage->BlitMirrored(image, clipped.mX, clipped.mY, src, ImageColor(), mDrawMode);
}

// The size given is final: the context's scale is not applied to it. Clipping is left to the
// stretching routine, as in the scaled branch of DrawImagePart.
void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height) {
  TracePlaced(*this, image, WholeImage(image), TransX(x), TransY(y), width, height);
  PixelLoan loan(image);
  mDestImage->BlitStretched(image, Rect(TransX(x), TransY(y), width, height), WholeImage(image), mClipRect,
                            ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect) {
  TracePlaced(*this, image, srcRect, TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight);
  PixelLoan loan(image);
  mDestImage->BlitStretched(image, Rect(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight),
                            srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
  if (!mirror) {
    DrawImageStretchedPart(image, destRect, srcRect);
    return;
  }
  TracePlaced(*this, image, srcRect, TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight);
  PixelLoan loan(image);
  mDestImage->BlitStretchedMirrored(image,
                                    Rect(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight),
                                    srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageAt(Image* image, float x, float y) { DrawImagePartAt(image, x, y, WholeImage(image)); }

void Graphics::DrawImagePartAt(Image* image, float x, float y, const Rect& srcRect) {
  // The position keeps its fraction all the way to BlitFloat, which also gets the clip, so no
  // whole-pixel cut is made here.
  TracePlaced(*this, image, srcRect, x + mTransX, y + mTransY, srcRect.mWidth, srcRect.mHeight);
  PixelLoan loan(image);
  mDestImage->BlitFloat(image, x + mTransX, y + mTransY, srcRect, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageRotatedAt(Image* image, float x, float y, double angle, float centerX, float centerY,
                                  const Rect* srcRect) {
  PixelLoan loan(image);
  // A null srcRect means the whole image. The translation goes into the position only; the centre
  // of rotation is relative to the picture and must not be moved with it.
  mDestImage->BlitRotated(image, x + mTransX, y + mTransY, srcRect ? *srcRect : WholeImage(image), mClipRect,
                          ImageColor(), mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* srcRect) {
  DrawImageRotatedAt(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                     static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3x3& matrix, const Rect& srcRect, float x, float y) {
  PixelLoan loan(image);
  mDestImage->BlitMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageColor(), mDrawMode, srcRect,
                         mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const AffineTransform2D& transform, float x, float y) {
  DrawImageTransformHelper(image, transform, WholeImage(image), x, y);
}

void Graphics::DrawImageTransformPart(Image* image, const AffineTransform2D& transform, const Rect& srcRect, float x,
                                      float y) {
  DrawImageTransformHelper(image, transform, srcRect, x, y);
}

namespace {

// The simple forms of a transform that become plain, mirrored or stretched draws; the callers
// differ only in how they draw rotations and unscaled images.
struct TransformParts {
  // Half of the source size, before any scale.
  float halfWidth, halfHeight;
  float plainX, plainY;  // top-left corner of an unscaled or mirrored draw
};

TransformParts PartsOf(const AffineTransform2D& t, const Rect& src, float x, float y) {
  TransformParts p;
  p.halfWidth = src.mWidth * 0.5f;
  p.halfHeight = src.mHeight * 0.5f;
  // A transform places the picture by its centre, so half the size is taken off to get the corner.
  // The 0.5 makes the later cut to int round positions that are not negative: at x 100 without
  // translations, a source 20 wide gives 90.5 and is drawn at 90, and one 21 wide gives exactly
  // 90.
  p.plainX = x + t.mPostTransX + t.mPreTransX - p.halfWidth + 0.5f;
  p.plainY = y + t.mPostTransY + t.mPreTransY - p.halfHeight + 0.5f;
  return p;
}

}  // namespace

// Draws a scaled transform; false when the transform has no scale.
static bool DrawScaled(Graphics& g, Image* image, const AffineTransform2D& t, const Rect& src, float x, float y) {
  if (!t.mHasScale) return false;
  TransformParts p = PartsOf(t, src, x, y);
  // A plain left-right flip keeps its size, so it goes to the mirrored draw without stretching.
  if (t.mScaleX == -1.0f && t.mScaleY == 1.0f) {
    g.DrawImageMirrored(image, static_cast<int>(p.plainX), static_cast<int>(p.plainY), src, true);
    return true;
  }
  // The picture grows about its centre: 20 wide at scale 2 and x 100, it starts at 100 - 10 * 2 =
  // 80 and is 40 wide.
  Rect dest(static_cast<int>(x + t.mPostTransX - p.halfWidth * t.mScaleX),
            static_cast<int>(y + t.mPostTransY - p.halfHeight * t.mScaleY),
            static_cast<int>(2 * p.halfWidth * t.mScaleX), static_cast<int>(2 * p.halfHeight * t.mScaleY));
  g.DrawImageStretchedMirrored(image, dest, src, t.mScaleX == -1.0f);
  return true;
}

void Graphics::DrawImageTransformHelper(Image* image, const AffineTransform2D& transform, const Rect& srcRect,
                                        float x, float y) {
  const AffineTransform2D& t = transform;
  // The order of the tests decides the form: matrix first, then rotation, then scale, and what is
  // left is a plain draw. All but the matrix form are cut to whole pixels.
  if (t.mIsMatrix) {
    DrawImageMatrix(image, t.GetMatrix(), srcRect, x, y);
    return;
  }
  TransformParts p = PartsOf(t, srcRect, x, y);
  if (t.mHasRotation) {
    // The pre-translation shifts the picture against its turning point: 20 wide with a
    // pre-translation of 4, it turns about column 10 - 4 = 6. The corner is then set so that this
    // point lands on x plus the post-translation.
    float cx = p.halfWidth - t.mPreTransX, cy = p.halfHeight - t.mPreTransY;
    float px = x + t.mPostTransX - cx + 0.5f, py = y + t.mPostTransY - cy + 0.5f;
    DrawImageRotated(image, static_cast<int>(px), static_cast<int>(py), t.mRotation, static_cast<int>(cx),
                     static_cast<int>(cy), &srcRect);
    return;
  }
  if (DrawScaled(*this, image, t, srcRect, x, y)) return;
  DrawImagePart(image, static_cast<int>(p.plainX), static_cast<int>(p.plainY), srcRect);
}

void Graphics::DrawImageTransformAt(Image* image, const AffineTransform2D& transform, float x, float y) {
  const AffineTransform2D& t = transform;
  Rect src = WholeImage(image);
  // A 3D display surface gets each form as a matrix. Elsewhere the sorting is that of
  // DrawImageTransformHelper, but rotated and plain draws keep the fraction of their position;
  // scaled ones still land on whole pixels through DrawScaled.
  if (t.mIsMatrix || mDestImage->IsDisplay3DDrawSurface()) {
    DrawImageMatrix(image, t.GetMatrix(), src, x, y);
    return;
  }
  TransformParts p = PartsOf(t, src, x, y);
  if (t.mHasRotation) {
    float cx = p.halfWidth - t.mPreTransX, cy = p.halfHeight - t.mPreTransY;
    DrawImageRotatedAt(image, x + t.mPostTransX - cx + 0.5f, y + t.mPostTransY - cy + 0.5f, t.mRotation, cx, cy,
                       &src);
    return;
  }
  if (DrawScaled(*this, image, t, src, x, y)) return;
  DrawImagePartAt(image, p.plainX, p.plainY, src);
}

void Graphics::DrawImageNineGrid(const Rect& destRect, Image* image) {
  DrawImageNineGridPart(WholeImage(image), destRect, image);
}

void Graphics::DrawImageNineGridPart(const Rect& s, const Rect& d, Image* image) {
  // Keeps mw and mh at 1 or more, which the divisions below need: even a source 1 pixel wide gives
  // cw 0 and mw 1.
  if (s.mWidth <= 0 || s.mHeight <= 0) return;
  int cw = s.mWidth / 3, ch = s.mHeight / 3;
  // The middle takes what the division by three leaves over: a source 32 wide has corners of 10
  // and a middle of 12.
  int mw = s.mWidth - 2 * cw, mh = s.mHeight - 2 * ch;
  int rightX = d.mX + d.mWidth - cw, bottomY = d.mY + d.mHeight - ch;
  int srcRight = s.mX + cw + mw, srcBottom = s.mY + ch + mh;

  DrawImagePart(image, d.mX, d.mY, Rect(s.mX, s.mY, cw, ch));
  DrawImagePart(image, rightX, d.mY, Rect(srcRight, s.mY, cw, ch));
  DrawImagePart(image, d.mX, bottomY, Rect(s.mX, srcBottom, cw, ch));
  DrawImagePart(image, rightX, bottomY, Rect(srcRight, srcBottom, cw, ch));

  // Rounded up so that the tiles fill the gap: a destination 100 wide with corners of 10 leaves
  // 80, and a middle of 12 needs 91 / 12 = 7 tiles, 84 pixels, the last one cut by the clip. A
  // destination no wider than its two corners gives 0 or less, and the loops draw nothing.
  int columns = (d.mWidth - 2 * cw + mw - 1) / mw;
  int rows = (d.mHeight - 2 * ch + mh - 1) / mh;
  {
    // A copy, so that the narrower clip ends with the block and the caller's context stays as it
    // was. The clip spans the gap between the corners over the full height, because one loop draws
    // both the top and the bottom edge.
    Graphics edges(*this);
    edges.IntersectClip(d.mX + cw, d.mY, d.mWidth - 2 * cw, d.mHeight);
    for (int k = 0; k < columns; ++k) {
      edges.DrawImagePart(image, d.mX + cw + k * mw, d.mY, Rect(s.mX + cw, s.mY, mw, ch));
      edges.DrawImagePart(image, d.mX + cw + k * mw, bottomY, Rect(s.mX + cw, srcBottom, mw, ch));
    }
  }
  {
    // Starts again from the caller's clip, since the one above would cut away the left and right
    // edges drawn here.
    Graphics edges(*this);
    edges.IntersectClip(d.mX, d.mY + ch, d.mWidth, d.mHeight - 2 * ch);
    for (int k = 0; k < rows; ++k) {
      edges.DrawImagePart(image, d.mX, d.mY + ch + k * mh, Rect(s.mX, s.mY + ch, cw, mh));
      edges.DrawImagePart(image, rightX, d.mY + ch + k * mh, Rect(srcRight, s.mY + ch, cw, mh));
    }
  }
  // Clipped in both directions, as the last column and the last row of tiles may run past the gap.
  Graphics centre(*this);
  centre.IntersectClip(d.mX + cw, d.mY + ch, d.mWidth - 2 * cw, d.mHeight - 2 * ch);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i)
      centre.DrawImagePart(image, d.mX + cw + i * mw, d.mY + ch + j * mh, Rect(s.mX + cw, s.mY + ch, mw, mh));
}

}  // namespace Kite
