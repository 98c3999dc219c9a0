#pragma once
// The one time source of the program. Everything that asks for ticks or sleeps goes through
// the current clock, so tests can swap in a manual clock whose Sleep only advances time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/base/Win32Types.h"

namespace plat {

// Ends a clock's WaitMillis early. Any thread may raise it; the waiting thread takes it.
class WakeSignal {
 public:
  void Raise();
  // Whether it was raised since the last Take; lowers it.
  bool Take();
  // Waits until it is raised or the time has passed on the real clock; takes it.
  bool WaitFor(uint32_t ms);

 private:
  std::mutex lock_;
  std::condition_variable raised_cv_;
  bool raised_ = false;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds on a monotonic scale with an arbitrary origin.
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMillis(uint32_t ms) = 0;
  // Sleeps up to ms, less when the signal is raised meanwhile (or already); answers whether
  // it was, and takes it. A clock that cannot be woken sleeps the whole time.
  virtual bool WaitMillis(uint32_t ms, WakeSignal& wake);
};

class RealClock final : public Clock {
 public:
  uint64_t NowMicros() override;
  void SleepMillis(uint32_t ms) override;
  bool WaitMillis(uint32_t ms, WakeSignal& wake) override { return wake.WaitFor(ms); }
};

// Time stands still until a test advances it or the code under test sleeps. An alarm rings
// on the sleeping thread when its time is reached, as if something happened in the middle
// of the sleep; a wait that the alarm's signal ends stops there.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint64_t start_micros = 1000000) : now_(start_micros) {}
  uint64_t NowMicros() override { return now_.load(); }
  void SleepMillis(uint32_t ms) override;
  bool WaitMillis(uint32_t ms, WakeSignal& wake) override;
  void AdvanceMillis(uint64_t ms) { now_ += ms * 1000; }
  void AdvanceMicros(uint64_t us) { now_ += us; }
  // One alarm at a time; a later call replaces it.
  void SetAlarm(uint64_t at_micros, std::function<void()> ring);

 private:
  // Moves time to `to`, ringing the alarm on the way when it is due; answers whether the
  // signal (when given) was raised by then, time stopping at the alarm when it was.
  bool AdvanceTo(uint64_t to, WakeSignal* wake);

  std::atomic<uint64_t> now_;
  uint64_t alarm_at_ = 0;
  std::function<void()> alarm_;
};

// The current clock (a RealClock unless replaced). The clock passed in is not owned and must
// outlive its use; passing null restores the real clock.
Clock& GetClock();
void SetClock(Clock* clock);
// No other clock is set: waits may block on the system's own event sources.
bool UsingRealClock();

// Installs a manual clock for the lifetime of the object.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(uint64_t start_micros = 1000000) : clock_(start_micros) { SetClock(&clock_); }
  ~ScopedManualClock() { SetClock(nullptr); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& clock() { return clock_; }

 private:
  ManualClock clock_;
};

}  // namespace plat

namespace w32 {

DWORD GetTickCount();
DWORD timeGetTime();
// Microsecond resolution: the frequency is always 1000000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD ms);
// The timer resolution calls have nothing to change here.
inline UINT timeBeginPeriod(UINT) { return 0; }
inline UINT timeEndPeriod(UINT) { return 0; }

}  // namespace w32
