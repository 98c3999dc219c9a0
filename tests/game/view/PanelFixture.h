#pragma once
// What the panels' tests share: the GUI layer's skin over a resource table the test fills
// (tests/dravo/kite/gui/GuiFixtures.h), or the board's fixture skin (ViewFixture.h), with the
// property manager of the test, input events sent straight to a control, and pixels compared
// with a tolerance.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdio>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Events.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "support/ValuePrinters.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {

using dravo::kite::Control;
using dravo::kite::EventResult;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// Pixels equal within `tolerance` in every channel: the blitters round a channel by one.
inline ::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// The panels' helpers over the skin fixture a test builds on, whose property manager is the
// process-wide one.
template <class Base>
class PanelTestOf : public Base {
 protected:
  using Base::Base;

  // An event at a cursor point, optionally already handled by another control; false when the
  // control does not want it (then it is not handled).
  template <class E, class... Args>
  bool send(Control& c, int x, int y, Control* taken = nullptr, Args... args) {
    input.cursor = Point2<int>(x, y);
    E event(input, args...);
    event.set_handler(taken);
    if (!c.wants(event)) return false;
    return c.handle(event).value();
  }
  // The text of a property, "<missing>" when there is none.
  std::string property(const std::string& set, const std::string& name) {
    const auto s = manager.find_set(set);
    const auto p = s ? s->find(name) : boost::shared_ptr<dravo::properties::Property>();
    return p ? p->value() : "<missing>";
  }
  // A property in place before the holders read it.
  void preset(const std::string& set, const std::string& name, const std::string& value) {
    auto s = manager.find_set(set);
    if (!s) s = manager.create_set(set);
    s->add(boost::make_shared<dravo::properties::Property>(name, value));
  }
  // Changes a property as the property editor would: its updaters run.
  void edit(const std::string& set, const std::string& name, const std::string& value) {
    manager.find_set(set)->find(name)->set_value(value);
  }
  // How many updaters are bound to a property of the set.
  size_t bound_updaters(const std::string& set, const std::string& name) {
    size_t bound = 0;
    for (const auto& holder : manager.find_set(set)->updaters().at(name)) bound += holder.second.size();
    return bound;
  }
  // Images the test adds once the skin is loaded, in a group of their own.
  void add_late_image(const std::string& id, Kite::Image* image) {
    this->resources.AddImage("Late", id, image);
    late_ = true;
  }
  void add_late_font(const std::string& id, Kite::Font* font) {
    this->resources.AddFont("Late", id, font);
    late_ = true;
  }
  void load_late() {
    if (late_) dravo::kite::Skin::instance()->load_resources("Late");
    late_ = false;
  }

  dravo::properties::PropertyManager& manager = *dravo::properties::PropertyManager::instance();
  dravo::kite::Input input;

 private:
  bool late_ = false;
};

// A skin of the test's own, written by the test, and a property manager of its own.
class OwnSkinFixture : public kite_test::SkinFixture {
 protected:
  OwnSkinFixture() { dravo::properties::PropertyManager::set_instance(&own_manager_); }
  ~OwnSkinFixture() override { dravo::properties::PropertyManager::set_instance(nullptr); }

 private:
  dravo::properties::PropertyManager own_manager_;
};

using PanelTest = PanelTestOf<OwnSkinFixture>;
// The board's fixture skin with its cell skins (ViewFixture.h); the test's own skin entries and
// texts go to the constructor, its images through add_late_image.
using CellPanelTest = PanelTestOf<ViewSkinFixture>;

}  // namespace view_test
