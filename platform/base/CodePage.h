#pragma once
// The program keeps its text as single bytes in windows-1251, as its data files declare.
// UTF-8 and UTF-16 appear only at the edges (text input, clipboard, titles, message boxes,
// XML in other encodings); these conversions use a fixed table, never the C locale.
#include <cstdint>
#include <string>

namespace plat {

// A byte of windows-1251 as a Unicode code point (the unassigned 0x98 gives U+FFFD).
uint32_t Cp1251ToCodePoint(unsigned char byte);
// The windows-1251 byte of a code point, or -1 when the code page has none.
int CodePointToCp1251(uint32_t cp);

std::string Cp1251ToUtf8(const std::string& text);
// Characters the code page lacks (and malformed UTF-8) become the replacement.
std::string Utf8ToCp1251(const std::string& text, char replacement = '?');
std::u16string Cp1251ToUtf16(const std::string& text);
std::string Utf16ToCp1251(const std::u16string& text, char replacement = '?');
// What a player enters keeps what the code page holds, and a Latin letter it lacks as its base
// letters ("e" for "é", "ss" for "ß"; LetterFolding.h); any other character it lacks (and
// malformed input) is left out, never stored as a stand-in that does not read as typed.
std::string Utf8ToCp1251Held(const std::string& text);
std::string Utf16ToCp1251Held(const std::u16string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace plat
