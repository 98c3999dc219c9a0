// The draw list that the frame benchmarks hand to pixman: each drawing call noted once, turned
// pictures credited with their footprint, the filter and tint as ours draws them.
#include "DrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kite_bench {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint32_t> ground(100 * 100, 0xFF000000u), sprite(40 * 40, 0xFF808080u);
    image.SetPixels(ground.data(), 100, 100, true);
    picture.SetPixels(sprite.data(), 40, 40, true);
  }
  const Kite::Rect all{0, 0, 100, 100};
  const Kite::Rect whole{0, 0, 40, 40};
  RecordingImage image;
  Kite::MemoryImage picture{nullptr};
};

TEST_F(DrawListTest, EachCallIsNotedOnceWhateverItCallsInside) {
  image.BlitFloat(&picture, 10.5f, 20.25f, whole, all, Kite::Color::White, 0);
  ASSERT_EQ(image.ops.size(), 1u);
  EXPECT_TRUE(image.ops[0].transformed);
  EXPECT_TRUE(image.ops[0].smooth);
  EXPECT_NEAR(image.Pixels(), 40.0 * 40.0, 81.0);

  image.BlitRotated(&picture, 30, 30, whole, all, Kite::Color::White, 0, 0.5, 20, 20);
  image.BlitStretched(&picture, Kite::Rect(0, 0, 80, 80), whole, all, Kite::Color::White, 0, true);
  image.Blit(&picture, 5, 5, whole, Kite::Color::White, 0);
  EXPECT_EQ(image.ops.size(), 4u);
}

TEST_F(DrawListTest, TurnedPictureIsCreditedWithItsFootprintNotItsBox) {
  image.BlitRotated(&picture, 30, 30, whole, all, Kite::Color::White, 0, 0.7853981633974483, 20, 20);
  ASSERT_EQ(image.ops.size(), 1u);
  const DrawOp& op = image.ops[0];
  // Turned by 45 degrees the 40 x 40 picture spans about 57 x 57 pixels, of which it covers 1,600.
  EXPECT_NEAR(op.pixels, 1600.0, 60.0);
  EXPECT_NEAR(op.dest.mWidth, 40 * std::sqrt(2.0), 2.0);
  double runs = 0;
  for (const pixman_box32_t& b : op.footprint) runs += (b.x2 - b.x1) * (b.y2 - b.y1);
  EXPECT_EQ(runs, op.pixels);
}

TEST_F(DrawListTest, FastStretchIsNearestAndCoversItsClippedRectangle) {
  image.BlitStretched(&picture, Kite::Rect(60, 60, 80, 80), whole, all, Kite::Color::White, 0, true);
  image.BlitStretched(&picture, Kite::Rect(0, 0, 80, 80), whole, all, Kite::Color::White, 0, false);
  ASSERT_EQ(image.ops.size(), 2u);
  EXPECT_FALSE(image.ops[0].smooth);
  EXPECT_EQ(image.ops[0].pixels, 40.0 * 40.0);
  EXPECT_TRUE(image.ops[1].smooth);
}

// pixman's replay of a tinted blit modulates the picture's colour by the tint, as ours does.
TEST_F(DrawListTest, ReplayTintsThePicture) {
  image.Blit(&picture, 10, 10, whole, Kite::Color(255, 0, 128), 0);
  ASSERT_EQ(image.ops.size(), 1u);
  std::vector<uint32_t> ground(100 * 100, 0xFF000000u);
  PixmanDrawList list(image.ops, ground.data(), 100, 100);
  list.Replay();
  const uint32_t ours = image.GetPixels()[20 * 100 + 20], theirs = list.Frame()[20 * 100 + 20];
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(static_cast<int>(theirs >> shift & 0xFF), static_cast<int>(ours >> shift & 0xFF), 2) << shift;
  EXPECT_EQ(list.Frame()[5 * 100 + 5] & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace kite_bench
