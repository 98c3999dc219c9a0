#include "game/view/StarSpots.h"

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

void centre_star(kite::AnimationSpot& spot, float x, float y) {
  const math::Dimensions2<int> frame = spot.frame_size();
  spot.set_position_f(x - static_cast<float>(frame.width / 2), y - static_cast<float>(frame.height / 2));
}

}  // namespace vindels
}  // namespace dravo
