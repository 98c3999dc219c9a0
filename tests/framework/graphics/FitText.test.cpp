// Texts fitted to a width by the font's measure: whole when they fit, else cut with an ellipsis.
#include "framework/graphics/FitText.h"

#include <gtest/gtest.h>

#include "framework/graphics/Font.h"

namespace {

// 'W' 10 wide, the ellipsis 4, '.' 2, every other character 5; without an ellipsis glyph its
// width is 0, as a font answers for a character it lacks.
class WidthFont : public Kite::Font {
 public:
  explicit WidthFont(bool ellipsis) : ellipsis_(ellipsis) {}
  int StringWidth(const std::string& text) override {
    int width = 0;
    for (char c : text) width += CharWidth(c);
    return width;
  }
  int CharWidth(char c) override {
    if (c == '\x85') return ellipsis_ ? 4 : 0;
    return c == 'W' ? 10 : c == '.' ? 2 : 5;
  }
  Font* Clone() override { return new WidthFont(*this); }

 private:
  bool ellipsis_;
};

TEST(FitText, KeepsWhatFitsAndCutsTheRestByTheFontsMeasure) {
  struct Case {
    const char* name;
    bool ellipsis;
    std::string text;
    int width;
    std::string fitted;
  };
  const Case cases[] = {
      {"fits exactly", true, "Ann", 15, "Ann"},
      {"empty", true, "", 0, ""},
      {"wide letters cut sooner than narrow ones", true, "WWWWWW", 34, "WWW\x85"},
      {"narrow ones of the same count", true, "aaaaaa", 34, "aaaaaa"},
      {"a mixed name", true, "aWaW", 23, "aW\x85"},
      {"the font's ellipsis missing: three dots", false, "WWWWWW", 36, "WWW..."},
      {"room for the ellipsis alone", true, "WWWW", 5, "\x85"},
      {"not even the ellipsis", true, "abc", 3, ""},
      {"dots after one letter", false, "abcdef", 12, "a..."},
      {"not even the dots: the start that fits", false, "abcdef", 5, "a"},
  };
  for (const Case& c : cases) {
    WidthFont font(c.ellipsis);
    const std::string fitted = Kite::FitText(font, c.text, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.name;
    EXPECT_LE(font.StringWidth(fitted), c.width) << c.name;
  }
}

}  // namespace
