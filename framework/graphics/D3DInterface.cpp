/*
 * Draws images, lines, rectangles and polygons through a Direct3D 7 device as vertices already in
 * screen coordinates. AttachToDisplay must succeed first, since it supplies the draw surface,
 * device, texture limits and usable formats. Each draw method then passes through BeginFrame,
 * which opens the scene on the first draw, sets the blend for the draw mode and issues its
 * primitives. The image calls build a matrix and mostly end in DrawImageTransformed, which makes
 * sure the textures are current before using them. Globals hold the last error text, the filter
 * state and the live interface, so they are shared between instances.
 */
#include "framework/graphics/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DirectXResultName.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/ImageTextures.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureFormats.h"
#include "platform/sdl/Window.h"

namespace Kite {

bool gFilterIsLinear = false;
bool gD3DFailed = false;

namespace {

// The interface whose host stores runtime errors (the one of the live display).
D3DInterface* gLiveInterface = nullptr;

// Each format adds its bit to the mask, so the mask must be zeroed before an enumeration.
// Returning D3DENUMRET_OK asks for the next format; another value would end the enumeration early.
w32::HRESULT CollectFormat(w32::DDPIXELFORMAT* format, void*) {
  gUsableTextureFormats |= classify_texture_format(*format);
  return w32::D3DENUMRET_OK;
}

// The cast is unchecked: mD3DData must hold either null or an ImageTextures.
ImageTextures* TexturesOf(const MemoryImage* image) { return static_cast<ImageTextures*>(image->mD3DData); }

}  // namespace

// Only a negative HRESULT is a failure, so positive success codes such as S_FALSE answer false.
// The text is set even when there is no live interface or application to store it, and a later
// failure overwrites it.
bool CheckD3DResult(w32::HRESULT result, const char* context) {
  if (result >= 0) return false;
  gD3DErrorText = std::string(context) + ": " + DirectXErrorText(result);
  if (gLiveInterface && gLiveInterface->Display() && gLiveInterface->Display()->GetApp())
    gLiveInterface->Display()->GetApp()->WriteRegistryText("Test3D\\RuntimeError", gD3DErrorText);
  return true;
}

// Each channel is masked, not clamped: 256 becomes 0 and -1 becomes 255. Red 255, green 128, blue
// 0 with alpha 255 packs to 0xFFFF8000.
uint32_t PackColor(const Color& c) {
  return uint32_t(c.mAlpha & 0xFF) << 24 | uint32_t(c.mRed & 0xFF) << 16 | uint32_t(c.mGreen & 0xFF) << 8 |
         uint32_t(c.mBlue & 0xFF);
}

// --- vertex lists and polygon clipping ---

void VertexList::Add(const w32::D3DTLVERTEX& v) {
  // A fresh list fills the inline array first. The 101st vertex copies those 100 into the vector,
  // and from then on Data and operator[] read the vector, because they choose by whether it is
  // empty.
  if (mHeap.empty() && mCount < 100) {
    mInline[mCount++] = v;
    return;
  }
  if (mHeap.empty()) mHeap.assign(mInline, mInline + mCount);
  mHeap.push_back(v);
  ++mCount;
}

w32::D3DTLVERTEX InterpolateVertex(const w32::D3DTLVERTEX& a, const w32::D3DTLVERTEX& b, float t) {
  w32::D3DTLVERTEX o = a;
  o.sx = a.sx + t * (b.sx - a.sx);
  o.sy = a.sy + t * (b.sy - a.sy);
  o.tu = a.tu + t * (b.tu - a.tu);
  o.tv = a.tv + t * (b.tv - a.tv);
  // Equal colours, the usual case for a shape of one colour, skip the channel loop and keep the
  // value copied from a.
  if (a.color != b.color) {
    uint32_t c = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = int((a.color >> shift) & 0xFF), cb = int((b.color >> shift) & 0xFF);
      // The cast to int drops the fraction: halfway between 0 and 255 gives 127. The difference is
      // taken as a signed int so that a falling channel works too.
      c |= uint32_t(int(float(ca) + t * float(cb - ca)) & 0xFF) << shift;
    }
    o.color = c;
  }
  return o;
}

namespace {

float Component(const w32::D3DTLVERTEX& v, VertexComponent c) {
  switch (c) {
    case kVertexX:
      return v.sx;
    case kVertexY:
      return v.sy;
    case kVertexZ:
      return v.sz;
    case kVertexU:
      return v.tu;
    default:
      return v.tv;
  }
}

// Clips against one boundary by walking the edges from each vertex's predecessor to the vertex
// itself. An edge that crosses the boundary adds the crossing point, and an end point that is
// inside is added after it, which keeps the vertices in order around the outline. A polygon wholly
// outside ends up empty.
template <class Inside>
void ClipPolygon(VertexList& polygon, VertexComponent component, float limit, Inside inside) {
  const int n = polygon.Size();
  if (n == 0) return;
  // The polygon is rebuilt in place, so the edges have to be read from a copy.
  std::vector<w32::D3DTLVERTEX> in(polygon.Data(), polygon.Data() + n);
  polygon.Clear();
  for (int k = 0; k < n; ++k) {
    // For k = 0 this picks the last vertex, which closes the outline.
    const w32::D3DTLVERTEX& prev = in[(k + n - 1) % n];
    const w32::D3DTLVERTEX& cur = in[k];
    const bool pin = inside(Component(prev, component)), cin = inside(Component(cur, component));
    if (pin != cin) {
      const float pa = Component(prev, component), pb = Component(cur, component);
      // The division cannot be by zero, because one end is inside and the other is not, so their
      // values differ. With limit 0, pa = -2 and pb = 6, t is 2 / 8 = 0.25.
      polygon.Add(InterpolateVertex(prev, cur, (limit - pa) / (pb - pa)));
    }
    if (cin) polygon.Add(cur);
  }
}

}  // namespace

void ClipPolygonAbove(VertexList& polygon, VertexComponent component, float limit) {
  ClipPolygon(polygon, component, limit, [limit](float v) { return v >= limit; });
}

void ClipPolygonBelow(VertexList& polygon, VertexComponent component, float limit) {
  // A vertex exactly on the limit counts as outside, but the crossing point computed for its edge
  // lands on the limit, so the shape still reaches it.
  ClipPolygon(polygon, component, limit, [limit](float v) { return v < limit; });
}

// Four passes, each working on what the last one left. U and V are interpolated along with the
// screen position, so cutting by texture coordinate also cuts the drawn shape to the part that the
// texture covers.
void ClipToUnitSquare(VertexList& polygon) {
  ClipPolygonAbove(polygon, kVertexU, 0.0f);
  ClipPolygonAbove(polygon, kVertexV, 0.0f);
  ClipPolygonBelow(polygon, kVertexU, 1.0f);
  ClipPolygonBelow(polygon, kVertexV, 1.0f);
}

// The caller's polygon is changed by the clipping and holds the clipped outline afterwards. The
// right and bottom limits are mX + mWidth and mY + mHeight.
void DrawClippedFan(w32::IDirect3DDevice7* device, VertexList& polygon, const Rect& rect) {
  ClipPolygonAbove(polygon, kVertexX, static_cast<float>(rect.mX));
  ClipPolygonAbove(polygon, kVertexY, static_cast<float>(rect.mY));
  ClipPolygonBelow(polygon, kVertexX, static_cast<float>(rect.mX + rect.mWidth));
  ClipPolygonBelow(polygon, kVertexY, static_cast<float>(rect.mY + rect.mHeight));
  if (polygon.Size() > 2)
    CheckD3DResult(device->DrawPrimitive(w32::D3DPT_TRIANGLEFAN, w32::D3DFVF_TLVERTEX, polygon.Data(),
                                         static_cast<w32::DWORD>(polygon.Size()), w32::D3DDP_WAIT),
                   "DrawPrimitive (Tri) 2");
}

void SetTextureFiltering(w32::IDirect3DDevice7* device, bool linear) {
  // Skips three device calls when the filter is already right. This relies on gFilterIsLinear
  // matching the device, so code that sets the filters directly must update it too, as BeginFrame
  // does. A null device leaves the flag alone.
  if (linear == gFilterIsLinear || !device) return;
  const char* context = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
  // In Direct3D 7, 1 and 2 are point and linear for the MIN and MAG filters, but for the MIP
  // filter they mean none and point.
  CheckD3DResult(device->SetTextureStageState(0, w32::D3DTSS_MINFILTER, linear ? 2 : 1), context);
  CheckD3DResult(device->SetTextureStageState(0, w32::D3DTSS_MAGFILTER, linear ? 2 : 1), context);
  CheckD3DResult(device->SetTextureStageState(0, w32::D3DTSS_MIPFILTER, linear ? 2 : 1), context);
  gFilterIsLinear = linear;
}

// --- the interface ---

D3DInterface::D3DInterface(DDInterface* display) : mDisplay(display) {
  d3d::RegisterSoftwareDirect3D();
  ResetTextureLimits();
  gLiveInterface = this;
}

D3DInterface::~D3DInterface() {
  Cleanup();
  // Another interface may have become the live one in the meantime, and its registration must
  // survive this destructor.
  if (gLiveInterface == this) gLiveInterface = nullptr;
}

bool D3DInterface::AttachToDisplay(DDInterface* display) {
  gD3DErrorText.clear();
  // Releases everything tied to the earlier device and surface before the members are overwritten,
  // so attaching again does not leak references.
  Cleanup();
  mDisplay = display;
  // The display and the live pointer are set before the first call that can fail, so that an error
  // during setup is stored through this display's application.
  gLiveInterface = this;
  mDD = display->GetDirectDraw7();
  mHWnd = display->Window();
  mWidth = display->Width();
  mHeight = display->Height();
  w32::IDirectDrawSurface* surface = display->GetDrawSurface();
  if (!mDD || !surface) {
    // No call has failed here, so an error code is passed in by hand to get the same text and
    // registry entry as a real failure.
    CheckD3DResult(w32::DDERR_INVALIDOBJECT, "Query DrawSurface");
    return false;
  }
  if (CheckD3DResult(surface->QueryInterface(w32::IID_IDirectDrawSurface7, reinterpret_cast<void**>(&mDrawSurface)),
                     "Query DrawSurface"))
    return false;
  mWindowed = display->IsWindowed();
  return OpenDevice();
}

// Needs mDD and mDrawSurface. On an early return the interfaces obtained so far stay in their
// members, and Cleanup releases them.
bool D3DInterface::OpenDevice() {
  if (CheckD3DResult(mDD->QueryInterface(w32::IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)),
                     "QueryInterface IID_IDirect3D7"))
    return false;
  if (CheckD3DResult(mD3D->CreateDevice(w32::IID_IDirect3DHALDevice, mDrawSurface, &mDevice),
                     "CreateDevice IID_IDirect3DHALDevice"))
    return false;
  w32::D3DDEVICEDESC7 desc{};
  if (CheckD3DResult(mDevice->GetCaps(&desc), "")) return false;
  if (desc.dwMaxTextureWidth != 0) {
    // Clamps the device's limits to a range of 1 to 1024: a reported maximum of 4096 becomes 1024,
    // and a minimum of 0 becomes 1. An aspect ratio of 0 means the device sets no limit, so it
    // becomes 65536. A maximum width of 0 is taken as no usable limits, and the defaults are
    // restored.
    gTextureMinWidth = std::max<int32_t>(1, static_cast<int32_t>(desc.dwMinTextureWidth));
    gTextureMinHeight = std::max<int32_t>(1, static_cast<int32_t>(desc.dwMinTextureHeight));
    gTextureMaxWidth = static_cast<int32_t>(std::min<w32::DWORD>(desc.dwMaxTextureWidth, 1024));
    gTextureMaxHeight = static_cast<int32_t>(std::min<w32::DWORD>(desc.dwMaxTextureHeight, 1024));
    gTextureMaxAspect = desc.dwMaxTextureAspectRatio == 0
                            ? 65536
                            : static_cast<int32_t>(std::min<w32::DWORD>(desc.dwMaxTextureAspectRatio, 65536));
  } else {
    ResetTextureLimits();
  }
  gFilterIsLinear = false;
  gUsableTextureFormats = 0;
  mDevice->EnumTextureFormats(&CollectFormat, nullptr);
  // Must follow the enumeration, which could otherwise set the bit again. Without alpha in
  // palettes the device cannot draw 8-bit textures with per-entry transparency, so the format is
  // ruled out even if it was listed.
  if (!(desc.dpcTriCaps.dwTextureCaps & w32::D3DPTEXTURECAPS_ALPHAPALETTE))
    gUsableTextureFormats &= ~uint32_t(kTexturePalette8);
  SetViewportToWindow();
  // Clears to opaque black. The viewport is set first because Direct3D confines a clear to it.
  mDevice->Clear(0, nullptr, w32::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  return true;
}

void D3DInterface::SetViewportToWindow() {
  w32::RECT client{0, 0, mWidth, mHeight};
  // The member size is only a fallback for when there is no window handle.
  if (mHWnd) w32::GetClientRect(mHWnd, &client);
  const int32_t surfaceW = mDrawSurface ? mDrawSurface->Width() : mWidth;
  const int32_t surfaceH = mDrawSurface ? mDrawSurface->Height() : mHeight;
  // The window may be larger than the draw surface; the viewport never is.
  const int32_t w = std::min<int32_t>(client.right - client.left, surfaceW);
  const int32_t h = std::min<int32_t>(client.bottom - client.top, surfaceH);
  // A client area of zero size, as a minimised window has, falls back to the surface size, so the
  // viewport is not made empty. A client 1024 wide on a surface 800 wide gives 800.
  mViewport = w32::D3DVIEWPORT7{
      0, 0, static_cast<w32::DWORD>(w > 0 ? w : surfaceW), static_cast<w32::DWORD>(h > 0 ? h : surfaceH), 0.0f, 1.0f};
  mDevice->SetViewport(&mViewport);
}

// Can be called repeatedly, since the pointers and the set are emptied. The scene ends while the
// device still exists, and the textures go before the device that they were made with.
void D3DInterface::Cleanup() {
  if (mInScene) EndFrame();
  for (MemoryImage* image : mImageSet) {
    delete TexturesOf(image);
    // The image outlives its textures here; a null pointer makes the next EnsureTextures build a
    // new set.
    image->mD3DData = nullptr;
  }
  mImageSet.clear();
  if (mDevice) mDevice->Release();
  if (mD3D) mD3D->Release();
  if (mDrawSurface) mDrawSurface->Release();
  mDevice = nullptr;
  mD3D = nullptr;
  mDrawSurface = nullptr;
}

bool D3DInterface::BeginFrame() {
  if (!mDevice) return false;
  // Tested before mInScene, so drawing also stops when the window is minimised in the middle of a
  // scene.
  if (mHWnd && w32::IsIconic(mHWnd)) return false;
  if (mInScene) return true;
  if (mDevice->SetRenderTarget(mDrawSurface, 0) < 0) {
    gD3DFailed = true;
    return false;
  }
  gD3DFailed = false;
  mDevice->BeginScene();
  // The states are set again for each scene, so a draw does not depend on what the previous frame
  // left behind. The blend set here equals draw mode 0.
  mDevice->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_SRCBLEND, w32::D3DBLEND_SRCALPHA);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_DESTBLEND, w32::D3DBLEND_INVSRCALPHA);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_LIGHTING, 0);
  mDevice->SetTextureStageState(0, w32::D3DTSS_MINFILTER, w32::D3DTFN_POINT);
  mDevice->SetTextureStageState(0, w32::D3DTSS_MAGFILTER, w32::D3DTFG_POINT);
  mDevice->SetTextureStageState(0, w32::D3DTSS_MIPFILTER, w32::D3DTFP_NONE);
  // Texture alpha is multiplied by vertex alpha, so the alpha of the draw colour fades the whole
  // image.
  mDevice->SetTextureStageState(0, w32::D3DTSS_ALPHAOP, w32::D3DTOP_MODULATE);
  // Clamping keeps samples at a tile's edge from wrapping round to the opposite side.
  mDevice->SetTextureStageState(0, w32::D3DTSS_ADDRESSU, w32::D3DTADDRESS_CLAMP);
  mDevice->SetTextureStageState(0, w32::D3DTSS_ADDRESSV, w32::D3DTADDRESS_CLAMP);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_DITHERENABLE, 0);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_SPECULARENABLE, 0);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_ZWRITEENABLE, 0);
  // With no depth test, later draws cover earlier ones, and the vertices can all carry z = 0.
  mDevice->SetRenderState(w32::D3DRENDERSTATE_ZENABLE, w32::D3DZB_FALSE);
  // Mirroring reverses the winding of a quad, so culling would make mirrored images disappear.
  mDevice->SetRenderState(w32::D3DRENDERSTATE_CULLMODE, w32::D3DCULL_NONE);
  mInScene = true;
  // Matches the point filters set above; a stale true would make SetTextureFiltering skip a needed
  // switch to linear.
  gFilterIsLinear = false;
  return true;
}

void D3DInterface::EndFrame() {
  if (!mInScene) return;
  if (mDevice) mDevice->EndScene();
  mInScene = false;
  // Code that wants the error text of this frame has to read it before the scene ends.
  gD3DErrorText.clear();
}

// The colour and image are not used. Mode 2 takes nothing from the source directly and scales the
// target by the source colour, so white leaves the target unchanged and black turns it black. An
// unknown mode keeps the blend of the previous draw.
void D3DInterface::SetBlendForDrawMode(int drawMode, const Color&, Image*) {
  if (!mDevice) return;
  w32::DWORD source, dest;
  switch (drawMode) {
    case 0:
      source = w32::D3DBLEND_SRCALPHA, dest = w32::D3DBLEND_INVSRCALPHA;
      break;
    case 1:
      source = w32::D3DBLEND_SRCALPHA, dest = w32::D3DBLEND_ONE;
      break;
    case 2:
      source = w32::D3DBLEND_ZERO, dest = w32::D3DBLEND_SRCCOLOR;
      break;
    default:
      return;
  }
  mDevice->SetRenderState(w32::D3DRENDERSTATE_SRCBLEND, source);
  mDevice->SetRenderState(w32::D3DRENDERSTATE_DESTBLEND, dest);
}

// Creates the texture set on first use and rebuilds it when the image's size, flags or change
// count differ from those it was built with. A format of 0 afterwards means failure, and makes the
// next call try again.
bool D3DInterface::EnsureTextures(MemoryImage* image) {
  if (!image || !mDevice) return false;
  ImageTextures* textures = TexturesOf(image);
  bool purge = false;
  if (!textures) {
    textures = new ImageTextures(this);
    image->mD3DData = textures;
    w32::EnterCriticalSection(&mDisplay->Lock());
    mImageSet.insert(image);
    w32::LeaveCriticalSection(&mDisplay->Lock());
    // Only a newly created set can lead to a purge; a later rebuild leaves the bits in place.
    purge = image->mPurgeBits;
  }
  if (textures->mFormat == 0 || textures->mPieces.empty() || image->mWidth != textures->mWidth ||
      image->mHeight != textures->mHeight || image->mBitsChangedCount != textures->mBitsVersion ||
      image->mD3DFlags != textures->mHints)
    textures->BuildTextures(image, mDevice, mDD);
  // Comes after BuildTextures, which takes its pixels from the image.
  if (purge) image->PurgeBits();
  return textures->mFormat != 0;
}

bool D3DInterface::ReadBackPixels(MemoryImage* image, uint32_t* pixels) {
  const ImageTextures* textures = image ? TexturesOf(image) : nullptr;
  // Textures built from an older version or another size of the image are refused, not rebuilt, so
  // old pixels cannot overwrite newer ones.
  if (!textures || !pixels || textures->mBitsVersion != image->mBitsChangedCount) return false;
  if (textures->mWidth != image->mWidth || textures->mHeight != image->mHeight) return false;
  return textures->ReadBack(pixels);
}

// Detaches one image: its textures are destroyed, its pointer is cleared and it leaves the set, so
// that Cleanup does not touch an image that may be gone by then.
void D3DInterface::ReleaseImageTextures(MemoryImage* image) {
  ImageTextures* textures = image ? TexturesOf(image) : nullptr;
  if (!textures) return;
  textures->ReleaseTextures();
  delete textures;
  image->mD3DData = nullptr;
  w32::EnterCriticalSection(&mDisplay->Lock());
  mImageSet.erase(image);
  w32::LeaveCriticalSection(&mDisplay->Lock());
}

void D3DInterface::DrawImageTransformed(Image* image, const Rect* clip, const Color& color, int drawMode,
                                        const Rect& srcRect, const Matrix3x3& transform, bool linear, float x, float y,
                                        bool centred) {
  // An image that is not a MemoryImage is skipped silently. BeginFrame comes before
  // EnsureTextures, so nothing is uploaded when no drawing is possible.
  MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
  if (!memory || !BeginFrame() || !EnsureTextures(memory)) return;
  SetBlendForDrawMode(drawMode, color, image);
  Matrix3x3 m = transform;
  if (!mTransformStack.empty()) {
    // Only the top of the stack is applied, not the product of all entries. Filtering becomes
    // linear whatever the caller asked for, since the result may fall between pixels.
    m = mTransformStack.back() * transform;
    linear = true;
  }
  SetTextureFiltering(mDevice, linear);
  TexturesOf(memory)->DrawTransformed(mDevice, m, srcRect, PackColor(color), clip, x, y, centred);
}

void D3DInterface::DrawImage(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                             bool linear) {
  // DrawAt takes no matrix, so with a transform pushed the position becomes a translation and goes
  // through the general path.
  if (!mTransformStack.empty()) {
    Matrix3x3 t;
    t.Translate(x, y);
    DrawImageTransformed(image, nullptr, color, drawMode, srcRect, t, true, 0, 0, false);
    return;
  }
  MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
  if (!memory || !BeginFrame() || !EnsureTextures(memory)) return;
  SetBlendForDrawMode(drawMode, color, image);
  SetTextureFiltering(mDevice, linear);
  TexturesOf(memory)->DrawAt(mDevice, x, y, srcRect, PackColor(color));
}

void D3DInterface::DrawImageMirrored(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                                     int drawMode, bool linear) {
  Matrix3x3 t;
  // Shifting left by the width before the flip keeps the image in its own rectangle. For a width
  // of 32 the left edge goes 0, -32, 32 and the right edge 32, 0, 0, so both stay within 0 to 32
  // before the move to x, y.
  t.Translate(static_cast<float>(-srcRect.mWidth), 0);
  t.Scale(-1, 1);
  t.Translate(x, y);
  DrawImageTransformed(image, nullptr, color, drawMode, srcRect, t, linear, 0, 0, false);
}

void D3DInterface::DrawImageClipped(Image* image, float x, float y, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode) {
  Matrix3x3 t;
  t.Translate(x, y);
  DrawImageTransformed(image, &clip, color, drawMode, srcRect, t, true, 0, 0, false);
}

void D3DInterface::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                      const Color& color, int drawMode, bool fastStretch, bool mirror) {
  // Also guards the divisions below against zero.
  if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0) return;
  const float sx = static_cast<float>(destRect.mWidth) / static_cast<float>(srcRect.mWidth);
  const float sy = static_cast<float>(destRect.mHeight) / static_cast<float>(srcRect.mHeight);
  Matrix3x3 t;
  if (mirror) {
    t.Translate(static_cast<float>(-srcRect.mWidth), 0);
    // The shift above is in source pixels, so it must come before the scale. Stretching 32 to 64
    // takes the left edge from 0 to -32 and then to 64.
    t.Scale(-sx, sy);
  } else {
    t.Scale(sx, sy);
  }
  t.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
  DrawImageTransformed(image, &clip, color, drawMode, srcRect, t, !fastStretch, 0, 0, false);
}

void D3DInterface::DrawImageRotated(Image* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                                    double angle, float centerX, float centerY, const Rect& srcRect) {
  Matrix3x3 t;
  // The centre is relative to the image's corner. It is moved to the origin, the rotation is done
  // there, and it is then put back at x + centerX, y + centerY, so that point stays fixed for any
  // angle.
  t.Translate(-centerX, -centerY);
  t.Rotate(static_cast<float>(angle));
  t.Translate(x + centerX, y + centerY);
  DrawImageTransformed(image, &clip, color, drawMode, srcRect, t, true, 0, 0, false);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (!BeginFrame()) return;
  SetBlendForDrawMode(drawMode, color, nullptr);
  // A texture left bound by an image draw would otherwise colour the line.
  CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
  const uint32_t c = PackColor(color);
  // The third vertex adds a short piece of half a pixel right and down beyond the end point: a
  // line to (10, 0) goes on to (10.5, 0.5).
  w32::D3DTLVERTEX strip[3] = {{float(x1), float(y1), 0, 1, c, 0, 0, 0},
                               {float(x2), float(y2), 0, 1, c, 0, 0, 0},
                               {float(x2 + 0.5), float(y2 + 0.5), 0, 1, c, 0, 0, 0}};
  CheckD3DResult(mDevice->DrawPrimitive(w32::D3DPT_LINESTRIP, w32::D3DFVF_TLVERTEX, strip, 3, w32::D3DDP_WAIT),
                 "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (!BeginFrame()) return;
  SetBlendForDrawMode(drawMode, color, nullptr);
  CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
  const uint32_t c = PackColor(color);
  // Direct3D 7 puts pixel centres at whole coordinates, so the edges move back by half a pixel.
  // With mX = 10 and mWidth = 5 the quad spans 9.5 to 14.5 and covers pixels 10 to 14.
  const float x = float(rect.mX) - 0.5f, y = float(rect.mY) - 0.5f;
  const float r = float(rect.mX + rect.mWidth) - 0.5f, b = float(rect.mY + rect.mHeight) - 0.5f;
  w32::D3DTLVERTEX quad[4] = {
      {x, y, 0, 1, c, 0, 0, 0}, {x, b, 0, 1, c, 0, 0, 0}, {r, y, 0, 1, c, 0, 0, 0}, {r, b, 0, 1, c, 0, 0, 0}};
  CheckD3DResult(mDevice->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, quad, 4, w32::D3DDP_WAIT),
                 "DrawPrimitive (Rect)");
}

void D3DInterface::FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                            int offsetX, int offsetY) {
  // The fan starts at the first point, so the outline should be convex, or at least entirely
  // visible from that point.
  if (count <= 2 || !points || !BeginFrame()) return;
  SetBlendForDrawMode(drawMode, color, nullptr);
  CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
  const uint32_t c = PackColor(color);
  VertexList polygon;
  for (int i = 0; i < count; ++i)
    polygon.Add(w32::D3DTLVERTEX{float(points[i].mX + offsetX), float(points[i].mY + offsetY), 0, 1, c, 0, 0, 0});
  if (clip) {
    ClipPolygonAbove(polygon, kVertexX, static_cast<float>(clip->mX));
    ClipPolygonAbove(polygon, kVertexY, static_cast<float>(clip->mY));
    ClipPolygonBelow(polygon, kVertexX, static_cast<float>(clip->mX + clip->mWidth));
    ClipPolygonBelow(polygon, kVertexY, static_cast<float>(clip->mY + clip->mHeight));
    // Clipping can leave nothing, and a fan needs three vertices.
    if (polygon.Size() <= 2) return;
  }
  CheckD3DResult(mDevice->DrawPrimitive(w32::D3DPT_TRIANGLEFAN, w32::D3DFVF_TLVERTEX, polygon.Data(),
                                        static_cast<w32::DWORD>(polygon.Size()), w32::D3DDP_WAIT),
                 "DrawPrimitive (FillPoly)");
}

// The transform stack is not applied here, nor in the line, rectangle and polygon calls; positions
// are moved only by the offset.
void D3DInterface::DrawTexturedTriangles(const TriVertex* triangles, int count, const Color& color, int drawMode,
                                         Image* image, float offsetX, float offsetY, bool linear) {
  MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
  if (!memory || !BeginFrame() || !EnsureTextures(memory)) return;
  SetBlendForDrawMode(drawMode, color, image);
  SetTextureFiltering(mDevice, linear);
  TexturesOf(memory)->DrawTriangles(mDevice, triangles, count, PackColor(color), offsetX, offsetY);
}

void ReleaseTexturesOfImage(MemoryImage* image) {
  ImageTextures* textures = image ? TexturesOf(image) : nullptr;
  if (!textures) return;
  if (textures->mOwner) {
    // Goes through the owner so that the image also leaves the owner's set. Without an owner there
    // is no set to update.
    textures->mOwner->ReleaseImageTextures(image);
  } else {
    delete textures;
    image->mD3DData = nullptr;
  }
}

bool ReadBackTexturesOfImage(MemoryImage* image, uint32_t* pixels) {
  ImageTextures* textures = image ? TexturesOf(image) : nullptr;
  return textures && textures->mOwner && textures->mOwner->ReadBackPixels(image, pixels);
}

bool D3DInterface::TextureUseOf(const MemoryImage* image, int* slot, uint64_t* bytes) const {
  // The set is searched by pointer value before the image is read, so a pointer unknown to this
  // interface is not dereferenced. When the answer is false, slot and bytes keep the caller's
  // values.
  const ImageTextures* textures = mImageSet.count(const_cast<MemoryImage*>(image)) ? TexturesOf(image) : nullptr;
  if (!textures) return false;
  int pixelBytes = 0;
  switch (textures->mFormat) {
    case kTextureA8R8G8B8:
      *slot = 0, pixelBytes = 4;
      break;
    case kTextureA4R4G4B4:
      *slot = 1, pixelBytes = 2;
      break;
    case kTextureR5G6B5:
      *slot = 2, pixelBytes = 2;
      break;
    case kTexturePalette8:
      *slot = 3, pixelBytes = 1;
      break;
    default:
      return false;
  }
  *bytes = 0;
  // Tiles without a texture count as nothing. A tile of 256 by 128 at 2 bytes adds 65536; the
  // factors are widened first so the product is computed in 64 bits.
  for (const TextureTile& tile : textures->mPieces)
    if (tile.texture) *bytes += uint64_t(tile.width) * uint64_t(tile.height) * uint64_t(pixelBytes);
  return true;
}

const char* D3DInterface::TextureFormatName(int slot) {
  // The order must match the slot numbers assigned in TextureUseOf.
  static const char* const kNames[4] = {"A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"};
  return slot >= 0 && slot < 4 ? kNames[slot] : "";
}

void D3DInterface::CountTextureUse(TextureUse (&use)[4]) const {
  // Earlier totals are discarded, so the caller need not clear the array.
  for (TextureUse& u : use) u = TextureUse{};
  for (const MemoryImage* image : mImageSet) {
    int slot = 0;
    uint64_t bytes = 0;
    if (!TextureUseOf(image, &slot, &bytes)) continue;
    ++use[slot].images;
    use[slot].bytes += bytes;
  }
}

}  // namespace Kite
