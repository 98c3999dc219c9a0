/*
 * Checks a picture that travels from one point to another while its speed, size and opacity
 * change. The tests set the options first, step the move with update() and read its progress,
 * position and current image. Progress is the share of the distance covered, and scale and alpha
 * are derived from it. The drawing tests use a SpyImage as the screen, which records each blit
 * with its place, clip and colour instead of needing a stored picture.
 */
#include "game/view/MoveImageController2.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "EffectFixtures.h"
#include "framework/graphics/MemoryImage.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Point2;

boost::shared_ptr<Kite::MemoryImage> picture(int width, int height) {
  auto image = boost::make_shared<Kite::MemoryImage>();
  image->Create(width, height);
  image->Clear();
  return image;
}

// With no distance to cover, progress cannot come from dividing by the length, so it goes straight
// to 1 even at speed 0. Finishing takes one more update, which leaves a step at the end position.
TEST(MoveImageController2, AMoveWithoutLengthEndsAtOnceAndFinishesAtTheNextUpdate) {
  for (const float speed : {100.0f, 0.0f}) {
    SCOPED_TRACE(speed);
    MoveImageController2 move(picture(4, 4), Point2<int>(10, 10), Point2<int>(10, 10));
    move.set_speed(speed);
    move.update(0.032f);
    EXPECT_FLOAT_EQ(move.progress(), 1.0f);
    EXPECT_FALSE(move.is_finished());
    move.update(0.032f);
    EXPECT_TRUE(move.is_finished());
    EXPECT_FLOAT_EQ(move.position().x, 10.0f);
  }
}

// The speed grows after the step is made: 100 x 0.1 covers 10 of 100 pixels, then 500 x 0.1 raises
// it to 150. Raising it first would give 15 pixels.
TEST(MoveImageController2, SpeedAccelerationScaleAndAlphaFollowTheProgress) {
  MoveImageController2 move(picture(40, 20), Point2<int>(0, 0), Point2<int>(0, -100));
  move.set_speed(100.0f);
  move.set_acceleration(500.0f);
  move.set_scale_from(0.0f);
  move.set_alpha_to(0.0f);
  EXPECT_EQ(move.current_image()->GetWidth(), 0);
  move.update(0.1f);  // 10 pixels at the old speed; then 150 a second
  EXPECT_FLOAT_EQ(move.progress(), 0.1f);
  EXPECT_FLOAT_EQ(move.position().y, -10.0f);
  EXPECT_FLOAT_EQ(move.alpha(), 0.9f);
  EXPECT_EQ(move.current_image()->GetWidth(), 4);
  EXPECT_EQ(move.current_image()->GetHeight(), 2);
  move.update(0.2f);  // 30 more
  EXPECT_FLOAT_EQ(move.progress(), 0.4f);
  // At progress 0.4 the 40 x 20 picture is 16 x 8.
  EXPECT_EQ(move.current_image()->GetWidth(), 16);
  EXPECT_EQ(move.current_image()->GetHeight(), 8);
}

TEST(MoveImageController2, ANegativeSpeedMovesBackWithoutAnAbsurdPicture) {
  MoveImageController2 move(picture(40, 20), Point2<int>(0, 0), Point2<int>(100, 0));
  move.set_speed(-1000.0f);
  move.set_scale_from(0.0f);
  move.update(0.5f);
  EXPECT_FLOAT_EQ(move.position().x, -500.0f);
  // Progress is -5 here, which would scale the width to -200; the size stops at 0 and nothing is
  // drawn.
  EXPECT_EQ(move.current_image()->GetWidth(), 0);
  SpyImage screen;
  Kite::Graphics g(&screen);
  move.draw(&g);
  EXPECT_TRUE(screen.blits.empty());
}

TEST(MoveImageController2, DrawsCentredOnItsPositionOverTheWholeScreen) {
  const auto image = picture(41, 21);
  MoveImageController2 move(image, Point2<int>(100, 300), Point2<int>(100, 200));
  move.set_speed(25.0f);
  move.set_alpha_to(0.5f);
  move.update(1.0f);
  SpyImage screen;
  Kite::Graphics g(&screen);
  g.Translate(7, -3);
  // This small clip must not limit the picture, while the translation above must still move it.
  g.IntersectClip(0, 0, 50, 50);
  move.draw(&g);
  ASSERT_EQ(screen.blits.size(), 1u);
  const SpyImage::Blit& blit = screen.blits[0];
  EXPECT_EQ(blit.source, image.get());
  // Half of 41 is cut to 20, and half of 21 to 10.
  EXPECT_FLOAT_EQ(blit.x, 100.0f + 7.0f - 20.0f);
  EXPECT_FLOAT_EQ(blit.y, 275.0f - 3.0f - 10.0f);
  EXPECT_EQ(blit.source_rect, Kite::Rect(0, 0, 41, 21));
  EXPECT_EQ(blit.clip, Kite::Rect(0, 0, 800, 600));
  // A quarter of the way from alpha 1 to 0.5 gives 0.875.
  EXPECT_EQ(blit.color, Kite::Color(255, 255, 255, 223));  // alpha 0.875 x 255 + 0.5
  EXPECT_EQ(blit.mode, 0);
}

// The clip is the overlap of 800 x 600 with the screen: the width is cut to 100, and the height
// stays 600 although the screen has 700.
TEST(MoveImageController2, ASmallerScreenCutsTheClip) {
  MoveImageController2 move(picture(4, 4), Point2<int>(10, 10), Point2<int>(10, 20));
  SpyImage screen(100, 700);
  Kite::Graphics g(&screen);
  move.draw(&g);
  ASSERT_EQ(screen.blits.size(), 1u);
  EXPECT_EQ(screen.blits[0].clip, Kite::Rect(0, 0, 100, 600));
}

}  // namespace
}  // namespace view_test
