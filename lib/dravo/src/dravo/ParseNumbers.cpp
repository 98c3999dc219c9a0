#include "dravo/ParseNumbers.h"

namespace dravo {
namespace {

// The blanks of the C library's isspace in the "C" locale, whatever the global locale says.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_number(const char* p, const char* end) {
  if (p == end) return false;
  if (is_digit(*p)) return true;
  return (*p == '-' || *p == '+') && p + 1 != end && is_digit(p[1]);
}

const char* skip_blanks(const char* p, const char* end) {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

// Reads one number at p (blanks skipped); false when there is none or it leaves 32 bits.
bool read_number(const char*& p, const char* end, int32_t& value) {
  p = skip_blanks(p, end);
  if (!starts_number(p, end)) return false;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const int64_t limit =
      negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; p != end && is_digit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

std::vector<int32_t> parse_numbers(const std::string& text, std::size_t max_count) {
  std::vector<int32_t> numbers;
  const char* p = text.data();
  const char* const end = p + text.size();
  int32_t value = 0;
  while (numbers.size() < max_count && read_number(p, end, value)) {
    numbers.push_back(value);
    p = skip_blanks(p, end);
    if (p != end && !starts_number(p, end)) ++p;
  }
  return numbers;
}

}  // namespace dravo
