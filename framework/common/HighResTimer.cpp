/*
 * Turns counter readings into milliseconds in two ways. HighResTimer scales the difference between
 * two performance counter readings directly. TimingRecords stores raw time stamps in a queue,
 * replays them in order through ProcessEvent, and converts ticks to milliseconds only in
 * EndRecording, using a rate calibrated against the performance counter. Results are therefore
 * read after EndRecording.
 */
#include "framework/common/HighResTimer.h"

#include <strings.h>

#include <cstdarg>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "framework/common/StringUtils.h"
#include "platform/base/Clock.h"
#include "platform/base/Process.h"

namespace Kite {
namespace {

int64_t PerformanceCount() {
  w32::LARGE_INTEGER v;
  w32::QueryPerformanceCounter(&v);
  return v.QuadPart;
}

// Answers 0 when the query fails; UpdateDuration then leaves the duration as it was.
int64_t PerformanceFrequency() {
  w32::LARGE_INTEGER v;
  if (!w32::QueryPerformanceFrequency(&v)) return 0;
  return v.QuadPart;
}

}  // namespace

void HighResTimer::Start() {
  mRunning = true;
  mStart = PerformanceCount();
}

// A second Stop changes nothing, so the first measured duration stays.
void HighResTimer::Stop() {
  if (!mRunning) return;
  UpdateDuration();
  mRunning = false;
}

double HighResTimer::GetDuration() {
  if (mRunning) UpdateDuration();
  return mDuration;
}

void HighResTimer::UpdateDuration() {
  const int64_t frequency = PerformanceFrequency();
  // With 10,000,000 counts per second, a difference of 25,000 counts gives 2.5 ms.
  if (frequency > 0) mDuration = static_cast<double>(PerformanceCount() - mStart) * 1000.0 / frequency;
}

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<uint64_t>(PerformanceCount());
#endif
}

int64_t CalibrateTimeStampCounter() {
  const int64_t frequency = PerformanceFrequency();
  const int64_t target = PerformanceCount() + frequency / 100;
  const uint64_t first = ReadTimeStampCounter();
  // A clock that stands still (a test's manual clock) gives up rather than spin for ever.
  for (int spins = 0; PerformanceCount() < target && spins < 100000000; ++spins) {
  }
  // The wait lasts a hundredth of a second, hence the factor: 30,000,000 ticks counted give
  // 3,000,000,000 per second.
  return static_cast<int64_t>(ReadTimeStampCounter() - first) * 100;
}

TimingRecords& TimingRecords::Get() {
  static TimingRecords* records = new TimingRecords;  // used during exit
  return *records;
}

// Names differing only in case share one record, which shows the spelling that started it first.
bool TimingRecords::NoCase::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

void TimingRecords::BeginRecording(bool paused) {
  mRecords.clear();
  mEvents.clear();
  mOverhead = 0;
  if (!paused) mRecording = true;
  mRecordingStart = ReadTimeStampCounter();
}

void TimingRecords::StartTiming(const std::string& name) {
  // The braces evaluate left to right, so the name is copied before the stamp is taken and that
  // copy is not timed.
  if (mRecording) mEvents.push_back({name, ReadTimeStampCounter(), true});
}

void TimingRecords::StopTiming(const std::string& name) {
  if (mRecording) mEvents.push_back({name, ReadTimeStampCounter(), false});
}

void TimingRecords::ProcessEvent(const std::string& name, uint64_t stamp, bool start) {
  if (start) {
    Record& r = mRecords[name];
    if (r.mName.empty()) r.mName = name;
    ++r.mCalls;
    // Starts at 100 and 120 with stops at 150 and 200 count two calls but add 100 ticks, once the
    // depth is back to 0. The depth lives in the record, so a pair may span two flushes.
    if (r.mDepth++ == 0) r.mStartStamp = stamp;
    return;
  }
  auto it = mRecords.find(name);
  if (it == mRecords.end() || it->second.mDepth == 0) return;
  Record& r = it->second;
  if (--r.mDepth != 0) return;
  const uint64_t elapsed = stamp - r.mStartStamp;
  r.mTotalTicks += elapsed;
  if (static_cast<double>(elapsed) > r.mLongest) r.mLongest = static_cast<double>(elapsed);
}

void TimingRecords::FlushEvents() {
  const uint64_t start = ReadTimeStampCounter();
  for (const Event& e : mEvents) ProcessEvent(e.mName, e.mStamp, e.mStart);
  mEvents.clear();
  mOverhead += ReadTimeStampCounter() - start;
}

void TimingRecords::EndRecording() {
  const uint64_t end = ReadTimeStampCounter();
  FlushEvents();
  mRecording = false;
  if (mTicksPerSecond <= 0) {
    mTicksPerSecond = CalibrateTimeStampCounter();
    // Keeps the divisions below from dividing by zero.
    if (mTicksPerSecond == 0) mTicksPerSecond = 1;
  }
  const double per_milli = static_cast<double>(mTicksPerSecond) / 1000.0;
  mTotalTime = static_cast<double>(static_cast<int64_t>(end - mOverhead - mRecordingStart)) / per_milli;
  for (auto& [name, r] : mRecords) {
    r.mTotalMillis = static_cast<double>(r.mTotalTicks) / per_milli;
    // Converted in place, so each EndRecording needs its own BeginRecording; a second one would
    // scale the value again.
    r.mLongest = r.mLongest / per_milli;
  }
}

std::string TimingRecords::GetResultsText() const {
  std::string text = FormatString("Total Time: %.2f\n", mTotalTime);
  for (const auto& [name, r] : mRecords) {
    // Shares may add up to more than 100, since differently named timings can overlap.
    const double share = mTotalTime != 0 ? r.mTotalMillis * 100.0 / mTotalTime : 0.0;
    const double average = r.mCalls ? r.mTotalMillis / r.mCalls : 0.0;
    text += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", r.mName.c_str(),
                         static_cast<int>(r.mCalls), share, r.mTotalMillis, average, r.mLongest);
  }
  return text;
}

// The pointer stays valid until BeginRecording clears the map; later insertions do not move a
// record.
const TimingRecords::Record* TimingRecords::Find(const std::string& name) const {
  auto it = mRecords.find(name);
  return it == mRecords.end() ? nullptr : &it->second;
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  w32::OutputDebugStringA(text.c_str());
}

}  // namespace Kite
