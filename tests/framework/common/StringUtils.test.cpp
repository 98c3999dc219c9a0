/*
 * Checks the text helpers, mostly with tables of input and expected result: parsing numbers,
 * formatting, changing case, converting between windows-1251 and wide text, trimming, searching
 * and grouping digits. Parsing is strict, as the whole text must be a number, and a refused text
 * sets the result to 0 besides returning false.
 */
#include "framework/common/StringUtils.h"

#include <gtest/gtest.h>

namespace Kite {
namespace {

TEST(StringToInt, AcceptsDecimalHexAndTheLoneMinus) {
  // A sign or a prefix without digits counts as 0. Large values wrap at 32 bits: 4294967295 is
  // 2^32 - 1 and comes out as -1.
  const struct {
    const char* text;
    int value;
  } cases[] = {{"123", 123}, {"-45", -45}, {"0x1F", 31}, {"0X1f", 31},      {"0x", 0},
               {"-", 0},     {"0", 0},     {"-0", 0},    {"4294967295", -1}};
  for (const auto& c : cases) {
    // 77 is no expected result, so a function that returned without writing to out would be
    // caught.
    int out = 77;
    EXPECT_TRUE(StringToInt(c.text, &out)) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
}

TEST(StringToInt, RejectsAndZeroesTheResult) {
  // A minus goes with decimal digits only, so "-0x10" is refused, and blanks are not skipped.
  for (const char* text : {"", "12a", " 12", "+12", "-0x10", "1.5", "x1", "1x2", "0xG"}) {
    int out = 77;
    EXPECT_FALSE(StringToInt(text, &out)) << text;
    EXPECT_EQ(out, 0) << text;
  }
}

TEST(StringToDouble, AcceptsPlainDecimals) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"3", 3}, {"-2.5", -2.5}, {".5", 0.5}, {"7.", 7}, {"-", 0}, {"12.25", 12.25}};
  for (const auto& c : cases) {
    double out = 77;
    EXPECT_TRUE(StringToDouble(c.text, &out)) << c.text;
    EXPECT_DOUBLE_EQ(out, c.value) << c.text;
  }
}

TEST(StringToDouble, RejectsAndZeroesTheResult) {
  // Exponents, a comma as the decimal sign and a leading plus are refused, unlike in strtod, which
  // accepts "1e5" and "+1".
  for (const char* text : {"", "1e5", "1,5", " 1", "+1", "1.2.3", "1.5x"}) {
    double out = 77;
    EXPECT_FALSE(StringToDouble(text, &out)) << text;
    EXPECT_EQ(out, 0) << text;
  }
}

TEST(FormatString, FormatsShortAndLongTexts) {
  EXPECT_EQ(FormatString("%d-%s", 42, "x"), "42-x");
  // Around the first buffer's size, and well past it.
  for (size_t n : {159u, 160u, 161u, 200u, 5000u, 700000u}) {
    const std::string text(n, 'a');
    EXPECT_EQ(FormatString("%s", text.c_str()), text) << n;
  }
  // The number after 300 characters shows that the arguments are still matched correctly when the
  // text outgrows the first buffer.
  EXPECT_EQ(FormatString("%s|%d", std::string(300, 'b').c_str(), 7), std::string(300, 'b') + "|7");
}

TEST(StringCase, OnlyAsciiLettersChange) {
  // The high bytes are Cyrillic letters in windows-1251: E0 has the capital C0, and FF has DF.
  // They must pass through unchanged.
  EXPECT_EQ(StringToUpper("abc-XYZ \xE0\xFF"), "ABC-XYZ \xE0\xFF");
  EXPECT_EQ(StringToLower("ABC-xyz \xC0\xDF"), "abc-xyz \xC0\xDF");
}

TEST(WideStrings, CyrillicSurvivesTheRoundTrip) {
  const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2 1";  // "Привет 1" in windows-1251
  const std::wstring wide = StringToWString(text);
  EXPECT_EQ(wide, L"\u041F\u0440\u0438\u0432\u0435\u0442 1");
  EXPECT_EQ(WStringToString(wide), text);
  // For this text the App variants must agree with the plain ones in both directions.
  EXPECT_EQ(AppStringToWString(text), wide);
  EXPECT_EQ(WStringToAppString(wide), text);
}

// U+4E2D has no place in windows-1251; it becomes one question mark and the text around it is
// kept.
TEST(WideStrings, MissingCharactersBecomeQuestionMarks) { EXPECT_EQ(WStringToString(L"a\u4E2Db"), "a?b"); }

TEST(Trim, RemovesOuterWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(FindNoCase, FindsTheFirstOccurrence) {
  EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
  EXPECT_EQ(FindNoCase("abcabc", "C"), 2);
  EXPECT_EQ(FindNoCase("abc", "abcd"), -1);
  EXPECT_EQ(FindNoCase("abc", "x"), -1);
  // An empty search text is found at 0, but in an empty text nothing is found, not even that.
  EXPECT_EQ(FindNoCase("abc", ""), 0);
  EXPECT_EQ(FindNoCase("", ""), -1);
}

// Groups are counted from the right, so the first may be shorter: 1234567 has 1, 234 and 567.
// Exactly three digits get no comma, and a negative number gives an empty text.
TEST(CommaSeparate, GroupsDigitsByThree) {
  EXPECT_EQ(CommaSeparate(0), "0");
  EXPECT_EQ(CommaSeparate(7), "7");
  EXPECT_EQ(CommaSeparate(999), "999");
  EXPECT_EQ(CommaSeparate(1000), "1,000");
  EXPECT_EQ(CommaSeparate(1234567), "1,234,567");
  EXPECT_EQ(CommaSeparate(2147483647), "2,147,483,647");
  EXPECT_EQ(CommaSeparate(-5), "");
}

}  // namespace
}  // namespace Kite
