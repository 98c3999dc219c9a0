#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, ConvertsCyrillicBothWays) {
  const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8 \xB9";  // "Привет Ёё №"
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\x81\xD1\x91 \xE2\x84\x96";
  EXPECT_EQ(plat::Cp1251ToUtf8(cp1251), utf8);
  EXPECT_EQ(plat::Utf8ToCp1251(utf8), cp1251);
  EXPECT_EQ(plat::Utf16ToCp1251(plat::Cp1251ToUtf16(cp1251)), cp1251);
}

TEST(CodePage, EveryAssignedByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(plat::Utf8ToCp1251(plat::Cp1251ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, UnmappableAndMalformedInputBecomesTheReplacement) {
  EXPECT_EQ(plat::Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");      // a CJK letter
  EXPECT_EQ(plat::Utf8ToCp1251("a\xC3"), "a?");                // cut sequence
  EXPECT_EQ(plat::Utf8ToCp1251("\xC0\x80", '_'), "__");        // overlong NUL
  EXPECT_EQ(plat::Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");       // the unassigned byte
  EXPECT_EQ(plat::Utf16ToUtf8(plat::Utf8ToUtf16("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
}

// What a player enters: "José Müller ß Ł Ω 漢 Жи € … ‰", the Latin letters the code page lacks
// as their base letters, the other characters it lacks left out.
TEST(CodePage, HeldConversionsFoldLatinLettersAndLeaveOutWhatElseTheCodePageLacks) {
  const std::string utf8 =
      "Jos\xC3\xA9 M\xC3\xBCller \xC3\x9F \xC5\x81 \xCE\xA9 \xE6\xBC\xA2 \xD0\x96\xD0\xB8 \xE2\x82\xAC \xE2\x80\xA6 "
      "\xE2\x80\xB0";
  const std::string held = "Jose Muller ss L   \xC6\xE8 \x88 \x85 \x89";
  EXPECT_EQ(plat::Utf8ToCp1251Held(utf8), held);
  EXPECT_EQ(plat::Utf16ToCp1251Held(plat::Utf8ToUtf16(utf8)), held);
  EXPECT_EQ(plat::Utf8ToCp1251Held("a\xC3z\xF0\x9F\x98\x80"), "az") << "a cut sequence and a surrogate pair";
  EXPECT_EQ(plat::Utf16ToCp1251Held(u"\xD83D\xDE00\xDC00x"), "x") << "a pair and a lone low surrogate";
}

// Every letter of Latin-1 and Latin Extended-A, row by row in code point order, and what a player
// typing it keeps. The rows together hold each of those letters once, so none is missed.
TEST(CodePage, EveryLatinLetterTheCodePageLacksIsKeptAsItsBaseLetters) {
  const struct {
    const char* letters;  // UTF-8
    const char* held;
  } rows[] = {
      {"ª º", "a o"},
      {"ÀÁÂÃÄÅ Æ Ç ÈÉÊË ÌÍÎÏ", "AAAAAA Ae C EEEE IIII"},
      {"Ð Ñ ÒÓÔÕÖ Ø ÙÚÛÜ Ý Þ ß", "D N OOOOO O UUUU Y Th ss"},
      {"àáâãäå æ ç èéêë ìíîï", "aaaaaa ae c eeee iiii"},
      {"ð ñ òóôõö ø ùúûü ý þ ÿ", "d n ooooo o uuuu y th y"},
      {"ĀāĂăĄą ĆćĈĉĊċČč ĎďĐđ", "AaAaAa CcCcCcCc DdDd"},
      {"ĒēĔĕĖėĘęĚě ĜĝĞğĠġĢģ ĤĥĦħ", "EeEeEeEeEe GgGgGgGg HhHh"},
      {"ĨĩĪīĬĭĮįİı Ĳĳ Ĵĵ Ķķĸ", "IiIiIiIiIi IJij Jj Kkk"},
      {"ĹĺĻļĽľĿŀŁł ŃńŅņŇňŉŊŋ", "LlLlLlLlLl NnNnNnnNn"},
      {"ŌōŎŏŐő Œœ ŔŕŖŗŘř ŚśŜŝŞşŠš", "OoOoOo Oeoe RrRrRr SsSsSsSs"},
      {"ŢţŤťŦŧ ŨũŪūŬŭŮůŰűŲų Ŵŵ ŶŷŸ ŹźŻżŽž ſ", "TtTtTt UuUuUuUuUuUu Ww YyY ZzZzZz s"},
  };
  std::u16string seen;
  for (const auto& row : rows) {
    EXPECT_EQ(plat::Utf8ToCp1251Held(row.letters), row.held) << row.letters;
    for (const char16_t c : plat::Utf8ToUtf16(row.letters))
      if (c != u' ') seen += c;
  }
  std::u16string every = u"\u00AA\u00BA";
  for (char16_t c = 0xC0; c < 0x180; ++c)
    if (c != 0xD7 && c != 0xF7) every += c;  // the two signs among the letters
  EXPECT_EQ(seen, every) << "the rows hold every letter once, in order";
  EXPECT_EQ(plat::Utf8ToCp1251Held("2\u00D73\u00F76"), "236") << "the signs are no letters";
}

// What the code page holds is kept as it is, never folded: every assigned byte, the Cyrillic
// letters and the Latin-1 sign among them (µ) too.
TEST(CodePage, HeldConversionsKeepWhatTheCodePageHolds) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(plat::Utf8ToCp1251Held(plat::Cp1251ToUtf8(one)), one) << b;
    EXPECT_EQ(plat::Utf16ToCp1251Held(plat::Cp1251ToUtf16(one)), one) << b;
  }
  EXPECT_EQ(plat::Utf8ToCp1251Held("Ёж µ ў"), "\xA8\xE6 \xB5 \xA2");
}

}  // namespace
