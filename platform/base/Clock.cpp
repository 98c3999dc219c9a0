#include "platform/base/Clock.h"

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
  while (nanosleep(&ts, &ts) != 0) {
  }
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

}  // namespace plat

namespace w32 {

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
