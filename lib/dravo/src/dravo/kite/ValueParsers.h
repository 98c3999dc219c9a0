#pragma once
// How the value updaters of the property store read the GUI layer's types (see
// dravo/properties/ValueUpdater.h). Pairs need exactly two numbers. A colour needs exactly
// three (opaque) or four numbers when it goes into a variable, and three or more (a fourth is
// the alpha, the rest are ignored) when it goes to a setter. A text that does not hold what its
// type needs changes nothing.
#include <string>

#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/graphics/Color.h"

namespace dravo {
namespace kite {

bool parse_int_pair(const std::string& text, int& first, int& second);
bool parse_color_exact(const std::string& text, Kite::Color& color);
bool parse_color_loose(const std::string& text, Kite::Color& color);

}  // namespace kite

namespace properties {

template <>
struct ValueParser<math::Point2<int>> {
  static bool parse(const std::string& text, math::Point2<int>& p) { return kite::parse_int_pair(text, p.x, p.y); }
};

template <>
struct ValueParser<math::Vector2<int>> {
  static bool parse(const std::string& text, math::Vector2<int>& v) { return kite::parse_int_pair(text, v.x, v.y); }
};

template <>
struct ValueParser<math::Dimensions2<int>> {
  static bool parse(const std::string& text, math::Dimensions2<int>& d) {
    return kite::parse_int_pair(text, d.width, d.height);
  }
};

template <>
struct ValueParser<Kite::Color> {
  static bool parse(const std::string& text, Kite::Color& c) { return kite::parse_color_exact(text, c); }
};

template <>
struct SetterValueParser<Kite::Color> {
  static bool parse(const std::string& text, Kite::Color& c) { return kite::parse_color_loose(text, c); }
};

}  // namespace properties
}  // namespace dravo
