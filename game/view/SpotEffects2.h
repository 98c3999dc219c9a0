#pragma once
// The effects of a chain that play a spot or particles at one place: an animation played to
// its end, a particle burst run until its last emitter is gone, and a bonus icon flying to its
// button on the bonus panel.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/ParticleSystem.h"
#include "dravo/kite/PositionsPath.h"
#include "dravo/kite/PositionsPathController.h"
#include "dravo/math/Point2.h"
#include "game/view/Controller2.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

// Plays a spot that its maker has set up and started; finishes once it no longer plays.
class DrawAnimationController2 : public Controller2 {
 public:
  explicit DrawAnimationController2(const boost::shared_ptr<kite::AnimationSpot>& spot);
  void update(float dt) override;
  void draw(Kite::Graphics* g) override;
  const boost::shared_ptr<kite::AnimationSpot>& spot() const { return spot_; }

 private:
  boost::shared_ptr<kite::AnimationSpot> spot_;
};

// One emitter of a ".psi" description at a point (a missing file emits nothing); finishes when
// the system has no emitter left.
class DrawParticlesController2 : public Controller2 {
 public:
  // The image is borrowed from the skin.
  DrawParticlesController2(Kite::Image* image, const std::string& psi_file, const math::Point2<int>& point);
  void update(float dt) override;
  void draw(Kite::Graphics* g) override;

 private:
  kite::ParticleSystem particles_;
};

// Flies a spot in a straight line from where it stands to a target, starting at 500 pixels a
// second and gaining 500 a second; both ends are taken at the spot's centre. On arrival it
// finishes and then calls the callback, once.
class FlyGatherBonusController2 : public Controller2 {
 public:
  FlyGatherBonusController2(const boost::shared_ptr<kite::AnimationSpot>& spot, const math::Point2<int>& target,
                            boost::function<void()> arrived);
  void update(float dt) override;
  void draw(Kite::Graphics* g) override;
  const boost::shared_ptr<kite::AnimationSpot>& spot() const { return spot_; }

 private:
  boost::shared_ptr<kite::AnimationSpot> spot_;
  boost::function<void()> arrived_;
  kite::PositionsPath path_;
  kite::PositionsPathController controller_;
};

}  // namespace vindels
}  // namespace dravo
