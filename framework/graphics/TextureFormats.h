#pragma once
// The texture pixel formats of the Direct3D drawing, by code, the device's texture limits and
// the choice of texture sizes. The limits and the usable formats are process-wide: the Direct3D
// interface sets them when it opens its device.
#include <cstdint>

#include "platform/sdl/DirectDraw.h"

namespace Kite {

enum TextureFormatCode : uint32_t {
  kTextureA8R8G8B8 = 1,
  kTextureA4R4G4B4 = 2,
  kTextureR5G6B5 = 4,
  kTexturePalette8 = 8,
};

// Texture hints of a memory image (MemoryImage::mD3DFlags).
enum TextureHint : uint32_t {
  kHintPowerOfTwo = 1,  // texture sizes are powers of two
  kHintTiles64 = 2,     // every tile is 64 x 64
  kHintPrefer4444 = 4,  // A4R4G4B4 before A8R8G8B8
  kHintNever565 = 8,    // keep an alpha format for opaque images
};

extern int32_t gTextureMinWidth;
extern int32_t gTextureMinHeight;
extern int32_t gTextureMaxWidth;
extern int32_t gTextureMaxHeight;
extern int32_t gTextureMaxAspect;
// Bits of the format codes above.
extern uint32_t gUsableTextureFormats;

// Every texture exactly 64 x 64 until a device is known.
void ResetTextureLimits();

// The 32-byte pixel format of a code; other codes give an empty format of size 32.
w32::DDPIXELFORMAT PixelFormatForCode(uint32_t code);
// The code whose flags, bit count and masks match exactly (8: flags and bit count), else 0.
uint32_t classify_texture_format(const w32::DDPIXELFORMAT& format);

// The economical size of one dimension below the maximum (i from 0 to 1023): the smallest power
// of two when it pads by at most 64, else a power of two that cuts the dimension into tiles
// with a remainder of at most 63 or of a power of two.
int32_t TileSizeTableEntry(int32_t i);

// A texture size for (width, height) under the limits; see the implementation's steps.
void ChooseTextureSize(int32_t& width, int32_t& height, bool exact, bool allowResize, uint32_t hints);

}  // namespace Kite
