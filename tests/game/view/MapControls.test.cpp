// The adventure map's location spots, its navigator bar and the fading picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyHolder.h"
#include "dravo/properties/PropertyManager.h"
#include "framework/app/Widget.h"
#include "game/rules/GameStat.h"
#include "game/view/FadeImageControl.h"
#include "game/view/LocationControl.h"
#include "game/view/MapNavigatorControl.h"
#include "game/view/MapScroller.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/rules/EngineFakes.h"
#include "tests/game/view/MapViewFake.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;
using Size = math::Dimensions2<int>;

// Used twice over: as the navigator's path in the skin and as the name under which its live
// properties are found.
const char kNavigator[] = "root/global_map/map_navigator";

class MapControlsTest : public kite_test::SkinFixture {
 protected:
  MapControlsTest()
      : font(kite_test::MakeTestFont()),
        square(kite_test::SolidImage(40, 40, 0xFF40A040u)),
        wide(kite_test::SolidImage(60, 20, 0xFFA04040u)),
        bar(kite_test::SolidImage(800, 60, 0xFF303050u)),
        frame(kite_test::SolidImage(30, 30, 0xFFE0E0C0u)) {
    // The navigator's live properties stay with this test.
    properties::PropertyManager::set_instance(&property_store);
    // The sizes matter to the navigator tests: the 40-pixel squares are too tall for its strip of
    // 30 and must shrink, while the 60 x 20 picture fits as it is.
    add_image("root/global_map/locations/mill", square.get());
    add_image("root/global_map/locations/lake", wide.get());
    add_image("root/global_map/locations/hill", square.get());
    add_image("root/global_map/map_navigator/bar", bar.get());
    add_image("root/tooltips/tooltip", frame.get());
    add_font("root/tooltips/tooltip/font", font.get());
    add_font("digits", font.get());
    load(
        "<root><global_map><locations><mill position=\"100, 50\"/></locations>"
        "<map_navigator position=\"0, 540\" dimensions=\"800, 60\">"
        "<locations position=\"140, 10\" dimensions=\"520, 30\"/>"
        "<points position=\"70, 20\" color=\"255, 255, 0\"><font id=\"digits\"/></points>"
        "<points_tooltip_area position=\"0, 0\" dimensions=\"140, 60\"/>"
        "<label color=\"0, 0, 255\"><font id=\"digits\"/><active color=\"255, 0, 0\"/></label>"
        "<action><font id=\"digits\"/></action></map_navigator></global_map>"
        "<tooltips><tooltip><border left=\"5\" top=\"5\" right=\"5\" bottom=\"5\"/><text color=\"0, 0, 0\"/>"
        "</tooltip></tooltips></root>",
        "<root><locations><tooltips mill=\"Old mill\" lake=\"Lake\"/></locations>"
        "<tooltips points_hint=\"You have %points% points\"/></root>");
    layer.set_size(Size(800, 600));
  }
  // The global instance points at a member of this fixture and must not outlast it. Members of
  // derived fixtures are destroyed before this runs, so their navigator goes while the instance is
  // still set.
  ~MapControlsTest() override { properties::PropertyManager::set_instance(nullptr); }

  // A mouse move to the point, offered as the screen system offers it; whether it was handled.
  bool move(kite::Control& control, int x, int y) {
    // handle() is called only when wants() has agreed, so a false result can come from either of
    // them.
    input.cursor = Point(x, y);
    kite::PositionEvent event(input, math::Vector2<int>());
    return control.wants(event).value() && control.handle(event).value();
  }
  bool press(kite::Control& control, int x, int y) {
    input.cursor = Point(x, y);
    kite::SelectPressEvent event(input);
    return control.wants(event).value() && control.handle(event).value();
  }
  // Gives "(none)" both when there is no tooltip and when it is of another type, so a wrong
  // tooltip fails the comparison instead of crashing the test.
  static std::string tooltip_text(const kite::Control& control) {
    auto tip = boost::dynamic_pointer_cast<kite::TextTooltip>(control.tooltip());
    return tip ? tip->text().spot().text() : "(none)";
  }

  properties::PropertyManager property_store;
  std::unique_ptr<Kite::ImageFont> font;
  std::unique_ptr<Kite::MemoryImage> square, wide, bar, frame;
  kite::Control layer;
  kite::Input input;
};

TEST_F(MapControlsTest, ALocationLightsWhileTheCursorIsOverIt) {
  int clicks = 0;
  LocationControl mill(&layer, "mill", "root/global_map/locations/mill", [&] { ++clicks; });
  EXPECT_EQ(mill.position(), Point(100, 50));
  EXPECT_EQ(mill.size(), Size(40, 40)) << "the picture's size";
  EXPECT_EQ(mill.id(), "mill");
  EXPECT_TRUE(mill.widget().mDoFinger);
  EXPECT_EQ(tooltip_text(mill), "Old mill");

  EXPECT_FALSE(move(mill, 10, 10));
  EXPECT_FALSE(mill.is_shown());
  EXPECT_TRUE(move(mill, 110, 60));
  EXPECT_TRUE(mill.is_shown());
  // Cleared by hand, so that the next move shows whether it asks for a redraw.
  mill.widget().mDirty = false;
  EXPECT_TRUE(move(mill, 120, 70)) << "a move within it is handled";
  EXPECT_TRUE(mill.is_shown());
  EXPECT_FALSE(mill.widget().mDirty) << "and draws nothing again";
  // The spot begins at 100 and is 40 wide, so 139 is its last column and 140 is already outside.
  EXPECT_FALSE(move(mill, 140, 70)) << "the right edge lies outside";
  EXPECT_FALSE(mill.is_shown());
  EXPECT_TRUE(mill.widget().mDirty);

  EXPECT_FALSE(press(mill, 10, 10));
  // The top left corner belongs to the spot. The press before it fell outside and must not be
  // counted, which leaves a single click.
  EXPECT_TRUE(press(mill, 100, 50));
  EXPECT_EQ(clicks, 1);
}

TEST_F(MapControlsTest, AnUnlitLocationStillShowsItsPicture) {
  // The click action may be left empty here, since nothing presses the spot.
  LocationControl mill(&layer, "mill", "root/global_map/locations/mill", {});
  kite_test::Canvas unlit(40, 40);
  ASSERT_FALSE(mill.is_shown());
  mill.draw_to(&unlit.graphics(), 0, 0);
  EXPECT_EQ(unlit.pixel(20, 20), 0xFF40A040u) << "the picture is there before any hover";
  EXPECT_EQ(unlit.pixel(0, 0), 0xFF40A040u);
}

TEST_F(MapControlsTest, AnEventAnotherControlHandledPassesALocationBy) {
  int clicks = 0;
  LocationControl mill(&layer, "mill", "root/global_map/locations/mill", [&] { ++clicks; });
  input.cursor = Point(110, 60);
  kite::SelectPressEvent taken(input);
  // An event that already has a handler counts as taken. handle() is called directly, without
  // asking wants() first, so the refusal has to come from handle() itself.
  taken.set_handler(&layer);
  EXPECT_FALSE(mill.handle(taken).value());
  kite::PositionEvent moved(input, math::Vector2<int>());
  moved.set_handler(&layer);
  EXPECT_FALSE(mill.handle(moved).value());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(mill.is_shown());
}

class NavigatorTest : public MapControlsTest {
 protected:
  NavigatorTest() : stat(game) {}
  void add(const std::string& name, const std::string& key, Point map_point) {
    // The name is copied into both callbacks because they run long after add() has returned. Each
    // one leaves a line in the journal, whose order the tests compare.
    navigator.add_point(
        name, key, map_point, [this, name] { journal.push_back("enter " + name); },
        [this, name] { journal.push_back("leave " + name); });
  }
  // Drawing is also what brings the points text and its tooltip up to date, so tests call this for
  // its effect and do not look at the canvas.
  void draw() {
    kite_test::Canvas canvas(800, 60);
    navigator.draw(&canvas.graphics());
  }

  // The order counts: the stat needs the game, the scroller needs the map, and the navigator needs
  // both the stat and the scroller and writes to the journal. Being last, the navigator is
  // destroyed first.
  rules_test::TestGame game;
  GameStat stat;
  vindels_test::FakeMapView map;
  MapScroller scroller{map};
  std::vector<std::string> journal;
  MapNavigatorControl navigator{kNavigator, scroller,
                                [this](const std::string& name) { journal.push_back("select " + name); }, stat};
};

TEST_F(NavigatorTest, PointsStandInNameOrderApartShrunkToTheAreasHeight) {
  layer.add_child(navigator);
  EXPECT_EQ(navigator.position(), Point(0, 540));
  // The points are added in reverse order of their names, so standing sorted cannot come from the
  // order of adding.
  add("mill", "mill", Point(120, 70));   // 40 x 40 -> 30 x 30
  add("lake", "lake", Point(600, 400));  // 60 x 20 stays
  add("hill", "hill", Point(900, 200));
  struct Case {
    const char* name;
    Point position;
    Size size;
  };
  // The strip begins at (140, 10) and is 30 high. The hill ends at 170, and 12 more give 182; the
  // lake ends at 242, and 12 more give 254. The lake's 20 pixels are centred in the 30, which puts
  // it at 10 + 5.
  const Case cases[] = {
      {"hill", Point(140, 10), Size(30, 30)},
      {"lake", Point(182, 15), Size(60, 20)},  // 12 pixels apart: no two points touch
      {"mill", Point(254, 10), Size(30, 30)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(navigator.point(c.name), nullptr) << c.name;
    EXPECT_EQ(navigator.point(c.name)->position(), c.position) << c.name;
    EXPECT_EQ(navigator.point(c.name)->size(), c.size) << c.name;
  }
  // Kept for comparing addresses only. Adding the same name again replaces the point, so this
  // pointer must not be followed afterwards.
  MapNavigatorControl::PointControl* first_mill = navigator.point("mill");
  // The lake's picture under the mill's name gives the new point another size, 60 x 20 in place of
  // 30 x 30.
  add("mill", "lake", Point(0, 0));
  EXPECT_NE(navigator.point("mill"), first_mill) << "a point of the same name is replaced";
  EXPECT_EQ(navigator.point("mill")->size(), Size(60, 20));
}

// Whether the picture holds, within columns [from, to), a pixel whose red (shift 16) or blue
// (shift 0) stands out over the others: words written in that colour.
bool has_tint(kite_test::Canvas& canvas, int shift, int from, int to) {
  for (int y = 0; y < canvas.image().mHeight; ++y)
    for (int x = from; x < to; ++x) {
      const uint32_t p = canvas.pixel(x, y);
      // The sum of all three channels less the strong one leaves the other two together. Pure blue
      // gives 255 against 0 and passes; white gives 255 against 510 and does not.
      const int strong = (p >> shift) & 0xFF, others = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) - strong;
      if (strong > 150 && others < 120) return true;
    }
  return false;
}

TEST_F(NavigatorTest, APointSaysWhatAPressDoesAndAnswersAcrossItsWords) {
  layer.add_child(navigator);
  navigator.add_point(
      "mill", "mill", Point(120, 70), [this] { journal.push_back("enter mill"); }, {},
      MapNavigatorControl::Label{"Old mill", "Play level 1 of 4"});
  add("pond", "lake", Point(600, 400));
  MapNavigatorControl::PointControl& mill = *navigator.point("mill");
  // The label has two lines, so the wider one decides how much room the words take.
  const int words = std::max(font->StringWidth("Old mill"), font->StringWidth("Play level 1 of 4"));
  EXPECT_EQ(mill.size(), Size(30 + MapNavigatorControl::kLabelGap + words, 30)) << "picture and words";
  // The pond follows the mill by name, so the width added by the words has to push it along.
  EXPECT_EQ(navigator.point("pond")->position().x, 140 + mill.size().width + MapNavigatorControl::kPointGap);
  kite_test::Canvas before(mill.size().width, 30);
  mill.draw(&before.graphics());
  // The picture takes the first 30 columns, so a search from column 36 cannot meet it.
  EXPECT_TRUE(has_tint(before, 0, 36, mill.size().width)) << "the words in the label's colour";
  // In screen coordinates, three pixels inside the right end of the words. Downwards it is the
  // navigator's 540, the strip's 10 and half the point's height of 30.
  const Point on_words(140 + mill.size().width - 3, 540 + 10 + 15);
  EXPECT_TRUE(move(mill, on_words.x, on_words.y));
  EXPECT_TRUE(press(mill, on_words.x, on_words.y));
  EXPECT_EQ(journal, (std::vector<std::string>{"enter mill", "select mill"})) << "the words answer as the picture";
  kite_test::Canvas lit(mill.size().width, 30);
  mill.draw(&lit.graphics());
  EXPECT_TRUE(has_tint(lit, 16, 36, mill.size().width)) << "in the active colour under the cursor";
  // The label's own colour must be gone entirely, not drawn together with the active one. The
  // picture's blue is too weak to count, so the search may cover the full width.
  EXPECT_FALSE(has_tint(lit, 0, 0, mill.size().width));
  EXPECT_EQ(navigator.point("pond")->size(), Size(60, 20)) << "a point without words is its picture";
}

TEST_F(NavigatorTest, HoveringAPointGlidesTheMapToItsLocation) {
  layer.add_child(navigator);
  add("lake", "lake", Point(900, 700));
  // Five pixels inside the lake's point, which stands at (140, 15) in a navigator placed at (0,
  // 540).
  const Point inside(140 + 5, 540 + 15 + 5);
  EXPECT_EQ(tooltip_text(*navigator.point("lake")), "Lake");
  EXPECT_TRUE(move(*navigator.point("lake"), inside.x, inside.y));
  // A second move inside the same point must not report another entry.
  EXPECT_TRUE(move(*navigator.point("lake"), inside.x + 1, inside.y));
  EXPECT_EQ(journal, (std::vector<std::string>{"enter lake"})) << "once per visit";
  EXPECT_TRUE(scroller.is_scrolling());
  // The glide gets at most 200 steps of 0.033 s, about 6.6 s, so a map that never arrives fails
  // the check that follows.
  for (int i = 0; i < 200 && scroller.is_scrolling(); ++i) scroller.update(0.033f);
  EXPECT_EQ(map.centre, Point(900, 700));
  EXPECT_TRUE(press(*navigator.point("lake"), inside.x, inside.y));
  EXPECT_FALSE(move(*navigator.point("lake"), 10, 10));
  // The cursor has already left, so a further move outside must not report leaving again.
  EXPECT_FALSE(move(*navigator.point("lake"), 12, 10));
  EXPECT_EQ(journal, (std::vector<std::string>{"enter lake", "select lake", "leave lake"}));
}

TEST_F(NavigatorTest, ThePointsTextIsMadeAgainOnlyWhenThePointsChange) {
  stat.add_points(12345);
  draw();
  // The reference is taken once and read again after the later draws, so the navigator has to
  // change this spot's text and not put another spot in its place.
  const kite::StringSpot& text = navigator.points_text();
  EXPECT_EQ(text.text(), "12345");
  EXPECT_EQ(text.size(), text.text_size());
  // The skin's 70 is the middle of the text and not its left edge, so the position shifts with the
  // width of the number. The 20 is used as it stands.
  EXPECT_EQ(text.position(), Point(70 - text.size().width / 2, 20)) << "centred on the skin's position";
  EXPECT_EQ(tooltip_text(navigator.points_tooltip_area()), "You have 12345 points");
  // Holding the pointer keeps the old tooltip alive. A newly made one could therefore not take the
  // same address and pass for it.
  const boost::shared_ptr<kite::Control> tip = navigator.points_tooltip_area().tooltip();
  draw();
  EXPECT_EQ(navigator.points_tooltip_area().tooltip(), tip) << "the same points keep their text";
  // 12345 less 12340 leaves 5, a change in both the value and the width of the text.
  stat.add_points(-12340);
  draw();
  EXPECT_EQ(text.text(), "5");
  EXPECT_EQ(tooltip_text(navigator.points_tooltip_area()), "You have 5 points");
}

TEST_F(NavigatorTest, TheLocationsAreaIsALiveProperty) {
  add("lake", "lake", Point(0, 0));
  properties::PropertyHolder holder(kNavigator);
  // Writing the property moves the points at once, without a new layout call. The strip now starts
  // at (20, 0) and is still 30 high, so the 20-pixel lake stands at 5.
  holder.find_property("loc_pos", "")->set_value("20; 0");
  EXPECT_EQ(navigator.point("lake")->position(), Point(20, 5));
  holder.find_property("points_toolotip_dim", "")->set_value("100; 30");
  EXPECT_EQ(navigator.points_tooltip_area().size(), Size(100, 30));
}

TEST_F(NavigatorTest, WithoutAPropertyStoreTheSkinPlacesEverything) {
  // The store is taken away before the second navigator is built, so that one has to manage from
  // its constructor on without live properties.
  properties::PropertyManager::set_instance(nullptr);
  MapNavigatorControl bare(kNavigator, scroller, {}, stat);
  // Empty callbacks are accepted for a point that is merely placed.
  bare.add_point("lake", "lake", Point(0, 0), {}, {});
  EXPECT_EQ(bare.position(), Point(0, 540));
  EXPECT_EQ(bare.point("lake")->position(), Point(140, 15));
  EXPECT_EQ(bare.points_tooltip_area().size(), Size(140, 60));
}

class FadeImageTest : public MapControlsTest {
 protected:
  FadeImageTest() : fade(&layer, boost::shared_ptr<Kite::Image>(kite_test::SolidImage(800, 600, 0xFFFFFFFFu))) {}
  // n steps of dt, each after a draw when `drawn`; how many it took to be done (0 if never).
  int steps(int n, float dt, bool drawn = true) {
    for (int i = 1; i <= n; ++i) {
      if (drawn) {
        // The canvas is far smaller than the picture. What matters is that draw() was called
        // before the step, not what reached the canvas.
        kite_test::Canvas canvas(8, 8);
        fade.draw(&canvas.graphics());
      }
      fade.step(dt);
      if (fade.is_done()) return i;
    }
    return 0;
  }
  FadeImageControl fade;
};

TEST_F(FadeImageTest, AFadeAdvancesOnlyWhileDrawn) {
  EXPECT_EQ(fade.position(), Point(0, 0));
  EXPECT_EQ(fade.size(), Size(800, 600));
  // 1.5 is cut to 1, so the fade below starts from full.
  fade.set_alpha(1.5f);
  EXPECT_EQ(fade.alpha(), 1.0f);
  // At -2 a second the way from 1 to 0 takes 0.5 s. In steps of 0.032 s that is 15.6, so the
  // sixteenth step finishes it, and alpha stops at 0 instead of going below.
  fade.set_speed(-2.0f);
  // Twenty steps without a draw would be more than enough to finish, yet none of them may count.
  EXPECT_EQ(steps(20, 0.032f, false), 0);
  EXPECT_EQ(fade.alpha(), 1.0f) << "an undrawn picture waits";
  EXPECT_EQ(steps(20, 0.032f), 16) << "0.5 s of drawn steps";
  EXPECT_EQ(fade.alpha(), 0.0f);
}

TEST_F(FadeImageTest, AFadeInEndsAtOne) {
  // -1 is cut to 0. No speed is set here, and the default takes alpha from 0 to 1 in four steps of
  // 0.25 s.
  fade.set_alpha(-1);
  EXPECT_EQ(fade.alpha(), 0.0f);
  EXPECT_EQ(steps(20, 0.25f), 4);
  EXPECT_EQ(fade.alpha(), 1.0f);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
