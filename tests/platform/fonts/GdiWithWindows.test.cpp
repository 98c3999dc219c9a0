// The window code and the font code name the same drawing handles: a class brush and a paint
// structure's context go straight into the GDI calls.
#include <gtest/gtest.h>

#include "platform/fonts/Gdi.h"
#include "platform/sdl/Window.h"

namespace w32 {
namespace {

TEST(GdiWithWindows, AClassBrushFillsAPaintContext) {
  WNDCLASSA window_class{};
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  PAINTSTRUCT paint{};
  paint.hdc = CreateCompatibleDC(nullptr);
  paint.rcPaint = RECT{1, 0, 3, 2};

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(paint.hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  SelectObject(paint.hdc, bitmap);
  EXPECT_EQ(FillRect(paint.hdc, &paint.rcPaint, window_class.hbrBackground), 1);
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pixels[i], (i % 4 == 1 || i % 4 == 2) ? 0xFFFFFFu : 0u) << i;
  // A window's own paint context is null here: GDI calls on it draw nothing.
  EXPECT_EQ(FillRect(nullptr, &paint.rcPaint, window_class.hbrBackground), 0);
  DeleteDC(paint.hdc);
  DeleteObject(bitmap);
}

}  // namespace
}  // namespace w32
