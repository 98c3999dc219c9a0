/*
 * Converts text between windows-1251 bytes, UTF-8 and UTF-16, handling one Unicode code point at a
 * time. A single constant table links code points to the upper 128 bytes: it is read by index in
 * one direction and searched in the other. The conversions into windows-1251 share one loop per
 * source encoding, and a null replacement tells them to fold or drop what the code page lacks.
 * Malformed input does not stop a conversion; it is carried on as a character that has no byte.
 */
#include "platform/base/CodePage.h"

#include <array>

#include "platform/base/LetterFolding.h"

namespace plat {
namespace {

// windows-1251 bytes 0x80..0xFF as Unicode code points; 0 marks the one unassigned byte (0x98).
constexpr std::array<uint16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Expects a code point up to 0x10FFFF that is no surrogate; the callers see to that, as nothing is
// checked here. U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; malformed input yields U+FFFD and consumes one byte.
uint32_t DecodeUtf8(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  // The smallest code point that needs this length. It refuses overlong forms: C0 80 would decode
  // to 0, which is below 0x80.
  uint32_t min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last byte of the sequence must lie inside the text. A cut sequence gives up one byte at a
  // time, so E2 82 at the end yields two U+FFFD.
  if (i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    // Stepping past the lead byte alone lets the byte that broke the sequence be decoded afresh:
    // C3 41 gives U+FFFD and then "A".
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// A character the code page lacks becomes the replacement; without one (what a player enters)
// a Latin letter becomes its base letters and anything else is left out.
void AppendCp1251(std::string& out, uint32_t cp, const char* replacement) {
  const int b = CodePointToCp1251(cp);
  if (b >= 0) {
    out += static_cast<char>(b);
  } else if (replacement) {
    // Points at a single char with no terminating NUL, so it must be added as a character and not
    // as a string.
    out += *replacement;
  } else if (const char* folded = FoldedLatinLetter(cp)) {
    out += folded;
  }
}

std::string FromUtf8(const std::string& text, const char* replacement) {
  std::string out;
  out.reserve(text.size());
  // The loop has no step of its own: DecodeUtf8 moves i on by at least one byte, also on malformed
  // input.
  for (size_t i = 0; i < text.size();) AppendCp1251(out, DecodeUtf8(text, i), replacement);
  return out;
}

std::string FromUtf16(const std::u16string& text, const char* replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without
    // its partner stays as it is and finds no byte in the table.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendCp1251(out, cp, replacement);
  }
  return out;
}

}  // namespace

uint32_t Cp1251ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  const uint16_t cp = kHighHalf[byte - 0x80];
  return cp ? cp : 0xFFFD;
}

int CodePointToCp1251(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // Code point 0 has returned above, so the search cannot match the table's 0 mark. U+0416 is
  // found at index 70 and gives byte 0xC6.
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Cp1251ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(const std::string& text, char replacement) { return FromUtf8(text, &replacement); }

std::string Utf8ToCp1251Held(const std::string& text) { return FromUtf8(text, nullptr); }

std::u16string Cp1251ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  // The cast loses nothing, since the table's values and U+FFFD fit in 16 bits: one byte gives one
  // unit.
  for (const char c : text) out += static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf16ToCp1251(const std::u16string& text, char replacement) { return FromUtf16(text, &replacement); }

std::string Utf16ToCp1251Held(const std::u16string& text) { return FromUtf16(text, nullptr); }

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // UTF-8 has no form for half a pair; DecodeUtf8 would refuse its bytes on the way back.
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      // What is left fits in 20 bits, ten for each half: 0x1F600 leaves 0xF600, which splits into
      // 0x3D and 0x200, giving D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace plat
