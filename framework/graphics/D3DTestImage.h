#pragma once
// The picture of the 3-D capability test: ARGB pixels that are drawn as textured tiles on the
// test device, and that receive the test surface's pixels to be compared with the expected
// colours. Two colours are far apart when the sum of the squares of their red, green and blue
// differences exceeds 768 (3 x 16 x 16).
#include <cstdint>
#include <memory>

#include "platform/sdl/Direct3D.h"

namespace Kite {

class D3DTestImage {
 public:
  D3DTestImage() = default;
  virtual ~D3DTestImage() = default;
  D3DTestImage(const D3DTestImage&) = delete;
  D3DTestImage& operator=(const D3DTestImage&) = delete;

  // Frees the pixels; allocates width x height (contents undefined) when both are above 0.
  void Resize(int32_t width, int32_t height);
  void Fill(uint32_t argb);
  // Even columns opaque black, odd columns opaque white.
  void FillStripes();
  // Over the top-left width x height block: the pixels far from the colour go to count; the
  // answer is whether all of them equal the image's first pixel.
  bool CompareToColor(uint32_t color, int32_t& count, int32_t width, int32_t height) const;
  // Over the block at (x, y): pixels far from black in even columns and from white in odd ones
  // (columns counted from the block's left edge).
  int32_t CountStripeErrors(int32_t width, int32_t height, int32_t x, int32_t y) const;

  // The image as 64 x 64 tiles at (x, y), through the texture; failures throw the test's
  // exception.
  void Draw(w32::IDirect3DDevice7* device, w32::IDirectDrawSurface7* texture, float x, float y, uint32_t colour);
  void DrawTile(w32::IDirect3DDevice7* device, w32::IDirectDrawSurface7* texture, float x, float y, int32_t tileX,
                int32_t tileY, int32_t tileWidth, int32_t tileHeight, uint32_t colour);
  void CopyToTexture8888(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width, int32_t height);
  void CopyToTexture4444(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width, int32_t height);

  uint32_t* Pixels() { return mPixels.get(); }
  const uint32_t* Pixels() const { return mPixels.get(); }
  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }

 private:
  void CopyToTexture(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width, int32_t height, bool wide);

  std::unique_ptr<uint32_t[]> mPixels;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};

// Whether the test uploads its tiles as A8R8G8B8 (else A4R4G4B4); chosen by the test device.
extern bool gTestTexturesAre8888;

// Squared red, green and blue distance of two colours.
int32_t ColorDistance(uint32_t a, uint32_t b);

}  // namespace Kite
