#pragma once
// The control that the board's animations ask to redraw, held by a link that the control cuts
// when it goes: animations may outlive the board control in the level's list, and asking a
// cut link does nothing.
//
//   auto link = boost::make_shared<RedrawLink>(&board_control);
//   link->redraw();      // board_control.request_redraw()
//   link->set(nullptr);  // in the control's destructor
#include <boost/shared_ptr.hpp>

#include "dravo/kite/gui/Control.h"
#include "game/rules/BoardPresentation.h"

namespace dravo {
namespace vindels {

class RedrawLink {
 public:
  explicit RedrawLink(kite::Control* control = nullptr) : control_(control) {}
  // Borrowed; null cuts the link.
  void set(kite::Control* control) { control_ = control; }
  kite::Control* control() const { return control_; }
  void redraw() const {
    if (control_) control_->request_redraw();
  }
  // An animation that paints past the control's box: the box (screen coordinates) is drawn
  // again.
  void redraw_area(const ScreenBox& box) const {
    if (!control_) return;
    const math::Point2<int> at = control_->absolute_position();
    control_->request_redraw(math::Point2<int>(box.left - at.x, box.top - at.y),
                             math::Dimensions2<int>(box.right - box.left, box.bottom - box.top));
  }

 private:
  kite::Control* control_;
};

using RedrawLinkPtr = boost::shared_ptr<RedrawLink>;

}  // namespace vindels
}  // namespace dravo
