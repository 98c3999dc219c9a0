#pragma once
// What the panels' tests share: the GUI layer's skin over a resource table the
// test fills (tests/dravo/kite/gui/GuiFixtures.h), a property manager of the test's own, input
// events sent straight to a control, and pictures compared with the goldens of expected/.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/Events.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "support/ValuePrinters.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace view_test {

using dravo::kite::Control;
using dravo::kite::EventResult;
using dravo::math::Dimensions2;
using dravo::math::Point2;

inline ::testing::AssertionResult MatchesViewGolden(Kite::MemoryImage& image, const std::string& name) {
  return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, image.GetPixels(), image.mWidth,
                                  image.mHeight);
}

// Pixels equal within `tolerance` in every channel: the blitters round a channel by one.
inline ::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

class PanelTest : public kite_test::SkinFixture {
 protected:
  PanelTest() { dravo::properties::PropertyManager::set_instance(&manager); }
  ~PanelTest() override { dravo::properties::PropertyManager::set_instance(nullptr); }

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

  dravo::properties::PropertyManager manager;
  dravo::kite::Input input;
};

}  // namespace view_test
