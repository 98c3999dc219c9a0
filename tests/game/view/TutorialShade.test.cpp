// The tutorials' shade: its darkness, holes shaped by a picture's alpha, holes clipped to the
// shade, and holes over a board cell and over a control.
#include "game/view/TutorialShade.h"

#include <gtest/gtest.h>

#include <vector>

#include "dravo/kite/gui/StaticImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/game/view/ViewFixture.h"
#include "tests/game/view/ViewLevel.h"

namespace view_test {
namespace {

// Makes shades and hole pictures pixel by pixel, cuts the holes and reads the shade's pixels back.
// Pixels are 0xAARRGGBB, row after row, and a cut lowers only the shade's alpha. The first tests
// cut at given points, the board tests let a cell or a control decide the place, and the last one
// draws the result on a canvas.
std::unique_ptr<Kite::MemoryImage> picture(int width, int height, const std::vector<uint32_t>& pixels) {
  auto image = std::make_unique<Kite::MemoryImage>();
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// Create only sets the size; shade_image does the darkening, so every test starts from a uniform
// alpha of 125.
std::unique_ptr<Kite::MemoryImage> shade_of(int width, int height) {
  auto shade = std::make_unique<Kite::MemoryImage>();
  shade->Create(width, height);
  shade_image(*shade);
  return shade;
}

uint32_t alpha_at(Kite::MemoryImage& image, int x, int y) {
  return image.GetPixels()[static_cast<size_t>(y) * image.mWidth + x] >> 24;
}

// 0x7D is 125, and the three colour channels are zero.
TEST(TutorialShade, TheShadeIsBlackAtAlpha125Everywhere) {
  const auto shade = shade_of(7, 5);
  for (size_t i = 0; i < shade->PixelCount(); ++i) ASSERT_EQ(shade->GetPixels()[i], 0x7D000000u) << i;
}

TEST(TutorialShade, AHoleKeepsOfTheShadesAlphaWhatThePictureLeavesTransparent) {
  struct Case {
    uint32_t picture_alpha;
    uint32_t shade_alpha;
  };
  // 125 x (255 - a) / 255, rounded half up.
  const Case cases[] = {{0, 125}, {127, 63}, {128, 62}, {255, 0}};
  std::vector<uint32_t> row;
  // The hole's pixels are white, so any of its colour leaking into the shade would show.
  for (const Case& c : cases) row.push_back(c.picture_alpha << 24 | 0x00FFFFFFu);
  const auto hole = picture(4, 1, row);
  const auto shade = shade_of(6, 3);
  // Index 6 + 3 is x 3 in row 1. With the hole placed at (1, 1) its third pixel, alpha 128, falls
  // there, leaving 62, or 0x3E, above the unchanged colour.
  shade->GetPixels()[6 + 3] = 0x7D123456u;  // a coloured shade pixel keeps its colour
  cut_shade_hole(*shade, {1, 1}, *hole);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(alpha_at(*shade, 1 + i, 1), cases[i].shade_alpha) << cases[i].picture_alpha;
  EXPECT_EQ(shade->GetPixels()[6 + 3], 0x3E123456u);
  // The hole covers x 1 to 4, so these are its neighbours on either side.
  EXPECT_EQ(alpha_at(*shade, 0, 1), 125u);
  EXPECT_EQ(alpha_at(*shade, 5, 1), 125u);
}

// What a picture draws, a pixel wider on each side within it: a faint pixel counts, a clear one
// does not.
TEST(TutorialShade, ThePicturesDrawnBoxIsWhereItsPixelsAreNotClear) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;  // 6 x 4
    ScreenBox box;
  };
  const uint32_t o = 0, a = 0x01FFFFFFu, b = 0xFF102030u;
  // In the first case the drawn pixels are (2, 1), (3, 1) and (3, 2), a box of 2, 1, 4, 3 with
  // right and bottom exclusive. One pixel wider on each side makes it 1, 0, 5, 4. At the corner
  // the widening stops at 0, and an empty picture gives an empty box, not a widened one.
  const std::vector<Case> cases = {
      {"inside", {o, o, o, o, o, o, o, o, a, b, o, o, o, o, o, b, o, o, o, o, o, o, o, o}, {1, 0, 5, 4}},
      {"at the corner", {b, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}, {0, 0, 2, 2}},
      {"nothing drawn", std::vector<uint32_t>(24, o), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto image = picture(6, 4, c.pixels);
    const ScreenBox box = drawn_box(*image);
    EXPECT_EQ(std::vector<int32_t>({box.left, box.top, box.right, box.bottom}),
              std::vector<int32_t>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
        << c.name;
  }
}

TEST(TutorialShade, AHoleAcrossTheEdgeIsClippedToTheShade) {
  const auto hole = kite_test::SolidImage(3, 3, 0xFFFFFFFFu);
  struct Case {
    const char* name;
    ScreenPoint at;
    std::vector<int> cut;  // indices of the 4 x 4 shade left clear
  };
  // At (-1, -1) the 3 x 3 hole covers -1 to 1, so only the shade's first two columns and rows are
  // cut. At (3, 3) just the last pixel is left, and x 4 is already past the edge.
  const Case cases[] = {{"over the top left", {-1, -1}, {0, 1, 4, 5}},
                        {"over the bottom right", {3, 3}, {15}},
                        {"beside the shade", {4, 0}, {}},
                        {"far above", {0, -10}, {}}};
  for (const Case& c : cases) {
    const auto shade = shade_of(4, 4);
    cut_shade_hole(*shade, c.at, *hole);
    for (int i = 0; i < 16; ++i) {
      const bool cut = std::find(c.cut.begin(), c.cut.end(), i) != c.cut.end();
      EXPECT_EQ(alpha_at(*shade, i % 4, i / 4), cut ? 0u : 125u) << c.name << " at " << i;
    }
  }
}

class TutorialShadeOnBoard : public ViewSkinFixture {
 protected:
  // The skin and the game come before the level because the level keeps using them: members are
  // built in this order and destroyed in reverse. The first point is the board's origin, from
  // which the cell's place below is counted.
  CellSkin skin{"test", "simple", {100, 50}, {300, 200}};
  rules_test::TestGame game;
  ViewLevel level{game, rules_test::make_board({"ABCD", "EFGH", "ABCD"}), skin};
};

TEST_F(TutorialShadeOnBoard, ACellsHoleIsItsPictureAtTheBoardOriginPlusItsViewsPlace) {
  BoardController& engine = level.attach();
  const auto shade = shade_of(800, 600);
  cut_shade_hole_at_cell(*shade, engine, skin, {1, 1});
  // Cell (1, 1): 42 + 20 (odd rows are shifted half a cell) and 35 from the origin; its
  // picture's top-left corner has bands of alpha 0, 127, 128 and 255, 4 pixels wide.
  const int x = 100 + 62, y = 50 + 35;
  EXPECT_EQ(alpha_at(*shade, x, y), 125u);
  // x + 9 is in the band of alpha 128, which leaves 62. The picture is 40 x 40, so + 39 is its
  // last pixel and + 40 the first one outside.
  EXPECT_EQ(alpha_at(*shade, x + 9, y), 62u);
  EXPECT_EQ(alpha_at(*shade, x + 20, y + 20), 0u);
  EXPECT_EQ(alpha_at(*shade, x + 39, y + 39), 0u);
  EXPECT_EQ(alpha_at(*shade, x + 40, y + 20), 125u);
  EXPECT_EQ(alpha_at(*shade, x - 1, y + 20), 125u);
}

TEST_F(TutorialShadeOnBoard, AControlsHoleIsItsDrawingAtItsAbsolutePlace) {
  dravo::kite::Control parent;
  parent.set_position({30, 40});
  const auto image = kite_test::SolidImage(5, 4, 0xFF00FF00u);
  dravo::kite::StaticImage child(&parent);
  child.set_image(image.get());
  child.set_position({10, 20});
  const auto shade = shade_of(100, 100);
  cut_shade_hole_of_control(*shade, child);
  // The place is the sum of both positions, (30 + 10, 40 + 20) = (40, 60). The 5 x 4 picture then
  // covers x 40 to 44 and y 60 to 63, and the last three checks sit one pixel beyond it.
  EXPECT_EQ(alpha_at(*shade, 40, 60), 0u);
  EXPECT_EQ(alpha_at(*shade, 44, 63), 0u);
  EXPECT_EQ(alpha_at(*shade, 45, 63), 125u);
  EXPECT_EQ(alpha_at(*shade, 39, 60), 125u);
  EXPECT_EQ(alpha_at(*shade, 40, 64), 125u);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

TEST(TutorialShade, TheShadeDrawsAsItsPixelsSay) {
  const auto shade = shade_of(4, 4);
  // Clears the two right columns over the full height, so pixel 0 of the canvas ends up shaded and
  // pixel 3 stays white.
  cut_shade_hole(*shade, {2, 0}, *kite_test::SolidImage(2, 4, 0xFFFFFFFFu));
  const auto canvas = kite_test::SolidImage(4, 4, 0xFFFFFFFFu);
  Kite::Graphics g(canvas.get());
  g.DrawImage(shade.get(), 0, 0);
  // White under black of alpha 125: 255 x 130 / 255.
  EXPECT_EQ(canvas->GetPixels()[0] & 0xFF, 130u);
  EXPECT_EQ(canvas->GetPixels()[3], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace view_test
