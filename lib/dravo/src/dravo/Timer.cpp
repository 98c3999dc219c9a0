#include "dravo/Timer.h"

#include "platform/base/Clock.h"

namespace dravo {
namespace {

// The high-resolution counter's frequency, or 0 without one; read once per run.
int64_t counter_frequency() {
  static const int64_t value = [] {
    w32::LARGE_INTEGER f;
    return w32::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : int64_t{0};
  }();
  return value;
}

}  // namespace

int64_t Timer::frequency() { return counter_frequency() > 0 ? counter_frequency() : 1000; }

int64_t Timer::counter() {
  w32::LARGE_INTEGER now;
  if (counter_frequency() > 0 && w32::QueryPerformanceCounter(&now)) return now.QuadPart;
  return w32::GetTickCount();
}

int64_t Timer::ticks() const { return paused_ ? paused_ticks_ : counter() - start_; }

}  // namespace dravo
