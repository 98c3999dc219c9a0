#pragma once
// The game's scroll bar: the GUI layer's skinned bar with a shorter track and a 30-pixel up
// button. The track ends 22 pixels above the bar's foot (where the skin's down arrow sits
// inside the background picture) and begins below the up button, so the thumb runs between
// the two arrows of the picture. Presses on the arrows keep the GUI layer's handling: every
// button-down of a double click scrolls one line.
//
//   ListBoxControl users(screen.control().widget(), "root/select_user/list_box");
//   // a ScrollBarControl of "root/select_user/list_box/scrollbar" appears once lines overflow
#include <string>

#include "dravo/kite/gui/ScrollBar.h"

namespace Kite {
class ListWidget;
}

namespace dravo {
namespace vindels {

class ScrollBarControl : public kite::ScrollBar {
 public:
  static constexpr int kUpButtonHeight = 30;
  static constexpr int kTrackFoot = 22;

  explicit ScrollBarControl(const std::string& key);

  // Height - up button height - 22.
  int track_size() { return GetTrackSize(); }
  // Right below the up button while nothing scrolls (the page holds every line); else the
  // value's share of the track that the thumb leaves free, rounded, below the up button. The
  // thumb is as long as it is drawn: the skin's thumb length when it gives one, so that the
  // thumb's picture runs the whole track.
  int thumb_position() { return GetThumbPosition(); }
  // The GUI layer's attach (at the list's right edge, range = lines, page = visible lines),
  // then the up button becomes 30 pixels high.
  void attach_list(Kite::ListWidget* list) override;

  int GetTrackSize() override;
  int GetThumbPosition() override;
  // The inverse of thumb_position, so that a dragged thumb stays under the mouse (the
  // framework's measures from the button's width, which is not this bar's top).
  void ValueFromThumbPosition(int thumbPosition) override;

 private:
  int up_button_height_() const;
  int thumb_size_();
};

}  // namespace vindels
}  // namespace dravo
