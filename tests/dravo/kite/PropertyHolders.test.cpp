/*
 * Checks holders that read typed values from a property set, writing the default where none
 * exists, and updaters that parse a changed text and pass it to a target. The fixture's manager is
 * the store: text() shows the raw string behind a value, and edit() changes it as a live edit
 * would. The later tests need no store; they try the holders without one and the updaters on their
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/RectanglePropertyHolder.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "support/PropertyFixture.h"

namespace dravo {
namespace kite {
namespace {

using math::Dimensions2;
using math::Point2;
using math::Vector2;
using properties::make_bound_property_value_updater;
using properties::make_property_value_updater;
using properties::make_value_updater;

bool same(const Kite::Color& a, const Kite::Color& b) { return a == b; }

class PropertyHoldersTest : public kite_test::PropertyTest {
 protected:
  // A missing set or property comes back as a marker text, so a failed comparison shows what is
  // absent instead of crashing.
  std::string text(const std::string& set, const std::string& name) {
    const auto s = manager.find_set(set);
    const auto p = s ? s->find(name) : boost::shared_ptr<properties::Property>();
    return p ? p->value() : "<missing>";
  }
  // The property must already exist, so a holder has to have asked for it first.
  void edit(const std::string& set, const std::string& name, const std::string& value) {
    manager.find_set(set)->find(name)->set_value(value);
  }
};

TEST_F(PropertyHoldersTest, RectangleHolderWritesItsDefaultsInThePairForm) {
  // Constructing the holder is enough to write both defaults into the set.
  RectanglePropertyHolder holder("root/box");
  EXPECT_EQ(text("root/box", "position"), "0; 0");
  EXPECT_EQ(text("root/box", "dimensions"), "50; 50");

  holder.set_position(Point2<int>(12, -3));
  holder.set_dimensions(Dimensions2<int>(40, 20));
  EXPECT_EQ(text("root/box", "position"), "12; -3");
  EXPECT_EQ(holder.position(), Point2<int>(12, -3));
  EXPECT_EQ(holder.dimensions(), Dimensions2<int>(40, 20));

  // A text that does not hold exactly two numbers reads as (0, 0).
  edit("root/box", "position", "1; 2; 3");
  EXPECT_EQ(holder.position(), Point2<int>(0, 0));
}

TEST_F(PropertyHoldersTest, ColoursAndPairsFollowLiveEdits) {
  KitePropertyHolder holder("root/label");
  Kite::Color applied;
  // The call does three things: it stores the default as text, returns it, and hands it to the
  // updater, which stays attached so that later edits reach it.
  const Kite::Color first =
      holder.get_color("color", Kite::Color(1, 2, 3, 4),
                       make_property_value_updater<Kite::Color>([&](const Kite::Color& c) { applied = c; }));
  EXPECT_EQ(text("root/label", "color"), "1; 2; 3; 4");
  EXPECT_TRUE(same(first, Kite::Color(1, 2, 3, 4)));
  EXPECT_TRUE(same(applied, first));  // applied once at once

  // Commas separate as well as semicolons, and a missing fourth number means an alpha of 255.
  edit("root/label", "color", "10,20,30");
  EXPECT_TRUE(same(applied, Kite::Color(10, 20, 30, 255)));
  EXPECT_TRUE(same(holder.get_color("color", Kite::Color()), Kite::Color(10, 20, 30, 255)));

  edit("root/label", "color", "10,20");
  // The property exists, so the default of 9; 9; 9 is not used. A direct read of the bad text
  // gives opaque black, while the attached updater ignores it and keeps the last good colour.
  EXPECT_TRUE(same(holder.get_color("color", Kite::Color(9, 9, 9)), Kite::Color(0, 0, 0, 255)));
  EXPECT_TRUE(same(applied, Kite::Color(10, 20, 30, 255)));  // two numbers apply nothing

  // A plain object with a setter: the bound updater calls the member function on it for the first
  // value and again for each edit.
  struct Mover {
    Point2<int> at;
    void set_position(const Point2<int>& p) { at = p; }
  } mover;
  EXPECT_EQ(holder.get_int_pair("offset", IntPair(5, 6),
                                make_bound_property_value_updater<Point2<int>>(&mover, &Mover::set_position)),
            IntPair(5, 6));
  EXPECT_EQ(mover.at, Point2<int>(5, 6));
  edit("root/label", "offset", "7; 8");
  EXPECT_EQ(mover.at, Point2<int>(7, 8));
}

TEST_F(PropertyHoldersTest, LinkedHoldersReadTheNamedSet) {
  KitePropertyHolder holder("root/screen");
  // The property named style holds the path of another set, and the returned holder works on that
  // set.
  const boost::shared_ptr<KitePropertyHolder> linked = holder.make_linked_holder("style", "root/styles/plain");
  ASSERT_TRUE(linked);
  EXPECT_EQ(text("root/screen", "style"), "root/styles/plain");
  ASSERT_TRUE(linked->set());
  EXPECT_EQ(linked->set()->path(), "root/styles/plain");
  EXPECT_EQ(linked->get_int("size", 3), 3);
  // The default is written to the named set, so other holders linked to the same path share the
  // value.
  EXPECT_EQ(text("root/styles/plain", "size"), "3");
}

// With no store, reads return the default passed in, a linked holder cannot be made and comes back
// null, and a written position is lost, so it still reads as (0, 0).
TEST(PropertyHoldersWithoutStoreTest, HoldersGiveTheirDefaults) {
  KitePropertyHolder holder("root/x");
  EXPECT_FALSE(holder.make_linked_holder("style", "root/y"));
  EXPECT_EQ(holder.get_int_pair("p", IntPair(3, 4)), IntPair(3, 4));
  EXPECT_TRUE(same(holder.get_color("c", Kite::Color(1, 2, 3)), Kite::Color(1, 2, 3)));
  RectanglePropertyHolder rect("root/r");
  EXPECT_EQ(rect.dimensions(), Dimensions2<int>(50, 50));
  rect.set_position(Point2<int>(1, 1));  // nothing to write to
  EXPECT_EQ(rect.position(), Point2<int>(0, 0));
}

TEST(ValueUpdatersTest, ColourUpdatersDifferInHowManyNumbersTheyTake) {
  Kite::Color target(1, 1, 1);
  int notified = 0;
  // The updater built on a target pointer takes exactly three or four numbers and calls the
  // notifier only after a change was applied. The one built on a function needs at least three and
  // ignores those after the fourth.
  const auto exact = make_value_updater(&target, [&] { ++notified; });
  Kite::Color set_to(1, 1, 1);
  const auto loose = make_property_value_updater<Kite::Color>([&](const Kite::Color& c) { set_to = c; });

  // Five numbers separate the two: the strict updater leaves its target alone, while the other
  // takes 255; 0; 0; 128 and drops the 7.
  exact->update("255; 0; 0; 128; 7");
  loose->update("255; 0; 0; 128; 7");
  EXPECT_TRUE(same(target, Kite::Color(1, 1, 1)));
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(same(set_to, Kite::Color(255, 0, 0, 128)));

  exact->update("255; 0; 0");
  EXPECT_TRUE(same(target, Kite::Color(255, 0, 0, 255)));
  EXPECT_EQ(notified, 1);
  exact->update("1; 2; 3; 4");
  EXPECT_TRUE(same(target, Kite::Color(1, 2, 3, 4)));
  // Two numbers are too few even for the lenient updater, so the earlier colour stays.
  loose->update("9; 9");
  EXPECT_TRUE(same(set_to, Kite::Color(255, 0, 0, 128)));
}

TEST(ValueUpdatersTest, PairsNeedExactlyTwoNumbers) {
  // x and y matter only in rows that apply. In "-1x-2" any text between the numbers separates
  // them, and each minus sign belongs to its number.
  struct Case {
    const char* text;
    bool applies;
    int x, y;
  } cases[] = {
      {"10; 20", true, 10, 20}, {"10 20", true, 10, 20},  {"10,20", true, 10, 20}, {"-1x-2", true, -1, -2},
      {"10", false, 0, 0},      {"1; 2; 3", false, 0, 0}, {"", false, 0, 0},       {"a; b", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The targets start at -9, a value no row contains, so an update that wrongly wrote zeros
    // would not pass for one that did nothing.
    Point2<int> point(-9, -9);
    Vector2<int> vector(-9, -9);
    Dimensions2<int> size(-9, -9);
    make_value_updater(&point)->update(c.text);
    make_value_updater(&vector)->update(c.text);
    make_value_updater(&size)->update(c.text);
    const Point2<int> expected = c.applies ? Point2<int>(c.x, c.y) : Point2<int>(-9, -9);
    EXPECT_EQ(point, expected) << c.text;
    EXPECT_EQ(vector, Vector2<int>(expected.x, expected.y)) << c.text;
    EXPECT_EQ(size, Dimensions2<int>(expected.x, expected.y)) << c.text;
  }
  int number = 5;
  // A single integer has no rejected form: text without a number still overwrites the old 5 with
  // 0, where a pair would have kept its value.
  make_value_updater(&number)->update("abc");
  EXPECT_EQ(number, 0);  // numbers read as the C library does
}

}  // namespace
}  // namespace kite
}  // namespace dravo
