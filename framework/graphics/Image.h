#pragma once
// The base of everything that can be drawn and drawn into: size, sprite-sheet layout, an
// animation description, and the drawing operations the drawing context calls. The base draws
// nothing; memory images and display images implement the operations.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Matrix3x3;
struct KeptPixels;
struct TriVertex;

// Animation of a sprite sheet, filled by the resource manager; images only own and copy it.
struct AnimInfo {
  enum { AnimNone = 0, AnimOnce = 1, AnimPingPong = 2, AnimLoop = 3 };
  int32_t mAnimType = AnimNone;
  int32_t mFrameDelay = 1;
  int32_t mNumCels = 1;
  std::vector<int32_t> mPerFrameDelay;
  std::vector<int32_t> mFrameMap;
  int32_t mTotalAnimTime = 0;
};

// One horizontal run of pixels: row y, first column x, length.
struct Span {
  int32_t mY;
  int32_t mX;
  int32_t mWidth;
};

class Image {
 public:
  bool mDrawn = false;    // set on the source by every blit into any image
  std::string mFilePath;  // the file it was loaded from; not copied
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mNumRows = 1;
  int32_t mNumCols = 1;
  std::unique_ptr<AnimInfo> mAnimInfo;

  Image() = default;
  Image(const Image& other);
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetCellWidth() const { return mWidth / mNumCols; }
  int32_t GetCellHeight() const { return mHeight / mNumRows; }
  // Rows, columns and a deep copy of the animation description.
  void CopyAttributes(const Image* other);

  virtual bool FillPolygonAccelerated(const Point* points, int count, const Rect& clip, const Color& color,
                                      int drawMode, int offsetX, int offsetY);
  virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
  // An outline of width + 1 by height + 1 pixels, as four fills.
  virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
  virtual void ClearRect(const Rect& rect);
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  virtual void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  // Each span filled as FillRect(x, y, length, 1).
  virtual void FillSpans(const Span* spans, int count, const Color& color, int drawMode);
  virtual void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                     const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                     int coverHeight);
  virtual void Blit(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void BlitFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode);
  virtual void BlitRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                           int drawMode, double angle, float centerX, float centerY);
  virtual void BlitStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, bool fastStretch);
  virtual void BlitMatrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                          const Color& color, int drawMode, const Rect& srcRect, bool smooth);
  // triangles holds count x 3 vertices.
  virtual void BlitTriangles(Image* source, const TriVertex* triangles, int count, const Rect& clip,
                             const Color& color, int drawMode, float offsetX, float offsetY, bool smooth);
  virtual void BlitMirrored(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                     const Color& color, int drawMode, bool fastStretch);

  // True for the display's 3-D drawing surface, where transformed drawing always goes through
  // the matrix path. Display images answer for themselves.
  virtual bool IsDisplay3DDrawSurface() const { return false; }

  // Copies the pixels of `rect` (inside the image) as they are now, after every drawing
  // waiting to reach them; false where they cannot be kept exactly. PutBackPart writes those of
  // `part` (inside the kept rectangle) back unchanged (false when the image's storage has
  // changed since).
  virtual bool KeepPart(const Rect& rect, KeptPixels* kept);
  virtual bool PutBackPart(const KeptPixels& kept, const Rect& part);
};

}  // namespace Kite
