// The multi-line text box: wrapping, typing with line breaks, read-only boxes and scrolling,
// measured with a font whose characters are all 10 pixels wide and whose lines are 10 high.
#include "framework/app/TextAreaWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "platform/sdl/Keys.h"

namespace {

class FixedFont : public Kite::Font {
 public:
  FixedFont() {
    mHeight = 10;
    mAscent = 8;
  }
  int StringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  Kite::Font* Clone() override { return new FixedFont(*this); }
};

// The shown lines as texts.
std::vector<std::string> Shown(Kite::TextAreaWidget& box) {
  std::vector<std::string> lines;
  for (const auto& l : box.Lines()) lines.push_back(box.GetText().substr(l.mStart, l.mEnd - l.mStart));
  return lines;
}

// A box with room for 5 characters a line (2 x 3 padding, a 14-pixel bar) and 3 lines.
struct Box {
  Box() {
    FixedFont font;
    box.SetFont(&font);
    box.Resize(0, 0, 50 + 2 * Kite::TextAreaWidget::kPadding + Kite::TextAreaWidget::kScrollBarWidth,
               30 + 2 * Kite::TextAreaWidget::kPadding);
  }
  void Type(const std::string& text) {
    for (char c : text) box.KeyChar(c);
  }
  Kite::TextAreaWidget box;
};

TEST(TextAreaWidget, WrapsAtBlanksAndBreaks) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"ab cd ef", {"ab cd", "ef"}},
      {"abcdefgh", {"abcde", "fgh"}},  // a word wider than the box is cut
      {"ab\r\ncd\nef\r\r\n", {"ab", "cd", "ef", "", ""}},
      {"abc defgh", {"abc", "defgh"}},
  };
  for (const Case& c : cases) {
    Box b;
    b.box.SetText(c.text);
    EXPECT_EQ(Shown(b.box), c.lines) << c.text;
  }
}

TEST(TextAreaWidget, TypingBreaksAndErasesLines) {
  Box b;
  b.Type("ab");
  b.box.KeyDown(w32::VK_RETURN);
  b.Type("c\xE9");
  b.box.KeyChar('\x01');  // control characters are not typed
  EXPECT_EQ(b.box.GetText(), "ab\r\nc\xE9");
  b.box.KeyDown(w32::VK_LEFT);
  b.box.KeyDown(w32::VK_LEFT);
  b.box.KeyDown(w32::VK_BACK);  // the whole break goes
  EXPECT_EQ(b.box.GetText(), "abc\xE9");
  b.box.KeyDown(w32::VK_HOME);
  b.box.KeyDown(w32::VK_DELETE);
  EXPECT_EQ(b.box.GetText(), "bc\xE9");
  b.box.mMaxChars = 4;
  b.box.KeyDown(w32::VK_END);
  b.box.KeyDown(w32::VK_RETURN);  // a break that does not fit whole is left out
  b.Type("xyz");
  EXPECT_EQ(b.box.GetText(), "bc\xE9x");
}

TEST(TextAreaWidget, ReadOnlyOnlyScrolls) {
  Box b;
  b.box.mReadOnly = true;
  b.box.SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  b.Type("x");
  b.box.KeyDown(w32::VK_BACK);
  EXPECT_EQ(b.box.GetText(), "1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(b.box.VisibleLineCount(), 3);
  b.box.KeyDown(w32::VK_NEXT);
  EXPECT_EQ(b.box.GetTopLine(), 3);
  b.box.KeyDown(w32::VK_NEXT);
  EXPECT_EQ(b.box.GetTopLine(), 3) << "the last full page";
  b.box.MouseWheel(120);
  EXPECT_EQ(b.box.GetTopLine(), 0);
  // Below the thumb on the bar: a page down.
  b.box.MouseDown(b.box.mWidth - 2, b.box.mHeight - 2, 0, 1);
  EXPECT_EQ(b.box.GetTopLine(), 3);
}

TEST(TextAreaWidget, TypingKeepsTheCaretInView) {
  Box b;
  for (int i = 0; i < 5; ++i) {
    b.Type("l");
    b.box.KeyDown(w32::VK_RETURN);
  }
  EXPECT_EQ(b.box.GetTopLine(), 3);
  b.box.KeyDown(w32::VK_UP);
  b.box.KeyDown(w32::VK_UP);
  b.box.KeyDown(w32::VK_UP);
  b.box.KeyDown(w32::VK_UP);
  EXPECT_EQ(b.box.GetTopLine(), 1);
  b.Type("x");
  EXPECT_EQ(b.box.GetText(), "l\r\nxl\r\nl\r\nl\r\nl\r\n");
}

}  // namespace
