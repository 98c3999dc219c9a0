/*
 * Keeps a list of controls, each with its own stars, and lets `update` do all the changing while
 * `draw` only reads. Each update tops up the lists, steps the stars and erases those whose
 * animation stopped. A star stores the full vector of its flight, and `step_` scales that by the
 * progress made.
 */
#include "game/view/LocationHighlighter.h"

#include <algorithm>
#include <cmath>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Control.h"
#include "game/view/StarSpots.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

// rand() x (pi / 2) / 32767 - pi / 4, with the multiplier and quarter turn as floats.
constexpr float kAnglePerRand = 0.0000479383634f;
constexpr float kQuarterPi = 0.78539818f;

}  // namespace

LocationHighlighter::LocationHighlighter() = default;
LocationHighlighter::~LocationHighlighter() = default;

void LocationHighlighter::add_control(kite::Control& control) {
  // A control already listed keeps its place in the walk order and is never listed twice.
  for (Entry& entry : entries_) {
    if (entry.first != &control) continue;
    entry.second.clear();
    return;
  }
  entries_.emplace_back(&control, std::vector<Star>());
}

void LocationHighlighter::clear() { entries_.clear(); }

const std::vector<LocationHighlighter::Star>* LocationHighlighter::stars_of(const kite::Control& control) const {
  for (const Entry& entry : entries_)
    if (entry.first == &control) return &entry.second;
  return nullptr;
}

void LocationHighlighter::update(float seconds) {
  // Filling comes before stepping, so new stars take their first step in this same update.
  for (Entry& entry : entries_)
    while (entry.second.size() < static_cast<size_t>(kStarsPerControl)) entry.second.push_back(new_star_(*entry.first));
  for (Entry& entry : entries_) {
    entry.first->request_redraw();
    std::vector<Star>& stars = entry.second;
    for (Star& star : stars) step_(star, seconds);
    stars.erase(std::remove_if(stars.begin(), stars.end(), [](const Star& s) { return !s.spot->is_playing(); }),
                stars.end());
  }
}

LocationHighlighter::Star LocationHighlighter::new_star_(kite::Control& control) {
  Star star;
  star.control = &control;
  // The angle's number is drawn before the animation's.
  const float angle = static_cast<float>(crt::rand()) * kAnglePerRand - kQuarterPi;
  // Y grows downwards: angle 0 gives (0, -100), a quarter pi about (70.7, -70.7).
  star.offset_x = kReach * std::sin(angle);
  star.offset_y = -kReach * std::cos(angle);
  star.spot = make_star(kStarKey);
  return star;
}

void LocationHighlighter::step_(Star& star, float seconds) {
  star.spot->update(seconds);
  // Once out, a star stands where it is, also when the map scrolls its control away.
  if (star.progress >= 1) return;
  star.progress = std::min(star.progress + seconds / kFlightSeconds, 1.0f);
  // The drift moves the end point, which progress then scales. Straight up after half a second:
  // (-100 + 12.5) x 0.5 = -43.75; after a full second: -75.
  star.offset_y += kDrift * seconds;
  // Read anew at each step, so a star in flight follows a control that moves.
  const math::Point2<int> at = star.control->position();
  const math::Dimensions2<int> size = star.control->size();
  centre_star(*star.spot, static_cast<float>(at.x + size.width / 2) + star.offset_x * star.progress,
              static_cast<float>(at.y + size.height / 2) + star.offset_y * star.progress);
}

void LocationHighlighter::draw(Kite::Graphics* g) const {
  for (const Entry& entry : entries_)
    for (const Star& star : entry.second) star.spot->draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
