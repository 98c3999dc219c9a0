/*
 * Works component by component. The binary operators take the left operand by value and run the
 * compound member on that copy, so (5, 7) - (2, 3) gives (3, 4) and both operands stay unchanged.
 */
#pragma once
// An offset between two positions.
namespace dravo {
namespace math {

template <class T>
struct Vector2 {
  T x{};
  T y{};

  Vector2() = default;
  Vector2(T x_, T y_) : x(x_), y(y_) {}

  Vector2& operator+=(const Vector2& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Vector2& operator-=(const Vector2& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  Vector2 operator-() const { return Vector2(-x, -y); }
  bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }
};

template <class T>
Vector2<T> operator+(Vector2<T> a, const Vector2<T>& b) {
  return a += b;
}
template <class T>
Vector2<T> operator-(Vector2<T> a, const Vector2<T>& b) {
  return a -= b;
}

}  // namespace math
}  // namespace dravo
