/*
 * Gives the floating pictures a place on the screen, over the parent's whole area. It holds their
 * controller weakly, so it does not keep it alive and draws nothing once it has gone.
 */
#include "game/view/FloatStringsControl.h"

#include "game/view/FloatStringForSubmitController.h"

namespace dravo {
namespace vindels {

FloatStringsControl::FloatStringsControl(kite::Control* parent,
                                         const boost::shared_ptr<FloatStringForSubmitController>& strings)
    : kite::Control(parent, std::string()), strings_(strings) {
  set_position(math::Point2<int>(0, 0));
  if (parent) set_size(parent->size());
  // The controller must not be null here.
  strings->set_drawing_control(anchor_.handle());
}

void FloatStringsControl::draw(Kite::Graphics* g) {
  if (const boost::shared_ptr<FloatStringForSubmitController> strings = strings_.lock()) strings->draw(g);
}

}  // namespace vindels
}  // namespace dravo
