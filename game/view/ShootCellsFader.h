#pragma once
// Fades out the vindels still falling when a shoot level ends: the rain stops at once, and
// every flight still falling loses alpha at 1 per second until all are at 0. The shoot level
// holds it from its end effect until the fade is over.
//
// The rain is held weakly: once it is gone there is nothing left to fade. The control is
// borrowed and asked to redraw after every step.
#include <boost/weak_ptr.hpp>

#include "game/rules/LevelView.h"

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class ArriveCellForShootController;

class ShootCellsFader : public ShootFader {
 public:
  ShootCellsFader(kite::Control* control, const boost::weak_ptr<ArriveCellForShootController>& rain);
  // True while some flight is still visible after the step; false when every one reached 0,
  // and at once when nothing falls.
  bool update(float dt) override;

 private:
  boost::weak_ptr<ArriveCellForShootController> rain_;
  kite::Control* control_;
  float speed_ = 1.0f;
};

}  // namespace vindels
}  // namespace dravo
