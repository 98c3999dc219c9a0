/*
 * Finds the screen a control belongs to by climbing from its widget through the parents to the
 * nearest ScreenControl, then asks that screen's system whether it is the top one.
 */
#include "dravo/kite/gui/TopScreen.h"

#include "dravo/kite/gui/BasicScreen.h"
#include "framework/app/Widget.h"

namespace dravo {
namespace kite {

bool is_on_top_screen(const Control& control) {
  Kite::WidgetContainer* container = const_cast<Kite::Widget*>(&control.widget());
  for (; container; container = container->mParent) {
    auto* widget = dynamic_cast<Kite::Widget*>(container);
    if (!widget) break;  // the widget manager: no screen above
    if (auto* root = dynamic_cast<ScreenControl*>(Control::from_widget(widget))) {
      BasicScreen& screen = root->screen();
      return screen.screen_system().top_screen() == &screen;
    }
  }
  // A control with no screen above it counts as not on top.
  return false;
}

}  // namespace kite
}  // namespace dravo
