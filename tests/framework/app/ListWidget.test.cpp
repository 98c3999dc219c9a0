// The list widget: lines across linked columns, sorting, the highlight under the mouse, its
// reports, and its look.
#include "framework/app/ListWidget.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "framework/app/FrameworkFont.h"
#include "framework/app/ScrollbarWidget.h"
#include "framework/graphics/Font.h"
#include "support/RecordingFont.h"

namespace {

using kite_test::WidgetTest;

// A font of a fixed height that measures every character 6 wide and draws nothing.
class BoxFont : public Kite::Font {
 public:
  // The ascent is three quarters of the height in whole pixels: 15 for the height of 20 used
  // below.
  explicit BoxFont(int height) {
    mHeight = height;
    mAscent = height * 3 / 4;
  }
  int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  // The copy is allocated with new and belongs to the caller.
  Font* Clone() override { return new BoxFont(*this); }
};

// Two columns with ids 3 and 4 that share a font and a listener. The font is declared before the
// lists because they are given its address and must be destroyed before it.
class ListTest : public WidgetTest {
 protected:
  ListTest() : font_(20), list_(3, &font_, &events_), other_(4, &font_, &events_) {}
  // Makes list_ the parent and other_ its child. Both pointers are set, so that either column can
  // reach the other.
  void Link() {
    list_.mChildColumn = &other_;
    other_.mParentColumn = &list_;
  }
  BoxFont font_;
  Kite::ListWidget list_;
  Kite::ListWidget other_;
};

TEST_F(ListTest, SortedInsertionAndLinkedColumns) {
  Link();
  list_.AddLine("a", false);
  list_.AddLine("c", false);
  // The child already has this line: adding to the parent gave it a placeholder, the "-" seen
  // below.
  other_.SetLine(0, "x");
  other_.SetLine(1, "z");
  EXPECT_EQ(list_.AddLine("b", true), 1);
  EXPECT_EQ(list_.mLines, (Lines{"a", "b", "c"}));
  // The new "b" went in at index 1, so the child got its placeholder there and "z" moved down to
  // stay beside "c".
  EXPECT_EQ(other_.mLines, (Lines{"x", "-", "z"}));
  EXPECT_EQ(other_.mLineColors.size(), 3u);
  EXPECT_EQ(list_.AddLine("B", true), 0) << "case-sensitive: upper case sorts first";

  list_.RemoveLine(0);
  EXPECT_EQ(other_.mLines, (Lines{"x", "-", "z"})) << "removed in every column";
  list_.SetLineColor(1, Kite::Color(9, 9, 9));
  EXPECT_EQ(other_.mLineColors[1], Kite::Color(9, 9, 9));
  list_.SetSelection(2);
  EXPECT_EQ(other_.mSelectIdx, 2);
  list_.RemoveAll();
  EXPECT_TRUE(other_.mLines.empty());
  EXPECT_EQ(other_.mSelectIdx, -1);
}

TEST_F(ListTest, IndexesOutsideTheLinesChangeNothing) {
  list_.AddLine("only", false);
  const Kite::Color before = list_.mLineColors[0];
  // One before the start, one just past the only line, and one far outside.
  for (int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    list_.RemoveLine(index);
    list_.SetLine(index, "x");
    list_.SetLineColor(index, Kite::Color(1, 2, 3));
    EXPECT_EQ(list_.GetLineText(index), "");
  }
  list_.SetColorByText("missing", Kite::Color(1, 2, 3));
  EXPECT_EQ(list_.mLines, (Lines{"only"}));
  EXPECT_EQ(list_.mLineColors[0], before);
  EXPECT_EQ(list_.FindLine("only"), 0);
  EXPECT_EQ(list_.FindLine("Only"), -1);
}

TEST_F(ListTest, SortKeysAndSorting) {
  Link();
  for (const char* line : {"9", "10", "100", "2"}) list_.AddLine(line, false);
  other_.mLines.resize(2);  // a shorter child column
  other_.mLines[0] = "q";
  list_.mMaxNumericPlaces = 3;
  // "9" is padded with zeros to three places and the child's text is appended; with mSortFromChild
  // the child's part comes first.
  EXPECT_EQ(list_.GetSortKey(0), "009q");
  EXPECT_EQ(list_.GetSortKey(3), "002") << "the child has no line 3: an empty part";
  list_.mSortFromChild = true;
  EXPECT_EQ(list_.GetSortKey(0), "q009");
  list_.mSortFromChild = false;
  // Both arrays are brought back to four entries before sorting, since the child's lines move
  // along with the parent's.
  other_.mLines.resize(4, "-");
  other_.mLineColors.resize(4);
  list_.Sort(true);
  EXPECT_EQ(list_.mLines, (Lines{"2", "9", "10", "100"}));
  // "q" stood beside "9", which goes from index 0 to 1 as 002 < 009 < 010 < 100.
  EXPECT_EQ(other_.mLines, (Lines{"-", "q", "-", "-"})) << "the child follows";
  list_.Sort(false);
  EXPECT_EQ(list_.mLines, (Lines{"100", "10", "9", "2"}));
  // With 0 places the text is compared without padding, and with no child it is the whole key.
  list_.mMaxNumericPlaces = 0;
  list_.mChildColumn = nullptr;
  list_.mLines = {"\xE0", "b", "ab", "a"};
  list_.Sort(true);
  EXPECT_EQ(list_.mLines, (Lines{"a", "ab", "b", "\xE0"})) << "prefixes first, bytes unsigned";
}

TEST_F(ListTest, PageSizeAndHighlightFollowTheItemHeight) {
  Kite::ScrollbarWidget bar(9, nullptr);
  list_.mScrollbar = &bar;
  list_.Resize(0, 0, 100, 108);
  // Margins of 4 pixels leave 100 of the 108, room for five items of 20.
  EXPECT_DOUBLE_EQ(list_.mPageSize, 5);
  EXPECT_DOUBLE_EQ(bar.mPageSize, 5);
  for (int i = 0; i < 8; ++i) list_.AddLine("line", false);
  EXPECT_DOUBLE_EQ(bar.mMaxValue, 8);

  auto in = Add(list_);
  // A row comes from (y - 4) / 20 plus the scroll position; here (2 - 4) / 20 = -0.1.
  wm_.OnMouseMove(50, 2);  // the top margin: -0.1 truncates to the first line
  EXPECT_EQ(list_.mHiliteIdx, 0);
  // Called as the scroll bar with id 9 would call it, since this bar was given no listener.
  list_.ScrollPosition(9, 2.5);
  wm_.OnMouseMove(50, 14);  // 0.5 + 2.5
  EXPECT_EQ(list_.mHiliteIdx, 3);
  wm_.OnMouseDown(50, 14, 2);
  wm_.OnMouseUp(50, 14, 2);
  wm_.OnMouseMove(50, 107);  // 5.15 + 2.5 = line 7
  // Leaving the list clears the highlight, which is reported as a change to -1.
  wm_.OnMouseMove(500, 500);
  EXPECT_EQ(events_.Take(),
            (Lines{"highlight 3 -1>0", "highlight 3 0>3", "line 3 3 x2", "highlight 3 3>7", "highlight 3 7>-1"}));

  // The item height is a divisor for both page size and row, so zero needs its own answer: a page
  // of 1 and no highlighted line.
  list_.mItemHeight = 0;  // a font of height 0
  list_.Resize(0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(list_.mPageSize, 1);
  wm_.OnMouseMove(50, 30);
  EXPECT_EQ(list_.mHiliteIdx, -1);
  // The bar is a local that goes before the fixture's list, so the list must not keep its address.
  list_.mScrollbar = nullptr;
}

TEST_F(ListTest, ReportsItsRemovalAndScrollsByTheWheel) {
  // Here the list is the bar's listener, which closes the circle: the wheel moves the bar, and the
  // bar sets the list's position.
  Kite::ScrollbarWidget bar(9, &list_);
  list_.mScrollbar = &bar;
  list_.Resize(0, 0, 100, 108);
  for (int i = 0; i < 20; ++i) list_.AddLine("line", false);
  {
    // The inner scope ends this registration before the events are read, and that removal is what
    // gets reported.
    auto in = Add(list_);
    list_.MouseWheel(-120);
    EXPECT_DOUBLE_EQ(list_.mPosition, 5) << "the bar reports back to the list";
    list_.MouseWheel(120);
    EXPECT_DOUBLE_EQ(list_.mPosition, 0);
  }
  EXPECT_EQ(events_.Take(), (Lines{"removed 3"}));
  list_.mScrollbar = nullptr;
}

// A line wider than the list is shown cut with an ellipsis within the room beside the scroll
// bar; the list still answers it whole.
TEST_F(WidgetTest, ALongLineIsShownCutToTheRoomItHas) {
  kite_test::RecordingFont font;  // 10 wide a character
  Kite::ListWidget list(1, &font, &events_);
  list.Resize(0, 0, 100, 60);
  list.AddLine("abcdefghijklmnop", false);
  list.AddLine("short", false);
  Kite::ScrollbarWidget bar(2, nullptr);
  // Clears the font's notes before rendering, so the result holds the texts of this one drawing.
  const auto drawn = [&] {
    font.draws.clear();
    kite_test::Render(list);
    std::vector<std::string> texts;
    for (const auto& d : font.draws) texts.push_back(d.text);
    return texts;
  };
  // At 10 a character, 92 pixels hold nine: eight letters and the ellipsis, which is the single
  // byte 0x85.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"abcdefgh\x85", "short"})) << "92 pixels between the margins";
  bar.Resize(80, 0, 20, 60);
  list.AddWidget(&bar);
  list.mScrollbar = &bar;
  // The bar begins at 80, less 8 for the margins: 72 pixels hold six letters and the ellipsis.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"abcdef\x85", "short"})) << "72 beside the bar";
  EXPECT_EQ(list.GetLineText(0), "abcdefghijklmnop");
  // The bar is destroyed before the list, so both of the list's references to it are dropped
  // first.
  list.RemoveWidget(&bar);
  list.mScrollbar = nullptr;
}

TEST_F(WidgetTest, ListLooksLikeGolden) {
  std::unique_ptr<Kite::Font> font(Kite::NewFrameworkFont(10, Kite::FontCharset::Ansi));
  Kite::ListWidget names(1, font.get(), &events_), scores(2, font.get(), &events_);
  names.mChildColumn = &scores;
  scores.mParentColumn = &names;
  scores.mJustify = 2;
  names.Resize(0, 0, 90, 90);
  scores.Resize(0, 0, 60, 90);
  for (const char* name : {"Ada", "Boris", "Clara", "Dmitri", "Eva", "Fyodor"}) names.AddLine(name, false);
  // The lines exist already, as each name added to the parent gave this column one; the scores run
  // from 600 down to 100.
  for (int i = 0; i < 6; ++i) scores.SetLine(i, std::to_string(100 * (6 - i)));
  names.SetLineColor(4, Kite::Color(160, 0, 0));
  names.SetSelection(1);
  // Highlight and scroll position are set by hand on both columns, while the selection above
  // reaches the child through the link.
  names.mHiliteIdx = scores.mHiliteIdx = 3;
  names.mDrawSelectWhenHilited = true;
  // Half a line of scrolling puts cut lines into the picture.
  names.mPosition = scores.mPosition = 0.5;
  auto left = kite_test::Render(names), right = kite_test::Render(scores);
  // Side by side, as the columns stand.
  std::vector<uint32_t> both;
  // Joins the pictures row by row: 90 pixels of names, then 60 of scores, for the 150 by 90 image
  // compared below.
  for (int y = 0; y < 90; ++y) {
    both.insert(both.end(), left->GetPixels() + y * 90, left->GetPixels() + (y + 1) * 90);
    both.insert(both.end(), right->GetPixels() + y * 60, right->GetPixels() + (y + 1) * 60);
  }
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "list_columns", both.data(), 150, 90));
}

}  // namespace
