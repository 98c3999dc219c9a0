/*
 * Reads manifest text into bounded numbers. The decimal and hex readers share one integer scanner,
 * which gets its limits as magnitudes, while fractions go through strtod_l. The list reader cuts
 * at commas and passes each piece to the decimal reader, so an unreadable entry becomes 0 and
 * later entries keep their positions.
 */
#include "framework/app/ResourceNumbers.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>

namespace Kite {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The radix test comes last: 'a' gives 10, a digit in radix 16 but -1 in radix 10.
int DigitValue(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// The signed number at the start in the radix; 0 without one or when it leaves the range
// (the magnitude limits are for positive and for negative values).
int64_t ParseInteger(const std::string& text, int radix, int64_t positiveLimit, int64_t negativeLimit) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The prefix counts only with a hex digit behind it; "0xg" stops at the x and reads as 0.
  if (radix == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2], 16) >= 0)
    i += 2;
  const int64_t limit = negative ? negativeLimit : positiveLimit;
  int64_t value = 0;
  for (; i < text.size() && DigitValue(text[i], radix) >= 0; ++i) {
    value = value * radix + DigitValue(text[i], radix);
    // Checking after each digit keeps the value within 32-bit magnitudes, so the next
    // multiplication cannot overflow 64 bits.
    if (value > limit) return 0;  // overflow: no number
  }
  return negative ? -value : value;
}

}  // namespace

int ParseDecimal(const std::string& text) {
  // Negated in 64 bits, the lower limit is 2147483648: "-2147483648" is read, "2147483648" gives
  // 0.
  return static_cast<int>(ParseInteger(text, 10, INT32_MAX, -int64_t{INT32_MIN}));
}

uint32_t ParseHex(const std::string& text) {
  // "%x" stores an unsigned value: a minus sign wraps it.
  return static_cast<uint32_t>(ParseInteger(text, 16, UINT32_MAX, UINT32_MAX));
}

bool ParseFraction(const std::string& text, double* value) {
  // Made once and kept; the decimal point stays '.' whatever locale the program runs in.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  char* end = nullptr;
  const double parsed = strtod_l(text.c_str(), &end, classic);
  *value = end == text.c_str() ? 0.0 : parsed;
  return std::isfinite(*value);
}

std::vector<int32_t> ParseDecimalList(const std::string& text) {
  std::vector<int32_t> values;
  size_t start = 0;
  while (values.size() < static_cast<size_t>(kMaxResourceCount)) {
    const size_t comma = text.find(',', start);
    values.push_back(ParseDecimal(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    // Tested after the push, so "5," gives 5 and 0.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values;
}

int ClampCount(int count) { return count < 1 ? 1 : count > kMaxResourceCount ? kMaxResourceCount : count; }

}  // namespace Kite
