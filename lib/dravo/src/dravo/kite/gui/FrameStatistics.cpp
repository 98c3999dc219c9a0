/*
 * Each update takes one frame time and feeds two separately restarted windows, one for the
 * extremes and one for the frame rate.
 */
#include "dravo/kite/gui/FrameStatistics.h"

#include <algorithm>

namespace dravo {
namespace kite {

FrameStatistics::FrameStatistics() {
  frame_timer_.start();
  half_second_.timer.start();
  half_second_.length = Timer::frequency() / 2;
  two_seconds_.timer.start();
  two_seconds_.length = Timer::frequency() * 2;
}

void FrameStatistics::update() {
  const int64_t frame = frame_timer_.ticks();
  if (two_seconds_.passed()) {
    // The closing frame seeds both extremes, so nothing from the old window survives.
    min_frame_ = max_frame_ = frame;
    two_seconds_.timer.start();
  } else {
    min_frame_ = std::min(min_frame_, frame);
    max_frame_ = std::max(max_frame_, frame);
  }
  ++frame_count_;
  if (half_second_.passed()) {
    // At 1000 ticks a second the length is 500 ms, so 30 counted frames give 60.
    const int64_t length_ms = half_second_.length * 1000 / Timer::frequency();
    fps_ = length_ms > 0 ? static_cast<float>(frame_count_ * 1000) / static_cast<float>(length_ms) : 0.0f;
    frame_count_ = 0;
    half_second_.timer.start();
  }
}

}  // namespace kite
}  // namespace dravo
