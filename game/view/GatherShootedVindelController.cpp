/*
 * Flies a vindel's view along a path from its current position to a target, changing its scale and
 * alpha on the way, then shows a burst of particles there. The constructor records the view's
 * starting look, builds the path and starts the path controller. From then on update() places the
 * view, sets its look and drops trail emitters while flying_ is true; afterwards it waits for the
 * particles to die out and calls finish(). The flight overwrites the view's position, scale and
 * alpha, which is why the starting scale and alpha are kept apart.
 */
#include "game/view/GatherShootedVindelController.h"

#include <cmath>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Image.h"
#include "game/view/CellView.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kDrop = 100.0f;
constexpr int kSwingX = -20;
constexpr int kWideSwingX = -50;
constexpr float kFarApproach = 200.0f;
constexpr int kCurve = 50;
constexpr float kStartSpeed = 500.0f;
constexpr float kSlowestSpeed = 50.0f;
constexpr float kAcceleration = 1500.0f;

// Adding a half before the cast cuts the fraction rounds coordinates from 0 upwards to the nearest
// pixel: 2.5 gives 3 and 2.4 gives 2.
math::Point2<int> rounded(float x, float y) {
  return math::Point2<int>(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
}

}  // namespace

// Works on a copy, so the caller's description keeps its full values and repeated calls with a
// changing scale do not multiply up.
kite::ParticleInfo scaled_trail_info(const kite::ParticleInfo& info, float scale, float alpha) {
  kite::ParticleInfo scaled = info;
  scaled.speed_min *= scale;
  scaled.speed_max *= scale;
  scaled.size_start *= scale;
  scaled.size_end *= scale;
  scaled.colour_start[3] *= alpha;
  scaled.colour_end[3] *= alpha;
  return scaled;
}

GatherShootedVindelController::GatherShootedVindelController(const boost::shared_ptr<CellView>& view,
                                                             const boost::shared_ptr<Cell>& cell,
                                                             const ControlHandle& redraw, ScreenPoint target,
                                                             ScreenSize target_size)
    : view_(view),
      cell_(cell),
      redraw_(redraw),
      target_(target),
      start_scale_(view->scale()),
      start_alpha_(view->alpha()),
      controller_(path_),
      particles_(0.0f),
      trail_info_(kite::load_particle_info("data/particles/gathered_vindels_shlafe.psi")),
      arrival_info_(kite::load_particle_info("data/particles/gathered_vindel_arrived.psi")) {
  const kite::Skin& skin = *kite::Skin::instance();
  trail_image_ = skin.find_image("particles/gather_shooted_vindel_shlafe");
  // The burst shows the skin's own picture when it has one, else the vindel's.
  arrival_image_ = skin.find_image("particles/gather_shooted_vindel_complete");
  if (!arrival_image_) arrival_image_ = view->image();
  const int32_t width = view->image_size().width;
  // A slot 40 wide and an image 80 wide give 0.5. An image without a width keeps the default of 1,
  // which avoids the division by zero.
  if (width > 0) final_scale_ = static_cast<float>(target_size.width) / static_cast<float>(width);
  build_path(target, target_size);
  // A vindel that had shrunk more starts more slowly: scale 1 gives 550, scale 0.5 gives 300. The
  // path must be complete before start().
  controller_.set_speed(start_scale_ * kStartSpeed + kSlowestSpeed);
  controller_.start(false);
}

void GatherShootedVindelController::build_path(ScreenPoint target, ScreenSize target_size) {
  // The more the vindel had shrunk in its fall, the longer its drop.
  const int drop = static_cast<int>((1.0f - start_scale_) * kDrop + 0.5f);
  // These four points are relative to the view and are shifted to its position below; a starting
  // scale of 0.6 gives a drop of 40 and the points (0,0), (0,40), (-20,60) and (-50,80). The later
  // points are already screen coordinates, so they must be added after the shift.
  path_.add({0, 0});
  path_.add({0, drop});
  path_.add({kSwingX, drop + drop / 2});
  path_.add({kWideSwingX, 2 * drop});
  const ScreenPoint at = view_->position();
  path_.translate({at.x, at.y});
  const math::Point2<int> last = path_.position(path_.size() - 1);
  // The path leads the picture's top left corner, so the target, a centre, is moved back by half
  // the slot's size: 300 with a size of 40 gives 280.
  const math::Point2<int> fit(target.x - target_size.width / 2, target.y - target_size.height / 2);
  const float dx = static_cast<float>(fit.x - last.x);
  const float dy = static_cast<float>(fit.y - last.y);
  // Two extra points bend a long approach, one above the straight line and one below it: from
  // (100,100) to (500,100) they are (200,50) and (400,150).
  if (std::sqrt(dx * dx + dy * dy) > kFarApproach) {
    path_.add(rounded(last.x + 0.25f * dx, last.y + 0.25f * dy - kCurve));
    path_.add(rounded(last.x + 0.75f * dx, last.y + 0.75f * dy + kCurve));
  }
  path_.add(fit);
}

void GatherShootedVindelController::update(float dt) {
  particles_.update(dt);
  // Tested before the controller moves on, so the burst starts at the update after the path ended.
  // Clearing flying_ makes it start once and hides the vindel.
  if (controller_.is_finished() && flying_) {
    flying_ = false;
    particles_.add_emitter(arrival_image_, arrival_info_, static_cast<float>(target_.x), static_cast<float>(target_.y));
  }
  controller_.update(dt);
  controller_.set_speed(controller_.speed() + kAcceleration * dt);
  set_look(controller_.progress());
  if (flying_) {
    const math::Point2<float> at = controller_.position();
    view_->set_float_position(at.x, at.y);
    add_trail();
  } else if (!particles_.is_active()) {
    finish();
  }
  request_redraw(redraw_);
}

// Both halves meet at full scale and alpha at progress 0.5. From a starting scale of 0.4, progress
// 0.25 gives 0.7; towards a final scale of 0.5, progress 0.75 gives 0.75.
void GatherShootedVindelController::set_look(float progress) {
  if (progress < 0.5f) {
    view_->set_alpha(start_alpha_ + (1.0f - start_alpha_) * 2.0f * progress);
    view_->set_scale(start_scale_ + (1.0f - start_scale_) * 2.0f * progress);
  } else {
    view_->set_alpha(1.0f);
    view_->set_scale(1.0f - (1.0f - final_scale_) * (2.0f * progress - 1.0f));
  }
}

// Adds one emitter for each update in flight. It reads the view's position, scale and alpha, so
// update() must have set them first.
void GatherShootedVindelController::add_trail() {
  const ScreenPoint at = view_->position();
  const ScreenSize size = view_->image_size();
  particles_.add_emitter(trail_image_, scaled_trail_info(trail_info_, view_->scale(), view_->alpha()),
                         static_cast<float>(at.x + size.width / 2), static_cast<float>(at.y + size.height / 2));
}

void GatherShootedVindelController::draw(Kite::Graphics& g) {
  particles_.draw(g);
  if (flying_) view_->draw(g);
}

}  // namespace vindels
}  // namespace dravo
