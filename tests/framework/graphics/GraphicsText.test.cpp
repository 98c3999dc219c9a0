// Text drawing of the drawing context over a font that records what it is asked to draw.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/SpyImage.h"

namespace Kite {
namespace {

// Every character 10 pixels wide; ascent 8, padding 1, height 12, line spacing 14.
class RecordingFont : public Font {
 public:
  std::vector<std::string> draws;

  RecordingFont() {
    mAscent = 8;
    mAscentPadding = 1;
    mHeight = 12;
    mLineSpacingOffset = 2;
  }
  int StringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Graphics*, int x, int y, const std::string& text, const Color& c, const Rect&) override {
    std::ostringstream s;
    s << text << " @" << x << "," << y;
    if (c != Color::White) s << " " << std::hex << c.ToInt();
    draws.push_back(s.str());
  }
  Font* Clone() override { return new RecordingFont(*this); }
};

class GraphicsTextTest : public ::testing::Test {
 protected:
  kite_test::SpyImage dest{400, 400};
  Graphics g{&dest};
  RecordingFont font;
  GraphicsTextTest() {
    g.SetFont(&font);
    g.SetColor(Color::White);
  }
};

TEST_F(GraphicsTextTest, ColourCodes) {
  struct Case {
    const char* text;
    bool codes;
    std::vector<std::string> draws;
    int width;
  };
  const Case cases[] = {
      {"^FF0000^red^oldclr^ back", true, {"red @5,20 80ff0000", " back @35,20 80102030"}, 80},
      {"abc^12", true, {"abc @5,20 80102030"}, 30},
      {"a^^b", true, {"a^b @5,20 80102030"}, 30},
      {"^oXXXXX^z", true, {"z @5,20 80000000"}, 10},
      {"^12zz5G^x", true, {"x @5,20 80120050"}, 10},
      {"^FF0000^r", false, {"^FF0000^r @5,20 80102030"}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font.draws.clear();
    g.SetColor(Color(0x10, 0x20, 0x30, 0x80));
    g.SetColorCodesInStrings(c.codes);
    EXPECT_EQ(g.DrawTextLine(c.text, 5, 20, 0, -1), c.width);
    EXPECT_EQ(font.draws, c.draws);
    EXPECT_EQ(g.GetColor().mAlpha, 0x80);
  }
  // Measuring draws nothing and leaves the colour.
  font.draws.clear();
  g.SetColor(Color(0x10, 0x20, 0x30, 0x80));
  g.SetColorCodesInStrings(true);
  EXPECT_EQ(g.DrawTextLine("^FF0000^red", 0, 0, 0, -1, false), 30);
  EXPECT_TRUE(font.draws.empty());
  EXPECT_EQ(g.GetColor(), Color(0x10, 0x20, 0x30, 0x80));
  // A centred line measures first; only the drawing takes the code's colour, after "abc".
  EXPECT_EQ(g.DrawTextLine("abc^FF0000^def", 0, 0, 100, 0), 60);
  EXPECT_EQ(font.draws, (std::vector<std::string>{"abc @20,0 80102030", "def @50,0 80ff0000"}));
  font.draws.clear();
  g.SetColor(Color(0x10, 0x20, 0x30, 0x80));
  // A range of the string, and a start colour given for "oldclr".
  EXPECT_EQ(g.DrawTextLine("xx^oldclr^abcdef", 0, 0, 0, -1, true, 2, 11, 0x00123456), 30);
  EXPECT_EQ(font.draws, std::vector<std::string>{"abc @0,0 80123456"});
}

TEST_F(GraphicsTextTest, DrawStringHandsTheWholeStringToTheFont) {
  g.SetColorCodesInStrings(true);
  g.SetColor(Color(0x10, 0x20, 0x30, 0x80));
  g.Translate(100, 100);
  g.DrawString("a^FF0000^b^^c", 5, 20);
  EXPECT_EQ(font.draws, std::vector<std::string>{"a^FF0000^b^^c @5,20 80102030"});
  EXPECT_EQ(g.GetColor(), Color(0x10, 0x20, 0x30, 0x80));
}

TEST_F(GraphicsTextTest, Justification) {
  struct Case {
    int justification;
    int x;
  };
  for (Case c : {Case{0, 20}, Case{1, 40}, Case{2, 0}, Case{-1, 0}}) {
    font.draws.clear();
    EXPECT_EQ(g.DrawTextLine("abcdef", 0, 9, 100, c.justification), 60);
    EXPECT_EQ(font.draws, std::vector<std::string>{"abcdef @" + std::to_string(c.x) + ",9"});
  }
}

TEST_F(GraphicsTextTest, Wrapping) {
  struct Case {
    const char* text;
    int width;
    int justification;
    std::vector<std::string> draws;
    int height;
  };
  const Case cases[] = {
      // Line y = 100 + 7 (ascent - padding) + 14 per line; height = 7 + lines x 14 - 14 + descent 4.
      {"aaa bbb", 50, -1, {"aaa @0,107", "bbb @0,121"}, 25},
      // The line ends at its last blank; the blanks after it are skipped.
      {"aa   bb", 30, -1, {"aa  @0,107", "bb @0,121"}, 25},
      {"ab\ncd", 100, -1, {"ab @0,107", "cd @0,121"}, 25},
      {"ab\n", 100, -1, {"ab @0,107"}, 25},
      {"abcd", 5, -1, {"a @0,107", "b @0,121", "c @0,135", "d @0,149"}, 53},
      {"abcdefgh", 35, -1, {"abc @0,107", "def @0,121", "gh @0,135"}, 39},
      {"aaa bbb", 50, 0, {"aaa @10,107", "bbb @10,121"}, 25},
      {"a^^b cc", 30, -1, {"a^b @0,107", "cc @0,121"}, 25},
      {"", 50, -1, {}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font.draws.clear();
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 100, c.width, 50), c.text, -1, c.justification), c.height);
    EXPECT_EQ(font.draws, c.draws);
    EXPECT_EQ(g.MeasureWrappedText(c.width, c.text, -1), c.height);
  }
  // An explicit line spacing.
  EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 50, 50), "aaa bbb", 20, -1), 7 + 20 + 4);
}

TEST_F(GraphicsTextTest, WrappedColourCodesFollowTheVisibleLines) {
  g.SetColor(Color::White);
  // Visible: the code colours the next line too, until the block ends.
  EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 30, 50), "^FF0000^aaa bbb", -1, -1), 25);
  EXPECT_EQ(font.draws, (std::vector<std::string>{"aaa @0,7 ffff0000", "bbb @0,21 ffff0000"}));
  EXPECT_EQ(g.GetColor(), Color::White);

  // Centred lines measure before drawing: the measuring does not colour the text before the code.
  font.draws.clear();
  g.DrawWrappedText(Rect(0, 0, 100, 50), "ab^FF0000^cd", -1, 0);
  EXPECT_EQ(font.draws, (std::vector<std::string>{"ab @30,7", "cd @50,7 ffff0000"}));

  // Above the clip: the first line is not drawn, so its code changes nothing.
  font.draws.clear();
  g.IntersectClip(0, 10, 400, 300);
  g.DrawWrappedText(Rect(0, 0, 30, 50), "^FF0000^aaa bbb ^oldclr^ccc", -1, -1);
  EXPECT_EQ(font.draws, (std::vector<std::string>{"bbb @0,21", "ccc @0,35"}));
}

}  // namespace
}  // namespace Kite
