#pragma once
// Developer timing: a millisecond stopwatch on the performance counter, and named timing
// records kept from processor time stamps. Start and stop events are only queued while the
// measured code runs; they are matched to records when the queue is flushed, and the cost of
// flushing is taken out of the total time. Main thread only.
//
//   TimingRecords& t = TimingRecords::Get();
//   t.BeginRecording(false);
//   t.StartTiming("draw"); ...; t.StopTiming("draw");
//   t.EndRecording();
//   ShowMessageBox(t.GetResultsText(), "Perf Results", 0);
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace Kite {

class HighResTimer {
 public:
  void Start();
  // Without a Start the duration stays as it was.
  void Stop();
  // Milliseconds; updated first while running.
  double GetDuration();

 private:
  void UpdateDuration();

  int64_t mStart = 0;
  double mDuration = 0.0;
  bool mRunning = false;
};

// The processor's time-stamp counter (the performance counter where there is none).
uint64_t ReadTimeStampCounter();
// Time-stamp ticks per second, measured against 10 ms of the performance counter.
int64_t CalibrateTimeStampCounter();

class TimingRecords {
 public:
  // Process-wide; never destroyed, so timing may run during exit.
  static TimingRecords& Get();

  struct Record {
    std::string mName;
    uint64_t mStartStamp = 0;
    uint64_t mTotalTicks = 0;
    double mTotalMillis = 0;
    double mLongest = 0;  // ticks while recording, milliseconds after EndRecording
    uint32_t mCalls = 0;
    uint32_t mDepth = 0;  // nesting of start events
  };

  // Empties the records and the queue; unless paused, recording starts.
  void BeginRecording(bool paused);
  bool IsRecording() const { return mRecording; }
  // Queue a start or stop event of the name (only while recording).
  void StartTiming(const std::string& name);
  void StopTiming(const std::string& name);
  void FlushEvents();
  void EndRecording();
  // "Total Time: %.2f\n", then one line per record in name order (case ignored).
  std::string GetResultsText() const;
  double GetTotalTime() const { return mTotalTime; }
  const Record* Find(const std::string& name) const;
  // Tests: a known rate spares the calibration.
  void SetTicksPerSecond(int64_t ticks) { mTicksPerSecond = ticks; }

  // Applies one event to the records: a stop without a record is ignored, and nested starts
  // of one name count every call but time only the outermost pair.
  void ProcessEvent(const std::string& name, uint64_t stamp, bool start);

 private:
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct Event {
    std::string mName;
    uint64_t mStamp;
    bool mStart;
  };
  std::deque<Event> mEvents;
  std::map<std::string, Record, NoCase> mRecords;
  bool mRecording = false;
  uint64_t mRecordingStart = 0;
  uint64_t mOverhead = 0;
  double mTotalTime = 0;
  int64_t mTicksPerSecond = 0;
};

// printf-formatted text to the debugger output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Kite
