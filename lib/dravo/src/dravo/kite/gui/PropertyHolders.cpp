/*
 * Ties the position and size of a spot or control to the properties "position" and "dimensions".
 * Construction passes the current rectangle to the base class, then registers updaters that write
 * property values back into the target. The holders also answer where the target lies in absolute
 * coordinates and whether it is shown.
 */
#include "dravo/kite/gui/PropertyHolders.h"

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/BasicSpot.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/TopScreen.h"

namespace dravo {
namespace kite {
namespace {

using properties::make_property_value_updater;

// Reads both properties with updaters that apply them, at once and at every change.
template <class Target>
void bind_rectangle(KitePropertyHolder& holder, Target& target) {
  // The current rectangle serves as the default for both reads. The updaters keep a reference to
  // the target, so it must live as long as they can be called.
  const math::Point2<int> at = target.position();
  const math::Dimensions2<int> size = target.size();
  (void)holder.get_int_pair("position", IntPair(at.x, at.y),
                            make_property_value_updater<math::Point2<int>>(
                                [&target](const math::Point2<int>& p) { target.set_position(p); }));
  (void)holder.get_int_pair("dimensions", IntPair(size.width, size.height),
                            make_property_value_updater<math::Dimensions2<int>>(
                                [&target](const math::Dimensions2<int>& d) { target.set_size(d); }));
}

}  // namespace

PropertySpotHolder::PropertySpotHolder(BasicSpot& spot, Control& owner, const std::string& path)
    : RectanglePropertyHolder(path, spot.position(), spot.size()), spot_(spot), owner_(owner) {
  bind_rectangle(*this, spot_);
}

math::Point2<int> PropertySpotHolder::position() {
  // An owner at (100, 50) with a spot at (10, 5) gives (110, 55).
  math::Point2<int> at = owner_.absolute_position();
  at.x += spot_.position().x;
  at.y += spot_.position().y;
  return at;
}

bool PropertySpotHolder::is_shown() { return is_on_top_screen(owner_); }

PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& path)
    : RectanglePropertyHolder(path, control.position(), control.size()), control_(control) {
  bind_rectangle(*this, control_);
}

// Absolute, unlike the "position" property, which is bound to the control's own position().
math::Point2<int> PropertyControlHolder::position() { return control_.absolute_position(); }

bool PropertyControlHolder::is_shown() { return control_.is_visible() && is_on_top_screen(control_); }

}  // namespace kite
}  // namespace dravo
