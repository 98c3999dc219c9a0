// The table, string and image spots.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "dravo/kite/gui/ImageSpot.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/kite/gui/StringTableSpot.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

// The folder is declared before the font, so it is set up first and left last.
class SpotsTest : public ::testing::Test {
 protected:
  kite_test::InTempFolder folder;
  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
};

TEST_F(SpotsTest, TableCellsAlignLeftCentredAndRight) {
  StringTableSpot table;
  table.set_font(font.get());
  table.set_color(Kite::Color(255, 255, 0));
  table.resize(3, 2);
  // -1 sets every column, so it has to come before the single column: the other way round, the 20
  // would be overwritten with 40.
  table.set_column_width(-1, 40);
  table.set_column_width(1, 20);
  table.set_row_height(-1, 10);
  for (int row = 0; row < 3; ++row) {
    // The row number doubles as the alignment: row 0 is left, row 1 centred and row 2 right.
    table.set_alignment(row, 0, row);
    table.set_cell_text(row, 0, "AB");
    table.set_cell_text(row, 1, "C");
  }
  table.set_alignment(-1, 1, StringTableSpot::kRight);
  table.set_position(math::Point2<int>(2, 1));
  kite_test::Canvas canvas(64, 32);
  // Cell borders, so that the alignment can be seen against them.
  canvas.graphics().SetColor(Kite::Color(90, 90, 90));
  for (int row = 0; row < 3; ++row) {
    // The borders follow the table's position and sizes. The first column starts at x = 2, the
    // second at 2 + 40 = 42, and each row is 10 further down.
    canvas.graphics().DrawRect(2, 1 + row * 10, 39, 9);
    canvas.graphics().DrawRect(42, 1 + row * 10, 19, 9);
  }
  table.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.matches("string_table_alignments"));
  EXPECT_EQ(table.cell(2, 0).alignment, StringTableSpot::kRight);
  EXPECT_EQ(table.cell(1, 1).alignment, StringTableSpot::kRight);
}

TEST_F(SpotsTest, TableIndicesOutsideThrowAndAnEmptyTableIgnoresSizes) {
  StringTableSpot table;
  // While the table is empty these calls are dropped without a throw. After the resize below,
  // indices outside the table throw.
  table.set_column_width(3, 10);
  table.set_row_height(3, 10);
  table.set_alignment(3, 3, 1);
  EXPECT_EQ(table.row_count(), 0);
  table.resize(2, 2);
  // -1 means "all" for rows and columns when setting sizes and alignment, but not for a cell's
  // text, and -2 is outside everywhere. With -1 for the row, the column is still checked.
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"text row", [&] { table.set_cell_text(2, 0, "x"); }},
      {"text column", [&] { table.set_cell_text(0, -1, "x"); }},
      {"width column", [&] { table.set_column_width(2, 5); }},
      {"height row", [&] { table.set_row_height(-2, 5); }},
      {"alignment column of every row", [&] { table.set_alignment(-1, 2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
      // The message is compared as well as the type, which EXPECT_THROW alone would not do.
      EXPECT_STREQ(e.what(), "vector");
    }
  }
  table.set_cell_text(1, 1, "kept");
  // The new column count applies to the added row alone. Rows 0 and 1 keep both their cells, so
  // cell (1, 1) survives, while row 2 has one cell and (2, 1) throws.
  table.resize(3, 1);
  EXPECT_EQ(table.cell(1, 1).text, "kept") << "rows that stay keep their cells";
  EXPECT_THROW(table.cell(2, 1), std::out_of_range);
}

TEST_F(SpotsTest, AStringIsMeasuredWithRoomAndCentredOnTheLeftEdge) {
  StringSpot spot;
  EXPECT_EQ(spot.text_size(), math::Dimensions2<int>(0, 0));
  spot.set_font(font.get());
  spot.set_text("Hello");
  // Five characters of 6 make 30, and the measured width has 20 more as room.
  EXPECT_EQ(spot.text_size(), math::Dimensions2<int>(30 + 20, font->GetHeight()));
  spot.set_color(Kite::Color(0, 255, 128));
  spot.set_centered();
  // Centring is about the position's x, so an image 50 wide set at 32 starts at 32 - 25 = 7.
  spot.set_position(math::Point2<int>(32, 2));
  spot.set_size(math::Dimensions2<int>(36, 10));  // narrower than the image: cut on the right
  kite_test::Canvas canvas(64, 12);
  canvas.graphics().SetColor(Kite::Color(90, 90, 90));
  canvas.graphics().FillRect(32, 0, 1, 12);  // the spot's left edge
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.matches("string_spot_centred_cut"));
}

TEST_F(SpotsTest, AnImageIsCutToTheSpotOrScaled) {
  auto image = kite_test::BandedImage(12, 8, 0xFF20A0E0u, 0xFFE0A020u);
  kite_test::Canvas canvas(48, 24);
  ImageSpot spot;
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.untouched()) << "no image";
  EXPECT_EQ(spot.image_size(), math::Dimensions2<int>(0, 0));
  spot.set_image(image.get());
  EXPECT_EQ(spot.image_size(), math::Dimensions2<int>(12, 8));
  spot.set_position(math::Point2<int>(2, 2));
  spot.set_size(math::Dimensions2<int>(8, 20));  // narrower and taller than the image
  spot.draw(&canvas.graphics());
  // The scale multiplies the spot's size, not the image's: 12 x 1.5 = 18 and 9 x 1.5 = 13.5,
  // whereas the image's height of 8 would give 12.
  spot.set_scale(1.5f);
  spot.set_position(math::Point2<int>(14, 2));
  spot.set_size(math::Dimensions2<int>(12, 9));  // 18 x 14 (13.5 rounded up)
  spot.draw(&canvas.graphics());
  EXPECT_TRUE(canvas.matches("image_spot_cut_and_scaled"));
}

}  // namespace
}  // namespace kite
}  // namespace dravo
