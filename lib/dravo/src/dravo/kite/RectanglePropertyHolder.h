#pragma once
// A holder of a rectangle: the properties "position" (default "0; 0") and "dimensions"
// (default "50; 50"), created at construction when missing. Writing either property moves
// whatever is bound to it at once. While the holders overlay exists the holder is listed on it
// from construction to destruction, so it can be seen and dragged.
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"

namespace dravo {
namespace kite {

class RectanglePropertyHolder : public KitePropertyHolder {
 public:
  explicit RectanglePropertyHolder(const std::string& path);
  // The rectangle of something already placed: missing properties start from it.
  RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                          const math::Dimensions2<int>& dimensions);
  virtual ~RectanglePropertyHolder();

  // Where the rectangle stands on the screen; here the "position" property. A holder of
  // something placed within a parent answers the screen position of it.
  virtual math::Point2<int> position();
  // The "position" property itself: relative to the parent where there is one.
  math::Point2<int> stored_position();
  // Whether the overlay may pick it.
  virtual bool is_shown() { return true; }

  math::Dimensions2<int> dimensions();
  // Write the property text ("x; y") as the program lays it out: not among the user's edits.
  // Without a set nothing happens.
  void set_position(const math::Point2<int>& position);
  void set_dimensions(const math::Dimensions2<int>& dimensions);
  // A move by hand (the holders overlay): kept among the user's edits.
  void edit_position(const math::Point2<int>& position);

 private:
  void write_pair_(const char* name, const IntPair& pair, bool by_hand = false);
};

}  // namespace kite
}  // namespace dravo
