#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdlib>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/Comb.h"
#include "game/rules/CombsManager.h"

namespace {

using namespace dravo::vindels;
using rules_test::make_board;

std::unique_ptr<Kite::MemoryImage> solid(int width, int height, uint32_t pixel) {
  auto image = std::make_unique<Kite::MemoryImage>();
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// The stretch filters, so channels may move by a step or two.
testing::AssertionResult near(uint32_t pixel, uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((pixel >> shift) & 0xFFu), b = static_cast<int>((expected >> shift) & 0xFFu);
    if (std::abs(a - b) > 4) return testing::AssertionFailure() << std::hex << pixel << " is not " << expected;
  }
  return testing::AssertionSuccess();
}

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// A current level whose fake skin has 40 x 30 cells (odd rows half a cell right) and healthy
// images of kinds 3, 5 and 6, red, blue and green.
struct CombPictureTest : testing::Test {
  CombPictureTest() {
    level.presentation_impl.images = {{30, red.get()}, {50, blue.get()}, {60, green.get()}};
    level.presentation_impl.comb_scale = 0.5f;
  }
  template <class C, class... Kinds>
  boost::shared_ptr<Comb> comb(Kinds... kinds) {
    auto c = boost::make_shared<C>(kinds...);
    c->set_game(holder);
    return c;
  }

  std::unique_ptr<Kite::MemoryImage> red = solid(40, 30, kRed);
  std::unique_ptr<Kite::MemoryImage> blue = solid(40, 30, kBlue);
  std::unique_ptr<Kite::MemoryImage> green = solid(40, 30, kGreen);
  rules_test::TestGame game;
  rules_test::TestLevel level{game, make_board({"AAA", "AAA", "AAA"})};
  boost::shared_ptr<GameHolder> holder = boost::make_shared<GameHolder>(&game);
};

TEST_F(CombPictureTest, SizesFollowTheShapeAndTheSkinScale) {
  // Small: the cells (1,0) (0,1) (1,1) at x 40, 20, 60 less half a cell; 80 x 60 before the
  // scale. Quadro and penta reach row 2 (90 high); the large comb three columns (120 wide).
  struct Case {
    boost::shared_ptr<Comb> comb;
    int32_t width;
    int32_t height;
  } cases[] = {{comb<SmallComb>(3), 40, 30},
               {comb<QuadroComb>(3, 5), 40, 45},
               {comb<PentaComb>(3, 5), 40, 45},
               {comb<LargeComb>(3, 5, 6), 60, 45}};
  for (auto& c : cases) {
    EXPECT_EQ(c.comb->width(), 0) << c.comb->kind_name();
    c.comb->build_image();
    EXPECT_EQ(c.comb->width(), c.width) << c.comb->kind_name();
    EXPECT_EQ(c.comb->height(), c.height) << c.comb->kind_name();
  }
}

TEST_F(CombPictureTest, KindsLieWhereTheirCellsAre) {
  level.presentation_impl.comb_scale = 1.0f;
  auto large = comb<LargeComb>(3, 5, 6);
  large->build_image();
  ASSERT_EQ(large->width(), 120);
  const uint32_t* pixels = large->picture()->GetPixels();
  auto at = [&](int x, int y) { return pixels[y * 120 + x]; };
  EXPECT_TRUE(near(at(50, 40), kGreen));  // C at (1,1): 60 - 20, 30
  EXPECT_TRUE(near(at(30, 10), kRed));    // A at (1,0): 40 - 20, 0
  EXPECT_TRUE(near(at(70, 10), kBlue));   // B at (2,0)
  EXPECT_TRUE(near(at(10, 40), kBlue));   // B at (0,1): 20 - 20, 30
  EXPECT_EQ(at(5, 5), 0u);                // nothing drawn in the corner

  // The picture is drawn at the context's origin.
  Kite::MemoryImage canvas;
  canvas.Create(130, 100);
  canvas.Clear();
  Kite::Graphics g(&canvas);
  large->draw(g);
  EXPECT_TRUE(near(canvas.GetPixels()[40 * 130 + 50], kGreen));
}

TEST_F(CombPictureTest, NoGameOrLevelLeavesThePictureEmpty) {
  auto small = comb<SmallComb>(3);
  small->build_image();
  ASSERT_NE(small->picture(), nullptr);

  game.level = nullptr;  // no current level
  small->build_image();
  EXPECT_EQ(small->picture(), nullptr);
  game.level = &level;

  small->set_game(boost::weak_ptr<GameHolder>());  // the holder has gone
  small->build_image();
  EXPECT_EQ(small->picture(), nullptr);
  EXPECT_EQ(small->width(), 0);
  EXPECT_EQ(small->height(), 0);
  Kite::MemoryImage canvas;
  canvas.Create(4, 4);
  canvas.Clear();
  Kite::Graphics g(&canvas);
  small->draw(g);
  EXPECT_EQ(canvas.GetPixels()[0], 0u);

  // A kind the skin has no image of gives no cell to draw.
  auto unknown = comb<SmallComb>(7);
  unknown->build_image();
  EXPECT_EQ(unknown->picture(), nullptr);
}

}  // namespace

TEST_F(CombPictureTest, TheManagerGivesEveryActiveCombItsPictureBack) {
  CombsManager manager(game.events(), 3);
  const auto small = comb<SmallComb>(3);
  const auto large = comb<LargeComb>(3, 5, 6);
  manager.add_comb(small);
  manager.add_comb(large);
  EXPECT_EQ(small->width(), 0);  // as read back from a saved game
  manager.rebuild_images();
  EXPECT_EQ(small->width(), 40);
  EXPECT_EQ(large->width(), 60);
  EXPECT_EQ(large->height(), 45);
}
