/*
 * Keeps a grid of cells as a vector of rows and draws it with running x and y positions. resize
 * makes the cells from the current default font and colour, so those are set before it; widths,
 * heights, alignments and texts are filled in afterwards. Cell lookups go through one
 * bounds-checked helper, which throws on a bad index.
 */
#include "dravo/kite/gui/StringTableSpot.h"

#include <stdexcept>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {
namespace {

template <class T>
T& at(std::vector<T>& items, int index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) throw std::out_of_range("vector");
  return items[static_cast<size_t>(index)];
}

}  // namespace

void StringTableSpot::resize(int rows, int columns) {
  Cell fresh;
  fresh.font = font_;
  fresh.color = color_;
  // The prototype row is copied only into added rows. Going from 2 by 3 to 4 by 5 leaves two rows
  // of three cells above two of five.
  rows_.resize(static_cast<size_t>(rows > 0 ? rows : 0),
               std::vector<Cell>(static_cast<size_t>(columns > 0 ? columns : 0), fresh));
}

void StringTableSpot::set_column_width(int column, int32_t width) {
  for (auto& row : rows_) {
    if (column == -1) {
      for (Cell& c : row) c.width = width;
    } else {
      // The column is looked up in each row separately, since rows can differ in length.
      at(row, column).width = width;
    }
  }
}

void StringTableSpot::set_row_height(int row, int32_t height) {
  if (rows_.empty()) return;
  if (row == -1) {
    for (auto& r : rows_)
      for (Cell& c : r) c.height = height;
    return;
  }
  for (Cell& c : at(rows_, row)) c.height = height;
}

void StringTableSpot::set_alignment(int row, int column, int32_t alignment) {
  if (rows_.empty()) return;
  if (row == -1) {
    for (auto& r : rows_) at(r, column).alignment = alignment;
    return;
  }
  cell_(row, column).alignment = alignment;
}

// Unlike the width, height and alignment setters this one has no shortcut for an empty table and
// no -1, so both throw.
void StringTableSpot::set_cell_text(int row, int column, const std::string& text) { cell_(row, column).text = text; }

const StringTableSpot::Cell& StringTableSpot::cell(int row, int column) const {
  return const_cast<StringTableSpot*>(this)->cell_(row, column);
}

StringTableSpot::Cell& StringTableSpot::cell_(int row, int column) { return at(at(rows_, row), column); }

void StringTableSpot::draw(Kite::Graphics* g) {
  int y = position().y;
  for (const auto& row : rows_) {
    int x = position().x;
    for (const Cell& c : row) {
      if (c.font) {
        const int text_width = c.font->StringWidth(c.text);
        int offset = 0;
        // In a cell 80 wide a text of 50 starts at 30 when right-aligned and at 15 when centred. A
        // text wider than its cell gets a negative offset and starts left of it.
        if (c.alignment == kRight) offset = c.width - text_width;
        if (c.alignment == kCentred) offset = (c.width - text_width) / 2;
        c.font->DrawString(g, x + offset, y + c.font->GetAscent(), c.text, c.color, Kite::Rect());
      }
      // Cells without a font still take up their width, which keeps the later columns in place.
      x += c.width;
    }
    if (!row.empty()) y += row.front().height;
  }
}

}  // namespace kite
}  // namespace dravo
