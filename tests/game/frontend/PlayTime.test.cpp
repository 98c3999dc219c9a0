// The play time as the end screens write it.
#include "game/frontend/PlayTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PlayTime, PartsAreTruncatedAndHoursShowFromTheFirstOn) {
  struct Case {
    float seconds;
    const char* text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // 3725 s is one hour, two minutes and five seconds. Negative, NaN and infinite times read as
  // zero, while a finite time too long for the hours holds them at 2147483647, the largest
  // int32_t, with minutes and seconds at 59.
  const Case cases[] = {
      {0.0f, "00:00"},
      {59.9f, "00:59"},
      {60.0f, "01:00"},
      {3599.5f, "59:59"},
      {3600.0f, "01:00:00"},
      {3725.0f, "01:02:05"},
      {36000.0f, "10:00:00"},
      {360000.0f, "100:00:00"},
      {-1.0f, "00:00"},
      {std::numeric_limits<float>::quiet_NaN(), "00:00"},
      {inf, "00:00"},
      {-inf, "00:00"},
      {3.0e38f, "2147483647:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(dravo::vindels::format_play_time(c.seconds), c.text) << c.seconds;
}

}  // namespace
