/*
 * Checks a stopwatch and a table of named timings. The stopwatch runs on a manual clock that Sleep
 * moves forward, so its results don't depend on the machine's speed. TimingRecords is one shared
 * object fed with explicit tick values between BeginRecording and EndRecording; results are read
 * after the end.
 */
#include "framework/common/HighResTimer.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace Kite {
namespace {

TEST(HighResTimer, MeasuresTheManualClockAndIgnoresAStopWithoutStart) {
  plat::ScopedManualClock clock;
  HighResTimer timer;
  timer.Stop();
  EXPECT_EQ(timer.GetDuration(), 0.0);
  timer.Start();
  w32::Sleep(25);
  // Read while the timer still runs, so the duration is taken up to the present moment.
  EXPECT_NEAR(timer.GetDuration(), 25.0, 1e-6);
  timer.Stop();
  w32::Sleep(25);
  EXPECT_NEAR(timer.GetDuration(), 25.0, 1e-6);
  timer.Stop();
  EXPECT_NEAR(timer.GetDuration(), 25.0, 1e-6) << "a second stop changes nothing";
}

TEST(TimingRecords, EventsMatchToRecordsByNameAndOnlyOuterPairsTime) {
  TimingRecords& t = TimingRecords::Get();
  t.SetTicksPerSecond(1000);  // one tick per millisecond
  t.BeginRecording(true);
  EXPECT_FALSE(t.IsRecording());
  t.EndRecording();
  EXPECT_EQ(t.GetResultsText().substr(0, 12), "Total Time: ");
  EXPECT_EQ(t.GetResultsText().find('\n'), t.GetResultsText().size() - 1) << "no records: only the total";

  t.BeginRecording(false);
  // The outer pair runs from 100 to 160, and the nested start and stop add a call but no time.
  // With 200 to 280 that makes 60 + 80 = 140 ticks over three calls, an average of 46.67.
  t.ProcessEvent("Draw", 100, true);
  t.ProcessEvent("draw", 110, true);  // nested, name compared without case
  t.ProcessEvent("DRAW", 150, false);
  t.ProcessEvent("draw", 160, false);
  t.ProcessEvent("draw", 200, true);
  t.ProcessEvent("draw", 280, false);
  t.ProcessEvent("update", 300, false);  // no record: ignored
  t.EndRecording();
  const TimingRecords::Record* r = t.Find("DRAW");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mCalls, 3u);
  EXPECT_EQ(r->mTotalTicks, 60u + 80u);
  EXPECT_DOUBLE_EQ(r->mTotalMillis, 140.0);
  EXPECT_DOUBLE_EQ(r->mLongest, 80.0);
  EXPECT_EQ(t.Find("update"), nullptr);
  const std::string text = t.GetResultsText();
  EXPECT_NE(text.find("Draw (3 calls, %"), std::string::npos) << text;
  EXPECT_NE(text.find("): 140.00 (46.67 avg, 80.00 longest)\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace Kite
