#pragma once
// A position on the screen or in a layout: x grows to the right, y downwards.
#include "dravo/math/Vector2.h"

namespace dravo {
namespace math {

template <class T>
struct Point2 {
  T x{};
  T y{};

  Point2() = default;
  Point2(T x_, T y_) : x(x_), y(y_) {}

  Point2& operator+=(const Vector2<T>& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Point2& operator-=(const Vector2<T>& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  bool operator==(const Point2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point2& o) const { return !(*this == o); }
};

template <class T>
Point2<T> operator+(Point2<T> p, const Vector2<T>& v) {
  return p += v;
}
template <class T>
Point2<T> operator-(Point2<T> p, const Vector2<T>& v) {
  return p -= v;
}
// The offset that leads from b to a.
template <class T>
Vector2<T> operator-(const Point2<T>& a, const Point2<T>& b) {
  return Vector2<T>(a.x - b.x, a.y - b.y);
}

}  // namespace math
}  // namespace dravo
