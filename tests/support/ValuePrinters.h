#pragma once
// Printers for the maker's integer pairs and the framework's colour, so that a failing
// comparison shows "(3, 4)" or "rgba(255, 0, 0, 255)".
#include <ostream>

#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"
#include "framework/graphics/Color.h"

namespace Kite {

inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.mRed << ", " << c.mGreen << ", " << c.mBlue << ", " << c.mAlpha << ")";
}

}  // namespace Kite

namespace dravo {
namespace math {

template <class T>
void PrintTo(const Point2<T>& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
template <class T>
void PrintTo(const Vector2<T>& v, std::ostream* os) {
  *os << "<" << v.x << ", " << v.y << ">";
}
template <class T>
void PrintTo(const Dimensions2<T>& d, std::ostream* os) {
  *os << d.width << " x " << d.height;
}

}  // namespace math
}  // namespace dravo
