// Matrix and triangle drawing into a memory image, handed to the triangle rasteriser.
#include <algorithm>

#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/MemoryImageTextureSource.h"
#include "framework/rasteriser/DrawTriangles.h"
#include "framework/rasteriser/DrawerTable.h"

namespace Kite {

namespace {

// Turns matrix blits and lists of textured triangles into DrawTriangles calls. BlitMatrix and
// BlitTriangles accept only a MemoryImage source, pass this image's pixels, byte pitch and format,
// and signal the change afterwards. The Rasterise methods do the work on whatever buffer they are
// given: they mark the source as drawn, make sure the rasterisers are set up and wrap the source
// as a texture before drawing.
RasterColor ToRaster(const Color& c) { return {c.mAlpha, c.mRed, c.mGreen, c.mBlue}; }
RasterClip ToRaster(const Rect& r) { return {r.mX, r.mY, r.mWidth, r.mHeight}; }

// An image whose alpha flags are forced opaque draws as 32 bits without alpha.
int32_t PixelFormatOf(const MemoryImage& image) {
  return image.mForcedMode && !image.mHasTrans && !image.mHasAlpha ? kFormat888 : kFormat8888;
}

}  // namespace

void MemoryImage::BlitMatrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                             const Color& color, int drawMode, const Rect& src, bool smooth) {
  MemoryImage* image = dynamic_cast<MemoryImage*>(source);
  // The cast gives null for a null source or another kind of image, and either draws nothing.
  if (!image || image->mWidth <= 0 || image->mHeight <= 0) return;
  RasteriseMatrix(image, x, y, matrix, clip, color, drawMode, src, smooth, GetPixels(), mWidth * 4,
                  PixelFormatOf(*this));
  SignalBitsChanged();
}

void MemoryImage::RasteriseMatrix(MemoryImage* image, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& src, bool smooth, void* pixels,
                                  int32_t pitch, int32_t format) {
  // Checked here too because the texture coordinates below divide by the image's size.
  if (image->mWidth <= 0 || image->mHeight <= 0) return;
  image->mDrawn = true;
  EnsureTriangleRasterisers();
  float w = static_cast<float>(src.mWidth), h = static_cast<float>(src.mHeight);
  // Texture coordinates are fractions of the whole image: columns 16 to 48 of a 64-wide source
  // give 0.25 and 0.75.
  float u0 = src.mX / static_cast<float>(image->mWidth), u1 = (src.mX + w) / image->mWidth;
  float v0 = src.mY / static_cast<float>(image->mHeight), v1 = (src.mY + h) / image->mHeight;
  // The corners are centred on the origin, so the matrix turns and scales about the rectangle's
  // middle, and (x, y) places that middle.
  TriVertex corners[4] = {{-w / 2, -h / 2, u0, v0, 0xFFFFFFFF},
                          {w / 2, -h / 2, u1, v0, 0xFFFFFFFF},
                          {-w / 2, h / 2, u0, v1, 0xFFFFFFFF},
                          {w / 2, h / 2, u1, v1, 0xFFFFFFFF}};
  for (TriVertex& v : corners) {
    float mx, my;
    matrix.TransformPoint(v.x, v.y, mx, my);
    // With an identity matrix, a 10-wide source at x 5 spans -0.5 to 9.5, which puts pixel centres
    // on whole numbers.
    v.x = mx + x - 0.5f;
    v.y = my + y - 0.5f;
  }
  MemoryImageTextureSource texture(image);
  DrawTriangles(corners, 4, &texture, ToRaster(color), drawMode, ToRaster(clip), pixels, pitch, format, smooth, false);
}

void MemoryImage::BlitTriangles(Image* source, const TriVertex* triangles, int count, const Rect& clip,
                                const Color& color, int drawMode, float offsetX, float offsetY, bool smooth) {
  MemoryImage* image = dynamic_cast<MemoryImage*>(source);
  if (!image) return;
  RasteriseTriangles(image, triangles, count, clip, color, drawMode, offsetX, offsetY, smooth, GetPixels(), mWidth * 4,
                     PixelFormatOf(*this));
  SignalBitsChanged();
}

void MemoryImage::RasteriseTriangles(MemoryImage* image, const TriVertex* triangles, int count, const Rect& clip,
                                     const Color& color, int drawMode, float offsetX, float offsetY, bool smooth,
                                     void* pixels, int32_t pitch, int32_t format) {
  image->mDrawn = true;
  EnsureTriangleRasterisers();
  MemoryImageTextureSource texture(image);
  for (int t = 0; t < count; ++t) {
    TriVertex vertices[3];
    // `count` is in triangles, so the array must hold three vertices for each. They are copied
    // because the offset must not change the caller's const data.
    std::copy(triangles + 3 * t, triangles + 3 * t + 3, vertices);
    for (TriVertex& v : vertices) {
      v.x += offsetX;
      v.y += offsetY;
    }
    // Colours that are all 0 mean none were given.
    bool vertexColours = vertices[0].colour || vertices[1].colour || vertices[2].colour;
    // The choice is made per triangle, so coloured and uncoloured ones can share a list. One
    // nonzero corner is enough to turn vertex colours on.
    DrawTriangles(vertices, 3, &texture, ToRaster(color), drawMode, ToRaster(clip), pixels, pitch, format, smooth,
                  vertexColours);
  }
}

}  // namespace Kite
