#pragma once
// What the display image hands to Direct3D when it is the Direct3D target (the display has 3-D
// on and the image is its draw surface): every fill, line and blit becomes one of these calls.
// The Direct3D interface implements them and the display holds it (DDInterface::SetD3D); with
// none installed, such draws are dropped.
#include <cstdint>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Image;
class Matrix3x3;
struct TriVertex;

class D3DDraws {
 public:
  virtual ~D3DDraws() = default;

  // The interface's transform stack holds something.
  virtual bool HasTransforms() const = 0;

  virtual void DrawImage(Image* source, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                         bool linearFilter) = 0;
  virtual void DrawImageMirrored(Image* source, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                                 bool linearFilter) = 0;
  virtual void DrawImageClipped(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode) = 0;
  virtual void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch, bool mirror) = 0;
  virtual void DrawImageRotated(Image* source, float x, float y, const Rect& clip, const Color& color, int drawMode,
                                double angle, float centerX, float centerY, const Rect& srcRect) = 0;
  // `clip` may be null; the matrix takes source-rectangle points to the destination.
  virtual void DrawImageTransformed(Image* source, const Rect* clip, const Color& color, int drawMode,
                                    const Rect& srcRect, const Matrix3x3& matrix, bool linearFilter, float x, float y,
                                    bool centred) = 0;
  virtual void DrawTexturedTriangles(const TriVertex* triangles, int count, const Color& color, int drawMode,
                                     Image* source, float offsetX, float offsetY, bool linearFilter) = 0;
  virtual void FillRect(const Rect& rect, const Color& color, int drawMode) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) = 0;
  virtual void FillPoly(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                        int offsetY) = 0;
};

}  // namespace Kite
