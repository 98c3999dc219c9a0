// The dead-limit panel: the vindels that may still die, its hint, and its live look.
#include "game/view/DeadLimitControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextTooltip.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Control;
using view_test::Point2;

// Skin, font, spider and properties are looked up below this key; the fixture's literals spell it
// out again and must change with it.
const char kKey[] = "root/dead_limit_control";

class DeadLimitTest : public view_test::PanelTest {
 protected:
  DeadLimitTest()
      : spider(kite_test::SolidImage(40, 30, 0xFF404040u)),
        frame(kite_test::SolidImage(9, 9, 0xFF808080u)),
        font(kite_test::MakeTestFont()) {
    // The hint is a tooltip and needs the shared tooltip frame and font besides the panel's own
    // font.
    add_image("root/tooltips/tooltip", frame.get());
    add_font("root/tooltips/tooltip/font", font.get());
    add_font("root/dead_limit_control/font", font.get());
  }
  void load_skin(bool with_spider = true) {
    // The spider is added here and not in the constructor, so that a test can leave it out.
    if (with_spider) add_image("root/dead_limit_control/spider", spider.get());
    // The tooltip area's 3 by 4 yields to the property default 0; 0, as LiveProperties checks. In
    // the hint, %left% is total less current: 5 and 2 give "2 of 5, 3 left".
    load("<root><dead_limit_control position=\"50, 70\" dimensions=\"90, 40\"><tooltip_area position=\"1, 2\" "
         "dimensions=\"3, 4\"/></dead_limit_control></root>",
         "<root><tooltips dead_limit_hint=\"%current% of %total%, %left% left\"/></root>");
  }
  static std::string hint(DeadLimitControl& gauge) {
    const auto tip = boost::dynamic_pointer_cast<kite::TextTooltip>(gauge.tooltip_area().tooltip());
    // A missing tooltip, or one of another type, gives a text that no expected hint equals, so the
    // comparison fails instead of a null pointer being read.
    return tip ? tip->text().spot().text() : "<none>";
  }
  // The resources get raw pointers to these, so the fixture keeps them for the whole test.
  std::unique_ptr<Kite::MemoryImage> spider, frame;
  std::unique_ptr<Kite::ImageFont> font;
};

TEST_F(DeadLimitTest, ShowsTheVindelsThatMayStillDie) {
  load_skin();
  struct Row {
    const char* name;
    int32_t limit, count;
    const char* number;
    bool full;
    const char* hint;
  };
  // The count is cut to the limit: 7 of 5 becomes 5, leaving 0. Full means that the count has
  // reached the limit, so a limit of 0 is full with no dead at all.
  const Row rows[] = {
      {"some dead", 5, 2, "3", false, "2 of 5, 3 left"},
      {"above the limit starts at it", 5, 7, "0", true, "5 of 5, 0 left"},
      {"limit 0", 0, 0, "0", true, "0 of 0, 0 left"},
      {"limit 0 with dead", 0, 3, "0", true, "0 of 0, 0 left"},
  };
  for (const Row& row : rows) {
    DeadLimitControl gauge(kKey, row.limit, row.count);
    EXPECT_EQ(gauge.number().text(), row.number) << row.name;
    EXPECT_EQ(gauge.is_full(), row.full) << row.name;
    EXPECT_EQ(hint(gauge), row.hint) << row.name;
    EXPECT_EQ(gauge.number().size(), gauge.number().text_size()) << row.name;
  }
}

TEST_F(DeadLimitTest, CountsDiesAndRemovalsWithinTheLimit) {
  load_skin();
  DeadLimitControl gauge(kKey, 3, 1);
  // Holding the old hint keeps it alive, so a new one cannot turn up at the same address and look
  // unchanged.
  const auto first_hint = gauge.tooltip_area().tooltip();
  gauge.add_dead();
  EXPECT_EQ(gauge.number().text(), "1");
  EXPECT_NE(gauge.tooltip_area().tooltip(), first_hint) << "a new hint";
  gauge.add_dead();
  EXPECT_TRUE(gauge.is_full());
  // Cleared so that the flag checked below can only come from the third death.
  gauge.widget().mDirty = false;
  gauge.add_dead();
  EXPECT_EQ(gauge.count(), 3) << "never above the limit";
  EXPECT_EQ(gauge.number().text(), "0");
  EXPECT_TRUE(gauge.widget().mDirty) << "still redrawn";
  EXPECT_EQ(hint(gauge), "3 of 3, 0 left");
  gauge.remove_dead();
  // The surplus death was not remembered: one removal goes from 3 to 2.
  EXPECT_FALSE(gauge.is_full());
  EXPECT_EQ(hint(gauge), "2 of 3, 1 left");
}

// Each property is bound once: changes apply at once, and refreshes bind nothing more.
TEST_F(DeadLimitTest, LiveProperties) {
  load_skin();
  // Set before the panel exists, so the value has to be picked up at construction.
  preset(kKey, "numbers_pos", "60; 10");
  DeadLimitControl gauge(kKey, 5, 0);
  EXPECT_EQ(gauge.position(), Point2<int>(50, 70)) << "the skin's position until the property says otherwise";
  EXPECT_EQ(gauge.tooltip_area().size(), Dimensions2<int>(0, 0)) << "\"tooltip_dim\" 0; 0 by default";
  EXPECT_EQ(gauge.number().position(), Point2<int>(60, 10));
  // Four refreshes: a new binding in each would push the counts below past 1. They also bring the
  // number to 5 - 4 = 1, drawn at the end.
  for (int i = 0; i < 4; ++i) gauge.add_dead();
  for (const char* name : {"numbers_pos", "numbers_color", "tooltip_pos", "tooltip_dim"})
    EXPECT_EQ(bound_updaters(kKey, name), 1u) << name;
  edit(kKey, "numbers_color", "255; 0; 0");
  edit(kKey, "tooltip_pos", "5; 6");
  edit(kKey, "tooltip_dim", "90; 40");
  edit(kKey, "position", "7; 8");
  EXPECT_EQ(gauge.tooltip_area().position(), Point2<int>(5, 6));
  EXPECT_EQ(gauge.tooltip_area().size(), Dimensions2<int>(90, 40));
  EXPECT_EQ(gauge.position(), Point2<int>(7, 8));

  kite_test::Canvas canvas(90, 40);
  // Drawing is relative to the panel's own corner: its position is 7; 8 by now, yet the spider
  // starts at pixel (0, 0).
  gauge.draw(&canvas.graphics());
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(0, 0), 0xFF404040u)) << "the spider at (0, 0)";
  // The number "1", centred on x 60: the glyph starts at 60 - 3 (half of 6), its top at 10.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(57, 10), 0xFFFF0000u)) << "in the new colour";
}

TEST_F(DeadLimitTest, MissingSpiderThrows) {
  // The rest is loaded as in the other tests, so the throw comes from the missing image.
  load_skin(false);
  EXPECT_ANY_THROW(DeadLimitControl(kKey, 5, 0));
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
