#pragma once
// A reduced fraction, such as an aspect ratio.
#include <cstdint>

namespace Kite {

class Fraction {
 public:
  Fraction() = default;
  Fraction(int32_t numerator, int32_t denominator) { Set(numerator, denominator); }

  // Reduces by the greatest common divisor (with the sign Euclid's algorithm gives on the
  // signed values). 0 / 0 has none and leaves the fraction as it was.
  void Set(int32_t numerator, int32_t denominator);

  int32_t numerator() const { return numerator_; }
  int32_t denominator() const { return denominator_; }

 private:
  int32_t numerator_ = 1;
  int32_t denominator_ = 1;
};

}  // namespace Kite
