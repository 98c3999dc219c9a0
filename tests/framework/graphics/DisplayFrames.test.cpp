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
#include "support/PrimaryFrame.h"

namespace kite_test {
namespace {

using Kite::DDInterface;

// One display format to test; the name goes into the golden file's name and the test's name, so it
// has to be distinct and alphanumeric.
struct Format {
  const char* name;
  plat::PixelFormat format;
};
// Names the case in CTest's list.
void PrintTo(const Format& format, std::ostream* os) { *os << format.name; }

class DisplayFramesTest : public DisplayTest, public ::testing::WithParamInterface<Format> {
 protected:
  // Prepares the rasterisers, the desktop format and the two source images, but does not call
  // Init: each test chooses windowed or full screen itself.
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
        // Squared distance from (20, 20): 100 to 380 is the yellow ring, the rest is clear. At
        // (20, 10) d is 100 and the pixel is drawn; at (20, 11) d is 81 and it is not. With alpha
        // only 0 or 255, a colour key can stand for the transparency.
        const int d = (x - 20) * (x - 20) + (y - 20) * (y - 20);
        ring[y * 40 + x] = d < 100 || d > 380 ? 0x00000000u : 0xFFE0E020u;
      }
    keyed_ = MakeImage(40, 40, ring);
  }

  // The scene, drawn into the display's draw surface, then presented.
  void DrawFrame() {
    w32::IDirectDrawSurface* draw = display_->GetDrawSurface();
    // A colour fill takes a pixel value in the surface's own format, so the colour is put together
    // from the display's conversion tables; red is left at zero.
    w32::DDBLTFX fill{sizeof(w32::DDBLTFX), 0, display_->mBlueConvert[96] | display_->mGreenConvert[32]};
    ASSERT_GE(draw->Blt(nullptr, nullptr, nullptr, w32::DDBLT_COLORFILL | w32::DDBLT_WAIT, &fill), 0);
    // Right and bottom are exclusive: 84 - 20 by 68 - 20 is the image's own 64 by 48, so this copy
    // is unscaled. The next rectangle, 128 by 96, doubles it.
    w32::RECT at{20, 20, 84, 68};
    ASSERT_GE(draw->Blt(&at, opaque_->GetSurface(), nullptr, w32::DDBLT_WAIT, nullptr), 0);
    w32::RECT stretched{200, 20, 328, 116};
    ASSERT_GE(draw->Blt(&stretched, opaque_->GetSurface(), nullptr, w32::DDBLT_WAIT, nullptr), 0);
    // Lies mostly over the first copy, so the gradient must show through the ring's hole and
    // corners, where the keyed pixels are skipped.
    w32::RECT over{40, 30, 80, 70};
    ASSERT_GE(draw->Blt(&over, keyed_->GetSurface(), nullptr, w32::DDBLT_WAIT | w32::DDBLT_KEYSRC, nullptr), 0);
    Kite::Matrix3x3 turn;
    turn.Rotate(0.5f);
    display_->GetScreenImage()->BlitMatrix(opaque_.get(), 400, 200, turn, Kite::Rect(0, 0, 800, 600),
                                           Kite::Color(255, 255, 255), 0, Kite::Rect(0, 0, 64, 48), false);
    ASSERT_TRUE(display_->Redraw(nullptr)) << display_->ErrorText();
  }

  std::vector<uint32_t> Frame() { return PrimaryFrame(*display_, window_, 800, 600); }

  ::testing::AssertionResult MatchesFrame(const std::vector<uint32_t>& frame) {
    // The name depends on the format alone, so windowed, full screen, recovered and cursor frames
    // are all held to one picture.
    return MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", std::string("display_frame_") + GetParam().name,
                         frame.data(), 800, 600);
  }

  std::unique_ptr<Kite::DDImage> opaque_;
  std::unique_ptr<Kite::DDImage> keyed_;
};

// Runs one display through three Init calls, each changing the mode, and expects the same picture
// from the primary every time.
TEST_P(DisplayFramesTest, WindowedFullScreenAndBackShowTheSameFrame) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  DrawFrame();
  EXPECT_TRUE(MatchesFrame(Frame())) << "windowed";
  ASSERT_EQ(display_->Init(window_, false), DDInterface::RESULT_OK);
  // These surfaces were built under the previous Init. Releasing them makes the GetSurface calls
  // in DrawFrame build new ones for the new mode.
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

// A lost primary makes Redraw fail with a named error rather than show a partial frame; a second
// Init recovers, and the count shows that it really ran again.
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

// Moves the cursor after the frame was presented, with no further Redraw, so whatever the cursor
// covered has to be put back by MoveCursor itself.
TEST_P(DisplayFramesTest, AMovedCursorLeavesItsOldPlaceAsItWas) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  Kite::MemoryImage cursor(nullptr);
  std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
  cursor.SetPixels(white.data(), 16, 16, true);
  display_->SetCursorImage(&cursor);
  DrawFrame();
  // The first two places lie over the copied images, where a bad restore would show; the last is
  // on plain background, well away from the scene.
  for (const w32::POINT& p : {w32::POINT{60, 50}, w32::POINT{80, 60}, w32::POINT{500, 400}})
    display_->MoveCursor(p.x, p.y);
  // Everything but the cursor's present area is the frame without a cursor.
  std::vector<uint32_t> frame = Frame();
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  // While goldens are being rewritten the picture on disk may be old or absent, so there is
  // nothing dependable to read the masked area from.
  if (std::getenv("KITE_UPDATE_GOLDEN")) GTEST_SKIP() << "the frame test writes the golden";
  ASSERT_TRUE(ReadArgbPng(KITE_TEST_SOURCE_DIR "/expected/display_frame_" + std::string(GetParam().name) + ".png",
                          expected, w, h));
  // Overwrites a 64 by 64 square centred on the last place, (500, 400), with golden pixels. The
  // 32-pixel margin on each side covers the 16 by 16 cursor wherever its hot spot lies; outside
  // the square the comparison stays exact.
  for (int y = 368; y < 432; ++y)
    for (int x = 468; x < 532; ++x) frame[y * 800 + x] = expected[y * 800 + x];
  EXPECT_TRUE(MatchesFrame(frame));
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayFramesTest,
                         ::testing::Values(Format{"8888", plat::kFormat8888}, Format{"565", plat::kFormat565}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// Every surface kernel drawn into the screen image once, in each display format, and an alpha
// cursor moved across the frame.
class KernelFramesTest : public DisplayFramesTest {
 protected:
  // Needs a successful Init and a surface already built for opaque_. The items are spread over the
  // 800 by 600 frame so that a difference in the picture points to the call that drew it.
  void DrawKernels() {
    Kite::DDImage* screen = display_->GetScreenImage();
    const Kite::Rect all(0, 0, 800, 600);
    screen->FillRect(all, Kite::Color(30, 40, 60), 0);
    // Eight bars of 100 pixels fill the full width of the bottom rows; red climbs to 252 and green
    // drops to 60, so both stay within a byte.
    for (int i = 0; i < 8; ++i)
      screen->FillRect(Kite::Rect(i * 100, 500, 100, 100), Kite::Color(i * 36, 200 - i * 20, 90), 0);
    screen->FillRect(Kite::Rect(20, 20, 120, 60), Kite::Color(250, 240, 60), 0);
    // Half-transparent over the yellow box, and the additive box after it overlaps both: all three
    // meet at x 100 to 139, y 60 to 79. The order of the calls therefore shows in the result.
    screen->FillRect(Kite::Rect(60, 40, 120, 60), Kite::Color(40, 120, 255, 128), 0);
    screen->FillRect(Kite::Rect(100, 60, 120, 60), Kite::Color(200, 60, 40), 1);
    // One line is mostly horizontal and the next mostly vertical, so stepping along either axis is
    // covered; the third runs upwards.
    screen->DrawLine(10, 150, 300, 190, Kite::Color(255, 255, 255), 0);
    screen->DrawLine(10, 160, 60, 290, Kite::Color(255, 100, 100, 100), 0);
    screen->DrawLine(20, 300, 310, 200, Kite::Color(0, 180, 90), 1);
    screen->DrawLineSmooth(320, 150, 520, 230, Kite::Color(255, 255, 200), 0);
    screen->DrawLineSmooth(330, 150, 380, 290, Kite::Color(120, 255, 200, 200), 0);
    std::vector<uint8_t> coverage(64 * 32);
    // The sum reaches 283 and the cast keeps its low eight bits, so coverage rises along a row and
    // can start again near zero: x = 63, y = 3 gives 255, and y = 4 gives 0.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) coverage[y * 64 + x] = static_cast<uint8_t>(x * 4 + y);
    std::vector<Kite::Span> spans;
    // Each span is row, start and length. They shrink inside the coverage box at (560, 320): the
    // first runs from 560 to 623, the last, on row 351, from 575 to 607. None reads outside the 64
    // by 32 bytes.
    for (int y = 0; y < 32; ++y) spans.push_back(Kite::Span{320 + y, 560 + y / 2, 64 - y});
    screen->FillSpansWithCoverage(spans.data(), static_cast<int>(spans.size()), Kite::Color(255, 128, 0), 0,
                                  coverage.data(), 560, 320, 64, 32);

    const Kite::Rect sprite(0, 0, 40, 40);
    const Kite::Color white = Kite::Color::White;
    screen->Blit(opaque_.get(), 560, 20, Kite::Rect(0, 0, 64, 48), white, 0);  // hardware blit
    screen->Blit(soft_.get(), 640, 20, sprite, white, 0);
    screen->Blit(soft_.get(), 690, 20, sprite, Kite::Color(255, 120, 60), 0);
    screen->Blit(soft_.get(), 740, 20, sprite, Kite::Color(128, 128, 128, 200), 0);
    screen->Blit(soft_.get(), 640, 70, sprite, white, 1);
    screen->Blit(soft_.get(), 690, 70, sprite, Kite::Color(80, 255, 120), 1);
    screen->Blit(soft_.get(), 740, 70, sprite, white, 2);
    screen->BlitMirrored(soft_.get(), 640, 120, sprite, white, 0);
    screen->BlitMirrored(soft_.get(), 690, 120, sprite, white, 1);
    // The hint is put on an image of its own, so the blits of soft_ stay unhinted.
    hinted_->SetBlitHint(true);
    screen->Blit(hinted_.get(), 740, 120, sprite, white, 0);
    screen->Blit(plain_.get(), 560, 80, Kite::Rect(0, 0, 64, 48), white, 0);  // opaque copy

    screen->BlitStretched(soft_.get(), Kite::Rect(20, 320, 100, 70), sprite, all, white, 0, true);
    screen->BlitStretched(soft_.get(), Kite::Rect(130, 320, 100, 70), sprite, all, Kite::Color(255, 200, 100, 180), 1,
                          true);
    screen->BlitStretchedMirrored(soft_.get(), Kite::Rect(240, 320, 100, 70), sprite, all, white, 0, true);
    screen->BlitStretched(plain_.get(), Kite::Rect(350, 320, 150, 90), Kite::Rect(0, 0, 64, 48), all, white, 0, false);
    // The clip ends at x = 60 while the target runs from 20 to 100, so only the left half may
    // appear, at the same scale as if it were whole.
    screen->BlitStretched(soft_.get(), Kite::Rect(20, 400, 80, 80), sprite, Kite::Rect(0, 0, 60, 600), white, 0, false);
    // The pivot (32, 24) is the middle of the 64 by 48 source; the two discs below also turn about
    // their middle, one by a negative angle.
    screen->BlitRotated(plain_.get(), 420, 420, Kite::Rect(0, 0, 64, 48), all, white, 0, 0.6, 32, 24);
    screen->BlitRotated(soft_.get(), 520, 420, sprite, all, Kite::Color(100, 200, 255), 0, -1.1, 20, 20);
    screen->BlitRotated(soft_.get(), 600, 420, sprite, all, white, 1, 2.5, 20, 20);
    // Both coordinates have a fraction, so source pixels fall between screen pixels and have to be
    // shared out among neighbours.
    screen->BlitFloat(soft_.get(), 680.5f, 420.25f, sprite, all, white, 0);
    ASSERT_TRUE(display_->Redraw(nullptr)) << display_->ErrorText();
  }

  // Makes a 40 by 40 disc with a soft rim. Red grows by up to 117 from left to right, so the red
  // of rgb must not exceed 138, or the sum would carry into alpha.
  std::unique_ptr<Kite::DDImage> DiscImage(uint32_t rgb) {
    std::vector<uint32_t> disc(40 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const double r = std::hypot(x - 19.5, y - 19.5);
        // Opaque inside radius 12, clear from 19 on, and a ramp between: radius 15.5 gives 3.5 / 7
        // * 254 = 127. The ramp stops at 254, so only the core is fully opaque.
        const uint32_t a = r < 12 ? 255 : r < 19 ? static_cast<uint32_t>((19 - r) / 7 * 254) : 0;
        disc[y * 40 + x] = a << 24 | (rgb + static_cast<uint32_t>(x * 3) * 0x10000u);
      }
    return MakeImage(40, 40, disc);
  }

  void SetUp() override {
    // The base comes first: it sets the desktop format and makes opaque_, which the kernel scene
    // also draws.
    DisplayFramesTest::SetUp();
    soft_ = DiscImage(0x2080C0);
    hinted_ = DiscImage(0x40C020);
    plain_ = std::make_unique<Kite::DDImage>(display_.get());
    std::vector<uint32_t> gradient(64 * 48);
    // Red runs backwards, from 255 down to 3, so this image cannot be mistaken for opaque_ in the
    // frame.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) gradient[y * 64 + x] = 0xFF000000u | (255 - x * 4) << 16 | (y * 5) << 8 | 0x80;
    plain_->SetPixels(gradient.data(), 64, 48, true);
  }

  ::testing::AssertionResult MatchesKernels(const std::vector<uint32_t>& frame, const std::string& suffix) {
    // The suffix gives each cursor position a golden of its own, since the cursor is part of those
    // frames.
    return MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "display_kernels_" + std::string(GetParam().name) + suffix,
                         frame.data(), 800, 600);
  }

  std::unique_ptr<Kite::DDImage> soft_, hinted_, plain_;
};

TEST_P(KernelFramesTest, EveryKernelReadsBackFromThePrimary) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  // Builds the surface in advance, so that opaque_ can be drawn by the hardware blit; plain_ is
  // not asked for one.
  ASSERT_NE(opaque_->GetSurface(), nullptr);
  DrawKernels();
  EXPECT_TRUE(MatchesKernels(Frame(), ""));
}

// The cursor is placed before the scene is drawn, so the first frame tests blending it during
// Redraw. The second move has no Redraw after it and tests restoring the old place and blending at
// the new one.
TEST_P(KernelFramesTest, AnAlphaCursorAtTwoPlaces) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  ASSERT_NE(opaque_->GetSurface(), nullptr);
  Kite::MemoryImage cursor(nullptr);
  std::vector<uint32_t> arrow(24 * 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) arrow[y * 24 + x] = x <= y ? (x == y || x == 0 ? 0xFFFFFFFF : 0x80000000u) : 0;
  cursor.SetPixels(arrow.data(), 24, 24, true);
  display_->SetCursorImage(&cursor);
  display_->MoveCursor(120, 100);
  DrawKernels();
  EXPECT_TRUE(MatchesKernels(Frame(), "_cursor_first"));
  display_->MoveCursor(400, 260);
  EXPECT_TRUE(MatchesKernels(Frame(), "_cursor_second")) << "the old place restored";
}

// Adds 555 to the two formats above. Tests written for the base fixture are not repeated here,
// because each suite runs only the tests declared under its own name.
INSTANTIATE_TEST_SUITE_P(Formats, KernelFramesTest,
                         ::testing::Values(Format{"8888", plat::kFormat8888}, Format{"565", plat::kFormat565},
                                           Format{"555", plat::kFormat555}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kite_test
