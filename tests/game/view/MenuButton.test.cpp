// The in-game menu button: its picture, label, hint and click.
#include "game/view/MenuButton.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/TextTooltip.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Control;
using view_test::Point2;

// Registers pictures and a font by raw pointer and keeps them alive itself. A test calls
// load_skin() before it builds a MenuButton, which looks up its picture and properties in its
// constructor.
class MenuButtonTest : public view_test::PanelTest {
 protected:
  MenuButtonTest() : back(kite_test::SolidImage(30, 20, 0xFF0000FFu)), frame(kite_test::SolidImage(9, 9, 0xFF808080u)) {
    add_image("root/tooltips/tooltip", frame.get());
    add_font("root/tooltips/tooltip/font", font.get());
  }
  void load_skin(bool with_back) {
    // Without this picture the button's constructor is expected to throw.
    if (with_back) add_image("root/game/menu_button/menu_back", back.get());
    preset("root/game/menu_button", "position", "10; 20");
    preset("root/game/menu_button", "dimensions", "30; 20");
    load("<root><game><menu_button><menu position=\"2, 3\" dimensions=\"20, 10\"/></menu_button></game></root>",
         "<root><buttons><menu label=\"Menu\"/></buttons><tooltips game_menu_button=\"Opens the menu\"/></root>");
  }
  std::unique_ptr<Kite::MemoryImage> back, frame;
  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  Control root;
};

TEST_F(MenuButtonTest, ShowsItsPictureLabelAndHintAndCallsBack) {
  load_skin(true);
  MenuButton menu(&root, "root/game/menu_button");
  EXPECT_EQ(menu.position(), Point2<int>(10, 20)) << "from the live properties";
  EXPECT_EQ(menu.size(), Dimensions2<int>(30, 20));
  EXPECT_EQ(menu.button().text(), "Menu");
  // The qualified call runs Control's own tooltip(). The cast gives null for a tooltip of another
  // kind, and the ASSERT below stops the test before it is used.
  const auto tip = boost::dynamic_pointer_cast<kite::TextTooltip>(menu.button().kite::Control::tooltip());
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text().spot().text(), "Opens the menu");

  int pressed = 0;
  menu.set_press_callback([&] { ++pressed; });
  // The events carry screen points, so the target is the button's absolute corner, moved one pixel
  // inside.
  const Point2<int> at = menu.button().absolute_position();
  send<kite::SelectPressEvent>(menu.button(), at.x + 1, at.y + 1);
  send<kite::SelectReleaseEvent>(menu.button(), at.x + 1, at.y + 1);
  // A press and its release together make one call, not one each.
  EXPECT_EQ(pressed, 1);

  // The canvas is exactly as large as the background. Its last pixel is covered only if draw()
  // ignores the control's own position (10, 20), and it lies clear of the label's button.
  kite_test::Canvas canvas(30, 20);
  menu.draw(&canvas.graphics());
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(29, 19), 0xFF0000FFu)) << "the background at (0, 0)";
}

TEST_F(MenuButtonTest, MissingBackgroundThrows) {
  load_skin(false);
  EXPECT_ANY_THROW(MenuButton(&root, "root/game/menu_button"));
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
