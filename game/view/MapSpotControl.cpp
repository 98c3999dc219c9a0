/*
 * Turns raw cursor events into the enter, leave and press hooks of a derived class, with
 * `hovering_` remembering which side of the edge the cursor was on last.
 */
#include "game/view/MapSpotControl.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/TextTooltip.h"

namespace dravo {
namespace vindels {

MapSpotControl::MapSpotControl(kite::Control* parent, const std::string& name, std::string key)
    : kite::Control(parent, name), key_(std::move(key)) {
  set_hand_cursor(true);
}

boost::shared_ptr<kite::Control> MapSpotControl::tooltip() const {
  boost::shared_ptr<kite::TextTooltip> tip = kite::TextTooltip::create(kTooltipFrame);
  tip->set_text(kite::Skin::instance()->text(kTooltipTexts + key_));
  return tip;
}

kite::EventResult MapSpotControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::events::CursorEvent*>(&event) != nullptr;
}

kite::EventResult MapSpotControl::handle(kite::events::Event& event) {
  // A move handled elsewhere leaves `hovering_` as it was, so a leave is told only at the next
  // unhandled move.
  if (event.handler()) return false;
  auto* cursor = dynamic_cast<kite::CursorEvent*>(&event);
  if (!cursor) return false;
  // Where the parent ends, another control covers the spot.
  const bool inside = contains(cursor->position()) && (!parent() || parent()->contains(cursor->position()));
  if (dynamic_cast<kite::PositionEvent*>(&event)) {
    if (inside != hovering_) {
      // Set before the hooks run, so `is_hovering` already gives the new state inside them.
      hovering_ = inside;
      if (inside) {
        on_enter();
      } else {
        on_leave();
      }
    }
    return inside;
  }
  // Judged by the press's own position, not by `hovering_`.
  if (inside && dynamic_cast<kite::SelectPressEvent*>(&event)) {
    on_press();
    return true;
  }
  return false;
}

}  // namespace vindels
}  // namespace dravo
