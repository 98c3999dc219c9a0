// The level clock: its text, counting down, stopping and its live look.
#include "game/view/TimeControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PanelFixture.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Control;
using view_test::Point2;

const char kKey[] = "root/levels/survival/time";

TEST(ClockText, WholeMinutesAndTwoDigitSeconds) {
  struct Row {
    float seconds;
    const char* text;
  };
  // Part seconds are dropped, so 299.968, one step of 0.032 below five minutes, already reads
  // 4:59. Negative times and NaN read as zero.
  const Row rows[] = {{300.0f, "5:00"},  {299.968f, "4:59"}, {5.0f, "0:05"},         {60.0f, "1:00"},
                      {750.0f, "12:30"}, {65.9f, "1:05"},    {0.0f, "0:00"},         {-3.0f, "0:00"},
                      {std::nanf(""), "0:00"}};
  for (const Row& row : rows) EXPECT_EQ(clock_text(row.seconds), row.text) << row.seconds;
  EXPECT_FALSE(clock_text(1e30f).empty()) << "huge times convert in range";
}

class TimeControlTest : public view_test::PanelTest {
 protected:
  TimeControlTest() : font(kite_test::MakeTestFont()), back(kite_test::SolidImage(20, 10, 0xFF0000FFu)) {
    add_font("fonts/clock", font.get());
    add_image("clock_back", back.get());
    load("<root><levels><survival><time position=\"20, 520\" dimensions=\"110, 30\"/></survival></levels></root>");
    // The font is set before a clock is built, so its first text can already be measured.
    preset(kKey, "time_text_font", "fonts/clock");
  }
  std::unique_ptr<Kite::ImageFont> font;
  std::unique_ptr<Kite::MemoryImage> back;
};

TEST_F(TimeControlTest, CountsDownToZeroAndStopsForGood) {
  TimeControl clock(kKey);
  EXPECT_EQ(clock.position(), Point2<int>(20, 520));
  EXPECT_EQ(clock.text().text(), "") << "no text before a time";
  clock.set_time(300.0f);
  EXPECT_EQ(clock.text().text(), "5:00");
  EXPECT_EQ(clock.text().size(), clock.text().text_size());
  clock.advance(0.032f);
  EXPECT_EQ(clock.text().text(), "4:59") << "a step later";

  // The flag is cleared by hand so that only the next step can set it. That step goes from 299.968
  // to 299.936, and both read 4:59.
  clock.widget().mDirty = false;
  clock.advance(0.032f);
  EXPECT_FALSE(clock.widget().mDirty) << "the same minutes and seconds redraw nothing";

  clock.set_time(1.0f);
  // A step longer than the time left stops at 0 and does not go below it.
  clock.advance(5.0f);
  EXPECT_EQ(clock.time_left(), 0.0f);
  EXPECT_EQ(clock.text().text(), "0:00");
  EXPECT_TRUE(clock.is_time_out());

  // A new time after running out clears the time-out, as the last check confirms. stop() then
  // blocks only advance().
  clock.set_time(30.0f);
  clock.stop();
  clock.advance(10.0f);
  EXPECT_EQ(clock.time_left(), 30.0f) << "stopped";
  clock.set_time(12.0f);
  EXPECT_EQ(clock.text().text(), "0:12") << "set_time still shows a new value";
  EXPECT_FALSE(clock.is_time_out());
}

TEST_F(TimeControlTest, LiveLookAppliesWithoutANewTime) {
  TimeControl clock(kKey);
  clock.set_time(65.0f);
  EXPECT_EQ(property(kKey, "time_text_color"), "0; 0; 0; 255");
  EXPECT_EQ(clock.back_image(), nullptr);
  // These edits reach a clock that already exists, with no call to set_time() in between.
  edit(kKey, "time_text_position", "55; 8");
  edit(kKey, "time_text_color", "255; 255; 0");
  edit(kKey, "back_image", "clock_back");
  EXPECT_EQ(clock.text().position(), Point2<int>(55, 8));
  EXPECT_EQ(clock.back_image(), back.get());
  kite_test::Canvas canvas(110, 30);
  clock.draw(&canvas.graphics());
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(0, 0), 0xFF0000FFu)) << "the background at (0, 0)";
  // The text starts at x 55 and the sample is taken 10 pixels further, on the first glyph. A
  // colour given without alpha is drawn opaque.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(55 + 10, 8), 0xFFFFFF00u)) << "the first glyph after the string's margin";
  // An unknown name clears the background and does not keep the previous picture.
  edit(kKey, "back_image", "no_such_image");
  EXPECT_EQ(clock.back_image(), nullptr);
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
