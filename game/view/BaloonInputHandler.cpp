/*
 * Lays a control over a balloon's content and turns a select press inside it into a callback. The
 * place and size are read once, in the constructor, so a balloon moved or resized afterwards needs
 * a new handler. The widget manager is given this control's own widget, which is why the
 * destructor must take it out again.
 */
#include "game/view/BaloonInputHandler.h"

#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"

namespace dravo {
namespace vindels {

BaloonInputHandler::BaloonInputHandler(const kite::Tooltip& balloon, Kite::WidgetManager* widgets,
                                       boost::function<void()> clicked)
    : widgets_(widgets), clicked_(std::move(clicked)) {
  const kite::Control& over = balloon.content() ? *balloon.content() : static_cast<const kite::Control&>(balloon);
  set_position(over.absolute_position());
  set_size(over.size());
  if (widgets_) widgets_->AddWidget(&widget());
}

BaloonInputHandler::~BaloonInputHandler() {
  if (widgets_) widgets_->RemoveWidget(&widget());
}

kite::EventResult BaloonInputHandler::wants(kite::events::Event& event) {
  return dynamic_cast<kite::SelectPressEvent*>(&event) != nullptr;
}

kite::EventResult BaloonInputHandler::handle(kite::events::Event& event) {
  const auto* press = dynamic_cast<kite::SelectPressEvent*>(&event);
  // A press already taken by another control, or one outside the bounds, is left unhandled.
  if (!press || event.handler() || !contains(press->position())) return false;
  // A copy: the callback may delete this handler and its callback with it.
  const boost::function<void()> clicked = clicked_;
  if (clicked) clicked();
  return true;
}

}  // namespace vindels
}  // namespace dravo
