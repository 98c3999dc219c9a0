#pragma once
// The transparent layer over the play screen that draws the floating pictures of a level's
// float strings. The play screen makes one whenever it shows a level; it becomes the
// controller's drawing control. Each holds the other weakly, so either may go first.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "dravo/kite/gui/Control.h"
#include "game/view/ControlHandle.h"

namespace dravo {
namespace vindels {

class FloatStringForSubmitController;

class FloatStringsControl : public kite::Control {
 public:
  // Unnamed, under the parent (borrowed) at (0, 0) with the parent's size.
  FloatStringsControl(kite::Control* parent, const boost::shared_ptr<FloatStringForSubmitController>& strings);

  void draw(Kite::Graphics* g) override;

 private:
  boost::weak_ptr<FloatStringForSubmitController> strings_;
  ControlAnchor anchor_{*this};
};

}  // namespace vindels
}  // namespace dravo
