// Frame statistics on the manual clock: extremes over two-second windows, the frame rate over
// half-second intervals.
#include "dravo/kite/gui/FrameStatistics.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace dravo {
namespace kite {
namespace {

TEST(FrameStatistics, ExtremesRestartEveryTwoSecondsAndTheRateIsTakenEveryHalfSecond) {
  plat::ScopedManualClock clock;
  const int64_t ms = Timer::frequency() / 1000;
  FrameStatistics stats;
  EXPECT_EQ(stats.min_frame_ticks(), FrameStatistics::kInitialMinimum);
  EXPECT_EQ(stats.max_frame_ticks(), 0);
  stats.start_frame();

  // 24 frames of 20 ms and one of 30 ms: the half second passes on the 25th update.
  for (int i = 0; i < 25; ++i) {
    clock.clock().AdvanceMillis(i == 10 ? 30 : 20);
    stats.update();
    stats.start_frame();
    if (i < 24) {
      EXPECT_EQ(stats.frames_per_second(), 0.0f) << i;
    }
  }
  EXPECT_EQ(stats.min_frame_ticks(), 20 * ms);
  EXPECT_EQ(stats.max_frame_ticks(), 30 * ms);
  EXPECT_FLOAT_EQ(stats.frames_per_second(), 50.0f) << "25 frames over the interval's 500 ms";
  EXPECT_EQ(stats.frame_count(), 0u);

  // A long frame past the two seconds starts the extremes afresh from it.
  clock.clock().AdvanceMillis(1600);
  stats.update();
  EXPECT_EQ(stats.min_frame_ticks(), 1600 * ms);
  EXPECT_EQ(stats.max_frame_ticks(), 1600 * ms);
  EXPECT_FLOAT_EQ(stats.frames_per_second(), 2.0f) << "one frame in the next interval";
  stats.start_frame();
  clock.clock().AdvanceMillis(5);
  stats.update();
  EXPECT_EQ(stats.min_frame_ticks(), 5 * ms);
  EXPECT_EQ(stats.max_frame_ticks(), 1600 * ms);
  EXPECT_EQ(stats.frame_count(), 1u);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
