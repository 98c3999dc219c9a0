#include "dravo/Timer.h"

#include "platform/base/Clock.h"

namespace dravo {
namespace {

bool has_counter() {
  w32::LARGE_INTEGER f;
  return w32::QueryPerformanceFrequency(&f) && f.QuadPart > 0;
}

}  // namespace

int64_t Timer::frequency() {
  static const int64_t value = [] {
    w32::LARGE_INTEGER f;
    return w32::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : int64_t{1000};
  }();
  return value;
}

int64_t Timer::counter() {
  w32::LARGE_INTEGER now;
  if (has_counter() && w32::QueryPerformanceCounter(&now)) return now.QuadPart;
  return w32::GetTickCount();
}

int64_t Timer::ticks() const { return paused_ ? paused_ticks_ : counter() - start_; }

}  // namespace dravo
