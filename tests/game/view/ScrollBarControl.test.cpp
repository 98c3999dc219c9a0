// The game's list box and scroll bar: the shorter track, the thumb's place and the taller up
// button of the user list.
#include "game/view/ScrollBarControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/ScrollbuttonWidget.h"
#include "game/view/ListBoxControl.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace vindels {
namespace {

// Checks the scroll bar that the list box makes for itself, whose taller up button shortens the
// track. Some tests fill a list until it needs the bar and then read the bar or press its buttons;
// others build a bar alone and give it its size, maximum, page and value by hand. The font decides
// how many lines make a page, so list tests count from page() rather than from a fixed number.
class ScrollBarControlTest : public kite_test::SkinFixture {
 protected:
  ScrollBarControlTest() : font(kite_test::MakeTestFont()) {
    add_font("root/list/font", font.get());
    // The list's bar names no thumb size, so its thumb is worked out from the page; the skinned
    // one fixes it at 16 high.
    load(
        "<root><list position=\"0; 0\" dimensions=\"120; 100\"><text color=\"255, 255, 255\"/>"
        "<scrollbar dimensions=\"20; 100\"/></list>"
        "<skinned dimensions=\"20; 100\"><thumb dimensions=\"20; 16\"/></skinned></root>");
  }
  // Lines of the test font that a 100-high list shows at once.
  int page() const { return (100 - 8) / font->GetHeight(); }
  void fill(ListBoxControl& list, int lines) {
    for (int i = 0; i < lines; ++i) list.add_line("Line" + std::to_string(i));
  }

  std::unique_ptr<Kite::ImageFont> font;
  Kite::Widget container;
};

TEST_F(ScrollBarControlTest, TheListMakesTheGamesBarWithATallUpButton) {
  ListBoxControl list(container, "root/list");
  // Five lines more than fit, so the list has something to scroll.
  fill(list, page() + 5);
  ASSERT_NE(list.scroll_bar(), nullptr);
  auto* bar = dynamic_cast<ScrollBarControl*>(list.scroll_bar());
  ASSERT_NE(bar, nullptr) << "the list's slot makes the game's bar";
  EXPECT_EQ(bar->list(), &list);
  EXPECT_EQ(bar->mX, 120 - 20) << "at the list's right edge";
  EXPECT_EQ(bar->mMaxValue, page() + 5);
  EXPECT_EQ(bar->mPageSize, page());
  EXPECT_EQ(bar->mUpButton->mHeight, ScrollBarControl::kUpButtonHeight);
  EXPECT_EQ(bar->mUpButton->mWidth, 20);
  EXPECT_EQ(bar->track_size(), 100 - 30 - 22);
}

TEST_F(ScrollBarControlTest, ThumbPositions) {
  // Track 100 - 30 - 22 = 48; the thumb 48 * page / maximum (at least 8), or the skin's 16.
  struct Case {
    const char* name;
    const char* key;
    double maximum, page, value;
    int expected;
  };
  // For 20 lines and a page of 10 the thumb is 48 * 10 / 20 = 24 high and has 24 pixels of travel
  // for values 0 to 10. When the page reaches the maximum there is nothing to scroll, and the
  // thumb rests at the top of the track, at 30.
  const Case cases[] = {
      {"a list shorter than its page", "root/list/scrollbar", 5, 13, 0, 30},
      {"a page equal to the maximum", "root/list/scrollbar", 13, 13, 0, 30},
      {"nothing to show at all", "root/list/scrollbar", 0, 0, 0, 30},
      {"at the top", "root/list/scrollbar", 20, 10, 0, 30},
      {"half way: (48 - 24) * 5 / 10", "root/list/scrollbar", 20, 10, 5, 30 + 12},
      {"at the end", "root/list/scrollbar", 20, 10, 10, 30 + 24},
      {"a third, rounded: (48 - 24) * 3 / 10 = 7.2", "root/list/scrollbar", 20, 10, 3, 30 + 7},
      {"the skin's thumb, half way: (48 - 16) * 5 / 10", "root/skinned", 20, 10, 5, 30 + 16},
      {"the skin's thumb at the end of the track", "root/skinned", 20, 10, 10, 30 + 32},
      {"the skin's thumb, rounded: 32 * 3 / 10 = 9.6", "root/skinned", 20, 10, 3, 30 + 10},
  };
  for (const Case& c : cases) {
    ScrollBarControl bar(c.key);
    bar.ResizeScrollbar(0, 0, 20, 100);
    bar.mUpButton->Resize(0, 0, 20, 30);
    // Written straight to the fields, so that thumb_position() works from exactly the row's
    // numbers.
    bar.mMaxValue = c.maximum;
    bar.mPageSize = c.page;
    bar.mValue = c.value;
    EXPECT_EQ(bar.thumb_position(), c.expected) << c.name;
  }
}

TEST_F(ScrollBarControlTest, ADraggedThumbStaysUnderTheMouse) {
  ScrollBarControl bar("root/skinned");
  bar.ResizeScrollbar(0, 0, 20, 100);
  bar.mUpButton->Resize(0, 0, 20, 30);
  bar.SetMaxValue(20);
  bar.SetPageSize(10);
  for (int value : {0, 3, 5, 10}) {
    bar.SetValue(value);
    bar.ValueFromThumbPosition(bar.thumb_position());
    // The skinned thumb travels 32 pixels for 10 values, so rounding to a whole pixel costs up to
    // about 0.16: value 3 stands at pixel 10, which reads back as 3.125.
    EXPECT_NEAR(bar.mValue, value, 0.25) << "the thumb taken where it stands keeps the value " << value;
  }
}

TEST_F(ScrollBarControlTest, EachPressOfADoubleClickScrollsALine) {
  ListBoxControl list(container, "root/list");
  fill(list, page() + 5);
  ASSERT_NE(list.scroll_bar(), nullptr);
  kite::ScrollBar& bar = *list.scroll_bar();
  bar.mDownButton->MouseDown(5, 5, 1, 1);
  bar.mDownButton->MouseUp(5, 5, 1, 1);
  // The last argument is the click count; the second press of a double click comes with 2 and must
  // scroll like the first.
  bar.mDownButton->MouseDown(5, 5, 1, 2);
  bar.mDownButton->MouseUp(5, 5, 1, 2);
  EXPECT_EQ(bar.mValue, 2);
  // The list has to follow the bar, not just the bar's own value.
  EXPECT_EQ(list.mPosition, 2);
  bar.mUpButton->MouseDown(5, 5, 1, 1);
  bar.mUpButton->MouseDown(5, 5, 1, 2);
  EXPECT_EQ(bar.mValue, 0);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
