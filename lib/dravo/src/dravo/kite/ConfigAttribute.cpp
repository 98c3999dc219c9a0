/*
 * Converts between typed values and a settings entry's text: numbers pass through string streams
 * fixed to the classic locale, and a failed conversion ends in a thrown std::domain_error.
 */
#include "dravo/kite/ConfigAttribute.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "dravo/Throw.h"

namespace dravo {
namespace kite {
namespace {

// The whole text as one value of the stream's syntax: no blank before, nothing after.
template <class T>
bool read_exactly(const std::string& text, T& value) {
  if (text.empty() || text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')) return false;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> std::noskipws >> value;
  // Test fail() before peek(): a value reaching the end of the text leaves eofbit set, and peek()
  // would then set failbit. "12x" yields 12 but leaves the x, so it is refused.
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// Callers pass the line and function to report, so moving code leaves the reported location
// unchanged.
[[noreturn]] void fail(int line, const char* function, const char* message) {
  throw_with_location<std::domain_error>(SourceLocation{__FILE__, line, function}, message);
}

}  // namespace

ConfigAttribute ConfigAttribute::from_bool(bool value) { return ConfigAttribute(value ? "true" : "false"); }

ConfigAttribute ConfigAttribute::from_int(int32_t value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  if (!(out << value))
    fail(103, "dravo::kite::ConfigAttribute::operator std::string", "Cannot convert value to string");
  return ConfigAttribute(out.str());
}

ConfigAttribute ConfigAttribute::from_float(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // Seven digits can lose precision: 16777216 becomes "1.677722e+07", which reads back as
  // 16777220.
  out.precision(7);
  if (!(out << value))
    fail(129, "dravo::kite::ConfigAttribute::operator std::string", "Cannot convert value to string");
  return ConfigAttribute(out.str());
}

bool ConfigAttribute::to_bool() const {
  if (text_ == "true" || text_ == "1") return true;
  if (text_ == "false" || text_ == "0") return false;
  fail(78, "dravo::kite::ConfigAttribute::operator bool", "Cannot convert value to bool");
}

int32_t ConfigAttribute::to_int() const {
  int32_t value = 0;
  // Out-of-range numbers set failbit too, so "2147483648" throws instead of wrapping.
  if (!read_exactly(text_, value))
    fail(43, "dravo::kite::ConfigAttribute::operator int", "Cannot convert value to Int");
  return value;
}

float ConfigAttribute::to_float() const {
  float value = 0;
  if (!read_exactly(text_, value))
    fail(67, "dravo::kite::ConfigAttribute::operator float", "Cannot convert value to float");
  return value;
}

}  // namespace kite
}  // namespace dravo
