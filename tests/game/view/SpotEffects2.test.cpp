/*
 * Three effects are stepped by hand until they report that they are finished: an animation, a
 * particle burst and a flying bonus icon. The first and last are handed a spot that is already
 * playing, and the icon also calls back when it arrives.
 */
#include "game/view/SpotEffects2.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "EffectFixtures.h"
#include "dravo/kite/gui/AnimationSpot.h"

namespace view_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::AnimationSpot;
using dravo::math::Point2;

boost::shared_ptr<AnimationSpot> playing_spot(Kite::Image* frames, float play_time) {
  auto spot = boost::make_shared<AnimationSpot>();
  spot->set_animation(frames);
  spot->set_play_time(play_time);
  spot->play();
  return spot;
}

TEST(SpotEffects2, AnAnimationEffectEndsWithItsAnimation) {
  const auto frames = kite_test::SolidImage(10, 10, 0xFFFFFFFFu);
  // The two updates add up to 0.11 s, just past the 0.1 s play time, while the first alone stops
  // half way.
  DrawAnimationController2 effect(playing_spot(frames.get(), 0.1f));
  effect.update(0.05f);
  EXPECT_FALSE(effect.is_finished());
  effect.update(0.06f);
  EXPECT_TRUE(effect.is_finished());
}

TEST(SpotEffects2, ParticlesOfAMissingFileEmitNothingAndFinish) {
  // The temporary folder makes sure that no file of that name is found, so the effect has an image
  // but no particle settings.
  kite_test::InTempFolder folder;
  const auto image = kite_test::SolidImage(2, 2, 0xFFFFFFFFu);
  DrawParticlesController2 effect(image.get(), "data/particles/none.psi", Point2<int>(50, 50));
  for (int i = 0; i < 3 && !effect.is_finished(); ++i) effect.update(0.032f);
  EXPECT_TRUE(effect.is_finished());
}

TEST(SpotEffects2, ABonusIconFliesCentredToItsTargetAndReportsOnce) {
  const auto frames = kite_test::SolidImage(10, 10, 0xFFFFFFFFu);
  // Ten seconds of play time outlast the flight, so the effect can only end by arriving.
  auto spot = playing_spot(frames.get(), 10.0f);
  int arrived = 0;
  FlyGatherBonusController2 effect(spot, Point2<int>(105, 5), [&arrived] { ++arrived; });
  effect.update(0.1f);  // 50 of the 95 pixels from (5, 5) to (100, 0)
  EXPECT_FALSE(effect.is_finished());
  EXPECT_EQ(spot->position(), Point2<int>(54, 2));
  // The two updates cover 50 + 55 = 105 pixels, more than the distance, so the icon has to stop at
  // the target and not fly past. The target (105, 5) less half of the 10 x 10 frame is (100, 0).
  effect.update(0.1f);  // 55 more at 550 a second
  EXPECT_TRUE(effect.is_finished());
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(spot->position(), Point2<int>(100, 0));
}

}  // namespace
}  // namespace view_test
