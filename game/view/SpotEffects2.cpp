/*
 * Drives three short effects, each of which advances its spot, particles or flight in update and
 * calls finish() in the same update that sees the end. Drawing only paints the state the last
 * update left. The flying bonus also follows a two-point path with growing speed and reports its
 * arrival through a callback.
 */
#include "game/view/SpotEffects2.h"

#include "dravo/kite/ParticleInfo.h"
#include "dravo/kite/gui/AnimationSpot.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kBonusFlightSpeed = 500.0f;
constexpr float kBonusFlightAcceleration = 500.0f;

}  // namespace

DrawAnimationController2::DrawAnimationController2(const boost::shared_ptr<kite::AnimationSpot>& spot) : spot_(spot) {}

void DrawAnimationController2::update(float dt) {
  spot_->update(dt);
  if (!spot_->is_playing()) finish();
}

void DrawAnimationController2::draw(Kite::Graphics* g) { spot_->draw_spot(g); }

DrawParticlesController2::DrawParticlesController2(Kite::Image* image, const std::string& psi_file,
                                                   const math::Point2<int>& point)
    : particles_(0.0f) {
  particles_.add_emitter(image, kite::load_particle_info(psi_file), static_cast<float>(point.x),
                         static_cast<float>(point.y));
}

void DrawParticlesController2::update(float dt) {
  particles_.update(dt);
  if (!particles_.is_active()) finish();
}

void DrawParticlesController2::draw(Kite::Graphics* g) { particles_.draw(*g); }

// controller_ is built on path_, so path_ must stay declared before it in the class. The path is
// still empty at that point; both points and the speed are set before start.
FlyGatherBonusController2::FlyGatherBonusController2(const boost::shared_ptr<kite::AnimationSpot>& spot,
                                                     const math::Point2<int>& target, boost::function<void()> arrived)
    : spot_(spot), arrived_(std::move(arrived)), controller_(path_) {
  const math::Dimensions2<int> frame = spot->frame_size();
  const math::Point2<int> at = spot->position();
  path_.add({at.x + frame.width / 2, at.y + frame.height / 2});
  path_.add({target.x - frame.width / 2, target.y - frame.height / 2});
  controller_.set_speed(kBonusFlightSpeed);
  controller_.start(false);
}

void FlyGatherBonusController2::update(float dt) {
  controller_.update(dt);
  // Raised after the step, so the gain counts from the next update: with dt 0.1 the first step
  // runs at 500 and the second at 550.
  controller_.set_speed(controller_.speed() + kBonusFlightAcceleration * dt);
  spot_->update(dt);
  const math::Point2<float> at = controller_.position();
  spot_->set_position_f(at.x, at.y);
  if (!controller_.is_finished()) return;
  finish();
  boost::function<void()> arrived;
  // Emptying the member first keeps a later update from calling it again, and the local copy stays
  // alive even if the callback destroys this controller. Nothing after the call touches a member.
  arrived.swap(arrived_);
  if (arrived) arrived();
}

void FlyGatherBonusController2::draw(Kite::Graphics* g) { spot_->draw_spot(g); }

}  // namespace vindels
}  // namespace dravo
