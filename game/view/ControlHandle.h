#pragma once
// A weak way to a play-screen control from an object the level owns: the control keeps an
// anchor, the level's objects keep handles, and a handle whose control has gone does nothing.
// The level and the play screen each delete their own objects, in either order.
//
//   class Layer : public kite::Control { ControlAnchor anchor_{*this}; ... };
//   ControlHandle redraw = layer.handle();
//   request_redraw(redraw);  // nothing once the layer has gone
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "dravo/kite/gui/Control.h"

namespace dravo {
namespace vindels {

using ControlHandle = boost::weak_ptr<kite::Control* const>;

class ControlAnchor {
 public:
  // The control is the anchor's owner.
  explicit ControlAnchor(kite::Control& control) : self_(boost::make_shared<kite::Control* const>(&control)) {}
  ControlAnchor(const ControlAnchor&) = delete;
  ControlAnchor& operator=(const ControlAnchor&) = delete;
  ControlHandle handle() const { return self_; }

 private:
  boost::shared_ptr<kite::Control* const> self_;
};

inline void request_redraw(const ControlHandle& handle) {
  if (const boost::shared_ptr<kite::Control* const> control = handle.lock()) (*control)->request_redraw();
}

}  // namespace vindels
}  // namespace dravo
