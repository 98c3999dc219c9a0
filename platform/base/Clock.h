#pragma once
// The one time source of the program. Everything that asks for ticks or sleeps goes through
// the current clock, so tests can swap in a manual clock whose Sleep only advances time.
#include <atomic>
#include <cstdint>

#include "platform/base/Win32Types.h"

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds on a monotonic scale with an arbitrary origin.
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMillis(uint32_t ms) = 0;
};

class RealClock final : public Clock {
 public:
  uint64_t NowMicros() override;
  void SleepMillis(uint32_t ms) override;
};

// Time stands still until a test advances it or the code under test sleeps.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint64_t start_micros = 1000000) : now_(start_micros) {}
  uint64_t NowMicros() override { return now_.load(); }
  void SleepMillis(uint32_t ms) override { now_ += uint64_t{ms} * 1000; }
  void AdvanceMillis(uint64_t ms) { now_ += ms * 1000; }
  void AdvanceMicros(uint64_t us) { now_ += us; }

 private:
  std::atomic<uint64_t> now_;
};

// The current clock (a RealClock unless replaced). The clock passed in is not owned and must
// outlive its use; passing null restores the real clock.
Clock& GetClock();
void SetClock(Clock* clock);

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
