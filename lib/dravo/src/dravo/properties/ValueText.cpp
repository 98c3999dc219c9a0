/*
 * Converts property text to numbers and back in the "C" locale, so a decimal point is read and
 * written alike whatever locale the process has set.
 */
#include <locale.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

#include "dravo/properties/ValueUpdater.h"

namespace dravo {
namespace properties {
namespace {

// Made once and never freed: numbers may be read during exit.
locale_t classic_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

int32_t parse_int(const std::string& text) {
  const long long value = strtoll_l(text.c_str(), nullptr, 10, classic_locale());
  // A text such as "99999999999" fits the 64-bit value and becomes 2147483647 here; a plain cast
  // would keep only its low 32 bits.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double parse_double(const std::string& text) { return strtod_l(text.c_str(), nullptr, classic_locale()); }

float parse_float(const std::string& text) {
  const double value = parse_double(text);
  // Casting a double beyond the float range is undefined, so "1e39" becomes infinity first. NaN
  // fails both comparisons and goes through the cast.
  if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::string format_float(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

}  // namespace properties
}  // namespace dravo
