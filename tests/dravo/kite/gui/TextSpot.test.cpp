/*
 * Checks how a TextSpot turns a text into lines and draws them, alone and inside a StaticText.
 * Setting a text replaces its written escapes; a draw then breaks it to the spot's width and keeps
 * the lines. layout() breaks it too, but resizes the spot to the block, which drops the lines
 * until the next draw. Tests that look at lines therefore draw first. The expected widths all rest
 * on a test font whose characters are 6 wide.
 */
#include "dravo/kite/gui/TextSpot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/gui/StaticText.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

using Lines = std::vector<std::string>;

class TextSpotTest : public kite_test::SkinFixture {
 protected:
  TextSpotTest() : font(kite_test::MakeTestFont()) {}
  // The drawing itself is not looked at, so a 1 x 1 image is enough as a target. The lines are
  // returned as a copy because the spot ends with the call.
  Lines lay_out(const std::string& text, int width) {
    TextSpot spot;
    spot.set_font(font.get());
    spot.set_size(math::Dimensions2<int>(width, 0));
    spot.set_text(text);
    Kite::MemoryImage image;
    image.Create(1, 1);
    Kite::Graphics g(&image);
    spot.draw(&g);  // lays out in the spot's own width
    return spot.lines();
  }
  std::unique_ptr<Kite::ImageFont> font;
};

TEST_F(TextSpotTest, EscapesBecomeALineFeedAndOneBlank) {
  struct Case {
    const char* what;
    std::string given, shown;
  } cases[] = {
      {"backslash-t is one blank", "a\\tb", "a b"},
      {"backslash-n is a line feed", "a\\nb", "a\nb"},
      {"a real tab is kept", "a\tb", "a\tb"},
      {"every escape, front to back", "\\t\\n\\t", " \n "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextSpot spot;
    spot.set_text(c.given);
    EXPECT_EQ(spot.text(), c.shown);
    // The count is taken before the escapes are replaced: backslash-t between two letters is 4
    // characters as given and 3 as shown, and the count is 4.
    EXPECT_EQ(spot.visible_chars(), static_cast<int>(c.given.size()));  // the text as given
  }
}

TEST_F(TextSpotTest, LinesBreakAtBlanksAfterSlashesOrBeforeTheCharacterThatDoesNotFit) {
  // The table's widths depend on this, so the test stops here if the font changes: 30 holds 5
  // characters, 42 holds 7 and 66 holds 11.
  ASSERT_EQ(font->StringWidth("abcde"), 30);
  // In 66, "/home/ann/p" would fit, but the break goes back to the last slash. In 42, "in /a/b"
  // fits and the slash wins over the earlier blank. At width 3 no character fits, so the first
  // line stays empty and each later line takes one character regardless.
  struct Case {
    const char* what;
    std::string text;
    int width;
    Lines lines;
  } cases[] = {
      {"a wide spot keeps one line", "ab cd", 100, {"ab cd"}},
      {"a break drops its blank", "abc defg hi", 30, {"abc", "defg", "hi"}},
      {"a word wider than the spot is cut", "abcdefg", 30, {"abcde", "fg"}},
      {"a path breaks after a slash, not in a name", "/home/ann/profiles", 66, {"/home/ann/", "profiles"}},
      {"at the later of a blank and a slash", "in /a/bcdef", 42, {"in /a/", "bcdef"}},
      {"a closing line feed adds no line", "ab\n", 100, {"ab"}},
      {"empty lines between line feeds", "a\n\nb", 100, {"a", "", "b"}},
      {"blanks at a line's start are kept", "  ab", 100, {"  ab"}},
      {"narrower than a character", "abc", 3, {"", "a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lay_out(c.text, c.width), c.lines);
  }
}

TEST_F(TextSpotTest, LayoutSizesTheSpotToTheTextBlock) {
  TextSpot spot;
  spot.set_size(math::Dimensions2<int>(30, 0));
  spot.set_text("abc defg hi");
  spot.layout();  // without a font: nothing
  EXPECT_EQ(spot.size(), math::Dimensions2<int>(30, 0));
  spot.set_font(font.get());
  spot.layout();
  // The spacing offset lies between lines, so the block is three lines less one offset. The width
  // is that of the longest line, "defg": 4 x 6 = 24.
  const int line = font->GetHeight() + font->GetLineSpacingOffset();
  EXPECT_EQ(spot.size(), math::Dimensions2<int>(24, 3 * line - font->GetLineSpacingOffset()));
  EXPECT_TRUE(spot.lines().empty()) << "the resize drops the layout";
}

TEST_F(TextSpotTest, VisibleThenFadingCharacters) {
  kite_test::Canvas canvas(80, 12);
  TextSpot spot;
  spot.set_font(font.get());
  spot.set_color(Kite::Color(255, 200, 0));
  spot.set_position(math::Point2<int>(2, 2));
  spot.set_size(math::Dimensions2<int>(76, 8));
  spot.set_text("Hello");
  spot.set_visible_chars(0);
  // A fading opacity without any fading characters must draw nothing.
  spot.set_fading_chars(0, 0.5f);
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.untouched()) << "nothing visible, nothing fading";

  // "Hel" is drawn in full and the two characters after it, "lo", at half opacity.
  spot.set_visible_chars(3);
  spot.set_fading_chars(2, 0.5f);
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.matches("text_spot_visible_3_fading_2"));
}

TEST_F(TextSpotTest, StaticTextFromTheSkinWrappedAndCentred) {
  add_font("small", font.get());
  load(
      "<root><label position=\"4; 4\" dimensions=\"56; 30\" color=\"120, 220, 255\"><font "
      "id=\"small\"/></label></root>",
      "<root><label>one two three</label></root>");
  Control parent;
  StaticText text(&parent, "root/label");
  EXPECT_EQ(text.spot().font(), font.get());
  EXPECT_EQ(text.spot().lines(), Lines()) << "sized to the block, so laid out again at the draw";
  // 56 holds 9 characters, "one two t", so the break falls back to the blank and the block is as
  // wide as "one two", 7 x 6 = 42.
  EXPECT_EQ(text.spot().size(), math::Dimensions2<int>(42, 2 * (font->GetHeight() + font->GetLineSpacingOffset()) -
                                                               font->GetLineSpacingOffset()));
  // The spot had shrunk to its text block. It gets the control's size back so that the lines are
  // centred in the control.
  text.spot().set_size(text.size());
  text.spot().set_centered(true);
  kite_test::Canvas canvas(64, 40);
  text.draw_to(&canvas.graphics(), 4, 4);
  EXPECT_EQ(text.spot().lines(), (Lines{"one two", "three"}));
  EXPECT_TRUE(canvas.matches("static_text_wrapped_centred"));

  text.set_typing_effect(true);
  text.set_text("four");
  // With the typing effect, a new text starts with no character visible.
  EXPECT_EQ(text.spot().visible_chars(), 0);
  text.fit_text();
  // Fitting measures the whole text, 4 x 6 = 24, although none of it is visible yet.
  EXPECT_EQ(text.size(), math::Dimensions2<int>(24, font->GetHeight()));
}

TEST_F(TextSpotTest, AFontTheSkinLacksLeavesTheTextUndrawn) {
  load("<root><label dimensions=\"56; 30\"><font id=\"nothing\"/></label></root>");
  StaticText text(nullptr, "root/label");
  // An unknown font id gives a null font instead of an error, and the constructor accepts a null
  // parent.
  EXPECT_EQ(text.spot().font(), nullptr);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
