#pragma once
// A click catcher over a buyer's balloon: a top-level control of the widget manager lying
// exactly over the balloon's content, which runs its callback for a select press inside it.
//
// The callback may delete this handler (a collected reward removes the balloon): the handler
// touches nothing of itself after calling it.
#include <boost/function.hpp>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {
class Tooltip;
}  // namespace kite

namespace vindels {

class BaloonInputHandler : public kite::Control {
 public:
  // At the absolute position and size of the balloon's content (the balloon when it has
  // none), added to the widget manager (borrowed; may be null for none).
  BaloonInputHandler(const kite::Tooltip& balloon, Kite::WidgetManager* widgets, boost::function<void()> clicked);
  // Leaves the widget manager.
  ~BaloonInputHandler() override;

  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;

 private:
  Kite::WidgetManager* widgets_;
  boost::function<void()> clicked_;
};

}  // namespace vindels
}  // namespace dravo
