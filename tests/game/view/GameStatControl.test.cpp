// The score panel: the game's points centred on their skin position, and their hint.
#include "game/view/GameStatControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "PanelFixture.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "game/rules/EngineFakes.h"
#include "game/rules/GameStat.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Control;
using view_test::Point2;

// Skin path of the panel; the positions in the skin below and the live font property sit under it.
const char kKey[] = "root/game_stat";

// One test font serves both the number and the hint. The statistics are declared after the game
// they are built on, and the images and fonts are registered before the skin is loaded.
class GameStatControlTest : public view_test::PanelTest {
 protected:
  GameStatControlTest() : frame(kite_test::SolidImage(9, 9, 0xFF808080u)), font(kite_test::MakeTestFont()), stat(game) {
    add_image("root/tooltips/tooltip", frame.get());
    add_font("root/tooltips/tooltip/font", font.get());
    add_font("fonts/points", font.get());
    load("<root><game_stat><points_text position=\"70, 12\"/><points_tooltip_area position=\"0, 0\" "
         "dimensions=\"145, 40\"/></game_stat></root>",
         "<root><tooltips points_hint=\"%points% points\"/></root>");
    // Set before a control is built, so that it finds its font at the first draw.
    preset(kKey, "points_font", "fonts/points");
  }
  // Drawing is what brings the number and hint up to date, so tests call this before they read
  // either.
  void draw(GameStatControl& control) {
    kite_test::Canvas canvas(145, 40);
    control.draw(&canvas.graphics());
  }
  static std::string hint(GameStatControl& control) {
    const auto tip = boost::dynamic_pointer_cast<kite::TextTooltip>(control.tooltip_area().tooltip());
    return tip ? tip->text().spot().text() : "<none>";
  }
  std::unique_ptr<Kite::MemoryImage> frame;
  std::unique_ptr<Kite::ImageFont> font;
  rules_test::TestGame game;
  GameStat stat;
};

TEST_F(GameStatControlTest, ShowsThePointsCentredAndRebuildsOnlyOnAChange) {
  GameStatControl control(kKey, stat);
  EXPECT_EQ(hint(control), "<none>") << "nothing built before the first draw";
  draw(control);
  EXPECT_EQ(control.text().text(), "0") << "0 shows at the first draw";
  EXPECT_EQ(hint(control), "0 points");
  const int narrow = control.text().size().width;
  // The skin position is the middle of the text, so the left edge is half the width before it, in
  // whole pixels: a width of 7 would start at 67.
  EXPECT_EQ(control.text().position(), Point2<int>(70 - narrow / 2, 12));

  // Holding the old hint keeps its address in use, so a rebuilt one could not pass for it in the
  // comparison.
  const auto first_hint = control.tooltip_area().tooltip();
  draw(control);
  EXPECT_EQ(control.tooltip_area().tooltip(), first_hint) << "no change, no rebuild";

  stat.add_points(12345);
  draw(control);
  EXPECT_EQ(control.text().text(), "12345");
  EXPECT_EQ(hint(control), "12345 points");
  const int wide = control.text().size().width;
  EXPECT_GT(wide, narrow);
  // The wider number moves its left edge further left while its middle stays at 70.
  EXPECT_EQ(control.text().position(), Point2<int>(70 - wide / 2, 12)) << "still centred";
}

// The points change between draws (a chain's floats landing, a shot) while nothing else near
// the panel is drawn again: the change itself asks for the redraw, and a panel gone no longer
// hears of it.
TEST_F(GameStatControlTest, AChangeOfThePointsAsksForTheRedraw) {
  // Owned through a pointer so that the panel can be destroyed before the statistics it listens
  // to.
  auto control = std::make_unique<GameStatControl>(kKey, stat);
  draw(*control);
  // The mark is cleared by hand before each check, so that it can only come from the change that
  // follows.
  control->widget().mDirty = false;
  stat.add_points(0);
  EXPECT_FALSE(control->widget().mDirty) << "no change";
  stat.add_points(11);
  EXPECT_TRUE(control->widget().mDirty);
  control->widget().mDirty = false;
  // Going from 11 back to 0 is a change too and has to be shown.
  stat.clear_points();
  EXPECT_TRUE(control->widget().mDirty);
  control.reset();
  // With the panel destroyed, this change must not reach it. The count starts again from the
  // cleared 0.
  stat.add_points(5);
  EXPECT_EQ(stat.points(), 5);
}

TEST_F(GameStatControlTest, ANewFontLaysTheNumberOutAgain) {
  GameStatControl control(kKey, stat);
  stat.add_points(77);
  draw(control);
  edit(kKey, "points_font", "");
  // The points are still 77, so the new layout comes from the change of font alone.
  draw(control);
  EXPECT_EQ(control.text().size().width, 0) << "without a font the number has no size";
  edit(kKey, "points_font", "fonts/points");
  draw(control);
  EXPECT_GT(control.text().size().width, 0);
  // The edits and repeated draws must not add another updater, or each later change would run
  // several.
  EXPECT_EQ(bound_updaters(kKey, "points_font"), 1u) << "bound once";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
