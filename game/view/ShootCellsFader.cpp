/*
 * Stops the rain on construction, then lowers the alpha of each flight still falling by dt times
 * speed_ per update.
 */
#include "game/view/ShootCellsFader.h"

#include "dravo/kite/gui/Control.h"
#include "game/view/ShootControllers.h"

namespace dravo {
namespace vindels {

ShootCellsFader::ShootCellsFader(kite::Control* control, const boost::weak_ptr<ArriveCellForShootController>& rain)
    : rain_(rain), control_(control) {
  if (const auto alive = rain_.lock()) alive->stop();
}

bool ShootCellsFader::update(float dt) {
  bool visible = false;
  if (const auto rain = rain_.lock()) {
    for (const ShootFlightPtr& flight : rain->flights()) {
      // A finished fall is no longer drawn as a vindel, so it must not keep the fade going; any
      // points it left rise on.
      if (flight->fall->is_finished()) continue;
      const float alpha = flight->view->alpha() - dt * speed_;
      flight->view->set_alpha(alpha);
      visible = visible || alpha > 0.0f;
    }
  }
  if (control_) control_->request_redraw();
  return visible;
}

}  // namespace vindels
}  // namespace dravo
