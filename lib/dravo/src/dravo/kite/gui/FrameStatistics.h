#pragma once
// Frame-time statistics of the GUI application's run loop: the shortest and longest frame of
// the last two seconds and the frame rate, counted over half-second intervals. All times are
// ticks of the core library's timer.
//
//   FrameStatistics stats;
//   for (;;) {
//     stats.update();       // closes the frame that start_frame opened
//     stats.start_frame();
//     ...                   // the frame's work
//   }
#include <cstdint>

#include "dravo/Timer.h"

namespace dravo {
namespace kite {

class FrameStatistics {
 public:
  static constexpr int64_t kInitialMinimum = 10000000000000;

  // Starts every timer now; the intervals are half and twice the timer's frequency.
  FrameStatistics();

  void update();
  void start_frame() { frame_timer_.start(); }

  int64_t min_frame_ticks() const { return min_frame_; }
  int64_t max_frame_ticks() const { return max_frame_; }
  uint64_t frame_count() const { return frame_count_; }
  float frames_per_second() const { return fps_; }

 private:
  // A timer with a fixed length that tells when it has run out.
  struct Interval {
    Timer timer;
    int64_t length = 0;
    bool passed() const { return timer.ticks() >= length; }
  };

  Timer frame_timer_;
  int64_t min_frame_ = kInitialMinimum;
  int64_t max_frame_ = 0;
  uint64_t frame_count_ = 0;
  float fps_ = 0;
  Interval half_second_;
  Interval two_seconds_;
};

}  // namespace kite
}  // namespace dravo
