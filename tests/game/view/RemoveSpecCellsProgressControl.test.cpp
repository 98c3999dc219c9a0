// The removal progress column: its picture, its fill, the gags, and what the levels ask of it.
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

const char kPanel[] = "root/gathered_vindels_control";
const uint32_t kFill = 0xFF00FF00u, kGag = 0xFF0000FFu, kBack = 0xFF202020u;

// The first slot at (10, 5), the fill 30 x 40, pictures 20 x 20; the cover slots 30 pixels
// apart below.
class ProgressTest : public view_test::CellPanelTest {
 protected:
  ProgressTest()
      : view_test::CellPanelTest(R"(<remove_spec_cell_progress position="0, 132" dimensions="50, 300"/>)",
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
    load_late();
    preset(kPanel, "vindels_dim", "20; 20");
    preset(std::string(kPanel) + "/p0", "position", "10; 5");
    for (int n = 1; n <= 7; ++n) preset(kPanel + std::string("/p") + std::to_string(n), "position", "10; " + std::to_string(20 + 30 * n));
  }
  // Rows of the first slot's column x = 11 drawn in the fill colour.
  static int filled_rows(kite_test::Canvas& canvas) {
    int rows = 0;
    for (int y = 5; y < 45; ++y) rows += view_test::PixelNear(canvas.pixel(11, y), kFill) ? 1 : 0;
    return rows;
  }
  std::unique_ptr<Kite::MemoryImage> fill, gag, frame;
  std::unique_ptr<Kite::ImageFont> font;
  CellSkin skin;
};

TEST_F(ProgressTest, FillsTheFirstSlotFromTheBottom) {
  struct Row {
    const char* name;
    int32_t count, maximum;
    int rows;
  };
  const Row rows[] = {
      {"nothing removed", 0, 10, 0}, {"half", 5, 10, 20},        {"all", 10, 10, 40},
      {"more than all", 12, 10, 40}, {"no maximum", 3, 0, 0},    {"below zero", -2, 10, 0},
      {"rounded", 1, 3, 13},
  };
  for (const Row& row : rows) {
    RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
    progress.set_total(row.maximum);
    progress.set_count(row.count);
    kite_test::Canvas canvas(50, 300, kBack);
    progress.draw(&canvas.graphics());
    EXPECT_EQ(filled_rows(canvas), row.rows) << row.name;
    if (row.rows > 0) {
      EXPECT_TRUE(view_test::PixelNear(canvas.pixel(11, 44), kFill)) << row.name << ": from the bottom";
    }
  }
}

TEST_F(ProgressTest, ThePictureOrTheGagInTheFirstSlotAndGagsBelow) {
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  EXPECT_EQ(progress.kite::Control::position(), Point2<int>(0, 132)) << "the skin's place of its key";
  kite_test::Canvas plain(50, 300, kBack);
  progress.draw(&plain.graphics());
  EXPECT_TRUE(view_test::PixelNear(plain.pixel(10, 5), kGag)) << "no picture: the gag";
  for (int n = 1; n <= 7; ++n) EXPECT_TRUE(view_test::PixelNear(plain.pixel(29, 39 + 30 * n), kGag)) << "cover slot " << n;

  progress.set_cover_picture(cover_weed);
  EXPECT_EQ(progress.image(), skin.weed_image());
  kite_test::Canvas covered(50, 300, kBack);
  progress.draw(&covered.graphics());
  EXPECT_TRUE(view_test::PixelNear(covered.pixel(10, 5), kBack)) << "no gag under a picture";
  // The 40 x 40 weed shrunk to 20 x 20, centred on the 30 x 40 fill at (10, 5): at (15, 15).
  EXPECT_FALSE(view_test::PixelNear(covered.pixel(16, 16), kBack));
  EXPECT_TRUE(view_test::PixelNear(covered.pixel(14, 16), kBack));
  EXPECT_TRUE(view_test::PixelNear(covered.pixel(16, 36), kBack));
}

TEST_F(ProgressTest, WhereThePiecesLand) {
  Control screen;
  screen.set_position(Point2<int>(3, 4));
  RemoveSpecCellsProgressControl progress("root/remove_spec_cell_progress", &skin);
  screen.add_child(progress);
  ProgressPanel& panel = progress;
  EXPECT_EQ(panel.target_point().x, 10 + 15);
  EXPECT_EQ(panel.target_point().y, 5 + 20);
  EXPECT_EQ(panel.position().x, 3);
  EXPECT_EQ(panel.position().y, 132 + 4);
  EXPECT_EQ(panel.piece_size().width, 20);
  edit(std::string(kPanel) + "/p0", "position", "0; 0");
  EXPECT_EQ(panel.target_point().x, 15) << "the slot follows its live position";
  panel.increment();
  panel.increment();
  EXPECT_EQ(progress.count(), 2);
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
  EXPECT_NE(picture, skin.web_image()) << "a copy over the ground";
  EXPECT_EQ(picture->mWidth, skin.web_image()->mWidth);
  kite_test::Canvas canvas(40, 40, 0xFFFFFFFFu);
  canvas.graphics().DrawImage(picture, 0, 0);
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(39, 0), 0xFF696969u, 3)) << "the ground (0, 0, 0, 150) where the web is clear";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
