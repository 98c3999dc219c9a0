#pragma once
// The common accessibility measure of how a text colour reads against what is under it: the
// ratio of the two colours' relative luminances, each lifted by 0.05 for the screen's flare,
// from 1:1 (the same colour) to 21:1 (black on white). Texts should reach 4.5:1.
#include <algorithm>
#include <cmath>

namespace kite_test {

// A colour as three channels of 0-255, kept as doubles so that means of many pixels mix.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline double LinearChannel(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(const Rgb& c) {
  return 0.2126 * LinearChannel(c.r) + 0.7152 * LinearChannel(c.g) + 0.0722 * LinearChannel(c.b);
}

inline double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace kite_test
