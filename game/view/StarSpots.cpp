/*
 * Makes small star animations of a randomly chosen variant, already playing, and centres them on a
 * point. make_star loads from the skin at each call, while StarMaker keeps one loaded spot per
 * variant and hands out copies.
 */
#include "game/view/StarSpots.h"

#include <utility>

#include "dravo/kite/gui/AnimationSpot.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {

boost::shared_ptr<kite::AnimationSpot> make_star(const std::string& prefix) {
  boost::shared_ptr<kite::AnimationSpot> spot(new kite::AnimationSpot());
  kite::load_animation_spot(*spot, prefix + std::to_string(crt::rand() % kStarVariants));
  spot->play();
  return spot;
}

StarMaker::StarMaker(std::string prefix) : prefix_(std::move(prefix)) {}

// Defined here because the header only declares AnimationSpot, and deleting the set-ups needs the
// full type.
StarMaker::~StarMaker() = default;

boost::shared_ptr<kite::AnimationSpot> StarMaker::make() {
  const int variant = crt::rand() % kStarVariants;
  std::unique_ptr<kite::AnimationSpot>& setup = setups_[variant];
  if (!setup) {
    setup.reset(new kite::AnimationSpot());
    kite::load_animation_spot(*setup, prefix_ + std::to_string(variant));
  }
  // Only the copy is started, so the stored set-up is never played itself.
  boost::shared_ptr<kite::AnimationSpot> spot(new kite::AnimationSpot(*setup));
  spot->play();
  return spot;
}

void StarMaker::forget() {
  // Empty slots make the next star of each variant load from the skin again.
  for (std::unique_ptr<kite::AnimationSpot>& setup : setups_) setup.reset();
}

void centre_star(kite::AnimationSpot& spot, float x, float y) {
  const math::Dimensions2<int> frame = spot.frame_size();
  // The halves are integer divisions: a frame 15 wide is shifted left by 7.
  spot.set_position_f(x - static_cast<float>(frame.width / 2), y - static_cast<float>(frame.height / 2));
}

}  // namespace vindels
}  // namespace dravo
