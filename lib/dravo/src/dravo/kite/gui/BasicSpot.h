#pragma once
// The base of the owner-drawn spots (texts, images, animations): a rectangle in its owner
// control's coordinates and a visible flag. Spots are not widgets; their owner draws them.
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"

namespace Kite {
class Graphics;
}

namespace dravo {
namespace kite {

class BasicSpot {
 public:
  BasicSpot() = default;
  virtual ~BasicSpot() = default;

  virtual void draw(Kite::Graphics* g) {}
  // One step of `seconds`; true when the spot changed and needs redrawing.
  virtual bool update(float seconds) { return false; }
  virtual void on_moved() {}
  virtual void on_resized() {}

  // Calls draw only while the spot is visible.
  void draw_spot(Kite::Graphics* g) {
    if (visible_) draw(g);
  }
  // Moves the rectangle, keeping its size.
  void set_position(const math::Point2<int>& position);
  void set_size(const math::Dimensions2<int>& size);
  math::Point2<int> position() const { return math::Point2<int>(left_, top_); }
  math::Dimensions2<int> size() const { return math::Dimensions2<int>(right_ - left_, bottom_ - top_); }
  bool is_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }

 private:
  int left_ = 0;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
  bool visible_ = true;
};

}  // namespace kite
}  // namespace dravo
