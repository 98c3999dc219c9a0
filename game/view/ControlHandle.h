#pragma once
// A weak way to a play-screen control from an object the level owns: the control keeps an
// anchor, which cuts the board's redraw link (RedrawLink.h) when the control goes; the level's
// objects keep the link, and asking a cut link does nothing. The level and the play screen each
// delete their own objects, in either order.
//
//   class Layer : public kite::Control { ControlAnchor anchor_{*this}; ... };
//   ControlHandle redraw = layer.redraw_link();
//   request_redraw(redraw);  // nothing once the layer has gone
#include <boost/make_shared.hpp>

#include "game/view/RedrawLink.h"

namespace dravo {
namespace vindels {

using ControlHandle = RedrawLinkPtr;

class ControlAnchor {
 public:
  // The control is the anchor's owner.
  explicit ControlAnchor(kite::Control& control) : link_(boost::make_shared<RedrawLink>(&control)) {}
  ~ControlAnchor() { link_->set(nullptr); }
  ControlAnchor(const ControlAnchor&) = delete;
  ControlAnchor& operator=(const ControlAnchor&) = delete;
  const ControlHandle& handle() const { return link_; }

 private:
  RedrawLinkPtr link_;
};

// Nothing for an empty handle or a cut link.
inline void request_redraw(const ControlHandle& handle) {
  if (handle) handle->redraw();
}

}  // namespace vindels
}  // namespace dravo
