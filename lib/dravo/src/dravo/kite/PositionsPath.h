#pragma once
// An ordered list of points painted as an image: every coloured pixel is a point, and the
// points follow one another in the order of their colour values, so a designer paints a path
// with a colour gradient.
#include <cstdint>
#include <vector>

#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {

class PositionsPath {
 public:
  using Point = math::Point2<int>;

  PositionsPath() = default;
  // A null image gives an empty path.
  explicit PositionsPath(Kite::Image* image);
  PositionsPath(const PositionsPath&) = default;
  PositionsPath& operator=(const PositionsPath&) = default;

  int32_t size() const { return static_cast<int32_t>(points_.size()); }
  // Throws std::runtime_error for an index outside the path.
  const Point& position(int32_t index) const;
  void add(const Point& point) { points_.push_back(point); }
  void insert_front(const Point& point);
  void translate(const math::Vector2<int>& offset);
  void rotate(float angle, const Point& centre);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  void scan_image(Kite::Image* image);

  std::vector<Point> points_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace kite
}  // namespace dravo
