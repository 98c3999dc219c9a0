// The process-wide factory map (factories registered for the length of a test leave it again)
// and the counted references' own bookkeeping.
#include <gtest/gtest.h>

#include "dravo/Exception.h"
#include "dravo/Factory.h"
#include "dravo/RefsIo.h"
#include "support/StreamGraph.h"

namespace {

using dravo::AbstractFactory;
using dravo::Factory;
using kite_test::Leaf;

// Adds nothing to Leaf but has its own typeid, so name_of can tell the two kinds of registration
// apart.
class Other : public Leaf {};

TEST(Factory, LaterRegistrationHidesEarlierUntilItGoes) {
  Factory<Leaf> first("class t::Same");
  EXPECT_EQ(AbstractFactory::find("class t::Same"), &first);
  {
    // All three factories share one name. The later two are held by pointer so the test can
    // destroy them in an order that scopes alone would not allow.
    auto second = std::make_unique<Factory<Other>>("class t::Same");
    EXPECT_EQ(AbstractFactory::find("class t::Same"), second.get());
    EXPECT_EQ(AbstractFactory::name_of(typeid(Other)), "class t::Same");
    // The earlier one may go first: the later one stays found.
    auto third = std::make_unique<Factory<Leaf>>("class t::Same");
    second.reset();
    EXPECT_EQ(AbstractFactory::find("class t::Same"), third.get());
    third.reset();
    EXPECT_EQ(AbstractFactory::find("class t::Same"), &first);
  }
  EXPECT_EQ(AbstractFactory::name_of(typeid(Other)), "");
  // The lookup by type follows the same lifetimes: Other lost its only factory with second, while
  // Leaf still has first after third is gone.
  EXPECT_EQ(AbstractFactory::name_of(typeid(Leaf)), "class t::Same");
}

TEST(Factory, OnlyFactoryGoneRemovesTheName) {
  { Factory<Leaf> only("class t::Gone"); }
  EXPECT_EQ(AbstractFactory::find("class t::Gone"), nullptr);
  EXPECT_EQ(AbstractFactory::name_of(typeid(Leaf)), "");
}

TEST(Factory, LongNamespaceWordsFindShortRegistrations) {
  Factory<Leaf> short_name("class dravo::g::win::Leaf");
  // The request is shortened before it fails: graphics becomes g and windows becomes win, which
  // gives the registered name.
  EXPECT_EQ(AbstractFactory::find("class dravo::graphics::windows::Leaf"), &short_name);
  EXPECT_EQ(AbstractFactory::find("class dravo::g::windows::Leaf"), &short_name);
  Factory<Leaf> long_name("class dravo::graphics::Leaf");
  // Shortening works one way only. A name registered long is not found by its short form.
  EXPECT_EQ(AbstractFactory::find("class dravo::g::Leaf"), nullptr);

  struct Case {
    std::string name, shortened;
    bool changed;
  } cases[] = {
      {"a::windows::b::windows::c", "a::win::b::win::c", true},
      {"mathematics::scene_graph::direct3d::x", "math::sg::d3d::x", true},
      {"class plain::Name", "class plain::Name", false},
  };
  for (Case& c : cases) {
    // alias_factory_name rewrites its argument in place, so it gets a copy and c.name stays intact
    // for the failure message.
    std::string name = c.name;
    EXPECT_EQ(dravo::alias_factory_name(name), c.changed) << c.name;
    EXPECT_EQ(name, c.shortened);
  }
}

TEST(Factory, MakesDeletesAndCopies) {
  Factory<Leaf> factory("class t::Leaf");
  Leaf* made = static_cast<Leaf*>(static_cast<dravo::io::Object*>(factory.create_obj()));
  made->value = 6;
  void* storage = factory.allocate();
  // allocate gives bare storage without an object; this call constructs the Leaf in it from the
  // one made above.
  factory.uninitialized_copy(storage, static_cast<dravo::io::Object*>(made));
  Leaf* copy = static_cast<Leaf*>(storage);
  EXPECT_EQ(copy->value, 6);
  // The copy lives in separately allocated storage, so its destructor runs by hand and the memory
  // is given back in a second step.
  copy->~Leaf();
  ::operator delete(storage);
  factory.destroy(static_cast<dravo::io::Object*>(made));
  factory.destroy(nullptr);
}

TEST(RefPtr, CountsAndReleases) {
  // Keeps alive equal to the number of existing objects, which shows when a RefPtr really destroys
  // its target.
  struct Counted : Leaf {
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    int& alive_;
  };
  int alive = 0;
  {
    dravo::RefPtr<Counted> a(new Counted(alive));
    dravo::RefPtr<Counted> b = a;
    EXPECT_EQ(a.use_count(), 2);
    // Two strong holders give a weak count of 2 with no weak pointer around, so strong references
    // are counted there as well.
    EXPECT_EQ(a.refs()->weak_count, 2);
    // reset returns the count that is left: a still holds the object, hence 1. An empty pointer,
    // at the end of the test, gives 0.
    EXPECT_EQ(b.reset(), 1);
    // The count block is passed along with the object so that b joins a's count instead of
    // starting its own.
    b.reset(a.get(), a.refs());
    b.reset(a.get(), nullptr);  // the current object: nothing changes
    EXPECT_EQ(a.use_count(), 2);
    dravo::RefPtr<Counted> c(new Counted(alive));
    // The second object loses its only holder and is destroyed, so alive falls from 2 to 1 while
    // a's count rises from 2 to 3.
    c = a;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(a.use_count(), 3);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(dravo::RefPtr<Leaf>().reset(), 0);
}

TEST(RefPtr, CountBlockFactoryDoesNotCopy) {
  dravo::RefsIoFactory<Leaf> factory(nullptr, false);
  try {
    // Null arguments will do, because the call is refused and nothing is copied.
    factory.uninitialized_copy(nullptr, nullptr);
    FAIL();
  } catch (const dravo::FactoryExc& e) {
    EXPECT_EQ(e.text(), "d::Factory::uninitialized_copy(): The factory does not support this method.");
  }
  EXPECT_EQ(factory.name(), "");
  EXPECT_EQ(AbstractFactory::find(""), nullptr);
}

}  // namespace
