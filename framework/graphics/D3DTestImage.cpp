/*
 * Keeps a 32-bit image in memory for testing a Direct3D device: it is filled with a colour or
 * stripes, drawn through a texture, and compared with what is expected. Drawing cuts the image
 * into 64-pixel tiles, copies each into the one texture given and draws it as a quad. The
 * comparisons count pixels whose colour is too far off, so small rounding differences pass. Resize
 * must come before the other calls, because it allocates the pixels.
 */
#include "framework/graphics/D3DTestImage.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/D3DTester.h"

namespace Kite {

// Must agree with the real format of the texture passed in: the copy writes 4 or 2 bytes per texel
// on the strength of this flag alone.
bool gTestTexturesAre8888 = true;

// Sum of the squared differences of blue, green and red; alpha is ignored.
int32_t ColorDistance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t d = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

namespace {
// The tests use a strict comparison, so a difference of 16 in all three channels (3 * 256 = 768)
// still passes, while 17, 16, 16 gives 801 and counts as an error.
constexpr int32_t kFar = 768;
}

void D3DTestImage::Resize(int32_t width, int32_t height) {
  mPixels.reset();
  // The size stays 0 until the allocation has succeeded, so it never describes pixels that do not
  // exist. New pixels are uninitialised.
  mWidth = mHeight = 0;
  if (width > 0 && height > 0) {
    mPixels.reset(new uint32_t[size_t(width) * height]);
    mWidth = width;
    mHeight = height;
  }
}

void D3DTestImage::Fill(uint32_t argb) { std::fill(mPixels.get(), mPixels.get() + size_t(mWidth) * mHeight, argb); }

// Even columns are black and odd ones white, so a shift by one pixel or a blend of neighbours
// shows up in CountStripeErrors.
void D3DTestImage::FillStripes() {
  for (int32_t y = 0; y < mHeight; ++y)
    for (int32_t x = 0; x < mWidth; ++x) mPixels[size_t(y) * mWidth + x] = (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

// Gives two separate results: count is the number of pixels far from the colour, while the return
// value says whether the pixels all equal the first one exactly, alpha included. An area of one
// wrong colour therefore returns true with a full count.
bool D3DTestImage::CompareToColor(uint32_t color, int32_t& count, int32_t width, int32_t height) const {
  count = 0;
  bool uniform = true;
  const int32_t w = std::min(width, mWidth), h = std::min(height, mHeight);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = mPixels[size_t(y) * mWidth + x];
      if (ColorDistance(p, color) > kFar) ++count;
      if (p != mPixels[0]) uniform = false;
    }
  }
  return uniform;
}

int32_t D3DTestImage::CountStripeErrors(int32_t width, int32_t height, int32_t x, int32_t y) const {
  int32_t errors = 0;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < width; ++col) {
      const int32_t px = x + col, py = y + row;
      if (px < 0 || py < 0 || px >= mWidth || py >= mHeight) continue;
      // The stripe phase is counted from x, not from the image's edge, so the area must begin on a
      // black column. Pixels outside the image are skipped, not counted as errors.
      const uint32_t expected = (col & 1) ? 0xFFFFFFu : 0x000000u;
      if (ColorDistance(mPixels[size_t(py) * mWidth + px], expected) > kFar) ++errors;
    }
  }
  return errors;
}

void D3DTestImage::Draw(w32::IDirect3DDevice7* device, w32::IDirectDrawSurface7* texture, float x, float y,
                        uint32_t colour) {
  // The tiles share one texture, so each is drawn before the next overwrites it. An image 100 wide
  // uses two tiles, the second with 36 columns of its own.
  for (int32_t ty = 0; ty < mHeight; ty += 64)
    for (int32_t tx = 0; tx < mWidth; tx += 64) DrawTile(device, texture, x + tx, y + ty, tx, ty, 64, 64, colour);
}

void D3DTestImage::DrawTile(w32::IDirect3DDevice7* device, w32::IDirectDrawSurface7* texture, float x, float y,
                            int32_t tileX, int32_t tileY, int32_t tileWidth, int32_t tileHeight, uint32_t colour) {
  if (gTestTexturesAre8888)
    CopyToTexture8888(texture, tileX, tileY, tileWidth, tileHeight);
  else
    CopyToTexture4444(texture, tileX, tileY, tileWidth, tileHeight);
  const float w = float(tileWidth), h = float(tileHeight);
  const float left = x - 0.5f, top = y - 0.5f;
  // Dividing by 64 maps texels to pixels one to one only for a texture of 64 by 64.
  w32::D3DTLVERTEX quad[4] = {{left, top, 0, 1, colour, 0, 0, 0},
                              {left, top + h, 0, 1, colour, 0, 0, h / 64},
                              {left + w, top, 0, 1, colour, 0, w / 64, 0},
                              {left + w, top + h, 0, 1, colour, 0, w / 64, h / 64}};
  D3DTester::CheckDXResult(device->SetTexture(0, texture), "SetTexture theTexture");
  D3DTester::CheckDXResult(
      device->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, quad, 4, w32::D3DDP_WAIT), "DrawPrimitive");
  D3DTester::CheckDXResult(device->SetTexture(0, nullptr), "SetTexture NULL");
}

void D3DTestImage::CopyToTexture8888(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
  CopyToTexture(texture, x, y, width, height, true);
}

void D3DTestImage::CopyToTexture4444(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
  CopyToTexture(texture, x, y, width, height, false);
}

void D3DTestImage::CopyToTexture(w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                 bool wide) {
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  D3DTester::CheckDXResult(texture->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_WRITEONLY, nullptr),
                           "Lock Texture");
  const int32_t w = std::min({width, mWidth - x, int32_t(desc.dwWidth)});
  const int32_t h = std::min({height, mHeight - y, int32_t(desc.dwHeight)});
  auto* base = static_cast<uint8_t*>(desc.lpSurface);
  // A partial tile would otherwise show texels left from the previous one.
  if (w < width || h < height) std::memset(base, 0, size_t(desc.lPitch) * desc.dwHeight);
  for (int32_t row = 0; row < h; ++row) {
    // Rows are lPitch bytes apart, which may be more than the width needs.
    uint8_t* out = base + size_t(row) * desc.lPitch;
    const uint32_t* in = mPixels.get() + size_t(y + row) * mWidth + x;
    for (int32_t col = 0; col < w; ++col) {
      const uint32_t p = in[col];
      if (wide) {
        std::memcpy(out + 4 * col, &p, 4);
      } else {
        // Keeps the top four bits of each channel: 0xFF804020 becomes 0xF842.
        const uint16_t q =
            uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
        std::memcpy(out + 2 * col, &q, 2);
      }
    }
  }
  D3DTester::CheckDXResult(texture->Unlock(nullptr), "Texture Unlock");
}

}  // namespace Kite
