/*
 * A whirl star is built from the skin, placed, drawn and run to its end; it plays from
 * construction without a separate start.
 */
#include "game/view/SpotWhirlStar.h"

#include <gtest/gtest.h>

#include "StarSkin.h"
#include "dravo/kite/gui/AnimationSpot.h"

namespace view_test {
namespace {

using dravo::vindels::SpotWhirlStar;

class WhirlStarTest : public kite_test::SkinFixture {
 protected:
  WhirlStarTest() {
    add_image("root/bonuses/whirl_star", sheet.get());
    load(R"(<root><bonuses><whirl_star position="0, 0" play_time="0.2" loop="false"/></bonuses></root>)");
  }
  std::unique_ptr<Kite::MemoryImage> sheet = vindels_test::StarSheet(0xFFFFFFFFu);
};

TEST_F(WhirlStarTest, PlaysFromTheStartIsMovedByFractionsAndEndsWithItsAnimation) {
  SpotWhirlStar star;
  EXPECT_TRUE(star.is_playing());
  EXPECT_EQ(star.frame_size().width, vindels_test::kStarFrame);
  star.set_position(20.75f, 30.25f);
  // Fractions are cut off and not rounded, so 20.75 becomes 20.
  EXPECT_EQ(star.spot().position(), dravo::math::Point2<int>(20, 30));
  kite_test::Canvas canvas(64, 64, 0xFF000000u);
  star.draw(canvas.graphics());
  // The 8 x 8 frame covers 20 to 27 by 30 to 37, so (24, 34) is inside it.
  EXPECT_NE(canvas.pixel(24, 34), 0xFF000000u);
  EXPECT_EQ(canvas.pixel(10, 10), 0xFF000000u);
  // With looping off, 0.25 s is past the 0.2 s play time.
  star.update(0.25f);
  EXPECT_FALSE(star.is_playing());
}

}  // namespace
}  // namespace view_test
