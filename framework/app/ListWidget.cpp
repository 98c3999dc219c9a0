/*
 * Keeps rows of text, possibly spread over several linked columns, and draws the part that the
 * scroll position shows. Row changes run through ForEachColumn, which keeps the columns' parallel
 * text and colour vectors in step. Resize derives the page size and passes it to the scroll bar,
 * and ScrollPosition stores the offset that both MouseMove and Draw use to match rows to pixels.
 * MouseMove must set the highlight before MouseDown can report a click, because the click reads
 * only the highlighted index.
 */
#include "framework/app/ListWidget.h"

#include <algorithm>
#include <cstring>

#include "framework/app/KiteAppBase.h"
#include "framework/app/ScrollbarWidget.h"
#include "framework/graphics/FitText.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

namespace {

// Byte by byte as unsigned bytes; a prefix sorts first.
bool KeyGreater(const std::string& a, const std::string& b) {
  const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return order != 0 ? order > 0 : a.size() > b.size();
}

}  // namespace

// With a font, the row height is fixed here, so a later change of mFont alone leaves it as it was;
// without one it stays -1 and ItemHeight asks the font at each use.
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font ? font->GetHeight() : -1) {
  static const int kColors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                   {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};
  SetColors3(kColors, 6);
}

// Answers 0 when there is neither a set height nor a font, so callers that divide by it check for
// that first.
int ListWidget::ItemHeight() const {
  if (mItemHeight != -1) return mItemHeight;
  return mFont ? mFont->GetHeight() : 0;
}

ListWidget* ListWidget::FirstColumn() {
  ListWidget* first = this;
  while (first->mParentColumn) first = first->mParentColumn;
  return first;
}

// Starts at the head of the chain whichever column it is called on, so a change made through a
// middle column also reaches its parents. The links must not form a loop, or the walk never ends.
template <typename F>
void ListWidget::ForEachColumn(F fn) {
  for (ListWidget* column = FirstColumn(); column; column = column->mChildColumn) fn(column);
}

void ListWidget::SetCursor(int id) {
  if (mWidgetManager && mWidgetManager->mApp) mWidgetManager->mApp->SelectCursor(id);
}

std::string ListWidget::GetSortKey(int index) {
  std::string key = GetLineText(index);
  // Padding makes numbers sort by value in a byte comparison: with 3 places "7" becomes "007" and
  // sorts before "010". The cast keeps the comparison signed, so a negative minimum pads nothing.
  if (static_cast<int>(key.size()) < mMaxNumericPlaces) key.insert(0, mMaxNumericPlaces - key.size(), '0');
  if (!mChildColumn) return key;
  // The recursion only goes towards the children, so sorting from a middle column leaves its
  // parents' text out of the key, though their rows still move.
  return mSortFromChild ? mChildColumn->GetSortKey(index) + key : key + mChildColumn->GetSortKey(index);
}

void ListWidget::Sort(bool ascending) {
  const int count = GetLineCount();
  std::vector<std::string> keys(count);
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) {
    keys[i] = GetSortKey(i);
    order[i] = i;
  }
  // Only the index array is swapped, while the keys stay put. Equal keys are never exchanged, so
  // they keep their earlier order in both directions.
  for (int pass = 0; pass < count - 1; ++pass) {
    for (int i = 0; i < count - 1; ++i) {
      const std::string& a = keys[order[i]];
      const std::string& b = keys[order[i + 1]];
      if (ascending ? KeyGreater(a, b) : KeyGreater(b, a)) std::swap(order[i], order[i + 1]);
    }
  }
  ForEachColumn([&](ListWidget* column) {
    std::vector<std::string> lines;
    std::vector<Color> colors;
    // The new order is built in fresh vectors and swapped in afterwards, as each old line must
    // stay readable until the whole order is copied.
    for (int i : order) {
      lines.push_back(column->GetLineText(i));
      colors.push_back(static_cast<size_t>(i) < column->mLineColors.size() ? column->mLineColors[i] : Color());
    }
    column->mLines.swap(lines);
    column->mLineColors.swap(colors);
    column->SetDirty();
  });
}

std::string ListWidget::GetLineText(int index) {
  if (index < 0 || index >= GetLineCount()) return std::string();
  return mLines[index];
}

int ListWidget::AddLine(const std::string& line, bool sorted) {
  int index = GetLineCount();
  if (sorted) {
    for (int i = 0; i < GetLineCount(); ++i) {
      // This compares the plain text, not the padded sort key, so "10" goes before "9". An equal
      // line goes after those present: adding "b" to "a", "b", "d" gives index 2.
      if (KeyGreater(mLines[i], line)) {
        index = i;
        break;
      }
    }
  }
  const Color color = GetColor(2);
  ForEachColumn([&](ListWidget* column) {
    // Columns of other lengths take the line at their end.
    const size_t at = std::min(static_cast<size_t>(index), column->mLines.size());
    column->mLines.insert(column->mLines.begin() + at, column == this ? line : "-");
    // The colours are first brought to the line count from before the insertion, or the insert
    // position could lie past their end. With 3 lines and 1 colour, adding at 2 resizes to 3 and
    // then inserts to make 4.
    column->mLineColors.resize(column->mLines.size() - 1, color);
    column->mLineColors.insert(column->mLineColors.begin() + at, color);
    column->SetDirty();
  });
  if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
  return index;
}

// Unlike adding or removing, this touches one column only, so it can replace the "-" that AddLine
// put into a linked column.
void ListWidget::SetLine(int index, const std::string& line) {
  if (index < 0 || index >= GetLineCount()) return;
  mLines[index] = line;
  SetDirty();
}

int ListWidget::FindLine(const std::string& line) {
  auto it = std::find(mLines.begin(), mLines.end(), line);
  return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

// A text that is not found gives -1, which SetLineColor ignores.
void ListWidget::SetColorByText(const std::string& line, const Color& color) { SetLineColor(FindLine(line), color); }

void ListWidget::SetLineColor(int index, const Color& color) {
  if (index < 0 || index >= GetLineCount()) return;
  ForEachColumn([&](ListWidget* column) {
    if (static_cast<size_t>(index) < column->mLineColors.size()) column->mLineColors[index] = color;
    column->SetDirty();
  });
}

void ListWidget::RemoveLine(int index) {
  if (index < 0 || index >= GetLineCount()) return;
  ForEachColumn([&](ListWidget* column) {
    // Text and colours are checked separately for each column, because the index was only tested
    // against this column's length.
    if (static_cast<size_t>(index) < column->mLines.size()) column->mLines.erase(column->mLines.begin() + index);
    if (static_cast<size_t>(index) < column->mLineColors.size())
      column->mLineColors.erase(column->mLineColors.begin() + index);
    column->SetDirty();
  });
  if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll() {
  ForEachColumn([](ListWidget* column) {
    column->mLines.clear();
    column->mLineColors.clear();
    // The highlight is cleared directly, not through SetHighlight, so listeners get no
    // ListHighlightChanged call.
    column->mHiliteIdx = -1;
    column->mSelectIdx = -1;
    column->SetDirty();
  });
  if (mScrollbar) mScrollbar->SetMaxValue(0);
}

int ListWidget::GetWidestLineWidth() {
  int widest = 0;
  if (mFont)
    for (const std::string& line : mLines) widest = std::max(widest, mFont->StringWidth(line));
  return widest + 16;
}

// The 8 is the margin of 4 above and below the rows that Draw keeps clear.
int ListWidget::GetTotalHeight() { return ItemHeight() * GetLineCount() + 8; }

// The index is stored unchecked; one that matches no row, such as -1, simply shows no selection.
void ListWidget::SetSelection(int index) {
  ForEachColumn([&](ListWidget* column) {
    column->mSelectIdx = index;
    column->SetDirty();
  });
}

void ListWidget::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mListListener) mListListener->ListRemoved(mId);
}

void ListWidget::OrderInManagerChanged() {
  if (!mWidgetManager) return;
  if (mChildColumn) mWidgetManager->PutInFront(mChildColumn, this);
  if (mScrollbar) mWidgetManager->PutInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  // Whole rows only: a height of 115 with rows of 20 gives 107 / 20, a page of 5.
  const int h = ItemHeight();
  // A zero item height (a font of height 0) shows one line.
  mPageSize = h > 0 && height > h + 8 ? static_cast<double>((height - 8) / h) : 1.0;
  if (mScrollbar) mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::ScrollPosition(int id, double position) {
  // The offset is handed down the chain but not up, so columns before the one called keep their
  // position.
  if (mChildColumn) mChildColumn->ScrollPosition(id, position);
  mPosition = position;
  SetDirty();
}

void ListWidget::MouseWheel(int delta) {
  if (!mScrollbar) return;
  // Only the sign of the delta counts; each call moves the bar's value by 5.
  if (delta > 0) {
    mScrollbar->SetValue(mScrollbar->mValue - 5);
  } else if (delta < 0) {
    mScrollbar->SetValue(mScrollbar->mValue + 5);
  }
}

void ListWidget::SetHighlight(int index) {
  ForEachColumn([&](ListWidget* column) {
    const int old = column->mHiliteIdx;
    // The new index is stored before the listener is called, so a listener that reads the column
    // sees the new state.
    column->mHiliteIdx = index;
    if (old != index && column->mListListener) column->mListListener->ListHighlightChanged(column->mId, old, index);
    column->SetDirty();
  });
}

void ListWidget::MouseMove(int x, int y) {
  const int h = ItemHeight();
  int index = -1;
  if (h > 0) {
    // The inverse of the row placement in Draw: with rows of 20 and position 2.5, y 34 gives 30 /
    // 20 + 2.5 = 4, and row 4 is drawn from 34.
    index = static_cast<int>((y - 4) / static_cast<double>(h) + mPosition);
    if (index < 0 || index >= GetLineCount()) index = -1;
  }
  // SetHighlight marks every column dirty even for an unchanged index, so this test avoids a
  // redraw on each mouse movement.
  if (index != mHiliteIdx) SetHighlight(index);
  SetCursor(mHiliteIdx != -1 && mDoFingerWhenHilited ? 1 : 0);
}

void ListWidget::MouseLeave() {
  SetHighlight(-1);
  SetCursor(0);
}

void ListWidget::MouseDown(int, int, int, int clickCount) {
  if (mHiliteIdx != -1 && mListListener) mListListener->ListLineClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::Draw(Graphics* g) {
  g->SetColor(GetColor(0));
  g->FillRect(0, 0, mWidth, mHeight);
  const int h = ItemHeight();
  const int first = static_cast<int>(mPosition);
  // The extra row covers a fractional position and the leftover height below the last whole row;
  // the clip cuts what sticks out.
  const int last = std::min(GetLineCount() - 1, static_cast<int>(mPageSize + first + 1));
  Graphics text(*g);
  text.IntersectClip(4, 4, mWidth - 8, mHeight - 8);
  Graphics rows(*g);
  // Row backgrounds may reach the side edges, while text stays 4 away from them.
  rows.IntersectClip(0, 4, mWidth, mHeight - 8);
  if (mFont) text.SetFont(mFont);
  const bool bar = mScrollbar && mScrollbar->mVisible && mScrollbar->mParent == this;
  const int room = mWidth - 8 - (bar ? mScrollbar->mWidth : 0);
  // A negative position must not become a negative index into mLines.
  for (int i = std::max(first, 0); i <= last; ++i) {
    const int top = static_cast<int>((i - mPosition) * h) + 4;
    const bool highlighted = i == mHiliteIdx, selected = i == mSelectIdx;
    if (selected || (highlighted && mDrawSelectWhenHilited)) {
      rows.SetColor(GetColor(4));
      rows.FillRect(0, top, mWidth, h);
    }
    if (!mFont) continue;
    const Color own = static_cast<size_t>(i) < mLineColors.size() ? mLineColors[i] : GetColor(2);
    if (highlighted) {
      // Highlight wins over selection, and selection over the line's own colour. The size test
      // covers a colour list set with fewer than six entries.
      text.SetColor(GetColor(3));
    } else if (selected && mColors.size() >= 6) {
      text.SetColor(GetColor(5));
    } else {
      text.SetColor(own);
    }
    // A line longer than the room beside the scroll bar is shown cut, never under the bar or the
    // edge; GetLineText still answers it whole.
    const std::string shown = FitText(*mFont, mLines[i], room);
    const int width = mFont->StringWidth(shown);
    const int x = mJustify == 0 ? 4 : mJustify == 1 ? (mWidth - width) / 2 : mWidth - width - 4;
    // A row height of 24 with a font height of 16 moves the text down by 4.
    const int centring = mItemHeight == -1 ? 0 : (h - mFont->GetHeight()) / 2;
    text.DrawString(shown, x, top + centring + mFont->GetAscent());
  }
  if (mDrawOutline) {
    // Drawn last, so that the row backgrounds, which span the full width, do not cover the
    // outline.
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  }
}

}  // namespace Kite
