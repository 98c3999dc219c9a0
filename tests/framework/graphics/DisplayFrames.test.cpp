// Whole frames as the screen shows them, read from the primary surface: built surfaces copied
// by Blt (one colour-keyed, one stretched) and a matrix-drawn image, in 8888 and 565, windowed,
// in full screen and back, after the primary was lost, and with the cursor moved across them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "framework/graphics/DisplayFixture.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/rasteriser/DrawerTable.h"
#include "support/GoldenImage.h"

namespace kite_test {
namespace {

using Kite::DDInterface;

struct Format {
  const char* name;
  plat::PixelFormat format;
};
// Names the case in CTest's list.
void PrintTo(const Format& format, std::ostream* os) { *os << format.name; }

class DisplayFramesTest : public DisplayTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    Kite::InitTriangleRasterisers();
    video_->SetDesktopMode(1024, 768, GetParam().format);
    std::vector<uint32_t> gradient(64 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) gradient[y * 64 + x] = 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | 0x40;
    opaque_ = MakeImage(64, 48, gradient);
    std::vector<uint32_t> ring(40 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const int d = (x - 20) * (x - 20) + (y - 20) * (y - 20);
        ring[y * 40 + x] = d < 100 || d > 380 ? 0x00000000u : 0xFFE0E020u;
      }
    keyed_ = MakeImage(40, 40, ring);
  }

  // The scene, drawn into the display's draw surface, then presented.
  void DrawFrame() {
    w32::IDirectDrawSurface* draw = display_->GetDrawSurface();
    w32::DDBLTFX fill{sizeof(w32::DDBLTFX), 0, display_->mBlueConvert[96] | display_->mGreenConvert[32]};
    ASSERT_GE(draw->Blt(nullptr, nullptr, nullptr, w32::DDBLT_COLORFILL | w32::DDBLT_WAIT, &fill), 0);
    w32::RECT at{20, 20, 84, 68};
    ASSERT_GE(draw->Blt(&at, opaque_->GetSurface(), nullptr, w32::DDBLT_WAIT, nullptr), 0);
    w32::RECT stretched{200, 20, 328, 116};
    ASSERT_GE(draw->Blt(&stretched, opaque_->GetSurface(), nullptr, w32::DDBLT_WAIT, nullptr), 0);
    w32::RECT over{40, 30, 80, 70};
    ASSERT_GE(draw->Blt(&over, keyed_->GetSurface(), nullptr, w32::DDBLT_WAIT | w32::DDBLT_KEYSRC, nullptr), 0);
    Kite::Matrix3x3 turn;
    turn.Rotate(0.5f);
    display_->GetScreenImage()->BlitMatrix(opaque_.get(), 400, 200, turn, Kite::Rect(0, 0, 800, 600),
                                           Kite::Color(255, 255, 255), 0, Kite::Rect(0, 0, 64, 48), false);
    ASSERT_TRUE(display_->Redraw(nullptr)) << display_->ErrorText();
  }

  // The client area of the primary as 0xAARRGGBB words.
  std::vector<uint32_t> Frame() {
    w32::POINT origin{0, 0};
    w32::ClientToScreen(window_, &origin);
    if (!display_->IsWindowed()) origin = w32::POINT{0, 0};
    w32::IDirectDrawSurface* primary = display_->GetPrimarySurface();
    const Kite::NativeDisplay& d = *display_;
    std::vector<uint32_t> argb(800 * 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint32_t p = primary->PixelAt(origin.x + x, origin.y + y);
        const uint32_t r = ((p >> d.mRedShift) << (8 - d.mRedBits)) & 0xFF;
        const uint32_t g = ((p >> d.mGreenShift) << (8 - d.mGreenBits)) & 0xFF;
        const uint32_t b = ((p >> d.mBlueShift) << (8 - d.mBlueBits)) & 0xFF;
        argb[y * 800 + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    return argb;
  }

  ::testing::AssertionResult MatchesFrame(const std::vector<uint32_t>& frame) {
    return MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", std::string("display_frame_") + GetParam().name,
                         frame.data(), 800, 600);
  }

  std::unique_ptr<Kite::DDImage> opaque_;
  std::unique_ptr<Kite::DDImage> keyed_;
};

TEST_P(DisplayFramesTest, WindowedFullScreenAndBackShowTheSameFrame) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  DrawFrame();
  EXPECT_TRUE(MatchesFrame(Frame())) << "windowed";
  ASSERT_EQ(display_->Init(window_, false), DDInterface::RESULT_OK);
  opaque_->ReleaseSurface();
  keyed_->ReleaseSurface();
  DrawFrame();
  EXPECT_TRUE(MatchesFrame(Frame())) << "full screen";
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  opaque_->ReleaseSurface();
  keyed_->ReleaseSurface();
  DrawFrame();
  EXPECT_TRUE(MatchesFrame(Frame())) << "windowed again";
}

TEST_P(DisplayFramesTest, AfterALostPrimaryTheNextFrameIsWhole) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  DrawFrame();
  video_->LoseVideoMemory();
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->ErrorText(), "Redraw Windowed: DDERR_SURFACELOST");
  const int inits = display_->InitCount();
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_EQ(display_->InitCount(), inits + 1);
  DrawFrame();
  EXPECT_TRUE(MatchesFrame(Frame()));
}

TEST_P(DisplayFramesTest, AMovedCursorLeavesItsOldPlaceAsItWas) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  Kite::MemoryImage cursor(nullptr);
  std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
  cursor.SetPixels(white.data(), 16, 16, true);
  display_->SetCursorImage(&cursor);
  DrawFrame();
  for (const w32::POINT& p : {w32::POINT{60, 50}, w32::POINT{80, 60}, w32::POINT{500, 400}})
    display_->MoveCursor(p.x, p.y);
  // Everything but the cursor's present area is the frame without a cursor.
  std::vector<uint32_t> frame = Frame();
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  if (std::getenv("KITE_UPDATE_GOLDEN")) GTEST_SKIP() << "the frame test writes the golden";
  ASSERT_TRUE(ReadArgbPng(KITE_TEST_SOURCE_DIR "/expected/display_frame_" + std::string(GetParam().name) + ".png",
                          expected, w, h));
  for (int y = 368; y < 432; ++y)
    for (int x = 468; x < 532; ++x) frame[y * 800 + x] = expected[y * 800 + x];
  EXPECT_TRUE(MatchesFrame(frame));
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayFramesTest,
                         ::testing::Values(Format{"8888", plat::kFormat8888}, Format{"565", plat::kFormat565}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kite_test
