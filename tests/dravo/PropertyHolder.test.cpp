/*
 * Checks how a PropertyHolder turns the text of a named property set into ints, floats, strings
 * and linked sets. A read that misses stores its default as text and then answers from that text;
 * an updater passed along with the read runs at once and again on later changes, until its holder
 * is destroyed. The fixture's manager supplies the sets, so it has to exist before a holder is
 * built. The last test runs without a manager and gets plain defaults.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>

#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyHolder.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/properties/ValueUpdater.h"
#include "support/PropertyFixture.h"

namespace {

using dravo::properties::make_value_updater;
using dravo::properties::PropertyHolder;
using dravo::properties::PropertyManager;
using kite_test::recorder;
using ::testing::ElementsAre;

class PropertyHolderTest : public kite_test::PropertyTest {
 protected:
  // Filled by recorder updaters with entries of the form label=value, such as "stays=1".
  std::vector<std::string> journal;
};

TEST_F(PropertyHolderTest, MissingValuesGetTheirDefaultsWrittenQuietly) {
  PropertyHolder holder("screen");
  auto set = manager.find_set("screen");
  ASSERT_TRUE(set);
  EXPECT_EQ(holder.set(), set);
  // Clears the flag after the set was created, so the check below covers just the write of the
  // default.
  manager.set_modified(false);

  EXPECT_EQ(holder.get_int("count", 5), 5);
  EXPECT_EQ(set->find("count")->value(), "5");
  EXPECT_FALSE(manager.modified());

  struct Case {
    float value;
    const char* text;
  };
  // The text carries six significant digits, and the getter answers from the text rather than from
  // the default: 1234567 is stored as 1.23457e+06 and comes back as 1234570.
  for (const Case& c : {Case{0.5f, "0.5"}, Case{1.0f, "1"}, Case{0.1f, "0.1"}, Case{1234567.0f, "1.23457e+06"},
                        Case{-2.25f, "-2.25"}}) {
    // A name of its own for each value makes every read a miss; with a repeated name the first
    // stored text would win.
    const std::string name = std::string("f") + c.text;
    EXPECT_EQ(holder.get_float(name, c.value), std::strtof(c.text, nullptr)) << c.text;
    EXPECT_EQ(set->find(name)->value(), c.text);
  }

  EXPECT_EQ(holder.get_string("title", "Hello"), "Hello");
  EXPECT_EQ(holder.get_string("title", "Other"), "Hello") << "an existing value wins over the default";
  // One count, five floats and one title; the second read of the title adds nothing.
  EXPECT_EQ(set->order().size(), 7u);
}

// A program-wide locale with a decimal comma must not leak into stored or parsed values.
TEST_F(PropertyHolderTest, NumbersIgnoreTheGlobalLocale) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet, so the bare new needs no matching delete.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  PropertyHolder holder("screen");
  const float value = holder.get_float("f", 0.5f);
  // Restored before the checks, so that their output and later tests run under the former locale.
  std::locale::global(previous);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(manager.find_set("screen")->find("f")->value(), "0.5");
}

TEST(PropertyText, ParsingAsTheCLibraryReadsNumbers) {
  using dravo::properties::parse_float;
  using dravo::properties::parse_int;
  EXPECT_EQ(parse_int("42"), 42);
  EXPECT_EQ(parse_int("  -7px"), -7);
  EXPECT_EQ(parse_int("abc"), 0);
  // Values outside the int range are clamped to its nearest end instead of wrapping.
  EXPECT_EQ(parse_int("99999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(parse_int("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(parse_float("2.5e1x"), 25.0f);
  EXPECT_EQ(parse_float(" .5"), 0.5f);
  EXPECT_EQ(parse_float("x1"), 0.0f);
  // Parsing stops at the comma and keeps the 1, whatever follows.
  EXPECT_EQ(parse_float("1,5"), 1.0f);
  // Too large for a float, which ends near 3.4e38, so the result is an infinity.
  EXPECT_TRUE(std::isinf(parse_float("1e300")));
  EXPECT_TRUE(std::isinf(parse_float("-1e300")));
}

TEST_F(PropertyHolderTest, NonNumericTextGivesZeroAndKeepsItsText) {
  PropertyHolder holder("s");
  // This miss stores "wide", so both numeric reads below find existing text and their default of 3
  // is not used.
  holder.get_string("n", "wide");
  EXPECT_EQ(holder.get_int("n", 3), 0);
  EXPECT_EQ(holder.get_float("n", 3), 0.0f);
  EXPECT_EQ(holder.set()->find("n")->value(), "wide");
}

TEST_F(PropertyHolderTest, FloatUpdaterSeesRegistrationAndEachChange) {
  PropertyHolder holder("s");
  float target = -1;
  int notified = 0;
  // Registration alone runs the updater once: the target gets 0.5 and the callback counts 1.
  EXPECT_EQ(holder.get_float("speed", 0.5f, make_value_updater(&target, [&] { ++notified; })), 0.5f);
  EXPECT_EQ(target, 0.5f);
  EXPECT_EQ(notified, 1);

  auto p = holder.set()->find("speed");
  p->set_value("2.5");
  EXPECT_EQ(target, 2.5f);
  EXPECT_EQ(notified, 2);
  // Setting the text it already has counts as no change, so the callback stays at 2.
  p->set_value("2.5");
  EXPECT_EQ(notified, 2);
}

TEST_F(PropertyHolderTest, DestroyedHolderTakesItsUpdatersAway) {
  auto set = manager.create_set("s");
  PropertyHolder stays("s");
  stays.get_string("a", "0", recorder(&journal, "stays"));
  {
    PropertyHolder goes("s");
    goes.get_string("a", "0", recorder(&journal, "goes.a"));
    goes.get_string("b", "0", recorder(&journal, "goes.b"));
    EXPECT_EQ(set->updaters().size(), 2u);
  }
  EXPECT_EQ(set->updaters().size(), 1u) << "a name left without updaters goes";
  // Updaters are filed by property name and then by holder address, which is how one holder's
  // entries can go while another's stay under the same name.
  EXPECT_EQ(set->updaters().at("a").count(&stays), 1u);
  journal.clear();
  set->find("a")->set_value("1");
  EXPECT_THAT(journal, ElementsAre("stays=1"));
}

TEST_F(PropertyHolderTest, ChildUpdatersLiveWithTheParentAndGoQuietWithTheChild) {
  auto parent = std::make_unique<PropertyHolder>("parent");
  auto child_set = manager.create_set("child");
  auto target = std::make_unique<float>(0.0f);
  auto updater = make_value_updater(target.get());
  {
    // With a parent given, values come from the child's set, but updaters are registered in the
    // parent's set under the parent's key.
    PropertyHolder child(parent.get(), child_set);
    EXPECT_EQ(child.get_float("alpha", 0.5f, updater), 0.5f);
    EXPECT_EQ(child_set->find("alpha")->value(), "0.5");
    EXPECT_EQ(parent->set()->find("alpha")->value(), "0.5") << "missing names are added to the parent's set too";
    const auto& registered = parent->set()->updaters().at("alpha");
    ASSERT_EQ(registered.count(parent.get()), 1u);
    EXPECT_EQ(registered.at(parent.get()).front(), updater);
    EXPECT_TRUE(child_set->updaters().empty());
  }
  // The child and its target are gone; the updater stays with the parent but does nothing.
  target.reset();
  EXPECT_EQ(parent->set()->updaters().at("alpha").at(parent.get()).size(), 1u);
  // An updater that still acted here would write through the freed float.
  parent->set()->find("alpha")->set_value("0.75");

  // Taken before the parent goes, because the set can no longer be asked for through it
  // afterwards.
  auto parent_set = parent->set();
  parent.reset();
  EXPECT_TRUE(parent_set->updaters().empty());
}

TEST_F(PropertyHolderTest, LinkedSetIsCreatedWhenMissing) {
  PropertyHolder holder("button");
  // No set of that path exists yet, hence null, but the path is stored all the same as a link
  // property.
  EXPECT_EQ(holder.link_property("style", "styles/plain"), nullptr);
  EXPECT_TRUE(holder.set()->find("style")->is_link());

  auto linked = holder.get_linked_set("style", "styles/other");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->path(), "styles/plain") << "the stored text names the set, not the second default";
  EXPECT_EQ(manager.find_set("styles/plain"), linked);
  EXPECT_EQ(holder.set()->links().count("styles/plain"), 1u);
  EXPECT_EQ(holder.get_linked_set("style", "x"), linked);

  // Values of the linked set are read through the holder.
  linked->add(boost::make_shared<dravo::properties::Property>("font", "big"));
  // The button's own set has no "font", so the lookup continues into the linked set and the
  // default stays unused.
  EXPECT_EQ(holder.get_string("font", "small"), "big");
}

TEST(PropertyHolderWithoutManager, GettersGiveDefaults) {
  // A plain TEST has no fixture; this also stops the test if an earlier one left an instance
  // behind.
  ASSERT_EQ(PropertyManager::instance(), nullptr);
  PropertyHolder holder("s");
  float target = 0;
  EXPECT_EQ(holder.set(), nullptr);
  EXPECT_EQ(holder.get_int("i", 5), 5);
  EXPECT_EQ(holder.get_float("f", 0.5f, make_value_updater(&target)), 0.5f);
  // Without a set there is nothing to register with, so the updater is not run even though the
  // getter returns 0.5.
  EXPECT_EQ(target, 0.0f);
  EXPECT_EQ(holder.get_string("t", "d"), "d");
  EXPECT_EQ(holder.get_linked_set("l", "p"), nullptr);
}

}  // namespace
