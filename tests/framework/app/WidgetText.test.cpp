/*
 * Checks where a widget's text helpers put their text and what they report back, using a recording
 * font that keeps the draws it gets and small in-memory pictures read back pixel by pixel. The
 * expected widths follow from the font's ten pixels a character. Each test builds what it needs,
 * so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "support/RecordingFont.h"

namespace {

using kite_test::RecordingFont;

TEST(WidgetText, CenteredLinesAndTheirShadowsReportTheAreaTheyCover) {
  RecordingFont font;
  Kite::Graphics g;
  g.SetFont(&font);
  Kite::Widget w;
  w.mWidth = 100;
  const Kite::Rect line = w.WriteCenteredLine(&g, 50, "abcde");
  EXPECT_EQ(line, Kite::Rect(25, 42, 50, 12));
  font.draws.clear();
  // Three letters are 30 wide, so the text starts at (100 - 30) / 2 = 35 and its shadow at 37,47.
  // The result joins two 30 by 12 boxes at 35,42 and 37,39: 35 to 67 across, 39 to 54 down.
  const Kite::Rect shadowed =
      w.WriteCenteredLineWithShadow(&g, 50, "abc", Kite::Color(200, 0, 0), Kite::Color(1, 0, 0), Kite::Point(2, -3));
  EXPECT_EQ(font.described(), (std::vector<std::string>{"37,47 abc 1", "35,50 abc 200"}));
  EXPECT_EQ(shadowed, Kite::Rect(35, 39, 32, 15));
  EXPECT_EQ(g.GetColor(), Kite::Color(200, 0, 0)) << "the main colour is left set";
}

TEST(WidgetText, ColourCodesAreReadForTheCallOnly) {
  RecordingFont font;
  Kite::Graphics g;
  g.SetFont(&font);
  g.SetColorCodesInStrings(false);
  Kite::Widget w;
  EXPECT_EQ(w.WriteString(&g, "a^^b", 0, 20, 0, -1, true, 0, -1), 30) << "a doubled '^' is one character";
  EXPECT_FALSE(g.mWriteColoredString);
  // A width of 40 is four characters, so the setting made before the call is in force again.
  EXPECT_EQ(g.DrawTextLine("a^^b", 0, 20, 0, -1), 40);
}

TEST(WidgetText, NumbersAreCutFromADigitStrip) {
  Kite::MemoryImage strip(nullptr);
  // Two pixels a digit, each stored as (digit + 1) x 20 in blue; blending may round a little.
  std::vector<uint32_t> pixels;
  for (uint32_t x = 0; x < 20; ++x) pixels.push_back(0xFF000000u | (x / 2 + 1) * 20);
  strip.SetPixels(pixels.data(), 20, 1, true);
  Kite::MemoryImage screen(nullptr);
  screen.Create(12, 1);
  Kite::Graphics g(&screen);
  Kite::Widget w;
  w.WriteNumberFromStrip(&g, 120, 1, 0, &strip, 1);
  std::vector<uint32_t> digits;
  // Adding 10 before dividing by 20 rounds to the nearest step, so digit d reads as d + 1 and 0
  // means an untouched pixel.
  const auto digit_at = [](Kite::MemoryImage& image, int x) { return ((image.GetPixels()[x] & 0xFF) + 10) / 20; };
  for (int x = 0; x < 12; ++x) digits.push_back(digit_at(screen, x));
  // 1 at x 1..2, 2 at 4..5, 0 at 7..8.
  EXPECT_EQ(digits, (std::vector<uint32_t>{0, 2, 2, 0, 3, 3, 0, 1, 1, 0, 0, 0}));
  Kite::MemoryImage one(nullptr);
  one.Create(3, 1);
  Kite::Graphics g1(&one);
  w.WriteNumberFromStrip(&g1, 0, 0, 0, &strip, 0);
  EXPECT_EQ(digit_at(one, 0), 1u);
  EXPECT_EQ(digit_at(one, 2), 0u) << "zero is one digit";
}

}  // namespace
