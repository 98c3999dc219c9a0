#pragma once
// An effect that moves a picture from one screen point to another at a speed changed by a
// constant acceleration, interpolating its scale and alpha by the progress (the distance
// covered over the whole distance). Drawn centred on its position (CentredBlit.h).
//
// While the scale differs from 1 a scaled copy is made at every update; the pictures are small
// and short-lived, and a trail may keep any copy it was shown.
#include <boost/shared_ptr.hpp>

#include "dravo/math/Point2.h"
#include "game/view/Controller2.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class MoveImageController2 : public Controller2 {
 public:
  // Scale 1 to 1, alpha 1 to 1, speed 1 pixel a second, no acceleration, progress 0.
  MoveImageController2(const boost::shared_ptr<Kite::Image>& image, const math::Point2<int>& start,
                       const math::Point2<int>& end);

  void set_alpha_from(float alpha) { alpha_from_ = alpha; }
  void set_alpha_to(float alpha) { alpha_to_ = alpha; }
  // Both make the drawn picture again at once.
  void set_scale_from(float scale);
  void set_scale_to(float scale);
  // Pixels a second, and pixels a second squared.
  void set_speed(float speed) { speed_ = speed; }
  void set_acceleration(float acceleration) { acceleration_ = acceleration; }

  // Finishes at the first update after the progress reached 1. A move whose start is its end
  // reaches 1 at its first update (whatever its speed) and finishes at the second. A speed that
  // falls below 0 moves the picture back towards and past its start.
  void update(float dt) override;
  void draw(Kite::Graphics* g) override;

  math::Point2<float> position() const { return position_; }
  float progress() const { return progress_; }
  float alpha() const { return alpha_from_ + (alpha_to_ - alpha_from_) * progress_; }
  // The source, or its scaled copy; a copy of width or height 0 is never drawn.
  boost::shared_ptr<Kite::Image> current_image() const;

 private:
  void rebuild_image();

  boost::shared_ptr<Kite::Image> source_;
  boost::shared_ptr<Kite::MemoryImage> scaled_;
  bool draws_scaled_ = false;
  math::Point2<float> start_;
  math::Point2<float> end_;
  math::Point2<float> position_;
  float scale_from_ = 1.0f;
  float scale_to_ = 1.0f;
  float alpha_from_ = 1.0f;
  float alpha_to_ = 1.0f;
  float speed_ = 1.0f;
  float acceleration_ = 0.0f;
  float progress_ = 0.0f;
};

}  // namespace vindels
}  // namespace dravo
