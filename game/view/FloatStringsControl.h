#pragma once
// The transparent layer over the play screen that draws the floating pictures of a level's
// float strings. The play screen makes one whenever it shows a level; it hooks itself to the
// controller as its drawing control and unhooks itself when it goes, and it holds the
// controller weakly, so either may go first.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "dravo/kite/gui/Control.h"

namespace dravo {
namespace vindels {

class FloatStringForSubmitController;

class FloatStringsControl : public kite::Control {
 public:
  // Unnamed, under the parent (borrowed) at (0, 0) with the parent's size.
  FloatStringsControl(kite::Control* parent, const boost::shared_ptr<FloatStringForSubmitController>& strings);
  ~FloatStringsControl() override;

  void draw(Kite::Graphics* g) override;

 private:
  boost::weak_ptr<FloatStringForSubmitController> strings_;
};

}  // namespace vindels
}  // namespace dravo
