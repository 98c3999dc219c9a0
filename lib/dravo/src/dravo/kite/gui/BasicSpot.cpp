/*
 * Keeps a spot's rectangle as four edges and calls the move or resize hook only when the value
 * really changes.
 */
#include "dravo/kite/gui/BasicSpot.h"

namespace dravo {
namespace kite {

void BasicSpot::set_position(const math::Point2<int>& position) {
  if (position == this->position()) return;
  // Read before left_ and top_ change, because size() subtracts them.
  const math::Dimensions2<int> s = size();
  left_ = position.x;
  top_ = position.y;
  right_ = left_ + s.width;
  bottom_ = top_ + s.height;
  on_moved();
}

void BasicSpot::set_size(const math::Dimensions2<int>& size) {
  if (size == this->size()) return;
  right_ = left_ + size.width;
  bottom_ = top_ + size.height;
  on_resized();
}

}  // namespace kite
}  // namespace dravo
