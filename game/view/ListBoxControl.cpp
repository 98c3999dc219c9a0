/*
 * Gives the GUI layer's list box the game's own scroll bar by overriding the method that creates
 * it; everything else is inherited.
 */
#include "game/view/ListBoxControl.h"

#include "game/view/ScrollBarControl.h"

namespace dravo {
namespace vindels {

ListBoxControl::ListBoxControl(Kite::WidgetContainer& parent, const std::string& key) : kite::ListBox(parent, key) {}

boost::shared_ptr<kite::ScrollBar> ListBoxControl::create_scroll_bar() {
  return boost::shared_ptr<kite::ScrollBar>(new ScrollBarControl(skin_path() + "/scrollbar"));
}

}  // namespace vindels
}  // namespace dravo
