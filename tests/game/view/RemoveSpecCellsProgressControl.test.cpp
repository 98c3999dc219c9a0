// The removal progress column: its slots filling in turn, the empty slots under the picture,
// where the pieces land and its hint.
#include "game/view/RemoveSpecCellsProgressControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/rules/Cell.h"
#include "game/view/CellSkin.h"
#include "game/view/ImageWithTextControl.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Control;
using view_test::Dimensions2;
using view_test::Point2;

// Checks a column that shows removed cells as up to eight slots filling one after another. The
// fixture gives the slots their places under the gathered panel's key, which the column reads too,
// and uses plain coloured pictures so that single pixels tell what was drawn. Tests set the total
// and the count, then either draw the column on a canvas or ask where the next piece should land.
// Both answers rest on the same share, the total divided by the number of slots.
const char kPanel[] = "root/gathered_vindels_control";
// Three clearly different colours, so one pixel tells the fill, the empty slot and the bare
// background apart.
const uint32_t kFill = 0xFF00FF00u, kGag = 0xFF0000FFu, kBack = 0xFF202020u;

// Slot n at (10, 5 + 45 n), the fill 30 x 40, pictures 20 x 20; the empty slot ("gag") 20 x 20.
class ProgressTest : public view_test::CellPanelTest {
 protected:
  ProgressTest()
      : view_test::CellPanelTest(R"(<remove_spec_cell_progress position="0, 132" dimensions="50, 370"/>)",
                      R"(<tooltips hint="x"/>)"),
        fill(kite_test::SolidImage(30, 40, kFill)),
        gag(kite_test::SolidImage(20, 20, kGag)),
        frame(kite_test::SolidImage(9, 9, 0xFF808080u)),
        font(kite_test::MakeTestFont()),
        skin("test", "simple", {150, 55}, {425, 500}) {
    add_late_image("root/gathered_vindels_control/fill", fill.get());
    add_late_image("root/gathered_vindels_control/gag", gag.get());
    add_late_image("root/tooltips/tooltip", frame.get());
    add_late_font("root/tooltips/tooltip/font", font.get());
    // Comes after the pictures and the font are registered, so that they are there when the late
    // part is loaded.
    load_late();
    preset(kPanel, "vindels_dim", "20; 20");
    // The last slot starts at 5 + 45 * 7 = 320 and its fill ends at 360, inside the panel's height
    // of 370.
    for (int n = 0; n < 8; ++n) preset(kPanel + std::string("/p") + std::to_string(n), "position", "10; " + std::to_string(5 + 45 * n));
  }
  static int slot_top(int n) { return 5 + 45 * n; }
  // Rows of slot n's column x = 11 drawn in the fill colour.
  static int filled_rows(kite_test::Canvas& canvas, int n) {
    // Column 11 crosses the empty slot's picture as well as the fill, so a count of 40 also shows
    // that the fill lies on top.
    int rows = 0;
    for (int y = slot_top(n); y < slot_top(n) + 40; ++y) rows += view_test::PixelNear(canvas.pixel(11, y), kFill) ? 1 : 0;
    return rows;
  }
  // The fixture owns the pictures; the skin is handed raw pointers to them.
  std::unique_ptr<Kite::MemoryImage> fill, gag, frame;
  std::unique_ptr<Kite::ImageFont> font;
  CellSkin skin;
};

// The maximum is shared over up to eight slots that fill one after the other, each from its
// bottom, so the column shows how far the level has gone.
TEST_F(ProgressTest, SlotsFillInTurnWithTheirShareOfTheMaximum) {
  struct Row {
    const char* name;
    int32_t count, maximum;
    std::vector<int> rows;  // filled rows of slots 0 to 7; -1: the slot is not drawn
  };
  // With 16 cells a slot stands for 2, so 5 cells fill two slots and half of the third, 20 of its
  // 40 rows. With 20 cells the share is 2.5, and 7 cells leave 0.8 of the third, 32 rows. A total
  // of 3 makes just three slots, and counts outside 0 to the total are held at its ends.
  const Row rows[] = {
      {"nothing removed", 0, 16, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"two and a half slots", 5, 16, {40, 40, 20, 0, 0, 0, 0, 0}},
      {"all", 16, 16, {40, 40, 40, 40, 40, 40, 40, 40}},
      {"more than all", 20, 16, {40, 40, 40, 40, 40, 40, 40, 40}},
      {"below zero", -2, 16, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"shares that are not whole", 7, 20, {40, 40, 32, 0, 0, 0, 0, 0}},
      {"fewer cells than slots: one slot each", 2, 3, {40, 40, 0, -1, -1, -1, -1, -1}},
      {"no maximum: no slots", 3, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Row& row : rows) {
    RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
    progress.set_total(row.maximum);
    progress.set_count(row.count);
    kite_test::Canvas canvas(50, 370, kBack);
    progress.draw(&canvas.graphics());
    for (int n = 0; n < 8; ++n) {
      if (row.rows[n] < 0) {
        // One pixel is enough: a slot that exists covers this point with either its empty picture
        // or its fill.
        EXPECT_TRUE(view_test::PixelNear(canvas.pixel(11, slot_top(n)), kBack)) << row.name << ": slot " << n << " drawn";
        continue;
      }
      EXPECT_EQ(filled_rows(canvas, n), row.rows[n]) << row.name << ": slot " << n;
      if (row.rows[n] > 0) {
        // The count of rows alone would not tell a slot filled from the bottom from one filled
        // from the top.
        EXPECT_TRUE(view_test::PixelNear(canvas.pixel(11, slot_top(n) + 39), kFill)) << row.name << ": from the bottom";
      }
    }
  }
}

TEST_F(ProgressTest, EverySlotIsAnEmptySlotUnderThePicture) {
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  // Named through Control because position() on the panel interface gives the place on the screen
  // instead.
  EXPECT_EQ(progress.kite::Control::position(), Point2<int>(0, 132)) << "the skin's place of its key";
  progress.set_total(8);
  kite_test::Canvas plain(50, 370, kBack);
  progress.draw(&plain.graphics());
  // The count is still 0, so no fill hides the empty slot; this is the last pixel of its 20 x 20
  // picture.
  for (int n = 0; n < 8; ++n) EXPECT_TRUE(view_test::PixelNear(plain.pixel(29, slot_top(n) + 19), kGag)) << "slot " << n;

  progress.set_cover_picture(cover_weed);
  EXPECT_EQ(progress.image(), skin.weed_image());
  kite_test::Canvas covered(50, 370, kBack);
  progress.draw(&covered.graphics());
  for (int n = 0; n < 8; ++n) {
    const int top = slot_top(n);
    EXPECT_TRUE(view_test::PixelNear(covered.pixel(10, top), kGag)) << "slot " << n << ": the empty slot under it";
    // The 40 x 40 weed shrunk to 20 x 20, centred on the 30 x 40 fill: at (15, top + 10).
    EXPECT_FALSE(view_test::PixelNear(covered.pixel(16, top + 11), kGag)) << "slot " << n;
    // The picture ends at row top + 29 and the empty slot at top + 19, so the background must show
    // below them.
    EXPECT_TRUE(view_test::PixelNear(covered.pixel(16, top + 31), kBack)) << "slot " << n;
  }
}

TEST_F(ProgressTest, PiecesLandInTheSlotThatFillsNow) {
  Control screen;
  screen.set_position(Point2<int>(3, 4));
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  screen.add_child(progress);
  // Through this interface position() includes the parent's offset, 0 + 3 and 132 + 4, while
  // target_point() stays relative to the panel: the slot's corner plus half of the 30 x 40 fill.
  ProgressPanel& panel = progress;
  EXPECT_EQ(panel.target_point().x, 10 + 15) << "without a maximum: the first slot";
  EXPECT_EQ(panel.target_point().y, 5 + 20);
  EXPECT_EQ(panel.position().x, 3);
  EXPECT_EQ(panel.position().y, 132 + 4);
  EXPECT_EQ(panel.piece_size().width, 20);
  panel.set_total(16);
  panel.set_count(3);
  EXPECT_EQ(panel.target_point().y, slot_top(1) + 20) << "the second slot holds cells 2 and 3";
  panel.increment();
  EXPECT_EQ(progress.count(), 4);
  // A slot stands for 16 / 8 = 2 cells, so a count of 4 moves on to slot 4 / 2 = 2.
  EXPECT_EQ(panel.target_point().y, slot_top(2) + 20);
  panel.set_count(16);
  // 16 / 2 would give slot 8, one past the end, so the target is held at slot 7.
  EXPECT_EQ(panel.target_point().y, slot_top(7) + 20) << "all full: the last slot";
  edit(std::string(kPanel) + "/p7", "position", "0; 0");
  EXPECT_EQ(panel.target_point().x, 15) << "the slot follows its live position";
}

TEST_F(ProgressTest, TheHintShowsTheCoverOnADarkGround) {
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  progress.set_hint("5 left", cover_web);
  const auto tip = boost::dynamic_pointer_cast<kite::Tooltip>(progress.tooltip());
  ASSERT_TRUE(tip);
  const auto* content = dynamic_cast<ImageWithTextControl*>(tip->content().get());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->text_spot().text(), "5 left");
  Kite::Image* picture = content->picture_spot().image();
  ASSERT_NE(picture, nullptr);
  // The dark ground must not be painted into the web picture that the skin shares with the board.
  EXPECT_NE(picture, skin.web_image()) << "a copy over the ground";
  EXPECT_EQ(picture->mWidth, skin.web_image()->mWidth);
  kite_test::Canvas canvas(40, 40, 0xFFFFFFFFu);
  canvas.graphics().DrawImage(picture, 0, 0);
  // Black at alpha 150 over the white canvas leaves 255 - 150 = 105 in each channel, which is
  // 0x69.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(39, 0), 0xFF696969u, 3)) << "the ground (0, 0, 0, 150) where the web is clear";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
