#pragma once
// A table of text cells drawn row by row from the spot's top-left corner (the statistics
// tables of the end screens). Each cell has its own width, height, text, alignment, font and
// colour; a row advances by the height of its first cell.
//
// Indices outside the table throw std::out_of_range("vector"); -1 stands for "every row" or
// "every column" where a setter says so. On an empty table the width, height and alignment
// setters do nothing. Fonts are borrowed and must outlive the spot.
//
//   StringTableSpot table;
//   table.set_font(font);
//   table.resize(2, 3);
//   table.set_column_width(-1, 80);
//   table.set_cell_text(0, 2, "1200");
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/kite/gui/BasicSpot.h"
#include "framework/graphics/Color.h"

namespace Kite {
class Font;
}

namespace dravo {
namespace kite {

class StringTableSpot : public BasicSpot {
 public:
  enum Alignment : int32_t { kLeft = 0, kCentred = 1, kRight = 2 };

  struct Cell {
    int32_t width = 0;
    int32_t height = 0;
    std::string text;
    int32_t alignment = kLeft;
    Kite::Font* font = nullptr;  // borrowed
    Kite::Color color;
  };

  // The defaults go only into cells made by later resizes.
  void set_font(Kite::Font* font) { font_ = font; }
  void set_color(const Kite::Color& color) { color_ = color; }
  // Rows beyond `rows` go; new rows get `columns` fresh cells; rows that stay keep theirs.
  void resize(int rows, int columns);
  // Column -1: every cell of every row.
  void set_column_width(int column, int32_t width);
  // Row -1: every cell of every row.
  void set_row_height(int row, int32_t height);
  // Row -1: the column's cell in every row.
  void set_alignment(int row, int column, int32_t alignment);
  void set_cell_text(int row, int column, const std::string& text);

  int row_count() const { return static_cast<int>(rows_.size()); }
  const Cell& cell(int row, int column) const;

  // A cell without a font draws nothing.
  void draw(Kite::Graphics* g) override;

 private:
  Cell& cell_(int row, int column);

  Kite::Font* font_ = nullptr;
  Kite::Color color_;
  std::vector<std::vector<Cell>> rows_;
};

}  // namespace kite
}  // namespace dravo
