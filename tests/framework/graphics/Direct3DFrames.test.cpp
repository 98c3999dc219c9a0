// Golden frames of 3-D drawing: display images drawn on the Direct3D target (textured, blended,
// additive, multiplied, turned, tinted, stretched and mirrored) in X8R8G8B8 and R5G6B5, each
// equal to the slow model's frame and to the golden picture, on the draw surface and, after
// the presentation, on the primary surface.
#include <gtest/gtest.h>

#include <cmath>

#include "ReferenceDevice.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DisplayFixture.h"
#include "support/GoldenImage.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::DDInterface;
using Kite::MemoryImage;
using Kite::Rect;

// The parameter is the display format's name, "8888" or "565"; it picks the desktop mode and also
// ends the golden file's name.
class FramesTest : public DisplayTest, public ::testing::WithParamInterface<const char*> {
 protected:
  FramesTest() {
    // The settings outlive a single test, so they are put back to their defaults here; otherwise
    // values set by an earlier test in the same process would change the frame.
    Kite::d3d::SoftwareDeviceSettings() = Kite::d3d::DeviceSettings{};
    // The base constructor has already given the display a pointer to host_, so a size set here is
    // in place when the test calls Init.
    host_.width = 160;
    host_.height = 120;
  }

  // Calls pixel(x, y) row by row from the top, which gives the row-major order SetPixels is
  // handed; the values are 0xAARRGGBB.
  static std::unique_ptr<MemoryImage> Image(int w, int h, uint32_t (*pixel)(int, int)) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(pixel(x, y));
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->SetPixels(pixels.data(), w, h, true);
    return image;
  }

  // The surface's pixels as opaque 0xFFRRGGBB, channels widened by repeating their bits.
  static std::vector<uint32_t> Argb(const uint8_t* pixels, int pitch, int w, int h, int left, int top,
                                    const w32::DDPIXELFORMAT& f) {
    std::vector<uint32_t> out;
    const int bytes = int(f.dwRGBBitCount / 8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Must start at zero: a 16-bit format copies only two bytes, and the upper half of p has
        // to stay clear for the channel masks.
        uint32_t p = 0;
        // The pitch counts bytes and may exceed the width's bytes, so rows step by pitch and
        // columns by pixel size. In 565 with left 10, x = 3 reads at byte 26 of its row.
        std::memcpy(&p, pixels + size_t(top + y) * pitch + size_t(left + x) * bytes, bytes);
        out.push_back(0xFF000000u | ReferenceModel3D::WidenChannel(p, f.dwRBitMask) << 16 |
                      ReferenceModel3D::WidenChannel(p, f.dwGBitMask) << 8 |
                      ReferenceModel3D::WidenChannel(p, f.dwBBitMask));
      }
    return out;
  }
};

// Checks one scene three ways: the draw surface against the recorder's shadow byte by byte, then
// against the golden picture, and finally the primary surface against that same picture.
TEST_P(FramesTest, DrawsEqualTheModelAndTheGoldenFrame) {
  const std::string format = GetParam();
  video_->SetDesktopMode(1024, 768, format == "565" ? plat::kFormat565 : plat::kFormat8888);
  // The factory, the 3-D switch and the desktop mode all have to be set before Init, which creates
  // the device. Only afterwards does RecordingDirect3D::last point to the device this display
  // draws with.
  w32::SetDirect3DFactory(&RecordingDirect3D::Make);
  display_->Set3D(true);
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK) << display_->ErrorText();
  RecordingDevice* recorder = RecordingDirect3D::last;
  ASSERT_NE(recorder, nullptr);
  Kite::DDImage* screen = display_->GetScreenImage();
  ASSERT_TRUE(screen->IsDirect3DTarget());

  auto backdrop = Image(
      160, 120, [](int x, int y) { return 0xFF000000u | uint32_t(x * 3 / 2) << 16 | uint32_t(y * 2) << 8 | 0x40; });
  auto sprite = Image(32, 32, [](int x, int y) {
    const double r = std::hypot(x - 15.5, y - 15.5);
    // Alpha is full up to radius 11 and falls to 0 at radius 15; at radius 13 it is 0.5 * 255, cut
    // to 127. The soft rim gives blending partial values to work on.
    const uint32_t a = uint32_t(std::max(0.0, std::min(1.0, (15.0 - r) / 4.0)) * 255);
    return a << 24 | uint32_t(x * 8) << 16 | uint32_t(255 - y * 8) << 8 | 0x90;
  });
  // x ^ y reaches 31, so the red product reaches 310. Its ninth bit falls into alpha, which is
  // already all ones, and red keeps the low eight bits, 54.
  auto opaque = Image(
      24, 16, [](int x, int y) { return 0xFF000000u | uint32_t((x ^ y) * 10) << 16 | 0x8000u | uint32_t(y * 15); });
  const Color white(255, 255, 255);
  const Rect clip(0, 0, 160, 120);
  screen->Blit(backdrop.get(), 0, 0, Rect(0, 0, 160, 120), white, 0);
  screen->Blit(sprite.get(), 4, 4, Rect(0, 0, 32, 32), white, 0);                               // blended
  screen->Blit(sprite.get(), 30, 8, Rect(0, 0, 32, 32), white, 1);                              // additive
  screen->Blit(opaque.get(), 70, 6, Rect(0, 0, 24, 16), Color(200, 120, 255), 2);               // multiply
  screen->BlitRotated(sprite.get(), 100, 10, Rect(0, 0, 32, 32), clip, white, 0, 0.7, 16, 16);  // turned
  screen->Blit(sprite.get(), 10, 60, Rect(0, 0, 32, 32), Color(255, 128, 64, 200), 0);          // tinted
  screen->BlitStretched(opaque.get(), Rect(50, 60, 48, 40), Rect(0, 0, 24, 16), clip, white, 0, false);
  screen->BlitMirrored(sprite.get(), 110, 70, Rect(0, 0, 32, 32), white, 0);
  screen->BlitFloat(sprite.get(), 140.5f, 100.25f, Rect(0, 0, 32, 32), clip, white, 0);  // clipped at the edge
  screen->FillRect(Rect(60, 100, 30, 12), Color(0, 0, 255, 100), 0);

  w32::IDirectDrawSurface7* draw = display_->GetDrawSurface();
  // A copy taken before Redraw, as long as the model's shadow, so the comparison covers the
  // drawing alone.
  const std::vector<uint8_t> drawn(draw->Pixels(), draw->Pixels() + recorder->Shadow().size());
  EXPECT_FALSE(recorder->DrewLines());
  size_t differing = 0;
  // Counting the unequal bytes keeps a failure to one number instead of a dump of two whole
  // frames.
  for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != recorder->Shadow()[i];
  EXPECT_EQ(differing, 0u) << "bytes that differ from the model";

  const std::vector<uint32_t> frame = Argb(draw->Pixels(), draw->Pitch(), 160, 120, 0, 0, draw->Format());
  EXPECT_TRUE(MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "d3d_frame_" + format, frame.data(), 160, 120));

  ASSERT_TRUE(display_->Redraw(nullptr));
  // In windowed mode the primary surface holds the whole desktop, so the frame starts at the
  // window's client origin in screen coordinates, not at 0, 0.
  w32::POINT origin{0, 0};
  w32::ClientToScreen(window_, &origin);
  w32::IDirectDrawSurface7* primary = display_->GetPrimarySurface();
  const std::vector<uint32_t> shown =
      Argb(primary->Pixels(), primary->Pitch(), 160, 120, origin.x, origin.y, primary->Format());
  EXPECT_TRUE(MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "d3d_frame_" + format, shown.data(), 160, 120));
}

INSTANTIATE_TEST_SUITE_P(Formats, FramesTest, ::testing::Values("8888", "565"));

}  // namespace
}  // namespace kite_test
