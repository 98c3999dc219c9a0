/*
 * Formats, converts, trims, searches and parses byte strings without depending on the process
 * locale for letters, digits or blanks. Both formatting calls end in FormatStringV, which tries a
 * stack buffer first and grows a heap block only for longer results. The code page functions work
 * one character at a time through the plat table, so the length of a text stays the same in both
 * directions. The parsers clear their output first and store a value only after the last character
 * has been accepted.
 */
#include "framework/common/StringUtils.h"

#include <cstdio>
#include <vector>

#include "platform/base/CodePage.h"

namespace Kite {
namespace {

constexpr int kStackFormatSize = 160;
// Compared before the next doubling, so the largest block is somewhat bigger: 160 doubled 13 times
// is 1310720.
constexpr int kMaxFormatSize = 1000000;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The range from '\t' to '\r' covers codes 9 to 13: tab, LF, VT, FF and CR.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = FormatStringV(format, args);
  va_end(args);
  return result;
}

std::string FormatStringV(const char* format, va_list args) {
  char small[kStackFormatSize];
  va_list copy;
  // vsnprintf uses up the list it is given, so each attempt formats from a fresh copy and args
  // stays usable for the next.
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // A result of exactly the buffer size lost its last byte to the terminator, so it is retried too.
  if (length >= 0 && length < kStackFormatSize) return std::string(small, static_cast<size_t>(length));

  int size = kStackFormatSize;
  std::vector<char> block;
  do {
    size *= 2;
    block.assign(static_cast<size_t>(size) + 1, '\0');
    va_copy(copy, args);
    length = std::vsnprintf(block.data(), block.size(), format, copy);
    va_end(copy);
  } while ((length < 0 || length > size) && size < kMaxFormatSize);
  // A length still negative at the largest size gives an empty string; a result that is merely too
  // long is cut to size bytes.
  if (length < 0) return std::string();
  return std::string(block.data(), static_cast<size_t>(length < size ? length : size));
}

std::string StringToUpper(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = AsciiUpper(c);
  return result;
}

std::string StringToLower(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = AsciiLower(c);
  return result;
}

std::wstring StringToWString(const std::string& text) {
  std::wstring result;
  result.reserve(text.size());
  // The cast to unsigned char is needed where char is signed: byte 0xC0 would otherwise reach the
  // table as a negative number.
  for (char c : text) result += static_cast<wchar_t>(plat::Cp1251ToCodePoint(static_cast<unsigned char>(c)));
  return result;
}

std::string WStringToString(const std::wstring& text) {
  std::string result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    const int byte = plat::CodePointToCp1251(static_cast<uint32_t>(c));
    result += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return result;
}

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  // For a text of blanks alone begin has met end, so this is an empty string.
  return text.substr(begin, end - begin);
}

bool StringToInt(const std::string& text, int* out) {
  *out = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  unsigned value = 0;  // wraps like the stored int would, without signed overflow
  unsigned radix = 10;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    // "0x1F": the '0' leaves value at 0, the 'x' at index 1 switches the radix to 16, then 1 and F
    // give 1 * 16 + 15 = 31. In decimal a letter counts as no digit and falls through to the
    // checks below.
    const int digit = radix == 10 ? (IsDigit(c) ? c - '0' : -1) : HexDigit(c);
    if (digit >= 0) {
      value = value * radix + static_cast<unsigned>(digit);
    } else if (i == 1 && value == 0 && (c == 'x' || c == 'X')) {
      radix = 16;
    } else {
      return false;
    }
  }
  if (negative) value = 0u - value;
  *out = static_cast<int>(value);
  return true;
}

bool StringToDouble(const std::string& text, double* out) {
  *out = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  size_t i = negative ? 1 : 0;
  double value = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size()) {
    double weight = 0.1;
    for (++i; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return false;
      // "12.5" reaches this with value 12 and adds 5 * 0.1. The weight is itself rounded at each
      // step, so long fractions can differ from a correctly rounded parse in the last bits.
      value += (text[i] - '0') * weight;
      weight *= 0.1;
    }
  }
  *out = negative ? -value : value;
  return true;
}

int FindNoCase(const std::string& text, const std::string& pattern) {
  // An empty text never matches, not even an empty pattern; an empty pattern is found at index 0
  // of any other text.
  if (pattern.size() > text.size() || text.empty()) return -1;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < pattern.size() && AsciiLower(text[i + j]) == AsciiLower(pattern[j])) ++j;
    if (j == pattern.size()) return static_cast<int>(i);
  }
  return -1;
}

std::string CommaSeparate(int value) {
  if (value == 0) return "0";
  std::string reversed;
  int digits = 0;
  for (; value > 0; value /= 10) {
    // Digits come out lowest first, so the comma goes in before the 4th, 7th and 10th: 1234567
    // builds "765,432,1", which is then reversed.
    if (digits > 0 && digits % 3 == 0) reversed += ',';
    reversed += static_cast<char>('0' + value % 10);
    ++digits;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace Kite
