#pragma once
// Integer and double rectangles (x, y, width, height) and the integer point.
#include <algorithm>
#include <cstdint>

namespace Kite {

struct Point {
  int32_t mX = 0;
  int32_t mY = 0;
  Point() = default;
  Point(int32_t x, int32_t y) : mX(x), mY(y) {}
};

template <typename T>
struct TRect {
  T mX = 0;
  T mY = 0;
  T mWidth = 0;
  T mHeight = 0;

  TRect() = default;
  TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  // A zero width or height keeps its position; a negative one empties the result entirely.
  TRect Intersection(const TRect& o) const {
    T left = std::max(mX, o.mX);
    T width = std::min(mX + mWidth, o.mX + o.mWidth) - left;
    T top = std::max(mY, o.mY);
    T height = std::min(mY + mHeight, o.mY + o.mHeight) - top;
    if (width < 0 || height < 0) return TRect();
    return TRect(left, top, width, height);
  }

  bool operator==(const TRect& o) const {
    return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
  }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};

using Rect = TRect<int32_t>;
using DoubleRect = TRect<double>;
// The same double rectangle under the name the display code uses.
using FRect = DoubleRect;

}  // namespace Kite
