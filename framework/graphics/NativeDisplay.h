#pragma once
// The display's pixel format as the software kernels read it: bit count, channel masks, and
// each channel's width and shift. The display interface fills it at initialisation; memory
// images use a 32-bit ARGB one when no display exists yet.
#include <cstdint>

namespace Kite {

struct NativeDisplay {
  int32_t mRGBBits = 32;
  uint32_t mRedMask = 0xFF0000;
  uint32_t mGreenMask = 0x00FF00;
  uint32_t mBlueMask = 0x0000FF;
  int32_t mRedBits = 8;
  int32_t mGreenBits = 8;
  int32_t mBlueBits = 8;
  int32_t mRedShift = 16;
  int32_t mGreenShift = 8;
  int32_t mBlueShift = 0;
};

}  // namespace Kite
