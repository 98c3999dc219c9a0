#pragma once
// A control without a parent that shows one shared animation spot and advances it.
#include <boost/shared_ptr.hpp>

#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Control.h"

namespace dravo {
namespace kite {

class StaticAnimation : public Control {
 public:
  StaticAnimation() : spot_(new AnimationSpot()) {}

  void set_spot(const boost::shared_ptr<AnimationSpot>& spot) { spot_ = spot; }
  const boost::shared_ptr<AnimationSpot>& spot() const { return spot_; }
  // Advances the spot and asks for a redraw when its frame changed.
  void update(float seconds);

  void draw(Kite::Graphics* g) override;

 private:
  boost::shared_ptr<AnimationSpot> spot_;
};

}  // namespace kite
}  // namespace dravo
