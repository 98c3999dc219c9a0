#pragma once
// A high-resolution timer. Its users (frame statistics) set the start and the pause state
// from the same tick source as `ticks`.
#include <cstdint>

namespace dravo {

class Timer {
 public:
  // Ticks per second of the high-resolution counter (1000 without one), read once per run.
  static int64_t frequency();
  // The raw tick source: the high-resolution counter, or milliseconds since system start.
  static int64_t counter();

  // Ticks since the start: the paused ticks while paused.
  int64_t ticks() const;

  void start() { start_ = counter(); }
  void set_start(int64_t start) { start_ = start; }
  int64_t start_ticks() const { return start_; }
  void pause() {
    paused_ticks_ = ticks();
    paused_ = 1;
  }
  void resume() {
    start_ = counter() - paused_ticks_;
    paused_ = 0;
  }
  bool paused() const { return paused_ != 0; }

 private:
  int64_t start_ = 0;
  int64_t paused_ticks_ = 0;
  int32_t paused_ = 0;
};

}  // namespace dravo
