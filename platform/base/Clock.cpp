/*
 * Gives the program its time and its sleeps through one replaceable Clock, which also backs the
 * w32 tick, counter and sleep functions. GetClock returns the clock set by SetClock, or a shared
 * RealClock while none is set. A ManualClock does not block: its sleeps and waits move its own
 * time forward and ring a due alarm. A WakeSignal stays raised until a wait or Take clears it, so
 * a raise just before a wait is not lost.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <ctime>

namespace plat {

uint64_t RealClock::NowMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void RealClock::SleepMillis(uint32_t ms) {
  timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // nanosleep puts the unslept rest back into ts, so a sleep cut short by a signal goes on for
  // what is left.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void WakeSignal::Raise() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    raised_ = true;
  }
  raised_cv_.notify_all();
}

bool WakeSignal::Take() {
  std::lock_guard<std::mutex> lock(lock_);
  const bool raised = raised_;
  raised_ = false;
  return raised;
}

bool WakeSignal::WaitFor(uint32_t ms) {
  std::unique_lock<std::mutex> lock(lock_);
  const bool raised = raised_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return raised_; });
  raised_ = false;
  return raised;
}

bool Clock::WaitMillis(uint32_t ms, WakeSignal& wake) {
  if (wake.Take()) return true;
  SleepMillis(ms);
  return wake.Take();
}

void ManualClock::SleepMillis(uint32_t ms) { AdvanceTo(now_.load() + uint64_t{ms} * 1000, nullptr); }

bool ManualClock::WaitMillis(uint32_t ms, WakeSignal& wake) {
  if (wake.Take()) return true;
  return AdvanceTo(now_.load() + uint64_t{ms} * 1000, &wake);
}

void ManualClock::SetAlarm(uint64_t at_micros, std::function<void()> ring) {
  alarm_at_ = at_micros;
  alarm_ = std::move(ring);
}

// Time stands at the alarm's moment while it rings, and stays there if the ring raises the signal:
// a 50 ms wait from 0 with an alarm at 20000 returns true at 20000.
bool ManualClock::AdvanceTo(uint64_t to, WakeSignal* wake) {
  if (alarm_ && alarm_at_ <= to) {
    if (alarm_at_ > now_.load()) now_.store(alarm_at_);
    auto ring = std::move(alarm_);
    // Cleared before the call, so that the ring may set a new alarm.
    alarm_ = nullptr;
    ring();
    if (wake && wake->Take()) return true;
  }
  if (to > now_.load()) now_.store(to);
  return false;
}

namespace {

RealClock& TheRealClock() {
  static RealClock* clock = new RealClock;  // never destroyed: used during exit
  return *clock;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& GetClock() {
  Clock* c = g_clock.load();
  return c ? *c : TheRealClock();
}

void SetClock(Clock* clock) { g_clock.store(clock); }

bool UsingRealClock() { return g_clock.load() == nullptr; }

}  // namespace plat

namespace w32 {

// The cast wraps to 0 every 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(plat::GetClock().NowMicros() / 1000u); }

DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<int64_t>(plat::GetClock().NowMicros());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000;
  return TRUE;
}

void Sleep(DWORD ms) { plat::GetClock().SleepMillis(ms); }

}  // namespace w32
