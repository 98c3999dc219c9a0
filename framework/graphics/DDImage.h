#pragma once
// The image that lives on the display: a memory image whose pixels may also, or only, be held
// in a surface of the display. The screen image is one over the display's draw surface; loaded
// images build their surface from the memory pixels on first use. Every drawing call goes one
// of three ways: to Direct3D when 3-D is on and this image is the Direct3D target, to the
// memory-image routines when the image is drawn in software (partial alpha, transparency
// without a colour key, the software flag, 3-D on), otherwise to a surface kernel that writes
// the locked surface, after which the memory copy is dropped (the surface is the only current
// copy; GetPixels reads it back on demand).
//
// The surface kernels are virtual slots (FillRectNormal ... BlitRotatedSurface) that tests may
// watch. Lock nesting: only the outermost LockSurface locks and only the UnlockSurface
// that brings the count to 0 unlocks. Threads: drawn on one thread at a time; BuildSurface and
// registration hold the display lock.
#include <cstdint>

#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/DirectDraw.h"

namespace Kite {

class D3DDraws;
class DDInterface;
struct SurfacePixels;

class DDImage : public MemoryImage {
 public:
  // Registers with the display (borrowed; it detaches surviving images when it goes).
  explicit DDImage(DDInterface* display);
  ~DDImage() override;

  bool FillPolygonAccelerated(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                              int offsetX, int offsetY) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode, const uint8_t* coverage,
                             int coverX, int coverY, int coverWidth, int coverHeight) override;
  void Blit(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BlitFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                 int drawMode) override;
  void BlitRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode, double angle, float centerX, float centerY) override;
  void BlitStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode, bool fastStretch) override;
  void BlitMatrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip, const Color& color,
                  int drawMode, const Rect& srcRect, bool smooth) override;
  void BlitTriangles(Image* source, const TriVertex* triangles, int count, const Rect& clip, const Color& color,
                     int drawMode, float offsetX, float offsetY, bool smooth) override;
  void BlitMirrored(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, bool fastStretch) override;
  bool IsDisplay3DDrawSurface() const override;

  void PurgeBits() override;
  void DropExtraBuffers() override;
  void ApplyPendingHints() override;
  void SignalBitsChanged() override;
  void UpdateAlphaFlags() override;
  void DropDisplayBuffers() override;
  void Create(int width, int height) override;
  // The memory pixels, read back from the locked surface when only the surface holds them
  // (none without lock access or when the lock fails).
  uint32_t* GetPixels() override;
  // The surface's pixels as 0xAARRGGBB, width x height, read under a lock of their own and
  // not kept; also from the Direct3D target, whose scene the caller has ended first. False
  // without a surface or when it cannot be locked or read.
  bool CopySurfacePixels(uint32_t* out);
  // Where the surface holds the picture (no memory copy), the surface's own bytes: a lock
  // draws whatever 3-D drawing waits for them first, so the kept part is what the scene has
  // drawn so far.
  bool KeepPart(const Rect& rect, KeptPixels* kept) override;
  bool PutBackPart(const KeptPixels& kept, const Rect& part) override;
  bool Palettise() override;

  // Nothing when unchanged; else keeps the pixels in memory and drops the surface.
  virtual void SetVideoMemory(bool videoMemory);
  // The first pixel's colour as the surface's key (first-pixel keying only).
  virtual bool SetupColourKey();

  // Surface kernel slots, called with the surface path chosen. They write the locked surface
  // and leave dropping the memory copy to the routing.
  virtual void FillRectNormal(const Rect& rect, const Color& color);
  virtual void FillRectAdditive(const Rect& rect, const Color& color);
  virtual void BlitNormal(Image* source, int x, int y, const Rect& srcRect, const Color& color);
  virtual void BlitAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color);
  virtual void DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
  virtual void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
  virtual void DrawLineSmoothNormal(double x1, double y1, double x2, double y2, const Color& color);
  // The additive smooth line draws nothing.
  virtual void DrawLineSmoothAdditive(double x1, double y1, double x2, double y2, const Color& color) {}
  virtual void BlitMirroredNormal(Image* source, int x, int y, const Rect& srcRect, const Color& color);
  virtual void BlitMirroredAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color);
  // Each channel times the source's, at the channel's width; the colour is not used.
  void BlitMultiply(Image* source, int x, int y, const Rect& srcRect, const Color& color);
  virtual void FillSpansWithCoverageSurface(const Span* spans, int count, const Color& color, int drawMode,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight);
  // The nearest-pixel stretch (mirrored: the source's first column at the right).
  virtual void BlitStretchedSurface(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool mirrored);
  virtual void BlitRotatedSurface(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, double angle, float centerX, float centerY);

  virtual bool LockSurface();
  virtual bool UnlockSurface();
  // Adopts the surface (a reference is added); its size becomes the image's.
  virtual void AttachSurface(w32::IDirectDrawSurface* surface);

  // Makes the surface from the memory copy; true when a surface exists afterwards.
  bool BuildSurface();
  bool CreateSurfaceFromPixels() { return BuildSurface(); }
  w32::IDirectDrawSurface* GetSurface();
  void ReleaseSurface();
  // Frees every memory copy: the surface holds the only one.
  void DropMemoryPixels();
  void DropMemoryCopies() { DropMemoryPixels(); }
  // The display went first: keeps the pixels in memory and forgets it.
  void DetachFromDisplay();

  // The test of the Direct3D target, and of software drawing for fills and for lines.
  bool IsDirect3DTarget() const;
  bool DrawnInSoftwareForFill();
  bool DrawnInSoftwareForLine() const;
  bool DrawnInSoftwareForBlit() const;
  bool IsCursorArea() const;
  // The Direct3D interface when this image is the Direct3D target and one is installed.
  D3DDraws* Direct3D() const;

  DDInterface* mDDInterface;  // borrowed; null once detached
  w32::IDirectDrawSurface* mSurface = nullptr;
  bool mSurfaceAttached = false;
  bool mNoLock = false;
  bool mVideoMemory = false;
  bool mFirstPixelTrans = false;
  bool mWantDDSurface = false;
  bool mDrawToBits = false;
  int32_t mLockCount = 0;
  w32::DDSURFACEDESC2 mLockedSurfaceDesc{};

 private:
  // The locked surface's pixels into `out` (width x height); false for a format it cannot read.
  bool ConvertLockedPixels(const w32::DDSURFACEDESC2& locked, uint32_t* out) const;
  bool FillSurface();
  uint32_t FindColourKey16(const uint16_t* converted) const;
  uint32_t FindColourKey32() const;
  void DrawLineRouted(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool smooth);
  int32_t SurfaceFormatCode() const;
  bool BeginSurfaceDrawing(SurfacePixels* pixels);
  // The destination rectangle clipped, and the part of the source it shows.
  static bool StretchClip(const Rect& src, const Rect& clip, const Rect& dest, bool mirrored, DoubleRect& visible,
                          Rect& clipped);
  void BlitStretchedRouted(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                           const Color& color, int drawMode, bool fastStretch, bool mirrored);
  void BlitMainPath(MemoryImage* from, int x, int y, const Rect& src, const Color& color, bool mirrored);
  // The untinted smooth stretch onto a standard 32-bit surface, a row at a time: each row
  // filtered over clear pixels, then blended as the normal blit blends its display words; false
  // (nothing drawn) on any other surface.
  bool StretchSmoothOnto32(MemoryImage* from, const Rect& clipped, const DoubleRect& visible);
  void BlitColourRuns(Image* source, int x, int y, const Rect& srcRect, const Color& color, bool multiply,
                      bool mirrored);
};

}  // namespace Kite
