/*
 * Checks how a skin turns resource keys into picture sizes, opened images and turning animations.
 * The fixture registers in-memory images under those keys and then loads the XML that names them,
 * so both are in place before a test makes its skin. The images stay owned by the fixture, and the
 * test compares raw pointers to see which one an animation shows.
 */
#include "game/rules/FindPairsSkin.h"

#include <gtest/gtest.h>

#include "dravo/kite/gui/AnimationSpot.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace {

using namespace dravo::vindels;

struct FindPairsSkinTest : kite_test::SkinFixture {
  FindPairsSkinTest() {
    const std::string key = "root/find_pairs_skin/sad/";
    add_image(key + "closed", closed.get());
    for (int n = 0; n < 8; ++n) add_image(key + "opened/n" + std::to_string(n), opened.get());
    // Four columns over an 80 pixel sheet make frames 20 wide, like the closed and opened images;
    // 0.4 seconds over four frames give the 100 ms checked below.
    sheet->mNumCols = 4;
    add_image(key + "rotate/n2", sheet.get());
    load(R"(<root><find_pairs_skin><sad><closed/>
      <opened><n0/><n1/><n2/><n3/><n4/><n5/><n6/><n7/></opened>
      <rotate><n2 position="3; 4" play_time="0.4"/></rotate></sad></find_pairs_skin></root>)");
  }
  std::unique_ptr<Kite::MemoryImage> closed = kite_test::SolidImage(20, 30, 0xFF000000u);
  std::unique_ptr<Kite::MemoryImage> opened = kite_test::SolidImage(20, 30, 0xFFFFFFFFu);
  std::unique_ptr<Kite::MemoryImage> sheet = kite_test::SolidImage(80, 30, 0xFF808080u);
};

TEST_F(FindPairsSkinTest, TurningAnimationsComeFromThePicturesKeys) {
  const FindPairsSkin skin("sad", "meadow", 0);
  EXPECT_EQ(skin.spot_width(), 20);
  EXPECT_EQ(skin.spot_height(), 30);
  const boost::shared_ptr<dravo::kite::AnimationSpot> turn = skin.make_rotate_animation(2);
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->animation(), sheet.get());
  EXPECT_EQ(turn->frame_time_ms(), 100);
  EXPECT_EQ(turn->position(), dravo::math::Point2<int>(3, 4));
  EXPECT_FALSE(turn->is_playing());
  EXPECT_NE(skin.make_rotate_animation(2), turn);  // a new one each time
  // Picture 8 (a spot without picture) has no key.
  EXPECT_EQ(skin.make_rotate_animation(8), nullptr);
  EXPECT_EQ(skin.opened_image(8), nullptr);
}

}  // namespace
