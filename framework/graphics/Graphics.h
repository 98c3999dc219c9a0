#pragma once
// The drawing context: a destination image and a drawing state (translation, scale, clip,
// colour, font, draw mode and flags). Every call translates its coordinates, clips, chooses the
// colour to pass on and hands the work to one of the destination image's drawing operations.
#include <cstdint>
#include <list>
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Image;
class Font;
class Matrix3x3;
class AffineTransform2D;

class GraphicsState {
 public:
  Image* mDestImage;  // borrowed
  float mTransX = 0, mTransY = 0;
  // Honoured by the whole-image and source-rectangle draws only.
  float mScaleX = 1, mScaleY = 1;
  float mScaleOrigX = 0, mScaleOrigY = 0;
  Rect mClipRect;
  // The part of the destination being drawn now: the whole image unless the caller draws one
  // part of its picture again. A widget's own clip narrows mClipRect inside it; a draw that is
  // free to cross widgets' edges still keeps inside this part.
  Rect mDrawArea;
  Color mColor;
  Font* mFont = nullptr;  // borrowed
  int32_t mDrawMode = 0;  // 0 normal, 1 additive
  bool mColorizeImages = false;
  bool mFastStretch = false;
  bool mWriteColoredString = true;
  bool mLinearBlend = false;

  explicit GraphicsState(Image* dest);
};

class Graphics : public GraphicsState {
 public:
  enum { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

  // A null destination draws into an empty placeholder image: everything is clipped away.
  explicit Graphics(Image* dest = nullptr);
  // The state only; the saved states stay behind.
  Graphics(const Graphics& other);
  Graphics& operator=(const Graphics&) = delete;
  virtual ~Graphics();

  Graphics* CreateCopy() const { return new Graphics(*this); }
  void PushState();
  void PopState();

  void SetFont(Font* font) { mFont = font; }
  Font* GetFont() const { return mFont; }
  void SetColor(const Color& color) { mColor = color; }
  const Color& GetColor() const { return mColor; }
  void SetDrawMode(int mode) { mDrawMode = mode; }
  int GetDrawMode() const { return mDrawMode; }
  void SetTintImages(bool on) { mColorizeImages = on; }
  bool GetTintImages() const { return mColorizeImages; }
  void SetFastStretching(bool on) { mFastStretch = on; }
  bool GetFastStretching() const { return mFastStretch; }
  void SetSmoothBlending(bool on) { mLinearBlend = on; }
  void SetColorCodesInStrings(bool on) { mWriteColoredString = on; }
  void Translate(int dx, int dy);
  void IntersectClip(int x, int y, int width, int height);
  const Rect& GetClipRect() const { return mClipRect; }
  // Narrows the part being drawn, and the clip with it (destination coordinates).
  void LimitDrawArea(const Rect& area);
  const Rect& GetDrawArea() const { return mDrawArea; }
  Image* GetDestImage() const { return mDestImage; }

  void FillRect(int x, int y, int width, int height);
  void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  // A frame covering width + 1 by height + 1 pixels.
  void DrawRect(int x, int y, int width, int height);
  void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  void DrawLine(int x1, int y1, int x2, int y2);
  // False when nothing of the line lies in the clip; the end points come back ordered and cut.
  bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

  void DrawImage(Image* image, int x, int y);
  void DrawImagePart(Image* image, int x, int y, const Rect& srcRect);
  void DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, bool mirror);
  void DrawImageStretched(Image* image, int x, int y, int width, int height);
  void DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect);
  void DrawImageStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
  void DrawImageAt(Image* image, float x, float y);
  void DrawImagePartAt(Image* image, float x, float y, const Rect& srcRect);
  // The centre is relative to the image's top-left corner and is not translated.
  void DrawImageRotatedAt(Image* image, float x, float y, double angle, float centerX, float centerY,
                          const Rect* srcRect = nullptr);
  void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                        const Rect* srcRect = nullptr);
  void DrawImageMatrix(Image* image, const Matrix3x3& matrix, const Rect& srcRect, float x, float y);
  void DrawImageTransform(Image* image, const AffineTransform2D& transform, float x, float y);
  void DrawImageTransformPart(Image* image, const AffineTransform2D& transform, const Rect& srcRect, float x,
                              float y);
  void DrawImageTransformAt(Image* image, const AffineTransform2D& transform, float x, float y);
  void DrawImageTransformHelper(Image* image, const AffineTransform2D& transform, const Rect& srcRect, float x,
                                float y);
  void DrawImageNineGrid(const Rect& destRect, Image* image);
  void DrawImageNineGridPart(const Rect& srcRect, const Rect& destRect, Image* image);

  // Text drawing lives with the fonts (GraphicsText.cpp).
  void DrawString(const std::string& text, int x, int y);
  int DrawTextLine(const std::string& text, int x, int y, int width, int justification, bool draw = true,
                   int offset = 0, int length = -1, int color = -1);
  int DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing, int justification,
                      int extra1 = 0, int extra2 = -1, int extra3 = 0);
  int MeasureWrappedText(int width, const std::string& text, int lineSpacing, int extra = 0);

 private:
  int TransX(int x) const { return static_cast<int>(x + mTransX); }
  int TransY(int y) const { return static_cast<int>(y + mTransY); }
  // The colour images are drawn with: the current colour when tinting, else opaque white.
  const Color& ImageColor() const { return mColorizeImages ? mColor : Color::White; }
  bool HasScale() const { return mScaleX != 1.0f || mScaleY != 1.0f; }

  std::list<GraphicsState> mStateStack;
};

}  // namespace Kite
