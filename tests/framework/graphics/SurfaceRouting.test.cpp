// The display image's stretched and rotated blits, the routing between Direct3D, memory and
// surface kernels, and reading pixels back, on the fake screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/D3DDraws.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SurfaceFixture.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::DDImage;
using Kite::Image;
using Kite::MemoryImage;
using Kite::Rect;

// Draws go to a 32-bit fake screen, where a surface word can be compared with the expected pixel
// value directly.
class StretchTest : public SurfaceKernelTest {
 protected:
  void SetUp() override { InitWith(plat::kFormat8888); }
  // A row of ten opaque columns numbered 1..10 in blue.
  std::unique_ptr<DDImage> Columns() {
    std::vector<uint32_t> row;
    // Each pixel is opaque and carries its column number in the blue byte, so a drawn pixel tells
    // which source column was sampled.
    for (uint32_t i = 1; i <= 10; ++i) row.push_back(0xFF000000u | i);
    return MakeImage(10, 1, row);
  }
};

TEST_F(StretchTest, NearestSamplingDoublesEachColumn) {
  auto source = Columns();
  // The plain and the mirrored stretch share one set of expectations; only the position of each
  // doubled column differs.
  for (bool mirrored : {false, true}) {
    auto dest = Surface(20, 1, 0);
    if (mirrored)
      dest->BlitStretchedMirrored(source.get(), Rect(0, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Color::White,
                                  0, true);
    else
      dest->BlitStretched(source.get(), Rect(0, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Color::White, 0, true);
    for (int i = 0; i < 10; ++i) {
      // Mirrored, column i ends up at the opposite end: column 0 covers x 18 and 19, column 9
      // covers x 0 and 1. Plain, column i covers 2i and 2i + 1.
      const int left = mirrored ? 18 - 2 * i : 2 * i;
      EXPECT_EQ(Raw(*dest, left, 0) & 0xFF, i + 1u) << (mirrored ? "mirrored " : "") << i;
      EXPECT_EQ(Raw(*dest, left + 1, 0) & 0xFF, i + 1u) << (mirrored ? "mirrored " : "") << i;
    }
    // No memory pixels exist after the draw, which shows that the stretch wrote to the surface
    // itself instead of going through a memory copy.
    EXPECT_FALSE(dest->mBits);
  }
}

TEST_F(StretchTest, HalfClippedOnTheLeft) {
  auto source = Columns();
  auto dest = Surface(20, 1, 0);
  // The target rectangle starts at -10 and is twice as wide as the source, so destination x
  // samples column (x + 10) / 2: x 0 takes column 5, numbered 6, and x 9 takes column 9, numbered
  // 10.
  dest->BlitStretched(source.get(), Rect(-10, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Color::White, 0, true);
  EXPECT_EQ(Raw(*dest, 0, 0) & 0xFF, 6u) << "the visible source starts at its middle";
  EXPECT_EQ(Raw(*dest, 9, 0) & 0xFF, 10u);
  // The rectangle ends at x 10 (-10 + 20), so this is the first pixel past it and keeps its
  // cleared value.
  EXPECT_EQ(Raw(*dest, 10, 0), 0u);
  auto mirrored = Surface(20, 1, 0);
  // Clipping has to cut the other end of the source here: x 9 is the right edge of the rectangle
  // and shows column 0, while x 0 lies 9 pixels in from that edge and shows column 9 / 2 = 4,
  // numbered 5.
  mirrored->BlitStretchedMirrored(source.get(), Rect(-10, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Color::White,
                                  0, true);
  EXPECT_EQ(Raw(*mirrored, 9, 0) & 0xFF, 1u) << "column 0 at the right";
  EXPECT_EQ(Raw(*mirrored, 0, 0) & 0xFF, 5u) << "up to the source's middle";
}

TEST_F(StretchTest, DrawsThatLeaveTheDestination) {
  auto black = MakeImage(2, 1, {0xFF000000, 0xFF000000});
  auto dest = Surface(4, 1, 0x00405060);
  // Adding black changes no channel, whatever the source's alpha.
  dest->BlitStretched(black.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 1, true);
  // A tint with alpha 0 makes even an opaque source invisible in the normal mode.
  dest->BlitStretched(black.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(255, 0, 0, 0), 0, true);
  EXPECT_TRUE(Changed(*dest, 0x00405060).empty());
  // Tinted additive: the red channel of e scaled by the colour.
  auto red = MakeImage(1, 1, {0xFFFF0000});
  // 255 x 128 / 256 is 127, or 0x7F, and 0x40 + 0x7F gives 0xBF. The tint has no green or blue and
  // neither has the source, so those two channels keep 0x50 and 0x60.
  dest->BlitStretched(red.get(), Rect(0, 0, 2, 1), Rect(0, 0, 1, 1), Rect(0, 0, 4, 1), Color(128, 0, 0), 1, true);
  EXPECT_EQ(Raw(*dest, 1, 0), 0x00BF5060u) << "0x40 + 255 x 128 / 256";
}

TEST_F(StretchTest, SmoothStretchingGoesThroughMemory) {
  // With one colour throughout, filtering has no neighbours to blend inside the image, so the
  // expected value in the middle depends on the alpha arithmetic alone.
  std::vector<uint32_t> soft(16, 0x80FF0000);
  auto source = MakeImage(4, 4, soft);
  // An opaque surface: a filtered temporary image, then a normal blit into the surface.
  auto opaque = Surface(8, 8, 0);
  // The last argument asks for fast stretching; false selects the smooth path.
  opaque->BlitStretched(source.get(), Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, false);
  EXPECT_FALSE(opaque->mBits) << "drawn into the surface";
  // The filtered copy holds red 0x7F at alpha 0x80, which the blit weighs by its alpha once more.
  EXPECT_EQ(Raw(*opaque, 4, 4), 0x803F0000u);
  // A destination with alpha has no surface: the memory stretch.
  auto translucent = MakeImage(8, 8, std::vector<uint32_t>(64, 0x80000000));
  translucent->BlitStretched(source.get(), Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0,
                             false);
  EXPECT_EQ(translucent->mSurface, nullptr);
  // The buffer is row by row, so 4 * 8 + 4 is pixel (4, 4) of the 8 pixel wide image. The check
  // asks just for a change, not for an exact filtered value.
  EXPECT_NE(translucent->mBits[4 * 8 + 4], 0x80000000u);
}

// Records the rotated surface kernel's calls and can pretend the surface has 24 bits.
class SpyRotated : public DDImage {
 public:
  using DDImage::DDImage;
  // Position and angle are logged before the decision to draw, so a call shows up in the list in
  // both modes.
  void BlitRotatedSurface(Image* source, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                          int mode, double angle, float cx, float cy) override {
    calls.push_back(std::to_string(x) + "," + std::to_string(y) + " angle " + std::to_string(angle));
    if (!record_only) DDImage::BlitRotatedSurface(source, x, y, src, clip, color, mode, angle, cx, cy);
  }
  // The real lock runs first because it fills in the surface description; changing the bit count
  // before it would be overwritten. A failed lock is passed on with nothing altered.
  bool LockSurface() override {
    if (!DDImage::LockSurface()) return false;
    // Only the description kept by the image is altered. The surface keeps its real format, so a
    // kernel that trusts this depth must decline to draw rather than write three-byte pixels.
    if (twenty_four) mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount = 24;
    return true;
  }
  std::vector<std::string> calls;
  // Starts out as a pure recorder; a test that wants the real kernel to run has to clear this
  // first.
  bool record_only = true;
  bool twenty_four = false;
};

// The rotated kernel's exact pixel values below are stated for a 32-bit surface.
class RotatedTest : public SurfaceKernelTest {
 protected:
  void SetUp() override { InitWith(plat::kFormat8888); }
};

// At angle 0 the 10 x 10 image placed at (5, 5) draws x 6 to 13 and y 5 to 13. Its outermost
// columns, 5 and 14, and its last row, 14, are left out, which makes 8 x 9 = 72 pixels.
TEST_F(RotatedTest, AngleZeroCoversAllButTheLastColumnAndRow) {
  auto source = MakeImage(10, 10, std::vector<uint32_t>(100, 0xFF000000));
  auto dest = Surface(24, 24, 0x00FFFFFF);
  dest->BlitRotated(source.get(), 5, 5, Rect(0, 0, 10, 10), Rect(0, 0, 24, 24), Color::White, 0, 0, 0, 0);
  // The comparison of the two lists is sensitive to order, so the coordinates are built row by
  // row, left to right, as Changed reports them.
  std::vector<std::string> expected;
  for (int y = 5; y <= 13; ++y)
    for (int x = 6; x <= 13; ++x) expected.push_back(std::to_string(x) + "," + std::to_string(y));
  EXPECT_EQ(Changed(*dest, 0x00FFFFFF), expected);
  // Opaque black contributes nothing, so what remains is 255 x 2 / 256, rounded down to 1 in each
  // channel.
  EXPECT_EQ(Raw(*dest, 8, 8), 0x010101u) << "weight 254: 2/256 of the destination stays";
}

TEST_F(RotatedTest, HalfAPixelOnMixesNeighboursEqually) {
  std::vector<uint32_t> stripes(100);
  // The width of 10 is even, so the parity of the index is the parity of the column and the
  // stripes run vertically: black, then red 200.
  for (int i = 0; i < 100; ++i) stripes[i] = i % 2 ? 0xFFC80000 : 0xFF000000;
  auto source = MakeImage(10, 10, stripes);
  auto dest = Surface(24, 24, 0);
  // Only x has a fraction. Each drawn pixel therefore mixes a black and a red column half and
  // half, giving 100, and the 254/256 weight brings that to 99.
  dest->BlitFloat(source.get(), 5.5f, 5, Rect(0, 0, 10, 10), Rect(0, 0, 24, 24), Color::White, 0);
  const auto drawn = Changed(*dest, 0);
  // Without this the loop below would pass when nothing had been drawn, because it skips zero
  // pixels.
  ASSERT_FALSE(drawn.empty());
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint32_t p = Raw(*dest, x, y);
      if (p == 0) continue;
      // The shift keeps the top byte too, so a value near 99 also requires that byte to be zero.
      EXPECT_NEAR(static_cast<int>(p >> 16), 99, 1) << x << "," << y;
      EXPECT_EQ(p & 0xFFFF, 0u);
    }
}

TEST_F(RotatedTest, PositiveAnglesTurnCounterClockwise) {
  std::vector<uint32_t> halves(400);
  // The left ten columns are red and the right ten blue, so the turned image shows which way it
  // went.
  for (int i = 0; i < 400; ++i) halves[i] = i % 20 < 10 ? 0xFFFF0000 : 0xFF0000FF;
  auto source = MakeImage(20, 20, halves);
  auto dest = Surface(100, 100, 0);
  // The pivot is the image's top left corner, set at (50, 50). A quarter turn takes source (x, y)
  // to about (50 + y, 50 - x): (55, 35) comes from column 15, which is blue, and (55, 45) from
  // column 5, which is red.
  dest->BlitRotated(source.get(), 50, 50, Rect(0, 0, 20, 20), Rect(0, 0, 100, 100), Color::White, 0, M_PI / 2, 0, 0);
  EXPECT_GT(Raw(*dest, 55, 35), 0xF0u) << "the right half (blue) turned up";
  // Together with the line before, this pins the word between 0xF1 and 0xFF: nearly full blue and
  // no green, red or top byte.
  EXPECT_LT(Raw(*dest, 55, 35), 0x100u);
  EXPECT_GT(Raw(*dest, 55, 45), 0xF00000u) << "the left half (red) below it";
  EXPECT_EQ(Raw(*dest, 55, 45) & 0xFFFF, 0u);
}

TEST_F(RotatedTest, ClearSourcesVideoOnlyAndOtherDepthsDrawNothing) {
  // White with alpha 0: if a kernel ignored the alpha, the white would show against the dark
  // background.
  auto clear = MakeImage(8, 8, std::vector<uint32_t>(64, 0x00FFFFFF));
  auto dest = Surface(16, 16, 0x00123456);
  dest->BlitRotated(clear.get(), 2.5f, 3, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, 0.4, 4, 4);
  EXPECT_TRUE(Changed(*dest, 0x00123456).empty());

  auto opaque = MakeImage(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
  // The rotated kernel writes through a lock, so with locking refused the draw has to be dropped.
  // The flag is taken back before the pixels are examined.
  dest->mNoLock = true;
  dest->BlitRotated(opaque.get(), 2.5f, 3, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, 0.4, 4, 4);
  dest->mNoLock = false;
  EXPECT_TRUE(Changed(*dest, 0x00123456).empty()) << "video-memory only";

  SpyRotated spy(display_.get());
  std::vector<uint32_t> black(256, 0xFF000000);
  spy.SetPixels(black.data(), 16, 16, true);
  ASSERT_NE(spy.GetSurface(), nullptr);
  // Makes sure the image holds memory pixels beside its surface, so that finding them gone after
  // the draw means something.
  spy.GetPixels();
  spy.record_only = false;
  spy.twenty_four = true;
  spy.BlitRotated(opaque.get(), 2, 2, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, 0, 0, 0);
  // The pretended depth is withdrawn before the checks, so that later locks see the real format.
  spy.twenty_four = false;
  EXPECT_FALSE(spy.mBits) << "24 bits: the memory copy still goes";
  EXPECT_TRUE(Changed(spy, 0).empty());
}

TEST_F(RotatedTest, FractionalBlitsTakeTheRotatedBlit) {
  SpyRotated spy(display_.get());
  std::vector<uint32_t> black(64, 0xFF000000);
  spy.SetPixels(black.data(), 8, 8, true);
  auto source = MakeImage(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
  // Both coordinates are whole numbers, yet the draw still takes the rotated kernel, with angle 0.
  // The spy just records, so the surface is not touched; std::to_string prints six decimals, hence
  // the form of the expected text.
  spy.BlitFloat(source.get(), 3.0f, 4.0f, Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0);
  EXPECT_EQ(spy.calls, std::vector<std::string>{"3.000000,4.000000 angle 0.000000"});
}

// No pixel format is set up here. Each test that needs a display calls InitWith itself, and some
// switch format halfway.
class RoutingTest : public SurfaceKernelTest {};

TEST_F(RoutingTest, MultiplyOnlyOnSurfaces) {
  InitWith(plat::kFormat8888);
  auto white = MakeImage(1, 1, {0xFF808080});
  auto memory = MakeImage(1, 1, {0xFF404040});
  // Forces the blit onto the memory pixels; without it the draw could take the surface kernel,
  // which does know mode 2.
  memory->mDrawToBits = true;
  memory->Blit(white.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 2);
  EXPECT_EQ(memory->mBits[0], 0xFF404040u) << "memory kernels know no mode 2";
  auto surface = Surface(1, 1, 0x00404040);
  surface->Blit(white.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 2);
  // Multiplying the mid grey source into the destination: 0x40 x 0x80 / 256 = 0x20 in each
  // channel.
  EXPECT_EQ(Raw(*surface, 0, 0), 0x00202020u);
}

TEST_F(RoutingTest, ReadBackShiftsTheChannelBitsUp) {
  InitWith(plat::kFormat565);
  auto image = Surface(2, 1, 0xFFFF);
  const uint32_t* pixels = image->GetPixels();
  ASSERT_NE(pixels, nullptr);
  // Five bits of ones shifted up by 3 give 0xF8 and six bits shifted up by 2 give 0xFC. The low
  // bits are not filled in, so full white does not come back as 0xFFFFFF, and alpha is set to
  // opaque.
  EXPECT_EQ(pixels[0], 0xFFF8FCF8u);
  // The image has two pixels, so index 2 is the extra word kept behind the last one to reveal
  // overruns.
  EXPECT_EQ(pixels[2], MemoryImage::kSentinel);
  // With the pixels from the first read still held, the next call could return them without
  // needing a lock.
  image->DropMemoryPixels();
  image->mNoLock = true;
  EXPECT_EQ(image->GetPixels(), nullptr) << "no lock access, nothing read";
}

TEST_F(RoutingTest, PaletteReadBackFreesThePaletteOnce) {
  MemoryImage image(nullptr);
  // Four pixels with three different values, one of them repeated and one clear, so the palette
  // has an entry shared by two pixels.
  const uint32_t pixels[4] = {0xFF102030, 0xFF405060, 0xFF102030, 0x00000000};
  image.SetPixels(pixels, 2, 2, true);
  ASSERT_TRUE(image.Palettise());
  // After the conversion the image lives in the indices and colour table alone; GetPixels has to
  // rebuild the words from them.
  ASSERT_FALSE(image.mBits);
  uint32_t* first = image.GetPixels();
  // Once rebuilt, the words are the one remaining form: table and indices are both released.
  EXPECT_FALSE(image.mColorTable);
  EXPECT_FALSE(image.mColorIndices);
  EXPECT_EQ(first[2], 0xFF102030u);
  EXPECT_EQ(first[4], MemoryImage::kSentinel);
  // A second call returns the same buffer, so nothing is converted or released again.
  EXPECT_EQ(image.GetPixels(), first);
}

// What reaches Direct3D, one line a call.
class SpyD3D : public Kite::D3DDraws {
 public:
  bool HasTransforms() const override { return transforms; }
  void DrawImage(Image*, float x, float, const Rect&, const Color&, int, bool linear) override {
    // The position is cut to a whole number, so a draw at 10.5 is listed as "DrawImage 10".
    calls.push_back("DrawImage " + std::to_string(static_cast<int>(x)) + (linear ? " linear" : ""));
  }
  void DrawImageMirrored(Image*, float, float, const Rect&, const Color&, int, bool) override {
    calls.push_back("DrawImageMirrored");
  }
  void DrawImageClipped(Image*, float, float, const Rect&, const Rect&, const Color&, int) override {
    calls.push_back("DrawImageClipped");
  }
  void DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool fast,
                          bool mirror) override {
    calls.push_back(std::string("DrawImageStretched") + (fast ? " fast" : "") + (mirror ? " mirror" : ""));
  }
  void DrawImageRotated(Image*, float, float, const Rect&, const Color&, int, double, float, float,
                        const Rect&) override {
    calls.push_back("DrawImageRotated");
  }
  void DrawImageTransformed(Image*, const Rect*, const Color&, int, const Rect&, const Kite::Matrix3x3&, bool, float,
                            float, bool) override {
    calls.push_back("DrawImageTransformed");
  }
  void DrawTexturedTriangles(const Kite::TriVertex*, int, const Color&, int, Image*, float, float, bool) override {
    calls.push_back("DrawTexturedTriangles");
  }
  void FillRect(const Rect&, const Color&, int) override { calls.push_back("FillRect"); }
  void DrawLine(double, double, double, double, const Color&, int) override { calls.push_back("DrawLine"); }
  void FillPoly(const Kite::Point*, int, const Rect&, const Color&, int, int, int) override {
    calls.push_back("FillPoly");
  }
  std::vector<std::string> calls;
  bool transforms = false;
};

TEST_F(RoutingTest, TheDirect3DTargetHandsItsDrawsToDirect3D) {
  InitWith(plat::kFormat8888);
  SpyD3D d3d;
  display_->SetD3D(&d3d);
  display_->Set3D(true);
  DDImage* screen = display_->GetScreenImage();
  ASSERT_TRUE(screen->IsDirect3DTarget());
  auto opaque = MakeImage(20, 20, std::vector<uint32_t>(400, 0xFF204060));
  // Asking for the surface up front gives the opaque image one, which the DirectDraw route of the
  // first blit needs.
  ASSERT_NE(opaque->GetSurface(), nullptr);
  // The result is thrown away so that calls made during the setup are not counted with the blit
  // that follows.
  video_->TakeCallLog();
  screen->Blit(opaque.get(), 10, 10, Rect(0, 0, 20, 20), Color::White, 0);
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "Blt"), 1) << "an opaque surface image, untinted: DirectDraw";
  EXPECT_EQ(screen->GetSurface()->PixelAt(10, 10) & 0xFFFFFF, 0x204060u);
  // Alpha 254 is enough to count as a tint and send the same image to Direct3D.
  screen->Blit(opaque.get(), 10, 10, Rect(0, 0, 20, 20), Color(255, 255, 255, 254), 0);
  // While Direct3D reports transforms, even an untinted opaque image must go there, or it would
  // escape them.
  d3d.transforms = true;
  screen->Blit(opaque.get(), 10, 10, Rect(0, 0, 20, 20), Color::White, 0);
  d3d.transforms = false;
  // The image spans x 10.5 to 30.5 and the clip ends at 20, so the clipped call is used. With the
  // 40 x 40 clip of the next draw it fits whole and becomes a plain linear draw.
  screen->BlitFloat(opaque.get(), 10.5f, 0, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), Color::White, 0);
  screen->BlitFloat(opaque.get(), 10.5f, 0, Rect(0, 0, 20, 20), Rect(0, 0, 40, 40), Color::White, 0);
  // Starting at 30.5, the image lies wholly right of the clip, which ends at 20, so no entry is
  // expected for this draw.
  screen->BlitFloat(opaque.get(), 30.5f, 0, Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), Color::White, 0);
  screen->BlitMirrored(opaque.get(), 0, 0, Rect(0, 0, 20, 20), Color::White, 0);
  screen->BlitStretchedMirrored(opaque.get(), Rect(0, 0, 40, 40), Rect(0, 0, 20, 20), Rect(0, 0, 800, 600),
                                Color::White, 0, true);
  screen->BlitRotated(opaque.get(), 1, 1, Rect(0, 0, 20, 20), Rect(0, 0, 800, 600), Color::White, 0, 1.0, 0, 0);
  screen->FillRect(Rect(0, 0, 4, 4), Color::White, 0);
  screen->DrawLineSmooth(0, 0, 5, 3, Color::White, 0);
  // The list is complete and in order, so it also shows that the first blit and the one outside
  // its clip never reached Direct3D.
  EXPECT_EQ(d3d.calls,
            (std::vector<std::string>{"DrawImage 10", "DrawImage 10", "DrawImageClipped", "DrawImage 10 linear",
                                      "DrawImageMirrored", "DrawImageStretched fast mirror", "DrawImageRotated",
                                      "FillRect", "DrawLine"}));
  // The display holds a bare pointer to the local spy, so it must be detached before the spy goes
  // out of scope, after leaving 3D mode.
  display_->Set3D(false);
  display_->SetD3D(nullptr);
}

// Where the rules are the same, a surface draw reads back as the memory image's draw.
TEST_F(RoutingTest, SurfaceReadBackEqualsTheMemoryKernels) {
  InitWith(plat::kFormat8888);
  std::vector<uint32_t> background(32 * 24), sprite(8 * 6);
  // Dark enough that the 2/256 a rotated pixel keeps of it rounds away.
  for (uint32_t i = 0; i < background.size(); ++i)
    background[i] = 0xFF000000u | (i * 7 % 0x30) << 16 | (i * 11 % 0x30) << 8 | i * 13 % 0x30;
  // For later pixels the product runs past 24 bits, but the alpha byte is already all ones, so the
  // overflow is lost in it and the sprite stays opaque.
  for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0B1D2F + 0x402010);
  const struct {
    const char* name;
    std::function<void(Image& dest, Image& source)> draw;
    // -1: the same pixels drawn, their values by each kernel's own rounding; else the largest
    // difference of a channel.
    int tolerance;
  } cases[] = {
      {"opaque copy", [](Image& d, Image& s) { d.Blit(&s, 3, 2, Rect(0, 0, 8, 6), Color::White, 0); }, 0},
      {"additive of an opaque source",
       [](Image& d, Image& s) { d.Blit(&s, 20, 14, Rect(0, 0, 8, 6), Color::White, 1); }, 0},
      // The same samples; the memory image's composite of an opaque pixel keeps a trace of the
      // destination, the surface's copies it.
      {"nearest stretch at twice the size",
       [](Image& d, Image& s) {
         d.BlitStretched(&s, Rect(5, 4, 16, 12), Rect(0, 0, 8, 6), Rect(0, 0, 32, 24), Color::White, 0, true);
       },
       1},
      {"line", [](Image& d, Image&) { d.DrawLine(1, 1, 28, 19, Color(200, 100, 50), 0); }, -1},
      {"rotated",
       [](Image& d, Image& s) {
         d.BlitRotated(&s, 9.25f, 6.5f, Rect(0, 0, 8, 6), Rect(0, 0, 32, 24), Color::White, 0, 0.3, 4, 3);
       },
       0},
  };
  for (const auto& c : cases) {
    // Images are made afresh for each case, so no case draws over the result of another.
    auto source = MakeImage(8, 6, sprite);
    auto surface = MakeImage(32, 24, background);
    ASSERT_NE(surface->GetSurface(), nullptr);
    // The background now exists on the surface alone, so the words read after the draw must come
    // from there.
    surface->DropMemoryPixels();
    MemoryImage memory(nullptr);
    memory.SetPixels(background.data(), 32, 24, true);
    c.draw(*surface, *source);
    c.draw(memory, *source);
    ASSERT_FALSE(surface->mBits) << c.name << ": drawn on the surface";
    const uint32_t* got = surface->GetPixels();
    const uint32_t* want = memory.GetPixels();
    int differing = 0;
    for (size_t i = 0; i < background.size(); ++i) {
      // Drawn means differing from the background, which is what the -1 tolerance compares in
      // place of colours.
      const bool changedHere = got[i] != background[i], changedThere = want[i] != background[i];
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(
            most, std::abs(static_cast<int>((got[i] >> shift) & 0xFF) - static_cast<int>((want[i] >> shift) & 0xFF)));
      // With a tolerance of 0 or more, pixels neither side drew are compared as well, so stray
      // writes on one side count too.
      if (c.tolerance < 0 ? changedHere != changedThere : most > c.tolerance) ++differing;
    }
    EXPECT_EQ(differing, 0) << c.name;
  }
  // Known difference: a 16-bit surface keeps the top bits of each channel.
  InitWith(plat::kFormat565);
  auto source = MakeImage(1, 1, {0xFF123456});
  auto surface = Surface(1, 1, 0);
  surface->Blit(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  // Red 0x12 keeps five bits and becomes 0x10, green 0x34 fits in six bits unchanged, and blue
  // 0x56 becomes 0x50.
  EXPECT_EQ(surface->GetPixels()[0], 0xFF103450u);
}

// Random clipped drawing through the drawing context: every kernel stays inside the clip, and
// nothing is written outside the surfaces (ASan watches the buffers).
TEST_F(RoutingTest, RandomClippedDrawingStaysInsideTheClip) {
  for (const auto& format : {plat::kFormat8888, plat::kFormat565}) {
    InitWith(format);
    // The seed is fixed for each format, so a failing round number can be reproduced by running
    // the test again.
    std::mt19937 random(format.bits);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<uint32_t> soft(20 * 16);
    // Every seventh pixel is clear and the others run through many alphas over one colour. As only
    // alpha varies, there are at most 256 different words, which lets the same picture be
    // palettised below.
    for (int i = 0; i < 20 * 16; ++i) soft[i] = static_cast<uint32_t>(i % 7 == 0 ? 0 : (i * 37) % 256) << 24 | 0x80C040;
    auto sprite = MakeImage(20, 16, soft);
    auto opaque = MakeImage(12, 10, std::vector<uint32_t>(120, 0xFF3060A0));
    ASSERT_NE(opaque->GetSurface(), nullptr);
    auto palette = MakeImage(20, 16, soft);
    ASSERT_TRUE(palette->Palettise());
    Image* sources[] = {sprite.get(), opaque.get(), palette.get()};
    auto dest = Surface(64, 48, 0);
    for (int round = 0; round < 300; ++round) {
      // Each round starts from a plain background, so one reference value is enough to recognise a
      // foreign write.
      dest->FillRect(Rect(0, 0, 64, 48), Color(20, 30, 40), 0);
      // Read back rather than computed, because a 16-bit surface rounds the fill colour.
      const uint32_t background = Raw(*dest, 0, 0);
      // The clip may reach past the surface, for instance x 60 with width 40 on a surface 64 wide,
      // so the bounds of both have to be respected.
      const Rect clip(pick(0, 60), pick(0, 44), pick(1, 40), pick(1, 30));
      Kite::Graphics g(dest.get());
      g.IntersectClip(clip.mX, clip.mY, clip.mWidth, clip.mHeight);
      g.SetColor(Color(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 1) ? 255 : pick(0, 255)));
      g.SetDrawMode(pick(0, 2));
      g.SetTintImages(pick(0, 1) == 1);
      g.SetFastStretching(pick(0, 1) == 1);
      g.SetSmoothBlending(pick(0, 1) == 1);
      Image* source = sources[pick(0, 2)];
      // The range allows draws that start left of or above the surface, cross its edges or miss it
      // altogether.
      const int x = pick(-40, 80), y = pick(-40, 70);
      // At most 4 + 8 = 12 wide and 4 + 6 = 10 high, so the part stays within the smallest source,
      // the 12 x 10 one.
      const Rect part(pick(0, 4), pick(0, 4), pick(1, 8), pick(1, 6));
      switch (pick(0, 8)) {
        case 0:
          g.FillRect(x, y, pick(0, 90), pick(0, 90));
          break;
        case 1:
          g.DrawLine(x, y, pick(-40, 100), pick(-40, 100));
          break;
        case 2:
          g.DrawImage(source, x, y);
          break;
        case 3:
          g.DrawImageMirrored(source, x, y, part, true);
          break;
        case 4:
          g.DrawImageStretched(source, x, y, pick(1, 120), pick(1, 90));
          break;
        case 5:
          g.DrawImageStretchedMirrored(source, Rect(x, y, pick(1, 120), pick(1, 90)), part, true);
          break;
        case 6:
          g.DrawImageAt(source, x + 0.37f, y + 0.61f);
          break;
        case 7:
          // Angles run from -3.15 to 3.15, just over half a turn each way, about the middle of the
          // 20 x 16 sprites.
          g.DrawImageRotatedAt(source, x + 0.5f, y + 0.25f, pick(-7, 7) * 0.45, 10, 8);
          break;
        default:
          g.DrawImagePart(source, x, y, part);
          break;
      }
      for (int py = 0; py < 48; ++py)
        for (int px = 0; px < 64; ++px) {
          const bool inside =
              px >= clip.mX && py >= clip.mY && px < clip.mX + clip.mWidth && py < clip.mY + clip.mHeight;
          // Pixels inside the clip are not judged, since a draw may change them or leave them
          // alone.
          if (!inside && Raw(*dest, px, py) != background) {
            ADD_FAILURE() << "round " << round << " wrote " << px << "," << py << " outside the clip";
            // Stops at the first stray pixel; one bad draw could otherwise report thousands.
            return;
          }
        }
    }
  }
}

}  // namespace
}  // namespace kite_test
