/*
 * Checks the software image-to-image draws pixel by pixel: small images are built from literal
 * values, a blit runs, and the result is compared with constants that follow from the blend
 * arithmetic. Pixels are packed with alpha in the top byte, then red, green and blue. The small
 * tests call the image's blit methods directly, while the golden scene and the random rounds draw
 * mainly through a Graphics context bound to the destination. Palettising converts a source in
 * place, so tests comparing both forms draw the plain one first. Rounding is part of the expected
 * result, so a kernel that rounds differently fails even if the picture looks the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/DrawerTable.h"
#include "framework/rasteriser/RasterTypes.h"
#include "support/GoldenImage.h"

namespace Kite {
namespace {

// The vector must hold at least width x height pixels in row order, because only its data pointer
// is passed on and its length is not checked here.
MemoryImage Make(int width, int height, const std::vector<uint32_t>& pixels) {
  MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), width, height, true);
  return image;
}

MemoryImage Filled(int width, int height, uint32_t pixel) {
  // The cast makes the product a size_t, so large dimensions do not overflow int before the vector
  // is sized.
  return Make(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, pixel));
}

// Indexes row by row with no bounds check, so x and y must lie inside the image.
uint32_t At(MemoryImage& image, int x, int y) { return image.GetPixels()[y * image.mWidth + x]; }

TEST(MemoryImageBlit, BlitNormalPaths) {
  struct Case {
    const char* path;
    uint32_t dest, source;
    Color tint;
    uint32_t want;
  };
  const Color white = Color::White;
  // With an opaque destination the source alpha s is the ratio and each product is shifted on its
  // own. For blue in the third case, (97 x 128 >> 8) + (129 x 128 >> 8) = 48 + 64 = 112, or 0x70;
  // shifting the sum once would give 0x71. With a translucent destination the result alpha is 128
  // + 128 less their product over 255, 191, and the ratio becomes 255 x 128 / 191 = 170, so red is
  // (32 x 86 + 255 x 170) >> 8 = 180, or 0xB4.
  const Case cases[] = {
      {"opaque dest: opaque run copied", 0xFF204061, 0xFF112233, white, 0xFF112233},
      {"opaque dest: clear run skipped", 0xFF204061, 0x00FFFFFF, white, 0xFF204061},
      {"opaque dest: ratio s, blue split", 0xFF204061, 0x80FF8081, white, 0xFF8F6070},
      {"dest with alpha: composite", 0x80204061, 0x80FF8081, white, 0xBFB46A75},
      {"dest with alpha: clear skipped", 0x80204061, 0x00FFFFFF, white, 0x80204061},
      {"grey tint", 0xFF204061, 0xFFFF8081, Color(128, 128, 128), 0xFF7E403F},
      {"colour tint", 0xFF204061, 0xFFFF8081, Color(255, 0, 128, 128), 0xFF8F2050},
      {"tint alpha takes the pixel to 0", 0xFF204061, 0x01FF8081, Color(255, 0, 128, 128), 0xFF204061},
  };
  for (const Case& c : cases) {
    // The destination has one pixel on either side of the target, so a blit that writes too far
    // left or right changes a neighbour. The source starts with an opaque black pixel outside the
    // source rectangle, which would show up if the rectangle's x were ignored.
    MemoryImage dest = Filled(3, 1, c.dest);
    MemoryImage source = Make(2, 1, {0xFF000000, c.source});
    MemoryImage::BlitNormal(&dest, &source, 1, 0, Rect(1, 0, 1, 1), c.tint);
    EXPECT_EQ(c.want, At(dest, 1, 0)) << c.path << std::hex << " got " << At(dest, 1, 0);
    EXPECT_EQ(c.dest, At(dest, 0, 0)) << c.path;
    EXPECT_EQ(c.dest, At(dest, 2, 0)) << c.path;
    // The source is marked as drawn even in the cases where the destination keeps its value, so
    // the flag records the blit and not a visible change.
    EXPECT_TRUE(source.mDrawn);
  }
}

TEST(MemoryImageBlit, OpaqueCopiesExactlyAndRunsCrossTheSourceRectangle) {
  std::vector<uint32_t> pixels;
  // A clear pixel every seventh position leaves opaque runs of six. Since 300 is not a multiple of
  // 7, the run from 295 to 300 continues from the first row into the second. The product passes 24
  // bits for large i, but the spill lands in the alpha byte, which is already all ones.
  for (int i = 0; i < 300 * 2; ++i) pixels.push_back(i % 7 == 0 ? 0x00000000 : 0xFF000000 | (i * 0x10305));
  MemoryImage source = Make(300, 2, pixels);
  MemoryImage dest = Filled(300, 2, 0xFF000000);
  dest.Blit(&source, 0, 0, Rect(0, 0, 300, 2), Color::White, 0);
  // No opaque pixel is zero, so a zero here means clear, and there the black background must
  // remain.
  for (int i = 0; i < 600; ++i) ASSERT_EQ(pixels[i] ? pixels[i] : 0xFF000000, dest.GetPixels()[i]) << i;

  MemoryImage part = Filled(10, 1, 0xFF000000);
  // The rectangle begins at pixel 590, inside the run 589 to 594, and ends at 597, inside the run
  // 596 to 601. Only 595, at i = 5, is clear. Both ends of a run must therefore be cut to the
  // rectangle.
  part.Blit(&source, 2, 0, Rect(290, 1, 8, 1), Color::White, 0);  // starts mid-run
  for (int i = 0; i < 8; ++i) {
    uint32_t want = pixels[300 + 290 + i];
    EXPECT_EQ(want ? want : 0xFF000000, At(part, 2 + i, 0)) << i;
  }
  EXPECT_EQ(0xFF000000u, At(part, 1, 0));
  EXPECT_EQ(0xFF000000u, At(part, 0, 0));
}

TEST(MemoryImageBlit, PalettisedSourcesDrawTheSame) {
  // One opaque, one translucent and one clear pixel, so the palettised draw is compared in each
  // way a pixel can be treated.
  MemoryImage source = Make(3, 1, {0xFF102030, 0x80FFFFFF, 0x00000000});
  MemoryImage plain = Filled(3, 1, 0xFF405060);
  plain.Blit(&source, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
  ASSERT_TRUE(source.Palettise());
  MemoryImage palettised = Filled(3, 1, 0xFF405060);
  palettised.Blit(&source, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(At(plain, x, 0), At(palettised, x, 0)) << x;
}

// A palettised source draws what its plain pixels draw, untinted and faded, from its expanded
// colours or, past their size limit, through its table; and the draws follow the table when a
// colour of it changes (the change signalled) or another table takes its place.
TEST(MemoryImageBlit, PalettisedSourcesFollowTheirTable) {
  struct Case {
    const char* name;
    int width, height;
    bool expanded;
  };
  // The first source has 72 pixels and the second 65600. Both widths are multiples of 4, so each
  // column holds a single colour and pixel (0, 0) is colours[0].
  const Case cases[] = {{"expanded colours", 24, 3, true}, {"past the limit, the table", 400, 164, false}};
  const uint32_t colours[] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xC0405080};
  const Color tints[] = {Color::White, Color(255, 255, 255, 128)};
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[i % 4];
    MemoryImage source = Make(c.width, c.height, pixels);
    const Rect all(0, 0, c.width, c.height);
    std::vector<MemoryImage> plain;
    // Drawn before the source is palettised. The pictures are stored in the order of the tints, so
    // index t below picks the matching one.
    for (const Color& tint : tints) {
      plain.push_back(Filled(c.width, c.height, 0xFF405060));
      plain.back().Blit(&source, 0, 0, all, tint, 0);
    }
    ASSERT_TRUE(source.Palettise());
    for (size_t t = 0; t < 2; ++t) {
      MemoryImage palettised = Filled(c.width, c.height, 0xFF405060);
      palettised.Blit(&source, 0, 0, all, tints[t], 0);
      EXPECT_TRUE(std::equal(palettised.GetPixels(), palettised.GetPixels() + pixels.size(), plain[t].GetPixels()))
          << c.name << ", tint " << t;
    }
    EXPECT_EQ(c.expanded, source.GetExpandedColours() != nullptr) << c.name;

    // Captures the source by reference, so each call draws with the table as it is at that moment.
    // Pixel (0, 0) used colours[0] at first, which makes it the one that must follow the edits.
    const auto firstDrawn = [&] {
      MemoryImage dest = Filled(c.width, c.height, 0xFF405060);
      dest.Blit(&source, 0, 0, all, Color::White, 0);
      return At(dest, 0, 0);
    };
    // The entry that holds a colour is not assumed, so all 256 are searched by value. The edit is
    // made in place and the table pointer stays the same, which is why the change is signalled
    // afterwards.
    for (int k = 0; k < 256; ++k)
      if (source.mColorTable[k] == colours[0]) source.mColorTable[k] = 0xFF0000FF;
    source.SignalBitsChanged();
    EXPECT_EQ(0xFF0000FFu, firstDrawn()) << c.name << ": a colour changed";
    std::unique_ptr<uint32_t[]> other(new uint32_t[256]);
    std::copy(source.mColorTable.get(), source.mColorTable.get() + 256, other.get());
    for (int k = 0; k < 256; ++k)
      if (other[k] == 0xFF0000FF) other[k] = 0xFF00FF00;
    // Here the pointer itself changes and no signal is sent, yet the next draw must already use
    // the new table. The replacement has 256 entries, as the loops over the table require.
    source.mColorTable = std::move(other);
    EXPECT_EQ(0xFF00FF00u, firstDrawn()) << c.name << ": another table";
  }
}

TEST(MemoryImageBlit, BlitAdditiveContributions) {
  struct Case {
    const char* name;
    uint32_t source;
    Color tint;
    uint32_t want;
  };
  // Contributions are added to 100 in each channel and the destination alpha of 0x80 is kept. The
  // first source has alpha 0 throughout and still adds its full colour: 100 + 200 stops at 255 and
  // 100 + 10 gives 0x6E. With alpha 128 the red contribution halves to 100, giving 0xC8. A tint
  // scales this again: in the last case red adds 50 and green only 1.
  const Case cases[] = {
      {"untinted without alpha adds transparent pixels", 0x00C80A0A, Color::White, 0x80FF6E6E},
      {"untinted with alpha", 0x80C80A0A, Color::White, 0x80C86969},
      {"tinted without alpha", 0xFFC80A0A, Color(255, 128, 0, 128), 0x80C86664},
      {"tinted with alpha", 0x80C80A0A, Color(255, 128, 0, 128), 0x80966564},
  };
  for (const Case& c : cases) {
    MemoryImage dest = Filled(1, 1, 0x80646464);
    MemoryImage source = Filled(1, 1, c.source);
    dest.Blit(&source, 0, 0, Rect(0, 0, 1, 1), c.tint, 1);
    EXPECT_EQ(c.want, At(dest, 0, 0)) << c.name << std::hex << " got " << At(dest, 0, 0);
  }
}

TEST(MemoryImageBlit, OtherDrawModesAndSourcesDrawNothing) {
  MemoryImage dest = Filled(4, 4, 0xFF000000);
  MemoryImage source = Filled(4, 4, 0xFFFFFFFF);
  Image notMemory;
  notMemory.mWidth = notMemory.mHeight = 4;
  // The change count is compared instead of the pixels, so a refused draw must not even report the
  // destination as changed.
  int changes = dest.mBitsChangedCount;
  dest.Blit(&source, 0, 0, Rect(0, 0, 4, 4), Color::White, 2);
  dest.BlitRotated(&source, 0.5f, 0.5f, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, 2, 0.3, 2, 2);
  dest.Blit(&notMemory, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
  dest.BlitStretched(&notMemory, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, 0, true);
  dest.BlitMirrored(&source, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
  EXPECT_EQ(changes, dest.mBitsChangedCount);
  EXPECT_FALSE(source.mDrawn);
}

// Which pixels of the destination a blit wrote, as rows of '#' and '.'.
std::vector<std::string> Written(MemoryImage& image, uint32_t background) {
  // A pixel written with exactly the background value looks unwritten, so callers pick a source
  // whose result differs from the background.
  std::vector<std::string> rows;
  for (int y = 0; y < image.mHeight; ++y) {
    std::string row;
    for (int x = 0; x < image.mWidth; ++x) row += At(image, x, y) == background ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

TEST(MemoryImageBlit, FloatBlitCoversColumnsOneToEightAndRowsToEight) {
  MemoryImage dest = Filled(12, 11, 0);
  MemoryImage source = Filled(10, 10, 0xFFFFFFFF);
  dest.BlitFloat(&source, 0, 0, Rect(0, 0, 10, 10), Rect(0, 0, 12, 11), Color::White, 0);
  // Of the 10 x 10 source, column 0 and column 9 are left out, and so is row 9, leaving 8 columns
  // by 9 rows.
  std::vector<std::string> want(9, ".########...");
  want.insert(want.end(), 2, "............");
  EXPECT_EQ(want, Written(dest, 0));
  // The sample at an exact pixel weighs 254 of 255: above the 251 threshold, so opaque.
  EXPECT_EQ(0xFFFDFDFDu, At(dest, 1, 0));
}

TEST(MemoryImageBlit, HalfPixelPositionMixesNeighbouringColumnsEqually) {
  MemoryImage dest = Filled(20, 2, 0xFF000000);
  // The columns alternate, so each mixed pixel has one black and one white neighbour, with white
  // on the right at x = 11 and on the left at x = 12. Equal results therefore show equal weights
  // on both sides: 255 x 127 >> 8 = 126, or 0x7E.
  MemoryImage source = Make(4, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,  //
                                   0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
  dest.BlitFloat(&source, 10.5f, 0, Rect(0, 0, 4, 2), Rect(0, 0, 20, 2), Color::White, 0);
  EXPECT_EQ(0xFF000000u, At(dest, 10, 0));
  for (int x = 11; x <= 13; ++x) EXPECT_EQ(0xFF7E7E7Eu, At(dest, x, 0)) << x;
  EXPECT_EQ(0xFF000000u, At(dest, 14, 0));
  EXPECT_EQ(0xFF000000u, At(dest, 12, 1));
}

TEST(MemoryImageBlit, RotatedSpansStayInsideTheSource) {
  // A quarter turn about the centre: every column step moves down the source, so the valid
  // span is worked out from the vertical position.
  MemoryImage source = Filled(8, 8, 0xFFFFFFFF);
  for (double angle : {M_PI / 2, -M_PI / 2, M_PI, 0.7, -2.2}) {
    MemoryImage dest = Filled(16, 16, 0xFF000000);
    // The source is placed at (4, 4) and turned about its own point (4, 4), so the pivot is (8,
    // 8), the centre of the destination.
    dest.BlitRotated(&source, 4, 4, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, angle, 4, 4);
    std::vector<std::string> rows = Written(dest, 0xFF000000);
    int written = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (rows[y][x] == '#') {
          ++written;
          // Written pixels lie within the turned square (half-diagonal 4 x sqrt 2 about (8, 8)).
          EXPECT_LE(std::hypot(x + 0.5 - 8, y + 0.5 - 8), 4 * std::sqrt(2.0) + 1) << angle;
        }
    // Without a lower limit, a blit that wrote nothing would pass the distance check above.
    EXPECT_GT(written, 20) << angle;
  }
  MemoryImage dest = Filled(16, 16, 0xFF000000);
  dest.BlitRotated(&source, 4, 4, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, M_PI / 2, 4, 4);
  // The first sample of the span is skipped, as in the unturned blit.
  EXPECT_EQ(std::string(".....######....."), Written(dest, 0xFF000000)[8]);
}

TEST(MemoryImageBlit, FastStretchSamplesNearestPixels) {
  MemoryImage source = Make(2, 1, {0xFF0000FF, 0xFF00FF00});
  MemoryImage dest = Filled(4, 1, 0);
  // Each source pixel covers two columns. The opaque source blends at ratio 255 here, so 255 x 255
  // >> 8 leaves 254 and not 255.
  dest.BlitStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, true);
  // Over transparent black the composite keeps the colour and takes the alpha.
  uint32_t blue = 0xFF0000FE, green = 0xFF00FE00;
  EXPECT_EQ((std::vector<uint32_t>{blue, blue, green, green}),
            std::vector<uint32_t>(dest.GetPixels(), dest.GetPixels() + 4));

  MemoryImage clipped = Filled(4, 1, 0);
  // Eight columns from two pixels make four columns each: -2 to 1 are blue and 2 to 5 green.
  // Clipping to 0 to 3 must keep that phase; restarting the sampling at the clip edge would turn
  // all four blue.
  clipped.BlitStretched(&source, Rect(-2, 0, 8, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, true);
  EXPECT_EQ((std::vector<uint32_t>{blue, blue, green, green}),
            std::vector<uint32_t>(clipped.GetPixels(), clipped.GetPixels() + 4));

  // A tint draws tinted, as the plain blit does.
  MemoryImage tinted = Filled(4, 1, 0xFF204061);
  MemoryImage texel = Filled(1, 1, 0xFFFF8081);
  tinted.BlitStretched(&texel, Rect(0, 0, 4, 1), Rect(0, 0, 1, 1), Rect(0, 0, 4, 1), Color(255, 0, 128, 128), 0, true);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(0xFF8F2050u, At(tinted, x, 0)) << x;
}

TEST(MemoryImageBlit, SmoothStretchFiltersUntinted) {
  struct Case {
    const char* name;
    std::vector<uint32_t> source;
    int destWidth;
    std::vector<uint32_t> want;
  };
  const uint32_t black = 0xFF000000, white = 0xFFFFFFFF;
  // Enlarging lines up the first and last pixels with the source's ends, so the two between lie at
  // one and two thirds, near 85 and 170. Reducing averages each pair: black with white gives about
  // half.
  const Case cases[] = {
      // 257 x 256 units of weight: an opaque pixel keeps 1/256 of what lies below.
      {"same size", {0xFF102030, white}, 2, {0xFF0F1F2F, 0xFFFEFEFE}},
      {"enlarge 2 to 4", {black, white}, 4, {black, 0xFF545454, 0xFFAAAAAA, 0xFFFEFEFE}},
      {"reduce 4 to 2", {black, white, white, white}, 2, {0xFF7E7E7E, 0xFFFEFEFE}},
  };
  for (const Case& c : cases) {
    int width = static_cast<int>(c.source.size());
    MemoryImage source = Make(width, 1, c.source);
    // The second tint is both coloured and translucent, yet the expected pixels are the same,
    // because the smooth path ignores the tint.
    for (Color tint : {Color::White, Color(10, 20, 30, 40)}) {
      MemoryImage dest = Filled(c.destWidth, 1, black);
      dest.BlitStretched(&source, Rect(0, 0, c.destWidth, 1), Rect(0, 0, width, 1), Rect(0, 0, c.destWidth, 1), tint,
                         0, false);
      EXPECT_EQ(c.want, std::vector<uint32_t>(dest.GetPixels(), dest.GetPixels() + c.destWidth)) << c.name;
    }
  }
}

}  // namespace
}  // namespace Kite

namespace Kite {
namespace {

// A 16 x 16 sprite: a disc with a soft edge over a transparent square, with a stripe.
MemoryImage Sprite() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      double r = std::hypot(x - 7.5, y - 7.5);
      // Fully opaque within radius 6, then falling from about 254 to 0 at radius 8. Pixel (7, 1)
      // lies 6.52 from the centre and gets (8 - 6.52) x 127 = 188.
      uint32_t a = r < 6 ? 255 : r < 8 ? static_cast<uint32_t>((8 - r) * 127) : 0;
      uint32_t red = 40 + x * 13, green = y * 15, blue = (x + y) % 4 == 0 ? 255 : 60;
      pixels.push_back(a << 24 | red << 16 | green << 8 | blue);
    }
  return Make(16, 16, pixels);
}

TEST(MemoryImageBlit, ComposedSceneMatchesGolden) {
  std::vector<uint32_t> background;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) background.push_back(0xFF000000 | (x * 2) << 16 | (y * 3) << 8 | 0x40);
  MemoryImage dest = Make(96, 64, background);
  MemoryImage sprite = Sprite();
  // The context's tint, draw mode and stretching settings persist between calls, so each group
  // below switches its setting back before the next. Order also matters to the picture, since some
  // draws overlap: the shaded triangle covers part of the stretched piece that ends at x = 60.
  Graphics g(&dest);
  g.DrawImage(&sprite, 2, 2);
  g.DrawImage(&sprite, -6, 40);  // clipped at the left
  g.SetColor(Color(255, 160, 60, 200));
  g.SetTintImages(true);
  g.DrawImage(&sprite, 20, 2);
  g.SetColor(Color(128, 128, 128, 255));
  g.DrawImage(&sprite, 38, 2);
  g.SetTintImages(false);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  g.DrawImage(&sprite, 56, 2);
  g.DrawImageRotatedAt(&sprite, 74.5f, 2.25f, 0.5, 8, 8);
  g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
  g.DrawImageRotated(&sprite, 2, 22, -0.8, 8, 8);
  g.DrawImageAt(&sprite, 22.5f, 22.5f);
  g.DrawImageStretched(&sprite, 40, 20, 30, 24);
  g.SetFastStretching(true);
  g.DrawImageStretched(&sprite, 72, 20, 22, 40);
  g.SetFastStretching(false);
  g.DrawImageStretchedPart(&sprite, Rect(20, 44, 40, 18), Rect(4, 4, 8, 8));
  // Called before the first transformed draw and the triangle blit in this scene; keep it ahead of
  // both.
  InitTriangleRasterisers();
  AffineTransform2D turned;
  turned.Rotate(0.6f);
  turned.Scale(1.5f, 0.75f);
  g.DrawImageTransform(&sprite, turned, 72, 52);
  g.SetSmoothBlending(true);
  g.DrawImageTransform(&sprite, turned, 8, 56);
  const TriVertex shaded[3] = {{62, 44, 0, 0, 0xFFFF0000}, {70, 62, 1, 0, 0x8000FF00}, {56, 62, 0, 1, 0xFF0000FF}};
  dest.BlitTriangles(&sprite, shaded, 1, g.GetClipRect(), Color::White, 0, 0, 0, false);
  // The element just past the last pixel holds a sentinel. A changed value means some draw ran
  // over the end, so the test stops before comparing pictures.
  ASSERT_EQ(MemoryImage::kSentinel, dest.mBits[96 * 64]);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "blit_scene", dest.GetPixels(), 96, 64));
}

}  // namespace
}  // namespace Kite

namespace Kite {
namespace {

// Random geometry through every software blit: run under the sanitizers, a read or write
// outside either image fails the test.
TEST(MemoryImageBlit, RandomGeometryStaysInsideBothImages) {
  // The seed is fixed so that a failing round number can be reproduced with the same build. No
  // picture is compared, so the checks hold for whatever geometry comes out.
  std::mt19937 random(1234);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto real = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  MemoryImage source = Filled(13, 9, 0x80FFFFFF);
  for (int i = 0; i < 400; ++i) {
    MemoryImage dest = Filled(between(1, 24), between(1, 24), 0xFF000000);
    Graphics g(&dest);
    g.IntersectClip(between(-4, 10), between(-4, 10), between(0, 30), between(0, 30));
    g.SetTintImages(i % 3 == 0);
    g.SetColor(Color(200, 100, 50, between(0, 255)));
    // Additive rounds have i divisible by 4, so they are always even and always use fast
    // stretching below; smooth stretching is reached in normal mode only.
    g.SetDrawMode(i % 4 == 0 ? 1 : 0);
    // May start before the 13 x 9 source, reach past its end or be empty. The stretched
    // destination below can even have a negative size.
    Rect src(between(-2, 12), between(-2, 8), between(0, 14), between(0, 10));
    float x = static_cast<float>(real(-20, 30)), y = static_cast<float>(real(-20, 30));
    g.DrawImageRotatedAt(&source, x, y, real(-7, 7), static_cast<float>(real(-5, 15)),
                         static_cast<float>(real(-5, 15)), &src);
    g.DrawImagePartAt(&source, x, y, src);
    g.SetFastStretching(i % 2 == 0);
    g.DrawImageStretchedPart(&source, Rect(between(-20, 20), between(-20, 20), between(-3, 50), between(-3, 50)), src);
    g.DrawImagePart(&source, between(-20, 20), between(-20, 20), src);
    ASSERT_EQ(MemoryImage::kSentinel, dest.mBits[dest.PixelCount()]) << i;
  }
}

}  // namespace
}  // namespace Kite
