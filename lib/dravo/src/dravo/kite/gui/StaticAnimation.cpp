/*
 * Advances and draws a shared spot, skipping both when the spot is null.
 */
#include "dravo/kite/gui/StaticAnimation.h"

namespace dravo {
namespace kite {

void StaticAnimation::update(float seconds) {
  if (spot_ && spot_->update(seconds)) request_redraw();
}

void StaticAnimation::draw(Kite::Graphics* g) {
  if (spot_) spot_->draw_spot(g);
}

}  // namespace kite
}  // namespace dravo
