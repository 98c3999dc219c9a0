// The display image's surface kernels: fills, lines, coverage spans and blits written into
// locked surfaces of the fake screen, read back as raw surface words.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/SurfaceFixture.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::DDImage;
using Kite::MemoryImage;
using Kite::Rect;

// Each case fills columns and rows 1 to 2 of a 4 by 4 surface. On 32 bits a channel is scaled by x
// / 256, so a full 255 comes out as 255 x 255 >> 8 = 254, while the 16-bit fill reaches its full
// 31 and 63.
TEST_F(SurfaceKernelTest, FillRectNormalPacksTheColourPerFormat) {
  const struct {
    const char* name;
    plat::PixelFormat format;
    Color color;
    // Raw surface words in the case's own format, not ARGB colours.
    uint32_t before, after;
  } cases[] = {
      {"565 opaque white", plat::kFormat565, Color(255, 255, 255), 0x1234, 0xFFFF},
      {"888 opaque white gives 254", plat::kFormat8888, Color(255, 255, 255), 0x123456, 0xFEFEFE},
      {"565 alpha 0 unchanged", plat::kFormat565, Color(255, 255, 255, 0), 0x1234, 0x1234},
      {"888 alpha 0 unchanged", plat::kFormat8888, Color(255, 255, 255, 0), 0x123456, 0x123456},
      // red: ((200 x 128 + 127) >> 8) + 1 = 101, x 0xFF0000 >> 8 gives 0x64; the grey halved.
      {"888 half red over grey", plat::kFormat8888, Color(200, 0, 0, 128), 0x808080, 0xA44040},
  };
  for (const auto& c : cases) {
    InitWith(c.format);
    auto image = Surface(4, 4, c.before);
    image->FillRect(Rect(1, 1, 2, 2), c.color, 0);
    EXPECT_EQ(Raw(*image, 1, 2), c.after) << c.name;
    EXPECT_EQ(Raw(*image, 0, 0), c.before) << c.name << ": outside the rectangle";
    // Surface drops the memory pixels, and the fill must change the surface without bringing them
    // back.
    EXPECT_FALSE(image->mBits) << c.name;
  }
}

TEST_F(SurfaceKernelTest, AdditiveFillsAndLinesSaturate) {
  InitWith(plat::kFormat565);
  // Red starts at 30, one below the five-bit maximum, so a sum that went past 31 would carry out
  // of its field.
  auto image = Surface(8, 8, 30u << 11);
  // Red 40 is 5 in five bits: 30 + 5 stops at 31.
  image->FillRect(Rect(0, 0, 8, 4), Color(40, 0, 0), 1);
  EXPECT_EQ(Raw(*image, 3, 3), 31u << 11);
  image->DrawLine(0, 4, 7, 7, Color(0, 0, 40), 1);
  // The line starts in row 4, just below the first fill, so this pixel still had its old red; blue
  // 40 packs to 40 >> 3 = 5.
  EXPECT_EQ(Raw(*image, 0, 4), 30u << 11 | 5u);
  // Colours are never clamped: a channel past 255 saturates too, and one below 0 adds nothing.
  image->FillRect(Rect(0, 6, 8, 2), Color(1000, -40, 0), 1);
  // The line passes column 2 near row 5, well above this pixel, so red goes from 30 to 31 here and
  // green and blue stay 0.
  EXPECT_EQ(Raw(*image, 2, 7), 31u << 11);
}

TEST_F(SurfaceKernelTest, LinesStepAlongTheirMajorAxis) {
  for (const auto& format : {plat::kFormat565, plat::kFormat8888}) {
    InitWith(format);
    auto wide = Surface(16, 16, 0);
    wide->DrawLine(0, 0, 10, 3, Color(255, 255, 255), 0);
    const auto pixels = Changed(*wide, 0);
    // Both ends are drawn: columns 0 to 10 make 11 pixels.
    ASSERT_EQ(pixels.size(), 11u);
    std::vector<int> rows(4, 0);
    for (int x = 0; x <= 10; ++x)
      for (int y = 0; y < 4; ++y)
        if (Raw(*wide, x, y) != 0) ++rows[y];
    // Rows follow 0.3 x column, rounded, with the tie at column 5 (1.5) going to row 1: columns
    // 0-1, 2-5, 6-8 and 9-10 give 2, 4, 3 and 2.
    EXPECT_EQ(rows, (std::vector<int>{2, 4, 3, 2})) << "one per column, three steps down";

    auto tall = Surface(16, 16, 0);
    // With the deltas swapped, y is the major axis, so each of the 11 rows must hold exactly one
    // pixel.
    tall->DrawLine(0, 0, 3, 10, Color(255, 255, 255), 0);
    EXPECT_EQ(Changed(*tall, 0).size(), 11u);
    for (int y = 0; y <= 10; ++y) {
      int inRow = 0;
      for (int x = 0; x < 16; ++x) inRow += Raw(*tall, x, y) != 0;
      EXPECT_EQ(inRow, 1) << "row " << y;
    }
  }
}

TEST_F(SurfaceKernelTest, TranslucentLinesBlendWithTheirOwnRounding) {
  InitWith(plat::kFormat8888);
  // On black the destination adds nothing, so the word shows the line's own share alone.
  auto image = Surface(8, 8, 0x000000);
  image->DrawLine(0, 0, 7, 5, Color(255, 255, 255, 128), 0);
  // ((255 x 128 + 128) >> 8) = 128; (128 x mask + mask / 2) >> 8 keeps 127 of each channel.
  EXPECT_EQ(Raw(*image, 0, 0), 0x7F7F7Fu);
}

TEST_F(SurfaceKernelTest, SmoothLineWeightsFollowTheFraction) {
  InitWith(plat::kFormat8888);
  auto image = Surface(16, 8, 0);
  image->DrawLineSmooth(0, 0, 10, 5, Color(255, 255, 255), 0);
  // White packs to 254 a channel; weight t over black gives (t x 254) >> 8.
  auto level = [](uint32_t t) { return (t * 254) >> 8; };
  // A column's two pixels share 255 by the line's fraction. At x = 1 the line is at 0.5, so rows 0
  // and 1 get 127 and 128; at x = 2 it is exactly on row 1, which gets 255, and row 2 gets 0. The
  // last point takes 127, although the line ends on a whole row.
  const struct {
    int x, y;
    uint32_t weight;
  } expected[] = {{0, 0, 255}, {1, 0, 127}, {1, 1, 128}, {2, 1, 255}, {2, 2, 0}, {10, 5, 127}};
  // White has equal channels, so the low byte stands for all three.
  for (const auto& e : expected) EXPECT_EQ(Raw(*image, e.x, e.y) & 0xFF, level(e.weight)) << e.x << "," << e.y;

  // Both ends in one pixel: drawn twice with weight 255 - 15, nothing else.
  auto dot = Surface(8, 8, 0);
  dot->DrawLineSmooth(2.2, 3.3, 2.7, 3.9, Color(255, 255, 255), 0);
  EXPECT_EQ(Changed(*dot, 0), std::vector<std::string>{"2,3"});
  // The first pass leaves 240 x 254 >> 8 = 238. The second keeps 16 / 256 of that and adds its own
  // share: (60960 + 3808) >> 8 = 253.
  const uint32_t once = level(240);
  EXPECT_EQ(Raw(*dot, 2, 3) & 0xFF, (240 * 254 + 16 * once) >> 8);
}

TEST_F(SurfaceKernelTest, SmoothLinesOnSixteenBitsUseTheSpreadForm) {
  InitWith(plat::kFormat565);
  auto image = Surface(16, 8, 0);
  // The weight is cut to five bits here: 255 >> 3 = 31, so 30 x 31 >> 5 = 29 and 62 x 31 >> 5 =
  // 60.
  image->DrawLineSmooth(0, 0, 10, 5, Color(255, 255, 255), 0);
  // White packs to (30, 62, 30); weight 255 keeps 31 thirty-seconds of it.
  EXPECT_EQ(Raw(*image, 0, 0), 29u << 11 | 60u << 5 | 29u);
  // At column 2 the line is exactly on row 1, so the pixel below it has no share.
  EXPECT_EQ(Raw(*image, 2, 2), 0u) << "weight 0";
}

TEST_F(SurfaceKernelTest, CoverageSpansBlendByCoverageAndIgnoreTheMode) {
  InitWith(plat::kFormat8888);
  auto image = Surface(8, 4, 0x000000);
  const uint8_t coverage[4] = {255, 0, 128, 255};
  // Row 1, six pixels from column 0, against a coverage grid four columns wide that starts at the
  // same pixel. Pixels 4 and 5 therefore lie beyond the grid.
  const Kite::Span spans[] = {{1, 0, 6}};
  image->FillSpansWithCoverage(spans, 1, Color(255, 255, 255), 1, coverage, 0, 1, 4, 1);
  // a = 255: 254 x 255 >> 8.
  EXPECT_EQ(Raw(*image, 0, 1), 0xFDFDFDu);
  EXPECT_EQ(Raw(*image, 1, 1), 0u) << "coverage 0";
  // Coverage 128 gives 32512 >> 8 = 127, where full coverage gives 253.
  EXPECT_EQ(Raw(*image, 2, 1) & 0xFF, (254u * 128) >> 8);
  EXPECT_EQ(Raw(*image, 4, 1), 0u) << "past the coverage grid reads as none";
  EXPECT_EQ(Raw(*image, 5, 1), 0u);
}

// Source pixels and what each blit leaves on a destination word.
class SurfaceBlitTest : public SurfaceKernelTest {};

TEST_F(SurfaceBlitTest, ClearSourcePixelsLeaveTheDestinationOnEveryPath) {
  const struct {
    const char* name;
    std::function<void(DDImage& dest, MemoryImage& source)> draw;
    // True gives the first source pixel alpha 128, which sends a normal blit to the main path.
    // False leaves only opaque and clear pixels, which need no blending.
    bool partialSource;
  } paths[] = {
      {"main", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 0); }, true},
      {"main tinted", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color(90, 20, 200), 0); },
       true},
      {"main grey", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color(128, 128, 128), 0); },
       true},
      {"opaque copy", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 0); }, false},
      {"hint",
       [](DDImage& d, MemoryImage& s) {
         s.SetBlitHint(true);
         d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
       },
       true},
      {"hardware",
       [](DDImage& d, MemoryImage& s) {
         // MakeImage gives display images, so the cast holds. The surface is made before the blit,
         // since a hardware blit needs one on the source.
         ASSERT_NE(static_cast<DDImage&>(s).GetSurface(), nullptr);
         d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
       },
       false},
      {"additive", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 1); }, true},
      {"multiply", [](DDImage& d, MemoryImage& s) { d.Blit(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 2); }, true},
      {"mirrored", [](DDImage& d, MemoryImage& s) { d.BlitMirrored(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 0); },
       true},
      {"mirrored additive",
       [](DDImage& d, MemoryImage& s) { d.BlitMirrored(&s, 0, 0, Rect(0, 0, 3, 1), Color::White, 1); }, true},
  };
  for (const auto& format : {plat::kFormat565, plat::kFormat8888}) {
    InitWith(format);
    // All three channels are non-zero and below their maximum, so a black or a white pixel written
    // by mistake would show.
    const uint32_t background = format.bits == 16 ? 0x5555u : 0x00556677u;
    for (const auto& p : paths) {
      // Each path runs with direct pixels and again with the same pixels as a palette.
      for (bool palette : {false, true}) {
        // The middle pixel is clear (with colour bits); the mirrored blits write it in place too.
        auto source = MakeImage(3, 1, {p.partialSource ? 0x80FF0000u : 0xFFFF0000u, 0x00FFFFFFu, 0xFF00FF00u});
        if (palette) {
          ASSERT_TRUE(source->Palettise());
        }
        auto dest = Surface(3, 1, background);
        p.draw(*dest, *source);
        EXPECT_EQ(Raw(*dest, 1, 0), background) << p.name << (palette ? " palette" : "") << " " << format.bits;
        // Guards the check above: a blit that did nothing would also leave the middle pixel alone.
        // A change to either outer pixel is enough.
        EXPECT_FALSE(Raw(*dest, 2, 0) == background && Raw(*dest, 0, 0) == background)
            << p.name << (palette ? " palette" : "") << ": something was drawn";
      }
    }
  }
}

TEST_F(SurfaceBlitTest, NormalBlendRules) {
  const struct {
    const char* name;
    plat::PixelFormat format;
    // The source is 0xAARRGGBB, the background a raw word. Black at alpha 128 adds nothing, so
    // those cases show the destination's share alone: 31 x 16 >> 5 = 15 and 63 x 16 >> 5 = 31.
    uint32_t source, background;
    Color color;
    // The whole word is compared: the untinted opaque copy has 0xFF in its top byte, while the
    // tinted results have 0 there.
    uint32_t expected;
  } cases[] = {
      // (256 - 128) >> 3 = 16 thirty-seconds of the destination.
      {"alpha 128 on 565", plat::kFormat565, 0x80000000, 0xFFFF, Color::White, 15u << 11 | 31u << 5 | 15u},
      {"alpha 128 on 555", plat::kFormat555, 0x80000000, 0x7FFF, Color::White, 15u << 10 | 15u << 5 | 15u},
      {"grey halves e", plat::kFormat8888, 0xFF804020, 0x00FFFFFF, Color(128, 128, 128), 0x402010},
      {"grey halves e on 565", plat::kFormat565, 0xFFFFFFFF, 0, Color(128, 128, 128), 15u << 11 | 31u << 5 | 15u},
      {"opaque copies e", plat::kFormat8888, 0xFF123456, 0, Color::White, 0xFF123456},
      // Tinted red only: k = (128, 0, 0); e's red 0xFF x 128 >> 8.
      {"tint per channel", plat::kFormat8888, 0xFFFFFFFF, 0x00FFFFFF, Color(128, 0, 0), 0x7F0000},
  };
  for (const auto& c : cases) {
    InitWith(c.format);
    auto source = MakeImage(2, 1, {c.source, 0x80000000});  // partial alpha: the main path
    auto dest = Surface(2, 1, c.background);
    // Only the first pixel is drawn; the second is there to decide the path.
    dest->Blit(source.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 0);
    EXPECT_EQ(Raw(*dest, 0, 0), c.expected) << c.name;
  }
}

TEST_F(SurfaceBlitTest, AdditiveAndMultiplySaturateByChannel) {
  InitWith(plat::kFormat565);
  // Red 160 is 20 in five bits.
  auto source = MakeImage(2, 1, {0xFFA00000, 0xFF000000});
  auto dest = Surface(2, 1, 20u << 11 | 7u);
  dest->Blit(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 1);
  EXPECT_EQ(Raw(*dest, 0, 0), 31u << 11 | 7u) << "20 + 20 stops at 31";
  EXPECT_EQ(Raw(*dest, 1, 0), 20u << 11 | 7u) << "black adds nothing";

  auto white = MakeImage(2, 1, {0xFFFFFFFF, 0xFF000000});
  auto lit = Surface(2, 1, 0xFFFF);
  // 31 x 31 >> 5 = 30 and 63 x 63 >> 6 = 62, so even white on white loses one step.
  lit->Blit(white.get(), 0, 0, Rect(0, 0, 2, 1), Color(10, 10, 10), 2);
  EXPECT_EQ(Raw(*lit, 0, 0), 30u << 11 | 62u << 5 | 30u) << "field x max >> width, the colour unused";
  // A plain product with black would be 0; this mode leaves such pixels alone.
  EXPECT_EQ(Raw(*lit, 1, 0), 0xFFFFu) << "a black source leaves the destination";
}

TEST_F(SurfaceBlitTest, MirroredBlitsReverseTheRow) {
  InitWith(plat::kFormat8888);
  auto source = MakeImage(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0x80000000});
  auto dest = Surface(6, 1, 0);
  // Source column c lands at x + width - 1 - c, so column 0 goes to 2 + 3 - 1 = 4. The fourth
  // source pixel is outside the rectangle, and destination column 5 has to stay untouched.
  dest->BlitMirrored(source.get(), 2, 0, Rect(0, 0, 3, 1), Color::White, 0);
  EXPECT_EQ(Raw(*dest, 4, 0) & 0xFFFFFF, 1u);
  EXPECT_EQ(Raw(*dest, 3, 0) & 0xFFFFFF, 2u);
  EXPECT_EQ(Raw(*dest, 2, 0) & 0xFFFFFF, 3u);
  EXPECT_EQ(Raw(*dest, 5, 0), 0u);
  // Clipped on the left: the source's last columns go.
  auto clipped = Surface(6, 1, 0);
  // At x = -1 source column 2 would land at -1 and is cut, which leaves columns 1 and 0 at 0 and
  // 1.
  clipped->BlitMirrored(source.get(), -1, 0, Rect(0, 0, 3, 1), Color::White, 0);
  EXPECT_EQ(Raw(*clipped, 1, 0) & 0xFFFFFF, 1u);
  EXPECT_EQ(Raw(*clipped, 0, 0) & 0xFFFFFF, 2u);
}

TEST_F(SurfaceBlitTest, HintAndOpaquePathsPerFormat) {
  const struct {
    const char* name;
    plat::PixelFormat format;
    // Alpha 128 over black keeps 127 of 255, or 15 of 31, placed by the format's red mask: from
    // bit 11 up in 565, in the lowest bits when red is the low field.
    uint32_t half_red_on_black;  // the hint path's blend of 0x80FF0000 over black
    uint32_t red;                // the opaque copy of 0xFFFF0000
  } cases[] = {
      {"8888", plat::kFormat8888, 0x7F0000, 0xFFFF0000},
      {"565", plat::kFormat565, 15u << 11, 0xF800},
      {"555", plat::kFormat555, 15u << 10, 0x7C00},
      // Blue on top: the generic rules.
      {"bgr 565", plat::PixelFormat{16, 0x001F, 0x07E0, 0xF800}, 15u, 0x1F},
      {"bgr 8888", plat::PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000}, 0x7F, 0xFF0000FF},
  };
  for (const auto& c : cases) {
    InitWith(c.format);
    auto hinted = MakeImage(1, 1, {0x80FF0000});
    hinted->SetBlitHint(true);
    auto dest = Surface(2, 1, 0);
    // The destination is used twice. This blit writes column 0, which the copy below must fully
    // replace, and leaves column 1 at 0 for the clear pixel's check.
    dest->Blit(hinted.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_EQ(Raw(*dest, 0, 0), c.half_red_on_black) << c.name;

    // A plain memory image has no display surface, so this copy can't take the hardware path.
    auto opaque = std::make_unique<MemoryImage>(nullptr);
    const uint32_t red[2] = {0xFFFF0000, 0x00000000};
    opaque->SetPixels(red, 2, 1, true);
    dest->Blit(opaque.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(Raw(*dest, 0, 0), c.red) << c.name << ": the display-format word";
    EXPECT_EQ(Raw(*dest, 1, 0), 0u) << c.name << ": clear pixels are not copied";
  }
}

TEST_F(SurfaceBlitTest, SixteenBitCopiesFollowTheirSourceAsItChanges) {
  InitWith(plat::kFormat565);
  auto source = std::make_unique<MemoryImage>(nullptr);
  const uint32_t red[2] = {0xFFFF0000, 0xFFFF0000}, blue[2] = {0xFF0000FF, 0xFF0000FF};
  source->SetPixels(red, 2, 1, true);
  auto dest = Surface(2, 1, 0);
  dest->Blit(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
  EXPECT_EQ(Raw(*dest, 1, 0), 0xF800u);
  EXPECT_TRUE(source->mNativeWords16) << "the copy reads the words' low halves";
  source->SetPixels(blue, 2, 1, true);
  // Words kept from the first blit would draw 0xF800 here, so setting new pixels must put them out
  // of date.
  dest->Blit(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
  EXPECT_EQ(Raw(*dest, 1, 0), 0x001Fu) << "changed pixels make new words";
  // The flag has to go with the buffers, as it describes words that are no longer there.
  source->DropDisplayBuffers();
  EXPECT_FALSE(source->mNativeWords16);
}

TEST_F(SurfaceBlitTest, OpaqueDisplayImagesGoThroughTheHardwareBlit) {
  InitWith(plat::kFormat8888);
  // One clear and one opaque pixel: with no partial alpha, a colour key can stand for the clear
  // one.
  auto source = MakeImage(2, 1, {0x00000000, 0xFF123456});
  ASSERT_NE(source->GetSurface(), nullptr);
  auto dest = Surface(4, 1, 0x00ABCDEF);
  // DirectDraw refuses to blit to a locked surface, so the blit has to release this lock and take
  // it again; the lock count below checks that it did.
  ASSERT_TRUE(dest->LockSurface());
  // Sets aside what the setup logged, so that the count below covers this blit alone.
  video_->TakeCallLog();
  dest->Blit(source.get(), 1, 0, Rect(0, 0, 2, 1), Color::White, 0);
  const auto log = video_->TakeCallLog();
  EXPECT_EQ(CountCalls(log, "Blt"), 1);
  EXPECT_EQ(dest->mLockCount, 1) << "locked again after the blit";
  // Pairs with the test's own lock above.
  dest->UnlockSurface();
  EXPECT_EQ(Raw(*dest, 1, 0), 0x00ABCDEFu) << "the key keeps the clear pixel out";
  EXPECT_EQ(Raw(*dest, 2, 0) & 0xFFFFFF, 0x123456u);
}

// The mirrored blits go pixel by pixel; a plain blit of the flipped source takes the row
// kernels. Both must leave the same words, on 32 and on 16 bits.
TEST_F(SurfaceBlitTest, RowKernelsEqualThePixelRules) {
  // 37 is no multiple of 4 or 8, so a kernel that works in groups of pixels has a tail to finish
  // in each row.
  constexpr int kW = 37, kH = 5;
  std::vector<uint32_t> pixels(kW * kH), flipped(kW * kH);
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps, so the sequence is the same on each run. The low bits of such a
  // generator repeat quickly, and the callers shift them out.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t r = next() >> 8, kind = next() >> 29;
      const uint32_t alpha = kind < 2 ? 0 : kind < 5 ? 255 : (r >> 24) % 254 + 1;
      pixels[y * kW + x] = alpha << 24 | (r & 0xFFFFFF);
    }
  // Column x takes column 36 - x, so mirroring this image while drawing gives back the first one.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) flipped[y * kW + x] = pixels[y * kW + kW - 1 - x];
  for (const plat::PixelFormat& format : {plat::kFormat8888, plat::kFormat565, plat::kFormat555}) {
    InitWith(format);
    auto source = MakeImage(kW, kH, pixels);
    auto mirror = MakeImage(kW, kH, flipped);
    // White draws untinted; the others are colour and grey tints with full and reduced alpha, down
    // to 1.
    for (const Color& color : {Color::White, Color(200, 100, 50, 180), Color(90, 200, 255), Color(90, 200, 255, 1),
                               Color(160, 160, 160, 200), Color(70, 70, 70)}) {
      for (int mode : {0, 1}) {
        auto plain = Surface(kW, kH, 0);
        auto reversed = Surface(kW, kH, 0);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            // Drawn once and written to both surfaces, because two draws would give them different
            // backgrounds. On 16 bits SetRaw keeps the low half.
            const uint32_t background = (next() >> 8) & 0xFFFFFF;
            SetRaw(*plain, x, y, background);
            SetRaw(*reversed, x, y, background);
          }
        plain->Blit(source.get(), 0, 0, Rect(0, 0, kW, kH), color, mode);
        reversed->BlitMirrored(mirror.get(), 0, 0, Rect(0, 0, kW, kH), color, mode);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            ASSERT_EQ(Raw(*plain, x, y), Raw(*reversed, x, y))
                << x << "," << y << " colour " << color.mRed << "," << color.mAlpha << " mode " << mode << " bits "
                << display_->mRGBBits;
      }
    }
  }
}

}  // namespace
}  // namespace kite_test
