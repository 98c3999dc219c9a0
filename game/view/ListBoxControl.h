#pragma once
// The game's list box: the GUI layer's skinned list whose scroll bar is the game's own
// (ScrollBarControl of "<key>/scrollbar"). The user selection screen lists the players with it.
// Like the GUI layer's list it adds itself to the container it is given and leaves it when
// destroyed, so the container must outlive it.
//
//   ListBoxControl users(screen.control().widget(), "root/select_user/list_box");
//   users.add_line("Ann");
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/gui/ListBox.h"

namespace dravo {
namespace vindels {

class ListBoxControl : public kite::ListBox {
 public:
  ListBoxControl(Kite::WidgetContainer& parent, const std::string& key);

  // A new ScrollBarControl of skin_path() + "/scrollbar".
  boost::shared_ptr<kite::ScrollBar> create_scroll_bar() override;
};

}  // namespace vindels
}  // namespace dravo
