/*
 * Checks solid fills, rectangle clears, plain and smooth lines and coverage spans by drawing onto
 * small uniform images and comparing exact pixels. Different paths round differently: an opaque
 * fill stores its colour unchanged, while slanted lines and full coverage turn 255 into 254. The
 * final scene draws most shapes through a Graphics context, adds two smooth lines directly on the
 * same image, and compares the whole with a stored picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "support/GoldenImage.h"

namespace Kite {
namespace {

MemoryImage Filled(int width, int height, uint32_t pixel) {
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
  image.SetPixels(pixels.data(), width, height, true);
  return image;
}

uint32_t At(MemoryImage& image, int x, int y) { return image.GetPixels()[y * image.mWidth + x]; }

TEST(MemoryImageFills, FillRectSetsOrComposites) {
  struct Case {
    uint32_t before;
    Color color;
    int mode;
    uint32_t after;
  };
  const Case cases[] = {
      {0x00000000, Color(10, 20, 30, 255), 0, 0xFF0A141E},
      {0x00000000, Color(10, 20, 30, 255), 1, 0xFF0A141E},  // the draw mode is not consulted
      // Over nothing: alpha 128, channels (c x 255) >> 8.
      {0x00000000, Color(200, 100, 2, 128), 0, 0x80C76301},
      // Over opaque white the ratio is 128: (c x 128 + 255 x 128) >> 8.
      {0xFFFFFFFF, Color(200, 100, 2, 128), 0, 0xFFE3B180},
      {0xFF445566, Color(200, 100, 2, 0), 0, 0xFF445566},
  };
  for (const Case& c : cases) {
    MemoryImage image = Filled(3, 3, c.before);
    // Covers only (1, 1) and (2, 1) of the 3 x 3 image, so the pixels to the left and below show
    // whether the fill leaks.
    image.FillRect(Rect(1, 1, 2, 1), c.color, c.mode);
    EXPECT_EQ(c.after, At(image, 1, 1)) << std::hex << c.before << " " << c.color.ToInt();
    EXPECT_EQ(c.after, At(image, 2, 1));
    EXPECT_EQ(c.before, At(image, 0, 1));
    EXPECT_EQ(c.before, At(image, 1, 2));
  }
  MemoryImage image = Filled(2, 2, 0xFFFFFFFF);
  // Clearing writes zero to the whole pixel, alpha included, rather than opaque black.
  image.ClearRect(Rect(0, 1, 2, 1));
  EXPECT_EQ(0xFFFFFFFFu, At(image, 1, 0));
  EXPECT_EQ(0u, At(image, 1, 1));
}

TEST(MemoryImageFills, LinesScaleTheirColourAndFillWhenStraight) {
  MemoryImage image = Filled(8, 8, 0xFF000000);
  image.DrawLine(0, 0, 7, 7, Color(255, 255, 255), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0xFFFEFEFEu, At(image, i, i)) << i;  // 255 becomes 254
  EXPECT_EQ(0xFF000000u, At(image, 1, 0));
  // Given from right to left. As a fill it keeps the full 255, where the slanted line above leaves
  // 254.
  image.DrawLine(7, 2, 0, 2, Color(255, 255, 255), 0);  // horizontal: a fill
  for (int x = 0; x < 8; ++x) EXPECT_EQ(0xFFFFFFFFu, At(image, x, 2));

  MemoryImage translucent = Filled(4, 4, 0xFF808080);
  translucent.DrawLine(0, 0, 3, 3, Color(255, 0, 0, 128), 0);
  // Red: ((128 x 128 + 127) >> 8) + ((((128 x 255 + 128) >> 8) x 255 + 127) >> 8) = 64 + 127.
  EXPECT_EQ(0xFFBF4040u, At(translucent, 2, 2));

  MemoryImage additive = Filled(4, 4, 0xFF640000);
  additive.DrawLine(0, 0, 3, 3, Color(200, 0, 0, 255), 1);
  // Red would pass 255 when about 200 is added to 100, so it stops there instead of wrapping.
  EXPECT_EQ(0xFFFF0000u, At(additive, 1, 1));
  additive.DrawLine(0, 3, 3, 3, Color(200, 0, 0, 255), 1);  // straight lines fill in normal mode
  EXPECT_EQ(0xFFC80000u, At(additive, 1, 3));

  MemoryImage other = Filled(4, 4, 0xFF000000);
  int changes = other.mBitsChangedCount;
  other.DrawLine(0, 0, 3, 3, Color(255, 255, 255), 2);
  EXPECT_EQ(0xFF000000u, At(other, 1, 1));
  // An unsupported draw mode leaves the pixels alone, but the line still counts as a change to the
  // image.
  EXPECT_EQ(changes + 1, other.mBitsChangedCount);
}

TEST(MemoryImageFills, BresenhamWalksTheMajorAxisInsideTheBoundingBox) {
  MemoryImage image = Filled(10, 5, 0);
  image.DrawLine(9, 4, 0, 0, Color(255, 255, 255), 0);  // drawn from the left end
  std::vector<int> rowOfColumn;
  for (int x = 0; x < 10; ++x) {
    // Minus one marks a column without a pixel, so a gap in the line would fail. If a column held
    // two, the lower one would be reported.
    int row = -1;
    for (int y = 0; y < 5; ++y)
      if (At(image, x, y)) row = y;
    rowOfColumn.push_back(row);
  }
  // The row is 4x / 9 rounded to the nearest: column 2 gives 0.89 and goes to row 1, column 7
  // gives 3.11 and stays on row 3.
  EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}), rowOfColumn);
}

TEST(MemoryImageFills, CoverageSpansWeighTheColour) {
  MemoryImage image = Filled(4, 2, 0xFF000000);
  // The nines in the first row would lighten the picture if the span at row 1 read the wrong
  // coverage row. A weight of 127 gives 255 x 127 >> 8 = 126, or 0x7E.
  const uint8_t coverage[] = {9, 9, 9, 9, 0, 255, 255, 127};  // origin (0, 0), rows of 4
  const Span span = {1, 0, 4};
  image.FillSpansWithCoverage(&span, 1, Color(255, 255, 255, 255), 0, coverage, 0, 0, 4, 2);
  EXPECT_EQ(0xFF000000u, At(image, 0, 1));  // coverage 0: unchanged
  EXPECT_EQ(0xFFFEFEFEu, At(image, 1, 1));  // weight 255: ratio 255 of 256
  EXPECT_EQ(0xFFFEFEFEu, At(image, 2, 1));
  EXPECT_EQ(0xFF7E7E7Eu, At(image, 3, 1));  // weight 127
  EXPECT_EQ(0xFF000000u, At(image, 0, 0));
}

TEST(MemoryImageFills, SmoothLineSplitsItsWeightBetweenNeighbours) {
  MemoryImage image = Filled(8, 8, 0xFF000000);
  image.DrawLineSmooth(0, 0, 7, 7, Color(255, 255, 255), 0);  // exact diagonal: full weight on it
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0xFFFEFEFEu, At(image, i, i)) << i;
  EXPECT_EQ(0xFF000000u, At(image, 1, 0));

  MemoryImage half = Filled(5, 3, 0xFF000000);
  // Two rows over four columns in 16-bit fractions is 2 x 65536 / 4 = 32768 a column. Weights 127
  // and 128 of white over black give 126 and 127, hence the slightly different greys.
  half.DrawLineSmooth(0, 0, 4, 2, Color(255, 255, 255), 0);  // slope 1/2
  // Step 32768: column 1 splits 127/128 between rows 0 and 1, column 2 moves down whole; the
  // last end point takes the complement of the final error.
  EXPECT_EQ(0xFF7E7E7Eu, At(half, 1, 0));
  EXPECT_EQ(0xFF7F7F7Fu, At(half, 1, 1));
  EXPECT_EQ(0xFFFEFEFEu, At(half, 2, 1));
  EXPECT_EQ(0xFF7E7E7Eu, At(half, 4, 2));

  MemoryImage additive = Filled(4, 4, 0xFF000000);
  // In additive mode the smooth line draws nothing, so the entire image must stay black.
  additive.DrawLineSmooth(0, 0, 3, 2, Color(255, 255, 255), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(0xFF000000u, At(additive, x, y));
}

// A small scene of every fill and line, through the drawing context as callers draw it.
TEST(MemoryImageFills, SceneMatchesGolden) {
  MemoryImage image = Filled(64, 48, 0xFF203040);
  Graphics g(&image);
  g.SetColor(Color(255, 200, 0, 255));
  g.FillRect(2, 2, 20, 10);
  g.SetColor(Color(0, 128, 255, 96));
  // Overlaps the opaque rectangle, so the translucent colour is blended over both it and the
  // background.
  g.FillRect(12, 6, 20, 12);
  g.SetColor(Color(255, 255, 255));
  g.DrawRect(36, 2, 24, 14);
  // The first line of this fan is vertical and so takes the straight fill path; the others are
  // slanted.
  for (int i = 0; i <= 6; ++i) g.DrawLine(2, 46, 2 + i * 5, 20);
  for (int i = 0; i <= 4; ++i) g.DrawLine(34, 20, 62, 22 + i * 6);
  g.SetColor(Color(180, 40, 40, 255));
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  // These two lines cross, so their contributions add up in the middle as well as onto the
  // background.
  g.DrawLine(40, 46, 63, 30);
  g.DrawLine(40, 30, 63, 46);
  g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
  g.SetColor(Color(0, 255, 0, 160));
  g.DrawLine(-10, 25, 70, 40);  // clipped at both sides
  // Drawn on the image itself with fractional end points. The second line is steeper than it is
  // wide and runs leftwards, covering the case where rows are the main axis.
  image.DrawLineSmooth(4.5, 14.25, 30.75, 18.5, Color(255, 255, 255, 200), 0);
  image.DrawLineSmooth(30, 2, 26, 16.5, Color(255, 64, 255, 255), 0);
  // Checked first, as a write past the last pixel would not show in the picture comparison.
  ASSERT_EQ(MemoryImage::kSentinel, image.mBits[64 * 48]);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "fills_and_lines", image.GetPixels(), 64, 48));
}

}  // namespace
}  // namespace Kite
