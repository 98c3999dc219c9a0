/*
 * Checks how a sprite sheet is played as an animation: the play time is shared out over the cells
 * of the image's grid, the elapsed time picks a cell, and the direction and loop flags decide what
 * happens at either end. The tests drive a spot by hand with update() or set_time() and read back
 * its state, its frame rectangle or the pixels it draws. A spot is given a plain pointer to its
 * image, so the tests make the image first and let it outlive the spots.
 */
#include "dravo/kite/gui/AnimationSpot.h"

#include <gtest/gtest.h>

#include "dravo/Exception.h"
#include "dravo/kite/gui/StaticAnimation.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

// A sheet of columns x rows frames of 4 x 3, each frame a colour of its own.
std::unique_ptr<Kite::MemoryImage> sheet(int columns, int rows) {
  const int fw = 4, fh = 3;
  std::vector<uint32_t> pixels(static_cast<size_t>(columns * fw) * rows * fh);
  for (int y = 0; y < rows * fh; ++y)
    for (int x = 0; x < columns * fw; ++x) {
      // Cells are numbered along the rows. With 3 columns the pixel at x 5, y 4 lies in row 4 / 3
      // = 1 and column 5 / 4 = 1, which is frame 1 * 3 + 1 = 4.
      const uint32_t frame = static_cast<uint32_t>((y / fh) * columns + x / fw);
      // Red changes with the frame and blue with the column inside it, so a wrong cell or a
      // shifted cut shows in the drawn pixels.
      pixels[static_cast<size_t>(y) * columns * fw + x] =
          0xFF000000u | (frame * 40u << 16) | (0x80u << 8) | (x % fw) * 60u;
    }
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->SetPixels(pixels.data(), columns * fw, rows * fh, true);
  image->mNumCols = columns;
  image->mNumRows = rows;
  return image;
}

using AnimationSpotTest = kite_test::SkinFixture;

TEST_F(AnimationSpotTest, FrameTimes) {
  auto ten = sheet(10, 1);
  auto none = sheet(1, 1);
  none->mNumCols = 0;  // a grid without cells
  // The frame time is the play time over the number of cells, 1.5 s / 10 = 150 ms; without a play
  // time, an image or any cells it stays at 100 ms.
  struct Case {
    const char* what;
    Kite::Image* image;
    float play_time;
    int frame_time;
  } cases[] = {
      {"1 s on 10 columns", ten.get(), 1.0f, 100},
      {"0 s", ten.get(), 0.0f, 100},
      {"1.5 s on 10 columns, rounded", ten.get(), 1.5f, 150},
      {"no image", nullptr, 1.0f, 100},
      {"a zero-cell grid", none.get(), 1.0f, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationSpot spot;
    spot.set_animation(c.image);
    spot.set_play_time(c.play_time);
    EXPECT_EQ(spot.frame_time_ms(), c.frame_time);
  }
}

TEST_F(AnimationSpotTest, FramesFollowTheTime) {
  auto image = sheet(3, 2);
  AnimationSpot spot;
  spot.set_animation(image.get());
  // One cell, not the whole 12 x 6 sheet.
  EXPECT_EQ(spot.size(), math::Dimensions2<int>(4, 3));
  spot.loop = true;
  spot.play();
  EXPECT_FALSE(spot.update(0.05f)) << "no frame time yet: the first frame";
  EXPECT_EQ(spot.frame_rect(), Kite::Rect(0, 0, 4, 3));

  spot.set_play_time(0.6f);  // 100 ms a frame
  spot.set_time(0.45f);
  EXPECT_EQ(spot.frame_rect(), Kite::Rect(4, 3, 4, 3));  // frame 4: second row, second column
  // At exactly the play time the index is 6: its row is limited to the last, its column wraps.
  spot.set_time(0.6f);
  EXPECT_EQ(spot.frame_rect(), Kite::Rect(0, 3, 4, 3));
}

TEST_F(AnimationSpotTest, EndsOfAPass) {
  auto image = sheet(2, 1);
  struct Case {
    const char* what;
    bool loop;
    int32_t direction;
    float step;
    bool playing;
    int32_t elapsed;
  } cases[] = {
      {"forward stops after the play time", false, AnimationSpot::kForward, 0.25f, false, 0},
      {"at the play time it still plays", false, AnimationSpot::kForward, 0.2f, true, 200},
      {"a forward loop restarts at 0", true, AnimationSpot::kForward, 0.25f, true, 0},
      {"backward stops below 0", false, AnimationSpot::kBackward, 0.01f, false, 0},
      {"a backward loop restarts at the play time", true, AnimationSpot::kBackward, 0.01f, true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationSpot spot;
    spot.set_animation(image.get());
    spot.set_play_time(0.2f);
    spot.loop = c.loop;
    spot.direction = c.direction;
    spot.play();
    // One step from elapsed 0 decides each case. The play time must be passed, not just reached:
    // 200 ms still plays, 250 ms ends. A forward loop then starts at 0 and drops the 50 ms left
    // over; backward, 10 ms already goes below 0.
    spot.update(c.step);
    EXPECT_EQ(spot.is_playing(), c.playing);
    EXPECT_EQ(spot.is_stopped(), !c.playing);
    EXPECT_EQ(spot.elapsed_ms(), c.elapsed);
  }
  AnimationSpot spot;
  spot.set_animation(image.get());
  spot.set_play_time(0.2f);
  spot.play();
  EXPECT_TRUE(spot.update(0.3f)) << "the end of a pass is a change";
  // Neither direction. Setting it and playing are accepted; the throw comes from the next
  // update().
  spot.direction = 2;
  spot.play();
  EXPECT_THROW(spot.update(0.01f), Exception);
}

TEST_F(AnimationSpotTest, CloneCopiesTheSetUpNotThePlay) {
  auto image = sheet(2, 2);
  AnimationSpot spot;
  spot.set_animation(image.get());
  spot.set_play_time(0.8f);
  spot.loop = spot.additive = true;
  spot.rotation = 0.5f;
  spot.scale = 2;
  spot.direction = AnimationSpot::kBackward;
  spot.set_hidden_when_stopped(false);
  spot.set_position_f(3.25f, -1.5f);
  spot.play();
  spot.update(0.3f);
  const std::unique_ptr<AnimationSpot> copy = spot.clone();
  EXPECT_EQ(copy->animation(), image.get());
  EXPECT_EQ(copy->frame_time_ms(), 200);
  EXPECT_TRUE(copy->loop && copy->additive);
  EXPECT_EQ(copy->rotation, 0.5f);
  EXPECT_EQ(copy->scale, 2.0f);
  EXPECT_EQ(copy->direction, AnimationSpot::kBackward);
  // Neither playing nor stopped: a spot that has never played is in a third state.
  EXPECT_FALSE(copy->is_playing() || copy->is_stopped());
  EXPECT_EQ(copy->elapsed_ms(), 0);
  EXPECT_EQ(copy->position(), math::Point2<int>(0, 0));
  EXPECT_EQ(spot.position(), math::Point2<int>(3, -1));  // toward zero
}

TEST_F(AnimationSpotTest, LoadingFromTheSkinNeverClearsAdditive) {
  auto image = sheet(4, 1);
  add_image("root/spark", image.get());
  load("<root><spark position=\"5; 6\" play_time=\"0.4\" loop=\"true\" additive=\"false\"/></root>");
  AnimationSpot spot;
  // Set beforehand, because the file says false and the load must leave the true value alone.
  spot.additive = true;
  load_animation_spot(spot, "root/spark");
  EXPECT_TRUE(spot.additive);
  EXPECT_TRUE(spot.loop);
  EXPECT_EQ(spot.position(), math::Point2<int>(5, 6));
  EXPECT_EQ(spot.frame_time_ms(), 100);
  EXPECT_EQ(spot.animation(), image.get());
}

TEST_F(AnimationSpotTest, DrawnAdditiveAndScaled) {
  auto image = sheet(2, 1);
  kite_test::Canvas canvas(24, 12, 0xFF402010u);
  AnimationSpot spot;
  spot.set_animation(image.get());
  spot.set_play_time(0.2f);
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.untouched()) << "never played";

  spot.play();
  spot.set_time(0.15f);  // the second frame
  spot.additive = true;
  spot.set_position(math::Point2<int>(1, 1));
  spot.draw(&canvas.graphics());
  EXPECT_EQ(canvas.graphics().GetDrawMode(), Kite::Graphics::DRAWMODE_NORMAL) << "the mode comes back";
  spot.additive = false;
  spot.scale = 2;
  spot.set_position(math::Point2<int>(10, 2));
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.matches("animation_spot_additive_scaled"));

  StaticAnimation shown;
  shown.spot()->set_animation(image.get());
  shown.spot()->set_play_time(0.2f);
  shown.spot()->play();
  // The update reaches the inner spot: 150 ms at 100 ms a frame is the second cell, which starts
  // at x 4.
  shown.update(0.15f);
  EXPECT_EQ(shown.spot()->frame_rect().mX, 4);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
