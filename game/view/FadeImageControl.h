#pragma once
// A picture over the whole screen that fades in or out: the map screen lays the last frame of
// a finished level over itself and fades it away. The fade advances only in steps that follow
// a draw, so a hidden screen's picture waits where it was; each step asks for a redraw.
//
//   FadeImageControl parting(&screen.control(), snapshot);
//   parting.set_alpha(1.0f);
//   parting.set_speed(-1.0f);
//   every step: parting.step(dt); if (parting.is_done()) ...
#include <boost/shared_ptr.hpp>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace vindels {

class FadeImageControl : public kite::Control {
 public:
  // Placed at (0, 0) with the parent's size; the parent is borrowed. Alpha 0, speed 1.
  FadeImageControl(kite::Control* parent, boost::shared_ptr<Kite::Image> image);

  // Alpha per second; negative fades out.
  void set_speed(float speed) { speed_ = speed; }
  // Clamped to 0..1.
  void set_alpha(float alpha);
  float alpha() const { return alpha_; }
  // Alpha reached 0 or 1.
  bool is_done() const { return done_; }
  // Nothing unless drawn since the last step; else alpha += seconds x speed, done at either
  // end, and a redraw.
  void step(float seconds);

  // The picture at the destination's top-left corner whatever the translation, at the alpha.
  void draw(Kite::Graphics* g) override;

 private:
  boost::shared_ptr<Kite::Image> image_;
  float alpha_ = 0;
  float speed_ = 1.0f;
  bool done_ = false;
  bool drawn_ = false;
};

}  // namespace vindels
}  // namespace dravo
