#pragma once
// A size: width and height, not checked for sign.
namespace dravo {
namespace math {

template <class T>
struct Dimensions2 {
  T width{};
  T height{};

  Dimensions2() = default;
  Dimensions2(T width_, T height_) : width(width_), height(height_) {}

  bool operator==(const Dimensions2& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Dimensions2& o) const { return !(*this == o); }
};

}  // namespace math
}  // namespace dravo
