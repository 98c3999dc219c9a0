/*
 * Describes texture pixel formats by code, recognises them again from a device's description, and
 * picks texture sizes. ChooseTextureSize works from the process-wide limits, which start at 64 x
 * 64 and square; it fits each dimension through the power-of-two rule or the tile table, then
 * applies the minimum and the aspect limit.
 */
#include "framework/graphics/TextureFormats.h"

#include <cstring>

namespace Kite {

int32_t gTextureMinWidth = 64;
int32_t gTextureMinHeight = 64;
int32_t gTextureMaxWidth = 64;
int32_t gTextureMaxHeight = 64;
int32_t gTextureMaxAspect = 1;
uint32_t gUsableTextureFormats = 0;

namespace {

// Zero and negative values give 1; `i` must not exceed 2^30, the largest power the type holds.
int32_t PowerOfTwoAtLeast(int32_t i) {
  int32_t c = 1;
  while (c < i) c <<= 1;
  return c;
}

bool IsPowerOfTwo(int32_t i) { return i > 0 && (i & (i - 1)) == 0; }

// 200 pads by 56 to 256 and stays whole. 300 would pad by 212, so it is cut by 256, leaving 44.
// 600 leaves 88 at 512, 256 and 128, and settles at 64 with 24 left. The search ends at 64 at the
// latest, where no remainder exceeds 63.
struct TileSizeTable {
  int32_t entry[1024];
  TileSizeTable() {
    for (int32_t i = 0; i < 1024; ++i) {
      const int32_t c = PowerOfTwoAtLeast(i);
      if (c - i < 65) {
        entry[i] = c;
        continue;
      }
      int32_t d = c / 2;
      while (i % d > 63 && !IsPowerOfTwo(i % d)) d /= 2;
      entry[i] = d;
    }
  }
};

// A dimension at or over the maximum gets the maximum; so does one past the table's 1023 when
// powers of two are not required.
int32_t Fit(int32_t value, int32_t maximum, bool powerOfTwo) {
  if (value >= maximum) return maximum;
  if (powerOfTwo) return PowerOfTwoAtLeast(value);
  return value < 1024 ? TileSizeTableEntry(value) : maximum;
}

}  // namespace

// The usable formats are left as they are.
void ResetTextureLimits() {
  gTextureMinWidth = gTextureMinHeight = gTextureMaxWidth = gTextureMaxHeight = 64;
  gTextureMaxAspect = 1;
}

int32_t TileSizeTableEntry(int32_t i) {
  // Built once, on the first call.
  static const TileSizeTable table;
  return i >= 0 && i < 1024 ? table.entry[i] : 1024;
}

w32::DDPIXELFORMAT PixelFormatForCode(uint32_t code) {
  using w32::DDPIXELFORMAT;
  constexpr w32::DWORD kSize = sizeof(DDPIXELFORMAT);
  switch (code) {
    case kTextureA8R8G8B8:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    case kTextureA4R4G4B4:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_ALPHAPIXELS, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case kTextureR5G6B5:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    case kTexturePalette8:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0};
    default:
      return DDPIXELFORMAT{kSize, 0, 0, 0, 0, 0, 0, 0};
  }
}

// Flags must be equal as a whole, so a format with an extra flag gives 0.
uint32_t classify_texture_format(const w32::DDPIXELFORMAT& format) {
  for (uint32_t code : {kTextureA8R8G8B8, kTextureA4R4G4B4, kTextureR5G6B5, kTexturePalette8}) {
    const w32::DDPIXELFORMAT f = PixelFormatForCode(code);
    if (format.dwFlags != f.dwFlags || format.dwRGBBitCount != f.dwRGBBitCount) continue;
    if (code == kTexturePalette8) return code;
    if (format.dwRBitMask == f.dwRBitMask && format.dwGBitMask == f.dwGBitMask && format.dwBBitMask == f.dwBBitMask &&
        format.dwRGBAlphaBitMask == f.dwRGBAlphaBitMask)
      return code;
  }
  return 0;
}

// `width` and `height` are read and overwritten. The 64 x 64 hint overrides every limit; without
// `allowResize` the maximum is not applied and sizes can only grow.
void ChooseTextureSize(int32_t& width, int32_t& height, bool exact, bool allowResize, uint32_t hints) {
  if (hints & kHintTiles64) {
    width = height = 64;
    return;
  }
  if (allowResize) {
    const bool powerOfTwo = exact || (hints & kHintPowerOfTwo);
    width = Fit(width, gTextureMaxWidth, powerOfTwo);
    height = Fit(height, gTextureMaxHeight, powerOfTwo);
  }
  if (width < gTextureMinWidth) width = gTextureMinWidth;
  if (height < gTextureMinHeight) height = gTextureMinHeight;
  // Doubling stops at a size no texture can have: a ratio limit of 0 would never be met.
  const int64_t aspect = gTextureMaxAspect > 0 ? gTextureMaxAspect : 1;
  while (int64_t(height) * aspect < width && height < (1 << 24)) height *= 2;
  while (int64_t(width) * aspect < height && width < (1 << 24)) width *= 2;
}

}  // namespace Kite
