// The pulsing press-any-key line: its swing between two colours, its font and its flag.
#include "game/view/PressAnyKeyToContinueControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Control;
using view_test::Point2;

// Checks a line of text whose colour swings between two colours and which remembers a key press or
// left click. Its speed, colours, font and box come from properties under this path: a test
// presets them, builds the control, then steps update() or sends events and reads the phase, the
// text or the flag. Changing a property with edit() while the control lives must show at once,
// without another update().
const char kPath[] = "root/game/press_any_key_to_continue";

class PressAnyKeyTest : public view_test::PanelTest {
 protected:
  PressAnyKeyTest() : font(kite_test::MakeTestFont()) {
    add_font("fonts/pause", font.get());
    load("<root/>", "<root><level_fin press_any_key=\"Press any key\"/></root>");
    root.set_size(Dimensions2<int>(800, 600));
  }
  // For values that must be in place before the control is built; a living control is changed with
  // edit().
  void set(const std::string& name, const std::string& value) { preset(kPath, name, value); }
  std::unique_ptr<Kite::ImageFont> font;
  Control root;
};

TEST_F(PressAnyKeyTest, SwingsBetweenTheColours) {
  struct Row {
    const char* name;
    const char* dp;
    float step;
    std::vector<float> phases;  // after each step
  };
  // A step past an end stops on it and the rest is dropped: 0.8 + 0.4 gives 1.0, not 0.8 on the
  // way back, and the next step gives 0.6. With dp -1 the first step is held at 0 and turns the
  // swing forward.
  const Row rows[] = {
      {"forward, turns at 1", "1.0", 0.4f, {0.4f, 0.8f, 1.0f, 0.6f, 0.2f, 0.0f, 0.4f}},
      {"turns on reaching 0 exactly", "1.0", 0.5f, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f}},
      {"standing still", "0", 0.4f, {0.0f, 0.0f}},
      {"backward turns at 0 first", "-1.0", 0.4f, {0.0f, 0.4f, 0.8f}},
      {"fast", "5", 0.4f, {1.0f, 0.0f, 1.0f}},
  };
  for (const Row& row : rows) {
    set("dp", row.dp);
    // A new control for each row reads the dp just preset and starts again from phase 0.
    PressAnyKeyToContinueControl press(root);
    for (size_t i = 0; i < row.phases.size(); ++i) {
      press.update(row.step);
      EXPECT_NEAR(press.phase(), row.phases[i], 1e-5f) << row.name << " step " << i;
    }
  }
}

TEST_F(PressAnyKeyTest, BlendsEachChannelRounded) {
  set("start_color", "255; 255; 255; 255");
  set("end_color", "0; 100; 51; 0");
  PressAnyKeyToContinueControl press(root);
  EXPECT_EQ(press.text().color(), Kite::Color(255, 255, 255, 255)) << "phase 0: the start colour";
  press.update(0.5f);
  // At phase 0.5 red is 127.5 and green 177.5, which round up to 128 and 178; blue is exactly 153.
  EXPECT_EQ(press.text().color(), Kite::Color(128, 178, 153, 128));
  edit(kPath, "end_color", "255; 0; 0; 255");
  EXPECT_EQ(press.text().color(), Kite::Color(255, 128, 128, 255)) << "a changed colour applies at once";
}

// The line keeps the middle of its box: 250 + 300 / 2, the window's.
TEST_F(PressAnyKeyTest, AKnownFontLaysTheTextOutAndWritesItsSizeAroundTheBoxsMiddle) {
  set("text_font", "fonts/none");
  set("position", "250; 520");
  set("dimensions", "300; 40");
  PressAnyKeyToContinueControl press(root);
  EXPECT_EQ(press.text().font(), nullptr) << "an unknown font changes nothing";
  EXPECT_EQ(press.text().size(), Dimensions2<int>(300, 40));
  EXPECT_EQ(press.size(), Dimensions2<int>(800, 600)) << "the control covers the root";

  edit(kPath, "text_font", "fonts/pause");
  EXPECT_EQ(press.text().font(), font.get());
  const Dimensions2<int> laid_out(font->StringWidth("Press any key"), font->GetHeight());
  EXPECT_EQ(press.text().size(), laid_out);
  // The measured size is written back to the property, replacing the 300 x 40 set above.
  EXPECT_EQ(property(kPath, "dimensions"),
            std::to_string(laid_out.width) + "; " + std::to_string(laid_out.height));
  // Only the horizontal middle is kept; the top stays at 520.
  EXPECT_EQ(press.text().position(), Point2<int>(400 - laid_out.width / 2, 520));
}

TEST_F(PressAnyKeyTest, KeysAndLeftClicksPressEvenWhenHandled) {
  enum Kind { left, key, right, key_up };
  struct Row {
    const char* name;
    Kind kind;
    bool handled_before;
    bool presses;
  };
  const Row rows[] = {
      {"left click", left, false, true},         {"handled left click", left, true, true},
      {"handled key", key, true, true},          {"right click", right, false, false},
      {"key release", key_up, false, false},
  };
  Control other;
  for (const Row& row : rows) {
    // A new control for each row, so a press recorded by one row cannot pass for the next.
    PressAnyKeyToContinueControl press(root);
    // Stands for a control that has already taken the event; the press must count all the same.
    Control* taken = row.handled_before ? &other : nullptr;
    bool handled = false;
    switch (row.kind) {
      case left: handled = send<kite::SelectPressEvent>(press, 5, 5, taken); break;
      case key: handled = send<kite::KeyPressEvent>(press, 0, 0, taken, 65, 0); break;
      case right: handled = send<kite::ContextPressEvent>(press, 5, 5, taken); break;
      case key_up: handled = send<kite::KeyReleaseEvent>(press, 0, 0, taken, 65); break;
    }
    EXPECT_FALSE(handled) << row.name << ": never handled";
    EXPECT_EQ(press.was_pressed(), row.presses) << row.name;
  }
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
