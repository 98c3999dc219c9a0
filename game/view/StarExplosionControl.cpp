/*
 * Throws stars from a point and carries each along a straight line until its animation ends.
 * add_explosion draws the random values, turns them into a direction and a rate, and appends the
 * stars to a list. update_explosions then advances the animations, removes the ended ones and
 * places the rest, and draw paints what is left in the list.
 */
#include "game/view/StarExplosionControl.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kAngleStep = 0.00019175345f;  // a whole turn over the 32767 of crt::rand
constexpr float kRandRange = 32767.0f;

// Whole pixels, within reason, of a value the rules hand over as a float.
int32_t whole(float value) {
  constexpr float kLargest = 1.0e6f;
  // Written so that a NaN fails the test too; converting a NaN or an out-of-range float to an
  // integer is undefined. So 2.9 becomes 2, and 2000000 becomes 0.
  if (!(value > -kLargest && value < kLargest)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

StarExplosionControl::StarExplosionControl(kite::Control* parent, const std::string& prefix, int32_t variants)
    : kite::Control(parent, std::string()), prefix_(prefix), variants_(variants) {
  set_position(math::Point2<int>(0, 0));
  set_size(kite::Skin::screen_size());
}

void StarExplosionControl::add_explosion(const math::Point2<int>& point, int32_t count, int32_t speed, float spread,
                                         int32_t distance) {
  // Keeps the remainder by variants_ below from dividing by zero, and leaves before any random
  // number is drawn.
  if (variants_ < 1) return;
  for (int32_t i = 0; i < count; ++i) {
    // Separate statements fix the order of the three draws; swapping them would give other stars
    // for the same random sequence.
    const float r1 = static_cast<float>(crt::rand());
    const float r2 = static_cast<float>(crt::rand());
    const int r3 = crt::rand();
    Star star;
    // With a spread of 0.5, r1 = 0 gives 0.75 and r1 = 32767 gives 1.25.
    const float factor = spread * r1 / kRandRange + 1.0f - spread / 2.0f;
    // The share of the way covered per unit of dt: factor 1, speed 300 and distance 800 give
    // 0.375, so the star arrives after about 2.67. Without a distance the endless rate ends the
    // move at the first step.
    star.rate = distance > 0 ? factor * static_cast<float>(speed) / static_cast<float>(distance)
                             : std::numeric_limits<float>::infinity();
    const float angle = r2 * kAngleStep;
    star.direction = math::Point2<float>(static_cast<float>(distance) * std::sin(angle),
                                         -static_cast<float>(distance) * std::cos(angle));
    star.start = point;
    star.progress = 0.0f;
    star.spot = boost::make_shared<kite::AnimationSpot>();
    kite::load_animation_spot(*star.spot, prefix_ + std::to_string(r3 % variants_));
    star.spot->play();
    stars_.push_back(star);
  }
}

void StarExplosionControl::add_explosion(ScreenPoint point, int32_t stars, float magnitude, float spread,
                                         float fourth) {
  // A NaN or huge distance turns into 0 here, and so into stars that stay at the point.
  add_explosion(math::Point2<int>(point.x, point.y), stars, whole(magnitude), spread, whole(fourth));
}

bool StarExplosionControl::update_explosions(float dt) {
  if (stars_.empty()) return false;
  // Asked for before any star is erased, so the places of stars that vanish in this step are
  // repainted as well.
  request_redraw();
  for (auto it = stars_.begin(); it != stars_.end();) {
    Star& star = *it;
    star.spot->update(dt);
    if (!star.spot->is_playing()) {
      it = stars_.erase(it);
      continue;
    }
    // A star that has arrived is no longer placed, but its animation runs on.
    if (star.progress < 1.0f) {
      // fmin also turns the NaN of a zero step at an endless rate into 1.
      star.progress = std::fmin(1.0f, star.progress + dt * star.rate);
      const math::Dimensions2<int> frame = star.spot->frame_size();
      star.spot->set_position_f(
          static_cast<float>(star.start.x) + star.direction.x * star.progress - static_cast<float>(frame.width / 2),
          static_cast<float>(star.start.y) + star.direction.y * star.progress - static_cast<float>(frame.height / 2));
    }
    ++it;
  }
  // Also true when this step erased the last star; the next call is the first to return false.
  return true;
}

void StarExplosionControl::draw(Kite::Graphics* g) {
  for (const Star& star : stars_) star.spot->draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
