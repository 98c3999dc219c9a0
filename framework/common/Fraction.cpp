#include "framework/common/Fraction.h"

namespace Kite {

void Fraction::Set(int32_t numerator, int32_t denominator) {
  // 64-bit so that the minimum int divided by -1 cannot overflow.
  int64_t a = numerator;
  int64_t b = denominator;
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  if (a == 0) return;
  numerator_ = static_cast<int32_t>(numerator / a);
  denominator_ = static_cast<int32_t>(denominator / a);
}

}  // namespace Kite
