/*
 * Checks the picture drawn behind the board, first the two pixel operations and then the finished
 * image. One operation stamps a piece onto a target by comparing alpha, the other cuts a texture's
 * alpha with a mask. The control tests build the image for a small board with a hole, predict its
 * random variants by repeating the draws, and probe single pixels whose place follows from the
 * cell geometry.
 */
#include "game/view/BackBoardControl.h"

#include <gtest/gtest.h>

#include "platform/base/Rand.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

Kite::MemoryImage solid(int width, int height, uint32_t pixel) {
  Kite::MemoryImage image;
  const std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, pixel);
  image.SetPixels(pixels.data(), width, height, true);
  return image;
}

uint32_t pixel(Kite::MemoryImage& image, int x, int y) { return image.GetPixels()[y * image.mWidth + x]; }

// The winning pixel replaces the other whole, colour and alpha, with no mixing. With the stamp at
// (-3, -2) the target's corner meets source pixel (3, 2), still inside the 5 x 5 source.
TEST(BackBoardPieces, TheMoreOpaquePixelWinsAndTheEdgesCutTheStamp) {
  struct Case {
    const char* name;
    int x, y;
    uint32_t target, source;
    uint32_t corner;  // the target's (0, 0) afterwards
  } cases[] = {
      {"more opaque source", 0, 0, 0x40112233u, 0x80445566u, 0x80445566u},
      {"less opaque source", 0, 0, 0x80112233u, 0x40445566u, 0x80112233u},
      {"equal alpha keeps the target", 0, 0, 0x80112233u, 0x80445566u, 0x80112233u},
      {"stamped above and left", -3, -2, 0x00000000u, 0xFF010203u, 0xFF010203u},
      {"stamped past the right edge", 3, 3, 0x00000000u, 0xFF010203u, 0x00000000u},
  };
  for (const Case& c : cases) {
    Kite::MemoryImage target = solid(4, 4, c.target), source = solid(5, 5, c.source);
    blend_image_max_alpha(target, source, c.x, c.y);
    EXPECT_EQ(pixel(target, 0, 0), c.corner) << c.name;
  }
  Kite::MemoryImage target = solid(4, 4, 0), source = solid(5, 5, 0xFF000001u);
  blend_image_max_alpha(target, source, 3, 2);
  EXPECT_EQ(pixel(target, 3, 3), 0xFF000001u);
  EXPECT_EQ(pixel(target, 2, 3), 0u);
  blend_image_max_alpha(target, source, 100, -100);  // entirely outside
}

TEST(BackBoardPieces, TheMaskCutsAlphaOnly) {
  Kite::MemoryImage texture = solid(3, 1, 0xFF123456u);
  Kite::MemoryImage mask;
  // The mask's colour plays no part: the third entry is black, yet the texture keeps its 0x123456
  // there.
  const uint32_t alphas[] = {0x80FFFFFFu, 0x00FFFFFFu, 0xFF000000u};
  mask.SetPixels(alphas, 3, 1, true);
  mask_image_alpha(texture, mask);
  EXPECT_EQ(pixel(texture, 0, 0), 0x80123456u) << "255 under a centre of 128";
  EXPECT_EQ(pixel(texture, 1, 0), 0x00123456u) << "outside every centre";
  EXPECT_EQ(pixel(texture, 2, 0), 0xFF123456u);
  Kite::MemoryImage small = solid(1, 1, 0);
  mask_image_alpha(texture, small);  // sizes differ: the shared part only
  EXPECT_EQ(pixel(texture, 0, 0), 0x00123456u);
  EXPECT_EQ(pixel(texture, 2, 0), 0xFF123456u);
}

// Cells 40 x 40, 42 across and 35 down; the board at (20, 20), its pieces 5 up and left.
class BackBoardTest : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {20, 20}, {200, 150}};
  Board board = make_board({"AB", "C_"});
};

TEST_F(BackBoardTest, VariantsComeFromTwoDrawsAndHolesGetNoPieces) {
  for (const uint32_t seed : {1u, 2u, 5u, 9u}) {
    SCOPED_TRACE(seed);
    crt::srand(seed);
    const int v = crt::rand() % 4;
    const int w = crt::rand() % 2;
    // Seeding again makes the control draw the numbers just taken, in the same order. Seed 1 gives
    // 41 and 18467, so v = 41 % 4 = 1 and w = 18467 % 2 = 1, and the corner must be 0x903C0000:
    // alpha 0x80 + 0x10, red 60.
    crt::srand(seed);
    BackBoardControl back(board, skin, "root/back_board");
    Kite::MemoryImage& image = back.image();
    EXPECT_EQ(back.size(), dravo::math::Dimensions2<int>(200, 150));
    ASSERT_EQ(image.mWidth, 200);
    // A frame piece's own corner, outside the centres.
    EXPECT_EQ(pixel(image, 16, 16), (0x80u + v * 0x10u) << 24 | static_cast<uint32_t>(v * 60) << 16);
    // The middle of cell (0, 0)'s centre shows the texture.
    const uint32_t middle = pixel(image, 15 + 10, 15 + 10);
    EXPECT_EQ((middle & 0xFF) > ((middle >> 8) & 0xFF), w == 1) << std::hex << middle;
    // The hole at (1, 1): nothing where its frame would begin, nor at its centre.
    EXPECT_EQ(pixel(image, 20 + 62 - 5 + 1, 20 + 35 - 5 + 1), 0u);
    // The 62 is one column step of 42 plus the odd row's shift of 20.
    EXPECT_EQ(pixel(image, 20 + 62 + 5, 20 + 35 + 5) >> 24, 0u);
    kite_test::Canvas canvas(200, 150);
    back.draw(&canvas.graphics());
    EXPECT_FALSE(canvas.untouched());
  }
}

TEST_F(BackBoardTest, PiecesPastTheControlAreCutOff) {
  // Cells beyond the small control and a board that starts left of it.
  const CellSkin shifted("test", "simple", {-30, -30}, {200, 150});
  Board wide = make_board({"ABCDEF", "ABCDEF", "ABCDEF"});
  // Six cells 42 apart run far past a control 30 wide.
  BackBoardControl small(wide, skin, "root/small_back");
  EXPECT_EQ(small.image().mWidth, 30);
  BackBoardControl left(wide, shifted, "root/small_back");
  // The first cell covers -30 to 10 both ways, so pixel (0, 0) lies inside it although its piece
  // starts at -35.
  EXPECT_NE(pixel(left.image(), 0, 0), 0u);
}

}  // namespace
}  // namespace view_test
