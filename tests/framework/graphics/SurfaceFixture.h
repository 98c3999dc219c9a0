#pragma once
// Display images on the fake screen whose raw surface words the test sets and reads.
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DisplayFixture.h"

namespace kite_test {

class SurfaceKernelTest : public DisplayTest {
 protected:
  void InitWith(const plat::PixelFormat& format) {
    video_->SetDesktopMode(1024, 768, format);
    ASSERT_EQ(display_->Init(window_, true), Kite::DDInterface::RESULT_OK);
  }

  // An opaque surface image whose raw surface words are all `word`.
  std::unique_ptr<Kite::DDImage> Surface(int width, int height, uint32_t word) {
    auto image = MakeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFF000000));
    EXPECT_NE(image->GetSurface(), nullptr);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetRaw(*image, x, y, word);
    image->DropMemoryPixels();
    return image;
  }
  static void SetRaw(Kite::DDImage& image, int x, int y, uint32_t word) {
    ASSERT_TRUE(image.LockSurface());
    const w32::DDSURFACEDESC2& d = image.mLockedSurfaceDesc;
    auto* row = static_cast<uint8_t*>(d.lpSurface) + static_cast<ptrdiff_t>(y) * d.lPitch;
    if (d.ddpfPixelFormat.dwRGBBitCount == 16)
      reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(word);
    else
      reinterpret_cast<uint32_t*>(row)[x] = word;
    image.UnlockSurface();
  }
  static uint32_t Raw(Kite::DDImage& image, int x, int y) { return image.GetSurface()->PixelAt(x, y); }
  // Raw words that differ from `background`, as "x,y".
  static std::vector<std::string> Changed(Kite::DDImage& image, uint32_t background) {
    std::vector<std::string> out;
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x)
        if (Raw(image, x, y) != background) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
};

}  // namespace kite_test
