/*
 * Exercises property sets and their manager beneath the holder: lookup through links, the order in
 * which a change reaches updaters, and what remains when sets, holders or the manager go away.
 * Setting a new text runs the owning set's updaters and then passes through the sets linked to it,
 * while a manager listener hears of the change as well. Tests compare journals and event lists for
 * exact order, so setup noise has to be cleared before the step under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <boost/make_shared.hpp>

#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyHolder.h"
#include "dravo/properties/PropertyManager.h"
#include "dravo/properties/PropertyManagerListener.h"
#include "support/PropertyFixture.h"

namespace {

using dravo::properties::Properties;
using dravo::properties::Property;
using dravo::properties::PropertyHolder;
using kite_test::recorder;
using ::testing::ElementsAre;

// Keeps manager events in order of arrival. It does not unregister itself, so a test has to call
// remove_listener before its local listener goes out of scope, since the fixture's manager lives
// longer.
struct CountingListener : dravo::properties::PropertyManagerListener {
  void set_created(Properties& set) override { events.push_back("created " + set.path()); }
  void property_changed(Property& p) override { events.push_back("changed " + p.name()); }
  void holder_registered(PropertyHolder&) override { events.push_back("holder+"); }
  void holder_unregistered(PropertyHolder&) override { events.push_back("holder-"); }
  std::vector<std::string> events;
};

class PropertyStore : public kite_test::PropertyTest {
 protected:
  // Adds a new property, replacing one of the same name, and returns it so that the test can
  // change its text later.
  boost::shared_ptr<Property> put(Properties& set, const std::string& name, const std::string& value) {
    auto p = boost::make_shared<Property>(name, value);
    set.add(p);
    return p;
  }
  std::vector<std::string> journal;
};

TEST_F(PropertyStore, SameTextChangesNothingNewTextTellsEveryone) {
  CountingListener listener;
  manager.add_listener(&listener);
  auto set = manager.create_set("a");
  auto p = put(*set, "x", "1");
  // The pointer serves as a key to file the updater under. Unlike a holder's getter, add_updater
  // does not run the updater, which is why the journal is still empty below.
  set->add_updater("x", this, recorder(&journal, "u"));
  manager.set_modified(false);
  // Creating the set and adding the property produce events of their own; they are dropped so that
  // the lists below show only the effect of set_value.
  listener.events.clear();

  p->set_value("1");
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(manager.modified());
  EXPECT_TRUE(listener.events.empty());

  p->set_value("2");
  EXPECT_THAT(journal, ElementsAre("u=2"));
  EXPECT_TRUE(manager.modified());
  EXPECT_THAT(listener.events, ElementsAre("changed x"));
  manager.remove_listener(&listener);
}

TEST_F(PropertyStore, AddReplacesInPlaceAndLookupFallsThroughLinks) {
  auto a = manager.create_set("a");
  auto b = manager.create_set("b");
  put(*a, "one", "a1");
  put(*a, "two", "a2");
  // Holding the old property keeps it alive past its replacement, so its cleared owner can be
  // checked.
  auto old = a->find("one");
  put(*a, "one", "a1'");
  ASSERT_EQ(a->order().size(), 2u);
  // The replacement takes over position 0 instead of moving behind "two".
  EXPECT_EQ(a->order()[0]->value(), "a1'");
  EXPECT_EQ(old->owner(), nullptr);

  put(*b, "two", "b2");
  put(*b, "three", "b3");
  EXPECT_EQ(a->link("b"), b);
  // Both sets have "two"; the set's own value wins, and links are consulted only for names it
  // lacks, such as "three".
  EXPECT_EQ(a->find("two")->value(), "a2");
  EXPECT_EQ(a->find("three")->value(), "b3");
  EXPECT_EQ(a->find("four"), nullptr);
  // A failed link returns null and leaves no entry, so the count below stays at 1.
  EXPECT_EQ(a->link("missing"), nullptr);
  EXPECT_EQ(a->links().size(), 1u);

  EXPECT_EQ(a->unlink("b"), b);
  EXPECT_EQ(a->find("three"), nullptr);
  EXPECT_TRUE(b->linked_from().empty());
  EXPECT_EQ(a->unlink("b"), nullptr);
}

// Own updaters first (holder by holder, each in registration order), then the sets that link
// to the owner.
TEST_F(PropertyStore, ChangeRunsOwnUpdatersThenLinkingSets) {
  auto base = manager.create_set("base");
  auto user = manager.create_set("user");
  user->link("base");
  auto p = put(*base, "x", "0");
  // Only the addresses matter here: they stand for two holders, and their values are not used.
  int h1 = 0, h2 = 0;
  base->add_updater("x", &h1, recorder(&journal, "base.h1.first"));
  base->add_updater("x", &h2, recorder(&journal, "base.h2"));
  // Registered after h2's updater but run together with h1's first one, because updaters are
  // grouped by holder.
  base->add_updater("x", &h1, recorder(&journal, "base.h1.second"));
  base->add_updater("y", &h1, recorder(&journal, "base.y"));
  user->add_updater("x", &h1, recorder(&journal, "user"));

  p->set_value("7");
  // Holders run in address order, and the compiler decides where the two locals lie. std::less
  // gives a consistent order for unrelated pointers, where the built-in comparison does not
  // promise one.
  const bool h1_first = std::less<const void*>()(&h1, &h2);
  if (h1_first)
    EXPECT_THAT(journal, ElementsAre("base.h1.first=7", "base.h1.second=7", "base.h2=7", "user=7"));
  else
    EXPECT_THAT(journal, ElementsAre("base.h2=7", "base.h1.first=7", "base.h1.second=7", "user=7"));
}

TEST_F(PropertyStore, RelinkingAnnouncesTheNewTargetsValues) {
  auto a = manager.create_set("A");
  auto b = manager.create_set("B");
  auto owner = manager.create_set("owner");
  auto viewer = manager.create_set("viewer");
  // Makes viewer see owner's values, so announcements made for owner travel on to viewer's
  // updaters.
  viewer->link("owner");
  put(*a, "colour", "red");
  put(*b, "colour", "blue");
  put(*b, "size", "3");
  auto style = put(*owner, "style", "A");
  style->set_link(true);
  owner->link("A");
  int h = 0;
  owner->add_updater("style", &h, recorder(&journal, "owner.style"));
  owner->add_updater("colour", &h, recorder(&journal, "owner.colour"));
  owner->add_updater("size", &h, recorder(&journal, "owner.size"));
  viewer->add_updater("colour", &h, recorder(&journal, "viewer.colour"));
  viewer->add_updater("style", &h, recorder(&journal, "viewer.style"));

  // The text goes from A to B, so owner drops its link to A and links to B. Then B's properties
  // are announced as owner's: colour reaches owner and viewer, size finds an updater in owner
  // alone. The change of style itself reaches viewer last.
  style->set_value("B");
  EXPECT_THAT(journal, ElementsAre("owner.style=B",                           // the link property itself
                                   "owner.colour=blue", "viewer.colour=blue",  // B's values, in B's order
                                   "owner.size=3",                             //
                                   "viewer.style=B"));                         // then the linking sets
  EXPECT_EQ(owner->links().count("A"), 0u);
  EXPECT_TRUE(a->linked_from().empty());
  EXPECT_EQ(owner->find("colour")->value(), "blue");
  EXPECT_EQ(viewer->links().count("B"), 0u) << "only the owner of the link follows it";
}

TEST_F(PropertyStore, LinkCycleIsWalkedOnce) {
  auto a = manager.create_set("a");
  auto b = manager.create_set("b");
  a->link("b");
  b->link("a");
  // A link to itself on top of the two-set cycle: both lookup and notification have to remember
  // visited sets, or they would not end.
  a->link("a");
  auto p = put(*a, "x", "0");
  int h = 0;
  a->add_updater("x", &h, recorder(&journal, "a"));
  b->add_updater("x", &h, recorder(&journal, "b"));

  EXPECT_EQ(b->find("missing"), nullptr);
  EXPECT_EQ(b->find("x"), p);
  p->set_value("1");
  // The change starts in a, reaches b through its link and does not come round to a again.
  EXPECT_THAT(journal, ElementsAre("a=1", "b=1"));

  // A link property whose target links back.
  auto q = put(*b, "next", "a");
  q->set_link(true);
  q->set_value("b");
  q->set_value("a");
  // Returning from the two relinks above is the whole check; endless recursion would not get here.
  SUCCEED();
}

TEST_F(PropertyStore, ReplacedAndDroppedSetsLeaveNoDanglingPointers) {
  CountingListener listener;
  manager.add_listener(&listener);
  auto target = manager.create_set("target");
  auto source = manager.create_set("source");
  put(*target, "x", "1");
  source->link("target");
  float value = 0;
  {
    PropertyHolder holder("target");
    holder.get_float("x", 0, dravo::properties::make_value_updater(&value));

    // Replacing the set empties it in place: the holder, its updater and the link stay.
    auto replaced = manager.create_set("target");
    // The same object is returned, so pointers held by the holder and the linking set stay valid.
    EXPECT_EQ(replaced, target);
    EXPECT_TRUE(target->properties().empty());
    EXPECT_EQ(source->links().count("target"), 1u);
    EXPECT_EQ(listener.events.back(), "created target");
    // The updater was registered by name, not with the old property, so it also serves this new
    // one.
    put(*target, "x", "2");
    target->find("x")->set_value("3");
    EXPECT_EQ(value, 3.0f);

    // Dropping every set: the holder keeps its own, cut loose from the others.
    manager.open("");
    EXPECT_TRUE(manager.sets().empty());
    EXPECT_TRUE(target->linked_from().empty());
    // Releases the linking set, after which the change below must not try to reach it.
    source.reset();
    target->find("x")->set_value("4");
    EXPECT_EQ(value, 4.0f);
    target.reset();
    // The holder still reads its own set after the manager dropped it: the text is 4, so the
    // default 0 is not used.
    EXPECT_EQ(holder.get_int("x", 0), 4);
  }
  // The holder was destroyed after the sets had been dropped, and the listener is told even then.
  EXPECT_THAT(listener.events, ::testing::Contains("holder-"));
  manager.remove_listener(&listener);
}

TEST_F(PropertyStore, SetDestroyedWhileLinkedUnlinksBothWays) {
  auto kept = manager.create_set("kept");
  {
    // Built directly rather than by the manager, so it is destroyed at the end of the block
    // although it links to managed sets.
    auto stray = boost::make_shared<Properties>("stray");
    manager.create_set("other");
    stray->link("kept");
    stray->link("other");
    kept->link("other");
    EXPECT_EQ(kept->linked_from().size(), 1u);
  }
  EXPECT_TRUE(kept->linked_from().empty());
  // Two sets linked to "other"; with stray gone, kept is the one left.
  EXPECT_EQ(manager.find_set("other")->linked_from().size(), 1u);
}

TEST_F(PropertyStore, DestroyedManagerStopsBeingTheInstance) {
  // Created with new so that the test decides when it ends. Deleting it leaves no instance at all,
  // not the fixture's manager again.
  auto* other = new dravo::properties::PropertyManager;
  dravo::properties::PropertyManager::set_instance(other);
  delete other;
  EXPECT_EQ(dravo::properties::PropertyManager::instance(), nullptr);
}

}  // namespace
