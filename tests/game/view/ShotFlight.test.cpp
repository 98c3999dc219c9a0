/*
 * A shot vindel's flight to its slot is checked in three parts: the points of its path, its scale
 * and alpha on the way, and the particle values of its trail. The controller is given a view that
 * a fall has already shrunk and faded, brings it back to full size by half way, then shrinks it to
 * the slot. Once the path is done it stops flying and plays a burst, and it is finished only when
 * that is over.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstring>

#include "ViewFixture.h"
#include "game/view/CellView.h"
#include "game/view/GatherShootedVindelController.h"

namespace view_test {
namespace {

using Point = dravo::kite::PositionsPath::Point;

class ShotFlightTest : public ViewSkinFixture {
 protected:
  // A vindel of 40 x 40 at the position, shrunk to the scale by its fall.
  boost::shared_ptr<GatherShootedVindelController> flight(ScreenPoint at, float scale, ScreenPoint target,
                                                          ScreenSize size = {40, 40}) {
    // The view stays in the fixture so that a test can read what the controller does to it. The
    // alpha starts at 0.4 so that its return to 1 can be seen.
    view = boost::make_shared<CellView>(*cell, skin);
    view->set_position(at);
    view->set_scale(scale);
    view->set_alpha(0.4f);
    return boost::make_shared<GatherShootedVindelController>(view, cell, ControlHandle(), target, size);
  }
  static std::vector<Point> points(const dravo::kite::PositionsPath& path) {
    std::vector<Point> out;
    for (int32_t i = 0; i < path.size(); ++i) out.push_back(path.position(i));
    return out;
  }

  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  boost::shared_ptr<Cell> cell = boost::make_shared<Cell>(2);
  boost::shared_ptr<CellView> view;
};

TEST_F(ShotFlightTest, ADropASwingAndAnSCurveOnlyTowardsAFarSlot) {
  // The first four points are fixed offsets from the start: (0, 50), (-20, 75) and (-50, 100)
  // after the start itself. The last is the target less half the 40 pixel size, so (0, 200) gives
  // (-20, 180). A far target adds two points at a quarter and three quarters of the line from
  // (-50, 100) to (680, 80), 50 above and 50 below it: 95 - 50 = 45 and 85 + 50 = 135.
  struct Case {
    const char* name;
    ScreenPoint at;
    ScreenPoint target;
    std::vector<Point> path;
  } cases[] = {
      {"near", {0, 0}, {0, 200}, {{0, 0}, {0, 50}, {-20, 75}, {-50, 100}, {-20, 180}}},
      {"far", {0, 0}, {700, 100}, {{0, 0}, {0, 50}, {-20, 75}, {-50, 100}, {133, 45}, {498, 135}, {680, 80}}},
      {"moved", {10, 20}, {0, 200}, {{10, 20}, {10, 70}, {-10, 95}, {-40, 120}, {-20, 180}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shot = flight(c.at, 0.5f, c.target);
    EXPECT_EQ(points(shot->path()), c.path);
    EXPECT_FLOAT_EQ(shot->speed(), 300.0f);
  }
}

TEST_F(ShotFlightTest, ItGrowsBackByHalfWayThenShrinksToTheSlotAndBurstsOnce) {
  const auto shot = flight({0, 0}, 0.5f, {40, 240}, {20, 20});
  float last_scale = 0.5f;
  bool full = false;
  int updates = 0;
  // The limit of 200 updates ends the loop if the path never finishes.
  while (!shot->path_finished() && updates < 200) {
    shot->update(0.01f);
    ++updates;
    EXPECT_TRUE(shot->is_flying());
    // Past the full size it only shrinks (the peak itself lies between two updates).
    if (full && last_scale < 0.98f) {
      EXPECT_LE(view->scale(), last_scale + 1e-6f);
    }
    // `full` is set after the check, so a scale under 0.98 with `full` already true can only be on
    // the way down.
    if (view->scale() > 0.98f) full = true;
    last_scale = view->scale();
  }
  EXPECT_TRUE(full);
  EXPECT_FLOAT_EQ(view->alpha(), 1.0f);
  // A 20 pixel slot over a 40 pixel picture gives 0.5, and the slot's point (40, 240) less half of
  // 20 gives (30, 230).
  EXPECT_FLOAT_EQ(view->scale(), 0.5f) << "the slot's size";
  EXPECT_EQ(view->position().x, 30);  // the slot's point less half its size
  EXPECT_EQ(view->position().y, 230);
  // The update that completes the path still counts as flying. It takes one more to end the
  // flight, and the burst then runs on until the controller is finished.
  shot->update(0.01f);
  EXPECT_FALSE(shot->is_flying());
  for (int i = 0; i < 200 && !shot->is_finished(); ++i) shot->update(0.01f);
  EXPECT_TRUE(shot->is_finished()) << "once the burst is over";
}

TEST(ShotTrail, SpeedsAndSizesFollowTheScaleAlphasTheAlpha) {
  dravo::kite::ParticleInfo info;
  // The values that should be scaled are set to something other than 0, since a factor would not
  // show on a zero.
  info.speed_min = 0.5f;
  info.speed_max = 1.5f;
  info.size_start = 2.0f;
  info.size_end = 4.0f;
  info.colour_start[3] = 1.0f;
  info.colour_end[3] = 0.5f;
  info.life_max = 3.0f;
  const auto plain = dravo::kite::encode_particle_info(info);
  const auto scaled = dravo::kite::encode_particle_info(scaled_trail_info(info, 0.5f, 0.25f));
  // Fields are numbered from 1 and are 4 bytes each, so field 9 starts at byte 32. Copying the
  // bytes out avoids reading a float through a byte pointer.
  const auto field = [](const std::array<uint8_t, 128>& bytes, int number) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + 4 * (number - 1), 4);
    return value;
  };
  for (int n = 1; n <= 32; ++n) {
    // Speeds and sizes take the scale 0.5 and the two alphas take 0.25. Every other field, the
    // lifetime among them, has to come through unchanged.
    const float factor = (n == 9 || n == 10 || n == 17 || n == 18) ? 0.5f : (n == 26 || n == 30) ? 0.25f : 1.0f;
    EXPECT_FLOAT_EQ(field(scaled, n), field(plain, n) * factor) << "field " << n;
  }
}

}  // namespace
}  // namespace view_test
