#pragma once
// The screen as the user sees it: the window's client area read from the primary surface as
// 0xAARRGGBB words, each channel's bits shifted up (a 565 all-ones pixel reads F8, FC, F8).
#include <cstdint>
#include <vector>

#include "framework/graphics/DDInterface.h"
#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/Window.h"

namespace kite_test {

// `window` null, or a full-screen display, reads from the primary's corner.
inline std::vector<uint32_t> PrimaryFrame(Kite::DDInterface& display, w32::HWND window, int width, int height) {
  w32::POINT origin{0, 0};
  if (window && display.IsWindowed()) w32::ClientToScreen(window, &origin);
  w32::IDirectDrawSurface* primary = display.GetPrimarySurface();
  const Kite::NativeDisplay& d = display;
  std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = primary->PixelAt(origin.x + x, origin.y + y);
      const uint32_t r = ((p >> d.mRedShift) << (8 - d.mRedBits)) & 0xFF;
      const uint32_t g = ((p >> d.mGreenShift) << (8 - d.mGreenBits)) & 0xFF;
      const uint32_t b = ((p >> d.mBlueShift) << (8 - d.mBlueBits)) & 0xFF;
      argb[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return argb;
}

}  // namespace kite_test
