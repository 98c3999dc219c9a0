#pragma once
// What the surface kernels read of a locked display surface: rows of 16- or 32-bit words a
// pitch apart, the channel masks, and the display's channel shifts, widths and saturation
// tables, gathered once per call. Also the spread form of 565 and 555 pixels, in which one
// multiply scales all three channels.
#include <cstdint>

#include "framework/graphics/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/DirectDraw.h"

namespace Kite {

constexpr uint32_t kSpread565 = 0x07E0F81Fu;
constexpr uint32_t kSpread555 = 0x03E07C1Fu;

// Green moved into the high half, red and blue left in the low half.
inline uint32_t Spread(uint32_t pixel, uint32_t mask) { return (pixel * 65537u) & mask; }
inline uint32_t Fold(uint32_t v) { return (v | (v >> 16)) & 0xFFFFu; }

struct SurfacePixels {
  uint8_t* base = nullptr;
  int32_t pitch = 0;  // bytes
  int32_t bits = 0;   // 16 or 32; anything else draws nothing
  int32_t width = 0;
  int32_t height = 0;
  uint32_t mask[3] = {};  // red, green, blue
  int32_t shift[3] = {};
  int32_t depth[3] = {};          // channel widths
  const uint32_t* table[3] = {};  // saturation tables, 2 x (2^width - 1) + 1 entries
  uint32_t spreadMask = 0;        // 565 or 555 by the green mask; 0 for other layouts

  // From the outermost lock's description. False when the depth is not 16 or 32, there are no
  // pixels, or the surface's masks are not the display's (the tables would not fit them).
  bool Read(const w32::DDSURFACEDESC2& desc, const DDInterface& display, int32_t imageWidth, int32_t imageHeight) {
    const w32::DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    bits = static_cast<int32_t>(pf.dwRGBBitCount);
    base = static_cast<uint8_t*>(desc.lpSurface);
    pitch = desc.lPitch;
    width = imageWidth;
    height = imageHeight;
    mask[0] = pf.dwRBitMask;
    mask[1] = pf.dwGBitMask;
    mask[2] = pf.dwBBitMask;
    shift[0] = display.mRedShift;
    shift[1] = display.mGreenShift;
    shift[2] = display.mBlueShift;
    depth[0] = display.mRedBits;
    depth[1] = display.mGreenBits;
    depth[2] = display.mBlueBits;
    table[0] = display.RedAddTable().data();
    table[1] = display.GreenAddTable().data();
    table[2] = display.BlueAddTable().data();
    spreadMask = bits != 16 ? 0 : mask[1] == 0x07E0 ? kSpread565 : mask[1] == 0x03E0 ? kSpread555 : 0;
    if (bits != 16 && bits != 32) return false;
    if (!base || width <= 0 || height <= 0) return false;
    return mask[0] == display.mRedMask && mask[1] == display.mGreenMask && mask[2] == display.mBlueMask &&
           display.RedAddTable().size() == (2u << depth[0]) - 1 &&
           display.GreenAddTable().size() == (2u << depth[1]) - 1 &&
           display.BlueAddTable().size() == (2u << depth[2]) - 1;
  }

  bool Standard32() const { return bits == 32 && gStandardChannelOrder; }
  // A 32-bit layout of three byte-wide channels below an unused top byte.
  bool Bytes32() const {
    return bits == 32 && depth[0] == 8 && depth[1] == 8 && depth[2] == 8 && (mask[0] | mask[1] | mask[2]) == 0xFFFFFFu;
  }

  // A 16-bit layout whose masks are its shifts and widths, no channel wider than 6 bits.
  bool NarrowChannels16() const {
    for (int c = 0; c < 3; ++c)
      if (depth[c] > 6 || mask[c] != ((1u << depth[c]) - 1) << shift[c]) return false;
    return bits == 16;
  }

  uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y) * pitch); }
  uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch); }

  uint32_t Get(int x, int y) const { return bits == 16 ? Row16(y)[x] : Row32(y)[x]; }
  void Put(int x, int y, uint32_t v) const {
    if (bits == 16)
      Row16(y)[x] = static_cast<uint16_t>(v);
    else
      Row32(y)[x] = v;
  }
  bool Inside(int x, int y) const {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
  }

  // The additive rule of a channel: the saturated sum of two field values, back in place.
  uint32_t Saturate(int c, uint32_t sum) const { return table[c][sum] << shift[c]; }
};

// The display-format words of a blit's source: straight, or through the palette's table.
struct SourceWords {
  const uint32_t* data = nullptr;
  const uint8_t* indices = nullptr;
  uint32_t operator[](size_t i) const { return indices ? data[indices[i]] : data[i]; }

  // False when the source has no such words.
  bool Read(MemoryImage* from, const NativeDisplay* display) {
    data = from->GetDisplayFormatData(display);
    indices = nullptr;
    if (from->mColorTable) {
      indices = from->mColorIndices.get();
      if (!indices) return false;
    }
    return data != nullptr;
  }
};

}  // namespace Kite
