#pragma once
// Text helpers of the framework. Strings are windows-1251 bytes; wide strings hold Unicode
// code points and meet the byte strings only through the code page table.
#include <cstdarg>
#include <string>

namespace Kite {

// printf-style formatting of any length (up to about 1.3 MB).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Only the ASCII letters change, whatever the process locale.
std::string StringToUpper(const std::string& text);
std::string StringToLower(const std::string& text);

// Through the windows-1251 table; characters the code page lacks become '?', so a text is
// never lost whole because of one character.
std::wstring StringToWString(const std::string& text);
std::string WStringToString(const std::wstring& text);

// The framework's own text strings are the same byte strings in this build.
inline std::string StringToAppString(const std::string& text) { return text; }
inline std::string WStringToAppString(const std::wstring& text) { return WStringToString(text); }
inline std::wstring AppStringToWString(const std::string& text) { return StringToWString(text); }

// Without leading and trailing white space (blank, tab, CR, LF, VT, FF).
std::string Trim(const std::string& text);

// Strict parsers: decimal with an optional leading '-', or hexadecimal after "0x" / "0X".
// No blanks, no '+', no overflow check (values wrap). On failure *out is 0 and the answer false.
bool StringToInt(const std::string& text, int* out);
// Digits, an optional '.' and fraction digits, an optional leading '-'; no exponent.
bool StringToDouble(const std::string& text, double* out);

// Index of the first case-insensitive (ASCII) occurrence of pattern in text, or -1.
int FindNoCase(const std::string& text, const std::string& pattern);

// Decimal digits with a comma between groups of three: 1234567 -> "1,234,567". Negative
// values give an empty string.
std::string CommaSeparate(int value);

}  // namespace Kite
