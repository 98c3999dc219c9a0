/*
 * Puts one skin animation behind the star interface of the whirl: the constructor loads and starts
 * it, and the other methods pass straight on to the spot.
 */
#include "game/view/SpotWhirlStar.h"

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/AnimationSpot.h"

namespace dravo {
namespace vindels {

SpotWhirlStar::SpotWhirlStar() : spot_(boost::make_shared<kite::AnimationSpot>()) {
  // Loading comes before play, so an exception here leaves the constructor with no star made.
  kite::load_animation_spot(*spot_, "root/bonuses/whirl_star");
  spot_->play();
}

void SpotWhirlStar::update(float dt) { spot_->update(dt); }

bool SpotWhirlStar::is_playing() const { return spot_->is_playing(); }

ScreenSize SpotWhirlStar::frame_size() const {
  const math::Dimensions2<int> frame = spot_->frame_size();
  return {frame.width, frame.height};
}

void SpotWhirlStar::set_position(float x, float y) { spot_->set_position_f(x, y); }

void SpotWhirlStar::draw(Kite::Graphics& g) { spot_->draw_spot(&g); }

}  // namespace vindels
}  // namespace dravo
