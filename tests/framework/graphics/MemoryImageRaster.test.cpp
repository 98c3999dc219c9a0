#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/DrawerTable.h"
#include "framework/rasteriser/RasterTypes.h"

namespace Kite {
namespace {

class MemoryImageRaster : public ::testing::Test {
 protected:
  void SetUp() override { InitTriangleRasterisers(); }

  static MemoryImage Make(int width, int height, const std::vector<uint32_t>& pixels) {
    MemoryImage image(nullptr);
    image.SetPixels(pixels.data(), width, height, true);
    return image;
  }
  static uint32_t At(MemoryImage& image, int x, int y) { return image.GetPixels()[y * image.mWidth + x]; }
};

TEST_F(MemoryImageRaster, IdentityMatrixReproducesAnOpaqueImage) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 6 * 5; ++i) pixels.push_back(0xFF000000 | (i * 0x0B1D07));
  MemoryImage source = Make(6, 5, pixels);
  // The clip's last column and row stay undrawn, so the destination is one larger.
  MemoryImage dest = Make(8, 7, std::vector<uint32_t>(8 * 7, 0xFF000000));
  // Centred at (4, 3.5): the corners land on (0.5, 0.5) and (6.5, 5.5), pixel centres of the
  // destination's (1, 1) to (6, 5) sample texel centres.
  dest.BlitMatrix(&source, 4.0f, 3.5f, Matrix3x3(), Rect(0, 0, 8, 7), Color::White, 0, Rect(0, 0, 6, 5), false);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(pixels[y * 6 + x], At(dest, x + 1, y + 1)) << x << "," << y;
  EXPECT_EQ(0xFF000000u, At(dest, 0, 0));
  EXPECT_EQ(0xFF000000u, At(dest, 7, 6));
  EXPECT_TRUE(source.mDrawn);
}

TEST_F(MemoryImageRaster, TrianglesUseVertexColoursOnlyWhenAnyIsSet) {
  MemoryImage source = Make(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
  const TriVertex uncoloured[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
  MemoryImage dest = Make(10, 10, std::vector<uint32_t>(100, 0xFF000000));
  dest.BlitTriangles(&source, uncoloured, 1, Rect(0, 0, 10, 10), Color::White, 0, 0.5f, 0.5f, false);
  EXPECT_EQ(0xFFFFFFFFu, At(dest, 1, 1));  // the texture, not black vertex colours

  const TriVertex red[3] = {{0, 0, 0, 0, 0xFFFF0000}, {8, 0, 1, 0, 0xFFFF0000}, {0, 8, 0, 1, 0xFFFF0000}};
  MemoryImage shaded = Make(10, 10, std::vector<uint32_t>(100, 0xFF000000));
  shaded.BlitTriangles(&source, red, 1, Rect(0, 0, 10, 10), Color::White, 0, 0.5f, 0.5f, false);
  EXPECT_EQ(0xFFFE0000u, At(shaded, 1, 1));  // shaded red; 255 x 255 >> 8
  EXPECT_EQ(0xFF000000u, At(shaded, 8, 8));  // outside the triangle
}

// Rotating then scaling leaves the simple form: the drawing context hands the matrix to the
// destination, which paints the turned, enlarged image about the given point, tinted as the
// particles draw. The drawer table starts empty, as in a program that never filled it.
TEST(MemoryImageTransform, RotatedThenScaledImagePaintsWithoutAFilledTable) {
  std::fill(std::begin(gTriangleRasterisers), std::end(gTriangleRasterisers), nullptr);
  MemoryImage source(nullptr);
  const std::vector<uint32_t> white(64, 0xFFFFFFFF);
  source.SetPixels(white.data(), 8, 8, true);
  MemoryImage dest(nullptr);
  dest.Create(64, 64);
  dest.Clear();
  AffineTransform2D turned;
  turned.Rotate(0.5f);
  turned.Scale(2, 2);
  ASSERT_TRUE(turned.mIsMatrix);
  Graphics g(&dest);
  g.SetTintImages(true);
  g.SetColor(Color(255, 51, 0));
  g.DrawImageTransformAt(&source, turned, 32, 32);
  int painted = 0;
  for (int i = 0; i < 64 * 64; ++i) painted += dest.GetPixels()[i] != 0;
  // A 16 x 16 square turned about its centre covers about 256 pixels around (32, 32).
  EXPECT_NEAR(painted, 256, 40);
  EXPECT_EQ(0xFFFE3200u, dest.GetPixels()[32 * 64 + 32]);  // the tint times white, 255 x 255 >> 8
  EXPECT_EQ(0u, dest.GetPixels()[20 * 64 + 32]) << "the turned square reaches 10.9 pixels up, not 12";
}

}  // namespace
}  // namespace Kite
