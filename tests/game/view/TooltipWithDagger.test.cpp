// Balloons with a dagger: their parts, the click catcher, and placement beside a point.
#include "game/view/TooltipWithDagger.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "game/view/ImageWithTextControl.h"
#include "platform/sdl/Messages.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Control;
using view_test::Point2;

// Builds balloons over a small skin written by the test, then checks which parts they get, where a
// press goes and where they are placed. The constructor registers the pictures and the font, and
// load_skin supplies the borders, so each test calls load_skin before it makes a balloon. Both
// frames have 10 pixel borders, which is why content sits 10 pixels in from its balloon's corner
// and the balloon is 20 larger each way.
class TooltipWithDaggerTest : public view_test::PanelTest {
 protected:
  TooltipWithDaggerTest()
      : frame(kite_test::SolidImage(30, 30, 0xFF808080u)),
        dagger_image(kite_test::SolidImage(18, 12, 0xFFFF0000u)),
        mark(kite_test::SolidImage(20, 30, 0xFFFFFF00u)),
        font(kite_test::MakeTestFont()) {
    add_image("root/tooltips/baloon", frame.get());
    add_image("root/tip", frame.get());
    // The dagger is a button with a picture for each state. All four share one 18 x 12 picture, so
    // its size is the same in every state.
    for (const char* state : {"normal", "active", "selected", "disabled"})
      add_image(std::string("root/dagger/") + state, dagger_image.get());
    add_font("root/tooltips/tooltip/font", font.get());
  }
  // With with_mark false the exclamation mark is never registered; the test of the tutorial
  // balloon's failure depends on that.
  void load_skin(bool with_mark = true) {
    if (with_mark) add_image("root/tutorial/exclamation_mark", mark.get());
    load("<root><tooltips><baloon><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/></baloon></tooltips>"
         "<tip><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/></tip></root>");
  }
  // The tests keep their own pointer to this control, so they can read the size the balloon has
  // given it.
  static boost::shared_ptr<Control> content(int width, int height) {
    boost::shared_ptr<Control> c(new Control);
    c->set_size(Dimensions2<int>(width, height));
    return c;
  }
  // The skin is handed raw pointers to these, so the fixture owns them for as long as the test
  // runs.
  std::unique_ptr<Kite::MemoryImage> frame, dagger_image, mark;
  std::unique_ptr<Kite::ImageFont> font;
};

// A dagger appears only when both its path and its callback are given, while the click catcher
// depends on its callback alone.
TEST_F(TooltipWithDaggerTest, TheDaggerNeedsBothItsPathAndItsCallback) {
  load_skin();
  struct Row {
    const char* name;
    const char* dagger_path;
    bool dagger_callback, click_callback;
    bool has_dagger, has_catcher;
  };
  const Row rows[] = {
      {"dagger", "root/dagger", true, false, true, false},
      {"path without callback", "root/dagger", false, true, false, true},
      {"callback without path", "", true, false, false, false},
      {"both extras", "root/dagger", true, true, true, true},
  };
  const boost::function<void()> call = [] {};
  for (const Row& row : rows) {
    const auto c = content(100, 40);
    // An empty boost::function stands for a callback that was not given.
    TooltipWithDagger balloon("root/tip", c, row.dagger_path, row.dagger_callback ? call : boost::function<void()>(),
                              row.click_callback ? call : boost::function<void()>());
    EXPECT_EQ(bool(balloon.dagger), row.has_dagger) << row.name;
    EXPECT_EQ(bool(balloon.click_catcher), row.has_catcher) << row.name;
    // The balloon widens the content itself to make room: 100 + 18 for the dagger + 5 between them
    // = 123. The framed tooltip is then 143 x 60.
    const int width = row.has_dagger ? 100 + 18 + 5 : 100;
    EXPECT_EQ(c->size(), Dimensions2<int>(width, 40)) << row.name;
    EXPECT_EQ(balloon.tooltip->size(), Dimensions2<int>(width + 20, 60)) << row.name << ": framed by the paddings";
    if (balloon.dagger) {
      EXPECT_EQ(balloon.dagger->size(), Dimensions2<int>(18, 12)) << row.name;
      EXPECT_EQ(balloon.dagger->position(), Point2<int>(width - 18, 0)) << row.name << ": the top right corner";
    }
  }
}

// The catcher acts on the press alone, and only for a left press inside the content that no other
// control has taken. The content is 123 x 40 at (60, 70), so it covers x 60 to 182 and y 70 to
// 109.
TEST_F(TooltipWithDaggerTest, ALeftPressOnTheContentCalls) {
  load_skin();
  int clicks = 0, daggers = 0;
  const auto c = content(100, 40);
  TooltipWithDagger balloon("root/tip", c, "root/dagger", [&] { ++daggers; }, [&] { ++clicks; });
  balloon.tooltip->set_position(Point2<int>(50, 60));  // the content at (60, 70)
  Control other;
  struct Row {
    const char* name;
    int x, y;
    bool right, taken;
    int clicks;
  };
  // x 55 lies on the balloon's border, left of the content. y 110 is 70 + 40, the first row below
  // it, so the bottom edge is exclusive.
  const Row rows[] = {
      {"inside", 70, 80, false, false, 1},     {"handled elsewhere", 70, 80, false, true, 0},
      {"right click", 70, 80, true, false, 0}, {"outside", 55, 80, false, false, 0},
      {"bottom edge", 70, 110, false, false, 0},
  };
  for (const Row& row : rows) {
    clicks = 0;
    Control* taken = row.taken ? &other : nullptr;
    const bool handled = row.right ? send<kite::ContextPressEvent>(*balloon.click_catcher, row.x, row.y, taken)
                                   : send<kite::SelectPressEvent>(*balloon.click_catcher, row.x, row.y, taken);
    EXPECT_EQ(clicks, row.clicks) << row.name;
    // The event is reported as handled exactly when the callback ran, so a refused press stays
    // free for others.
    EXPECT_EQ(handled, row.clicks == 1) << row.name;
  }
  // The dagger stands at (60 + 105, 70) = (165, 70). Unlike the catcher it is sent a press and a
  // release, and the pair counts as one call.
  const Point2<int> at = balloon.dagger->absolute_position();
  send<kite::SelectPressEvent>(*balloon.dagger, at.x + 2, at.y + 2);
  send<kite::SelectReleaseEvent>(*balloon.dagger, at.x + 2, at.y + 2);
  EXPECT_EQ(daggers, 1);
}

TEST_F(TooltipWithDaggerTest, TheTutorialBalloonClosesFromItsDaggerAndItsContent) {
  load_skin();
  int closed = 0;
  // The single callback is all the caller supplies, yet the balloon must come with both a dagger
  // and a catcher.
  const auto balloon = make_tooltip_with_dagger("Mind the spider", [&] { ++closed; });
  ASSERT_TRUE(balloon->dagger);
  ASSERT_TRUE(balloon->click_catcher);
  // The balloon builds its own content here, so the test has to recover the concrete type to look
  // at the picture, the text and the font.
  const auto* shown = dynamic_cast<ImageWithTextControl*>(balloon->tooltip->content().get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->picture_spot().image(), mark.get());
  EXPECT_EQ(shown->text_spot().text(), "Mind the spider");
  EXPECT_EQ(shown->text_spot().font(), font.get());
  const Point2<int> at = shown->absolute_position();
  send<kite::SelectPressEvent>(*balloon->click_catcher, at.x + 1, at.y + 1);
  EXPECT_EQ(closed, 1);
}

// Through the screen system, as the player's presses come: the dagger is the dagger's across its
// whole box, the content around it the catcher's.
TEST_F(TooltipWithDaggerTest, APressOnTheDaggerIsTheDaggersAtItsCornersAndCentre) {
  load_skin();
  Kite::WidgetManager widgets(nullptr);
  kite::ScreenSystem screens(&widgets, nullptr);
  int clicks = 0, daggers = 0;
  const auto c = content(100, 40);
  TooltipWithDagger balloon("root/tip", c, "root/dagger", [&] { ++daggers; }, [&] { ++clicks; });
  balloon.tooltip->set_position(Point2<int>(50, 60));
  // The manager gets a raw pointer to the balloon's widget. The balloon is declared later and so
  // is destroyed first, which is why the widget is removed again at the end of the test.
  widgets.AddWidget(&balloon.tooltip->widget());
  const Point2<int> at = balloon.dagger->absolute_position();
  const Dimensions2<int> size = balloon.dagger->size();
  // The last pixels inside the box, hence the - 1: with the dagger at (165, 70) and 18 x 12 in
  // size, right is 182 and bottom is 81.
  const int right = at.x + size.width - 1, bottom = at.y + size.height - 1;
  const Point2<int> points[] = {{at.x + size.width / 2, at.y + size.height / 2}, at, {right, at.y}, {at.x, bottom},
                                {right, bottom}};
  // Moves the mouse to the point before sending the button message, as a real pointer would arrive
  // there. The position is packed as Windows does it, y in the high 16 bits and x in the low ones,
  // which suits the non-negative coordinates used here.
  const auto press = [&](uint32_t message, const Point2<int>& p) {
    const intptr_t where = static_cast<intptr_t>((p.y << 16) | p.x);
    screens.on_window_message(w32::WM_MOUSEMOVE, 0, where);
    screens.on_window_message(message, message == w32::WM_LBUTTONDOWN ? w32::MK_LBUTTON : 0, where);
  };
  for (const Point2<int>& p : points) {
    press(w32::WM_LBUTTONDOWN, p);
    // Checked between down and up, since the release ends the press.
    EXPECT_TRUE(balloon.dagger->is_pressed()) << p.x << ", " << p.y;
    press(w32::WM_LBUTTONUP, p);
  }
  EXPECT_EQ(daggers, 5);
  EXPECT_EQ(clicks, 0) << "the catcher under the dagger never sees its presses";
  // (155, 90) is left of the dagger and below it, but still within the content, so this press
  // belongs to the catcher.
  press(w32::WM_LBUTTONDOWN, Point2<int>(at.x - 10, at.y + 20));
  press(w32::WM_LBUTTONUP, Point2<int>(at.x - 10, at.y + 20));
  EXPECT_EQ(clicks, 1) << "beside the dagger, the content";
  widgets.RemoveWidget(&balloon.tooltip->widget());
}

TEST_F(TooltipWithDaggerTest, TheTutorialBalloonNeedsItsExclamationMark) {
  load_skin(false);
  EXPECT_ANY_THROW(make_tooltip_with_dagger("text", [] {}));
}

// The tip normally goes up and to the left of the point, at x - 200 + 15 and y - 100. If that is
// negative on an axis, the tip is mirrored there, to x - 15 or to y itself. The result is then
// kept within 800 x 600.
TEST_F(TooltipWithDaggerTest, PlacedBesideTheAnchorInsideTheWindow) {
  load_skin();
  struct Row {
    const char* name;
    int x, y;
    Point2<int> at;
    bool left_right, top_bottom;
  };
  // Worked through: 400 gives 215; 790 gives 605, held at 600; 750 gives 650, held at 500; 100
  // gives -85, so the tip is mirrored to 85.
  const Row rows[] = {
      {"above left", 400, 300, {215, 200}, false, false},
      {"clamped right", 790, 300, {600, 200}, false, false},
      {"clamped bottom", 400, 750, {215, 500}, false, false},
      {"mirrored left-right", 100, 300, {85, 200}, true, false},
      {"mirrored top-bottom", 400, 50, {215, 50}, false, true},
      {"mirrored both", 50, 50, {35, 50}, true, true},
  };
  for (const Row& row : rows) {
    kite::Tooltip tip("root/tip");
    tip.set_size(Dimensions2<int>(200, 100));
    place_tooltip_control(tip, row.x, row.y, 15);
    EXPECT_EQ(tip.position(), row.at) << row.name;
    EXPECT_EQ(tip.is_flipped_horizontally(), row.left_right) << row.name;
    EXPECT_EQ(tip.is_flipped_vertically(), row.top_bottom) << row.name;
  }
  // One tip placed twice. The first call mirrors it, and the second, at a point with room on the
  // left, still gives 400 - 15 = 385 instead of 215. A tip that should choose its side afresh has
  // to be a new one, as in the loop above.
  kite::Tooltip tip("root/tip");
  tip.set_size(Dimensions2<int>(200, 100));
  place_tooltip_control(tip, 100, 300, 15);
  place_tooltip_control(tip, 400, 300, 15);
  EXPECT_EQ(tip.position(), Point2<int>(385, 200)) << "placed again, it keeps its mirrored side";
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
