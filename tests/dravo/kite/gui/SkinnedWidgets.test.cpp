// The edit box, slide bar, list box and scroll bar over the framework's widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/gui/EditBox.h"
#include "dravo/kite/gui/ListBox.h"
#include "dravo/kite/gui/ScrollBar.h"
#include "dravo/kite/gui/Slidebar.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

// The members own the font and images, while the skin is given plain pointers to them under skin
// paths. A new image therefore needs a member here as well as its path, or the skin would keep a
// pointer to something already freed.
class SkinnedWidgetsTest : public kite_test::SkinFixture {
 protected:
  // "root/plain_edit" gets a font but no image and "root/bare_list" no scroll bar images, so the
  // tests can compare widgets with and without pictures.
  SkinnedWidgetsTest() : font(kite_test::MakeTestFont()) {
    background = kite_test::BandedImage(60, 14, 0xFF304060u, 0xFF304060u);
    track = kite_test::BandedImage(12, 6, 0xFF606060u, 0xFFA0A0A0u);
    thumb = kite_test::SolidImage(6, 10, 0xFFE0C020u);
    bar_background = kite_test::SolidImage(8, 40, 0xFF505070u);
    bar_thumb = kite_test::SolidImage(8, 10, 0xFFC0C0F0u);
    arrow = kite_test::SolidImage(8, 8, 0xFF8080C0u);
    add_font("root/edit/font", font.get());
    add_font("root/plain_edit/font", font.get());
    add_font("root/list/font", font.get());
    add_font("root/bare_list/font", font.get());
    add_image("root/edit", background.get());
    add_image("root/slider/track", track.get());
    add_image("root/slider/thumb", thumb.get());
    add_image("root/list/scrollbar/background", bar_background.get());
    // One image serves all three states, so a picture of the list cannot tell which state the
    // thumb is in.
    for (const char* name : {"thumb_normal", "thumb_active", "thumb_selected"})
      add_image(std::string("root/list/scrollbar/") + name, bar_thumb.get());
    for (const char* name : {"up/normal", "up/active", "up/selected", "down/normal", "down/active", "down/selected"})
      add_image(std::string("root/list/scrollbar/buttons/") + name, arrow.get());
    // The list is 50 x 40 with a scroll bar 8 wide and a thumb 10 long. The bare list has a scroll
    // bar without a "thumb" element, which its own test relies on.
    load(
        "<root>"
        "<edit position=\"2; 2\" dimensions=\"60; 14\"><background color=\"255, 0, 0\"/>"
        "<text color=\"255, 255, 255\"/><hilite color=\"40, 120, 255\"/><hilite_text color=\"255, 255, 0\"/></edit>"
        "<plain_edit position=\"2; 20\" dimensions=\"60; 14\"><background color=\"20, 60, 20\"/>"
        "<border color=\"200, 200, 200\"/><text color=\"255, 255, 255\"/><hilite color=\"40, 120, 255\"/>"
        "<hilite_text color=\"255, 255, 0\"/></plain_edit>"
        "<slider position=\"2; 2\" dimensions=\"60; 12\"/>"
        "<list position=\"2; 2\" dimensions=\"50; 40\"><background color=\"20, 20, 60\"/><border color=\"200, 200, "
        "200\"/>"
        "<text color=\"255, 255, 255\"/><select color=\"40, 120, 255\"/><select_text color=\"255, 255, 0\"/>"
        "<scrollbar dimensions=\"8; 40\"><thumb dimensions=\"8; 10\"/></scrollbar></list>"
        "<bare_list position=\"0; 0\" dimensions=\"50; 40\"><scrollbar dimensions=\"8; 40\"/></bare_list>"
        "</root>");
  }
  std::unique_ptr<Kite::ImageFont> font;
  std::unique_ptr<Kite::MemoryImage> background, track, thumb, bar_background, bar_thumb, arrow;
  // Declared last and so destroyed first, before the font and images that its widgets draw with.
  Kite::Widget container;
};

TEST_F(SkinnedWidgetsTest, EditBoxesWithAndWithoutBackground) {
  EditBox boxed(container, "root/edit");
  EditBox plain(container, "root/plain_edit");
  // The same skin element gives both a colour and an image. The image wins for "root/edit", whose
  // red never shows, while "root/plain_edit" falls back on its colour.
  EXPECT_EQ(boxed.background(), background.get());
  EXPECT_EQ(boxed.GetColor(0).mAlpha, 0) << "a background image leaves the colours transparent";
  EXPECT_EQ(boxed.GetColor(1).mAlpha, 0);
  EXPECT_EQ(plain.GetColor(0), Kite::Color(20, 60, 20));
  EXPECT_TRUE(container.HasWidget(&boxed));
  boxed.SetText("Hello");
  // With the highlight at 1 and the cursor at 3, the "el" of "Hello" is selected. The -1 in the
  // plain box means no selection.
  boxed.mHilitePos = 1;
  boxed.mCursorPos = 3;
  plain.SetText("Hello");
  plain.mHilitePos = -1;
  plain.mCursorPos = 2;
  // Set by hand because no widget manager runs here to give either box the focus. The picture must
  // not depend on focus or timing.
  boxed.mDrawSelOverride = plain.mDrawSelOverride = true;
  boxed.mShowingCursor = plain.mShowingCursor = true;
  kite_test::Canvas canvas(64, 36);
  kite_test::DrawWidgetTree(boxed, canvas.graphics());
  kite_test::DrawWidgetTree(plain, canvas.graphics());
  EXPECT_TRUE(canvas.matches("edit_boxes"));
}

TEST_F(SkinnedWidgetsTest, EditBoxIdsAndFunctions) {
  // Kept outside the block so that the id can still be tried after its box is gone.
  int32_t first_id = 0;
  {
    EditBox first(container, "root/edit");
    first_id = first.id();
    EXPECT_EQ(EditBox::find(first_id), &first);
  }
  // Destroying a box has to undo both registrations, the one by id and the one in its container.
  EXPECT_EQ(EditBox::find(first_id), nullptr);
  EXPECT_TRUE(container.mWidgets.empty()) << "it left its container";
  EditBox second(container, "root/edit");
  EXPECT_EQ(second.id(), first_id + 1) << "ids are never reused";
  std::vector<std::string> seen;
  second.set_on_char([&] { seen.push_back(second.GetText()); });
  second.set_on_submit([&](const std::string& text) { seen.push_back("submit " + text); });
  second.KeyChar('a');
  second.KeyChar('b');
  // The text passed in by the listener call is dropped, and the submit callback receives the box's
  // own text, "ab".
  second.mEditListener->EditTextEntered(second.id(), "ignored");
  // The listener looks at the id first: the id of a destroyed box must report nothing, so "gone"
  // does not turn up in the list below.
  second.mEditListener->EditTextEntered(first_id, "gone");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "submit ab"}));
  EXPECT_FALSE(second.mEditListener->AllowChar(first_id, 'x')) << "a box that went allows nothing";
  EXPECT_TRUE(second.mEditListener->AllowChar(second.id(), 'x'));
}

TEST_F(SkinnedWidgetsTest, ASlideBarInWholePercentages) {
  Slidebar slider(container, "root/slider");
  std::vector<int> reported;
  slider.set_on_change([&](int percent) { reported.push_back(percent); });
  // The framework's position runs from 0 to 1 and the callback gets whole percentages: 0.756 gives
  // 75.6, reported as 75.
  slider.mListener->SliderValueChanged(slider.id(), 0.756);
  EXPECT_EQ(reported, std::vector<int>{75}) << "truncated, not rounded";
  slider.set_value(75);
  // 0.75 has an exact binary form, so a plain comparison is enough.
  EXPECT_EQ(slider.mVal, 0.75);
  EXPECT_EQ(slider.value(), 75);
  kite_test::Canvas canvas(64, 16);
  kite_test::DrawWidgetTree(slider, canvas.graphics());
  EXPECT_TRUE(canvas.matches("slidebar_three_quarters"));
}

TEST_F(SkinnedWidgetsTest, AListKeepsItsSelectionOnALine) {
  ListBox list(container, "root/list");
  for (const char* name : {"Ann", "Bob", "Cid"}) list.add_line(name);
  list.set_selected_index(2);
  list.remove_line(2);
  EXPECT_EQ(list.selected_index(), 1) << "the selected last line went: the new last";
  list.remove_all();
  list.add_line("Dan");
  list.set_selected_index(0);
  list.remove_line(0);
  EXPECT_EQ(list.selected_index(), -1) << "the only line went";
}

TEST_F(SkinnedWidgetsTest, ClicksByCount) {
  ListBox list(container, "root/list");
  for (const char* name : {"Ann", "Bob", "Cid"}) list.add_line(name);
  std::vector<std::string> calls;
  list.set_on_click([&](int line) { calls.push_back("click " + std::to_string(line)); });
  list.set_on_double_click([&](int line) { calls.push_back("double " + std::to_string(line)); });
  // The last argument is the click count: 1 clicks, 2 double-clicks, and 3 calls neither callback.
  list.mListListener->ListLineClicked(list.id(), 1, 1);
  list.mListListener->ListLineClicked(list.id(), 2, 2);
  list.mListListener->ListLineClicked(list.id(), 0, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"click 1", "double 2"}));
  EXPECT_EQ(list.selected_index(), 1);
}

TEST_F(SkinnedWidgetsTest, TheScrollBarComesAndGoes) {
  ListBox list(container, "root/list");
  // The number of lines that fit in the list's height of 40 less 8, worked out from the font so
  // that the test holds for another font height.
  const int fitting = (40 - 8) / font->GetHeight();
  for (int i = 0; i < fitting; ++i) list.add_line("Line" + std::to_string(i));
  EXPECT_EQ(list.scroll_bar(), nullptr);
  list.add_line("More");
  list.add_line("Most");
  ASSERT_NE(list.scroll_bar(), nullptr);
  ScrollBar& bar = *list.scroll_bar();
  EXPECT_EQ(bar.list(), &list);
  EXPECT_EQ(bar.mX, 50 - 8);
  EXPECT_TRUE(list.HasWidget(&bar));
  // The bar's range is the full number of lines, not the number that is out of view.
  EXPECT_EQ(bar.mMaxValue, fitting + 2);

  // Start at 2 so that one press has room to move: the bar goes to 1 and the list's own position
  // has to follow it.
  bar.SetValue(2);
  bar.mUpButton->mButtonListener->ButtonPress(1);
  EXPECT_EQ(bar.mValue, 1) << "the up arrow scrolls one line";
  EXPECT_EQ(list.mPosition, 1);

  list.set_selected_index(2);
  kite_test::Canvas canvas(54, 44);
  kite_test::DrawWidgetTree(list, canvas.graphics());
  EXPECT_TRUE(canvas.matches("list_box_with_scroll_bar"));

  // Two removals bring the count back to what fits, and the bar is taken away. The reference "bar"
  // must not be used from here on.
  list.remove_line(0);
  list.remove_line(0);
  EXPECT_EQ(list.scroll_bar(), nullptr);
  // The list widget keeps a pointer of its own to the bar. It has to be cleared too, or it would
  // still point at the bar that was taken away.
  EXPECT_EQ(list.mScrollbar, nullptr);
}

TEST_F(SkinnedWidgetsTest, WithoutAThumbLengthTheThumbStaysNormal) {
  ListBox list(container, "root/bare_list");
  for (int i = 0; i < 10; ++i) list.add_line("Line");
  ASSERT_NE(list.scroll_bar(), nullptr);
  ScrollBar& bar = *list.scroll_bar();
  // -1 stands for a thumb length the skin does not give, as opposed to a length of 0.
  EXPECT_EQ(bar.thumb_length(), -1);
  EXPECT_EQ(bar.thumb_image(), nullptr) << "the skin has no thumb images";
  EXPECT_EQ(list.background(), nullptr);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
