#pragma once
// Drawing with Direct3D 7 when the display runs with 3-D on: images as tiled textures drawn as
// quads through a transform, lines, rectangles, polygons and textured triangles, with the blend
// of the draw mode (0 source-alpha over, 1 source-alpha added, 2 multiply). Every device call is
// tested; a failure becomes gD3DErrorText, is stored as the registry value
// "Test3D\RuntimeError", and the next Redraw of the display turns 3-D off (the application then
// re-creates the display in 2-D). A frame's first draw begins the scene; Redraw ends it.
//
//   D3DInterface& d3d = *display.GetD3DInterface();
//   d3d.DrawImage(&image, 10, 20, Rect(0, 0, 32, 32), Color(255, 255, 255), 0, false);
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/D3DDraws.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/Rect.h"
#include "framework/rasteriser/RasterTypes.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {

class DDInterface;
class DisplayHost;
class Image;
class ImageTextures;
class MemoryImage;

// The filter state last set on the device (false: point).
extern bool gFilterIsLinear;
// Beginning a scene failed to select the render target.
extern bool gD3DFailed;

// False for a success. A failure sets gD3DErrorText to "context: name", stores it as
// "Test3D\RuntimeError" through the host of the live Direct3D interface, and answers true.
bool CheckD3DResult(w32::HRESULT result, const char* context);

// Transformed-and-lit vertices with room for 100 before the heap.
class VertexList {
 public:
  VertexList() = default;
  VertexList(const VertexList&) = delete;
  VertexList& operator=(const VertexList&) = delete;
  void Add(const w32::D3DTLVERTEX& v);
  void Clear() { mCount = 0; }
  int Size() const { return mCount; }
  w32::D3DTLVERTEX* Data() { return mHeap.empty() ? mInline : mHeap.data(); }
  const w32::D3DTLVERTEX& operator[](int i) const { return mHeap.empty() ? mInline[i] : mHeap[i]; }

 private:
  w32::D3DTLVERTEX mInline[100];
  std::vector<w32::D3DTLVERTEX> mHeap;
  int mCount = 0;
};

enum VertexComponent { kVertexX, kVertexY, kVertexZ, kVertexU, kVertexV };
// Interpolates x, y, u and v; z, rhw and specular from a; colours channel by channel.
w32::D3DTLVERTEX InterpolateVertex(const w32::D3DTLVERTEX& a, const w32::D3DTLVERTEX& b, float t);
// Keeps the part of the polygon with component >= limit (Above) or < limit (Below).
void ClipPolygonAbove(VertexList& polygon, VertexComponent component, float limit);
void ClipPolygonBelow(VertexList& polygon, VertexComponent component, float limit);
void ClipToUnitSquare(VertexList& polygon);
// The polygon clipped to the rectangle and drawn as a fan when more than 2 vertices remain.
void DrawClippedFan(w32::IDirect3DDevice7* device, VertexList& polygon, const Rect& rect);
void SetTextureFiltering(w32::IDirect3DDevice7* device, bool linear);
// 0xAARRGGBB of the colour.
uint32_t PackColor(const Color& color);

class D3DInterface : public D3DDraws {
 public:
  // Borrowed; the display owns this interface.
  explicit D3DInterface(DDInterface* display);
  ~D3DInterface() override;
  D3DInterface(const D3DInterface&) = delete;
  D3DInterface& operator=(const D3DInterface&) = delete;

  // Takes the display's DirectDraw object, window, size and draw surface and opens the device;
  // false (gD3DErrorText set) on any failure.
  bool AttachToDisplay(DDInterface* display);
  bool InitFromDDInterface(DDInterface* display) { return AttachToDisplay(display); }
  bool OpenDevice();
  void Cleanup();

  // Begins the frame's scene once; false while minimised or when the target cannot be set.
  bool BeginFrame();
  bool IsReadyToDraw() { return BeginFrame(); }
  void EndFrame();
  void FlushScene() { EndFrame(); }
  void SetBlendForDrawMode(int drawMode, const Color& color, Image* image);
  void SetupDrawMode(int drawMode, const Color& color, Image* image) { SetBlendForDrawMode(drawMode, color, image); }
  bool EnsureTextures(MemoryImage* image);
  bool CreateImageTexture(MemoryImage* image) { return EnsureTextures(image); }
  bool ReadBackPixels(MemoryImage* image, uint32_t* pixels);
  bool ReadTextureBack(MemoryImage* image, uint32_t* pixels) { return ReadBackPixels(image, pixels); }
  void ReleaseImageTextures(MemoryImage* image);

  void DrawImageTransformed(Image* image, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                            const Matrix3x3& transform, bool linear, float x, float y, bool centred) override;
  void DrawImage(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                 bool linear) override;
  void DrawImageMirrored(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                         bool linear) override;
  void DrawImageClipped(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode) override;
  void DrawImageAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode) {
    DrawImageClipped(image, x, y, srcRect, clip, color, drawMode);
  }
  void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, bool fastStretch, bool mirror) override;
  void DrawImageRotated(Image* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                        double angle, float centerX, float centerY, const Rect& srcRect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int offsetX,
                int offsetY);
  void FillPoly(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                int offsetY) override {
    FillPoly(points, count, &clip, color, drawMode, offsetX, offsetY);
  }
  bool HasTransforms() const override { return !mTransformStack.empty(); }
  void DrawTexturedTriangles(const TriVertex* triangles, int count, const Color& color, int drawMode, Image* image,
                             float offsetX, float offsetY, bool linear) override;

  // Matrices the drawing context pushes; empty in ordinary drawing.
  void PushTransform(const Matrix3x3& m) { mTransformStack.push_back(m); }
  void PopTransform() {
    if (!mTransformStack.empty()) mTransformStack.pop_back();
  }

  // An opaque display image drawn plainly onto the Direct3D target may be copied by DirectDraw
  // instead: the software device draws into the same pixels the copy writes.
  bool AllowsSurfaceBlits() const { return true; }
  w32::IDirect3DDevice7* GetDevice() const { return mDevice; }
  w32::IDirectDraw7* GetDirectDraw() const { return mDD; }
  bool InScene() const { return mInScene; }
  const std::set<MemoryImage*>& Images() const { return mImageSet; }
  // Images with textures of one format and the bytes their tiles take.
  struct TextureUse {
    int images = 0;
    uint64_t bytes = 0;
  };
  // By format: A8R8G8B8, A4R4G4B4, R5G6B5, 8-bit with a palette.
  void CountTextureUse(TextureUse (&use)[4]) const;
  // One image's texture format (its slot in that order) and the bytes of its tiles; false
  // when it has no textures here.
  bool TextureUseOf(const MemoryImage* image, int* slot, uint64_t* bytes) const;
  // "A8R8G8B8", "A4R4G4B4", "R5G6B5" or "Palette8" by slot.
  static const char* TextureFormatName(int slot);
  DDInterface* Display() const { return mDisplay; }

 private:
  void SetViewportToWindow();

  DDInterface* mDisplay;  // borrowed
  w32::HWND mHWnd = nullptr;
  int mWidth = 640;
  int mHeight = 480;
  w32::IDirectDraw7* mDD = nullptr;                  // the display's; not owned
  w32::IDirectDrawSurface7* mDrawSurface = nullptr;  // owned reference
  w32::IDirect3D7* mD3D = nullptr;
  w32::IDirect3DDevice7* mDevice = nullptr;
  w32::D3DVIEWPORT7 mViewport{};
  bool mInScene = false;
  bool mWindowed = true;
  std::set<MemoryImage*> mImageSet;
  std::vector<Matrix3x3> mTransformStack;
};

// The texture set of an image drawn through Direct3D released, from wherever the image goes
// (also without an application): the set always leaves its interface's image set.
void ReleaseTexturesOfImage(MemoryImage* image);
// The image's textures read back into its pixels; false without textures or when stale.
bool ReadBackTexturesOfImage(MemoryImage* image, uint32_t* pixels);

}  // namespace Kite
