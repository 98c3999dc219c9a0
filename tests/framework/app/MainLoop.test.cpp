/*
 * Drives the application's main loop and checks how it shares out time between updates, drawing
 * and sleep, and how it handles input, shutdown, its cursor thread and a lost display. Most tests
 * step the loop by the fixture's clock and compare counters from before and after, or the
 * application's log, in which U stands for an update and P for a drawing. Widgets added to the
 * manager give the loop something to draw; those on the stack are removed again before they go.
 * The cursor thread is tested with a whole Run, which a widget ends from its own Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "framework/app/WidgetManager.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/Window.h"

namespace {

using kite_test::AppTest;

TEST_F(AppTest, AStallIsCaughtUpToTheCapWithAForcedDrawAfterEveryNineUpdates) {
  kite_test::BusyWidget busy;
  app_->mWidgetManager->AddWidget(&busy);
  // Lets the loop settle, so that nothing from the start-up is in the log or in the time owed.
  RunUntilSleeps(20);
  app_->log.clear();
  clock_.clock().AdvanceMillis(5000);
  RunUntilSleeps(1);
  // 200 ms owed at 10 ms an update: 20 updates, never more than 9 between draws.
  EXPECT_EQ(app_->log, "UUUUUUUUUPUUUUUUUUUPUUP");
  // The 4800 ms beyond the cap are dropped, not kept for later frames.
  EXPECT_EQ(app_->mTimeOwed, 0);
  app_->mWidgetManager->RemoveWidget(&busy);
}

TEST_F(AppTest, AtQuarterSpeedAnUpdateTakesFortyMilliseconds) {
  // An update covers 10 ms at normal speed, so 10 / 0.25 = 40 ms here, and 400 ms hold ten of
  // them.
  app_->mUpdateMultiplier = 0.25;
  RunUntilSleeps(5);
  const int before = app_->mUpdateCount;
  RunForMillis(400);
  EXPECT_NEAR(app_->mUpdateCount - before, 10, 1);
  app_->mUpdateMultiplier = 0;
  const int stopped = app_->mUpdateCount;
  // Counts steps instead of time: a hundred passes of the loop must not bring a single update.
  for (int i = 0; i < 100; ++i) app_->StepOnce(nullptr);
  EXPECT_EQ(app_->mUpdateCount, stopped) << "at 0 timing stops";
}

TEST_F(AppTest, AnIdleScreenIsPresentedOnceASecond) {
  // No widget is added, so nothing asks for a drawing and the presents counted below are the
  // loop's own.
  RunUntilSleeps(1);
  const int before = app_->fake->Presents();
  RunForMillis(3000);
  EXPECT_EQ(app_->fake->Presents() - before, 3);
  EXPECT_GT(app_->mUpdateCount, 250) << "the game kept running meanwhile";
}

TEST_F(AppTest, AScreenAtRestWakesEveryFiftyMillisecondsKeepsItsUpdateRateAndAMessageEndsTheRest) {
  // Time enough without any change for the loop to go over to its long sleeps.
  RunForMillis(500);
  const int sleeps = app_->mSleepCount;
  const int updates = app_->mUpdateCount;
  RunForMillis(1000);
  EXPECT_NEAR(app_->mUpdateCount - updates, 100, 2);
  // 1000 / 50 = 20 wakes, and one more for where the measured second happens to begin. The hundred
  // updates are made up in groups of about five after each wake.
  EXPECT_LE(app_->mSleepCount - sleeps, 21) << "at rest the loop sleeps 50 ms steps";
  // The position is packed with y in the upper 16 bits and x in the lower: the point (5, 5).
  w32::PostMessageA(app_->mMainWindow, w32::WM_MOUSEMOVE, 0, (5 << 16) | 5);
  const int before = app_->mSleepCount;
  // 60 ms hold six frames of 10 ms but at most a wake or two at rest, so five sleeps tell the two
  // apart.
  RunForMillis(60);
  EXPECT_GE(app_->mSleepCount - before, 5) << "a message brings the 10 ms frames back";
}

// Changes only when its application's own step has come (the loop's clock passed a multiple of
// the step), as the screens of an application with steps of its own do.
class ChangesAtOwnSteps : public Kite::Widget {
 public:
  // The size matters: without an area there would be nothing to draw when the widget turns dirty.
  explicit ChangesAtOwnSteps(int step_ms) : step_ms_(static_cast<uint32_t>(step_ms)) { Resize(0, 0, 8, 8); }
  void Update() override {
    // Whole division numbers the steps: with 33 ms, times 33 to 65 are step 1 and 66 begins step
    // 2.
    const uint32_t step = w32::GetTickCount() / step_ms_;
    // Further updates within the same step change nothing, which gives the loop its chance to
    // rest.
    if (step == step_) return;
    step_ = step;
    ++steps;
    SetDirty();
  }
  int steps = 0;

 private:
  uint32_t step_ms_;
  uint32_t step_ = 0;
};

TEST_F(AppTest, BetweenItsOwnStepsAnApplicationRestsAndDrawsEveryStepUnlessAWidgetChangesAtEveryUpdate) {
  app_->own_step_ms = 33;
  ChangesAtOwnSteps animation(app_->own_step_ms);
  app_->mWidgetManager->AddWidget(&animation);
  RunForMillis(500);
  int sleeps = app_->mSleepCount, updates = app_->mUpdateCount, steps = animation.steps;
  app_->log.clear();
  // 990 ms are exactly 30 steps of 33 ms and 99 updates of 10 ms.
  RunForMillis(990);
  EXPECT_NEAR(app_->mUpdateCount - updates, 99, 2) << "the updates keep their rate";
  EXPECT_NEAR(animation.steps - steps, 30, 1);
  // Compared with the steps actually taken, so that one step more or less at the edges of the
  // interval does not matter.
  EXPECT_EQ(std::count(app_->log.begin(), app_->log.end(), 'P'), animation.steps - steps) << "every step is drawn";
  EXPECT_LE(app_->mSleepCount - sleeps, 50) << "a wake or two for each step, not one for each of the 99 updates";

  kite_test::BusyWidget busy;
  app_->mWidgetManager->AddWidget(&busy);
  // Lets the loop notice that a widget now changes at every update and leave its rest before the
  // counting begins.
  RunForMillis(100);
  sleeps = app_->mSleepCount;
  updates = app_->mUpdateCount;
  app_->log.clear();
  RunForMillis(500);
  EXPECT_NEAR(std::count(app_->log.begin(), app_->log.end(), 'P'), app_->mUpdateCount - updates, 1)
      << "a widget that changes at every update is drawn at every update";
  // 500 ms hold 50 frames of 10 ms; about one sleep for each shows that the long rests have ended.
  EXPECT_GE(app_->mSleepCount - sleeps, 45);
  app_->mWidgetManager->RemoveWidget(&busy);
  app_->mWidgetManager->RemoveWidget(&animation);
}

// The application's own step changes the widget, outside the widgets' updates, as a screen
// of the GUI layer does: the updates run back to back after each rest show by themselves that
// nothing moves between the steps, so the loop wakes once a step, not once more to look.
TEST_F(AppTest, AStepsOwnChangeIsDrawnAndTheLoopWakesOnceForEachStep) {
  // Has no Update of its own, so what turns it dirty comes from the application's step below.
  struct StepsOnly : Kite::Widget {
    StepsOnly() { Resize(0, 0, 8, 8); }
  } shown;
  app_->mWidgetManager->AddWidget(&shown);
  int steps = 0;
  app_->own_step_ms = 33;
  // Marks the widget dirty from the application's step, so the loop cannot learn of the change by
  // watching the widgets' updates.
  app_->on_own_step = [&] {
    ++steps;
    shown.SetDirty();
  };
  RunForMillis(500);
  const int sleeps = app_->mSleepCount, updates = app_->mUpdateCount, before = steps;
  app_->log.clear();
  RunForMillis(990);
  EXPECT_NEAR(app_->mUpdateCount - updates, 99, 2) << "the updates keep their rate";
  EXPECT_NEAR(steps - before, 30, 1);
  EXPECT_EQ(std::count(app_->log.begin(), app_->log.end(), 'P'), steps - before) << "every step is drawn";
  // One wake for each step, and one more for a step cut by the edge of the interval. The test
  // before this one allows up to 50 for the same time.
  EXPECT_LE(app_->mSleepCount - sleeps, steps - before + 1) << app_->log;

  kite_test::BusyWidget busy;
  app_->mWidgetManager->AddWidget(&busy);
  // The busy widget must end the resting here too, although the application still has steps of its
  // own.
  RunForMillis(100);
  const int busy_updates = app_->mUpdateCount;
  app_->log.clear();
  RunForMillis(500);
  EXPECT_NEAR(std::count(app_->log.begin(), app_->log.end(), 'P'), app_->mUpdateCount - busy_updates, 1)
      << "a widget that changes at every update is drawn at every update";
  app_->mWidgetManager->RemoveWidget(&busy);
  app_->mWidgetManager->RemoveWidget(&shown);
}

// Notes the time of every mouse move it is given.
class NotesMoves : public Kite::Widget {
 public:
  void MouseMove(int, int) override { moved_at.push_back(w32::GetTickCount()); }
  std::vector<uint32_t> moved_at;
};

TEST_F(AppTest, InputInTheMiddleOfARestIsHandledAtTheNextStepAndTheRestsUpdatesStillRun) {
  NotesMoves target;
  // Covers the point (5, 5) to which the move below is sent.
  target.Resize(0, 0, 800, 600);
  app_->mWidgetManager->AddWidget(&target);
  RunForMillis(500);
  // The mouse moves early in the next rest: the wait that follows a draw rings the alarm.
  uint32_t posted_at = 0;
  // The alarm is set 1000 microseconds ahead, so the message arrives while the loop is already
  // waiting and not before the wait begins.
  clock_.clock().SetAlarm(clock_.clock().NowMicros() + 1000, [&] {
    posted_at = w32::GetTickCount();
    w32::PostMessageA(app_->mMainWindow, w32::WM_MOUSEMOVE, 0, (5 << 16) | 5);
  });
  const int updates = app_->mUpdateCount;
  const uint32_t start = w32::GetTickCount();
  RunForMillis(200);
  // Zero would mean that the alarm did not ring, and the checks after it would say nothing.
  ASSERT_NE(posted_at, 0u);
  ASSERT_EQ(target.moved_at.size(), 1u);
  // Whole division by the frame time: any delay below one frame gives 0, so up to 9 ms pass at 10
  // ms a frame.
  EXPECT_EQ((target.moved_at[0] - posted_at) / static_cast<uint32_t>(app_->mFrameTime), 0u)
      << "handled within the update it came in, not after the rest's 50 ms";
  // Cutting the rest short must neither lose the updates it still owed nor run them twice, so
  // their number has to fit the time that really passed.
  EXPECT_NEAR(app_->mUpdateCount - updates, static_cast<int>(w32::GetTickCount() - start) / app_->mFrameTime, 2);
  app_->mWidgetManager->RemoveWidget(&target);
}

TEST_F(AppTest, DraggingTheCaptionCausesNoCatchUpBurst) {
  RunUntilSleeps(5);
  // Stands in for the drag, during which the loop does not get control back: 3 seconds go by
  // inside the handling of one message.
  plat::SetCaptionDragHook([this](w32::HWND) { clock_.clock().AdvanceMillis(3000); });
  w32::PostMessageA(app_->mMainWindow, w32::WM_NCLBUTTONDOWN, w32::HTCAPTION, 0);
  app_->log.clear();
  RunUntilSleeps(1);
  // The hook holds the fixture's address and has to be taken back before the fixture goes.
  plat::SetCaptionDragHook(nullptr);
  // Without special care the 3 seconds would count as time owed and bring updates up to the cap,
  // as in the stall test above.
  EXPECT_EQ(std::count(app_->log.begin(), app_->log.end(), 'U'), 0) << app_->log;
  // Less than one update of 10 ms may be left over.
  EXPECT_LT(app_->mTimeOwed, 10);
}

TEST_F(AppTest, AShutdownFromAnotherThreadWaitsForTheNextTimingStep) {
  // Joined at once, so the request is complete before the checks and no other thread runs during
  // them.
  std::thread([this] { app_->Shutdown(); }).join();
  // The other thread has left no more than a request; the shutdown itself is carried out by the
  // loop's own thread.
  EXPECT_FALSE(app_->IsShutDown());
  EXPECT_TRUE(app_->mShutdownRequested.load());
  // The request may be seen a few steps later, so up to four are allowed, and the loop stops at
  // the first that shuts down.
  for (int i = 0; i < 4 && !app_->IsShutDown(); ++i) app_->StepOnce(nullptr);
  EXPECT_TRUE(app_->IsShutDown());
  EXPECT_FALSE(app_->StepOnce(nullptr)) << "a step fails once shut down";
}

// The GUI layer ends the run by setting the flag itself; the run still joins the cursor thread.
class StopsItself : public kite_test::BusyWidget {
 public:
  explicit StopsItself(Kite::KiteAppBase* app) : app_(app) {}
  void Update() override {
    // Sets the flag directly and so goes past Shutdown, after enough updates for the run to be
    // well under way.
    if (++updates_ == 30) app_->mShutdown.store(true);
  }

 private:
  Kite::KiteAppBase* app_;
  int updates_ = 0;
};

TEST_F(AppTest, TheCursorThreadIsJoinedHoweverTheRunEnds) {
  StopsItself stopper(app_.get());
  app_->mWidgetManager->AddWidget(&stopper);
  // Run comes back by itself once the widget has set the flag; the join has to happen on this way
  // out too.
  app_->Run();
  EXPECT_FALSE(app_->mCursorThreadRunning.load());
  EXPECT_TRUE(app_->IsShutDown());
  app_->mWidgetManager->RemoveWidget(&stopper);
  app_.reset();  // the display goes with no thread left to touch it
}

// Holds the pointer still for a while of real time, then moves it, and ends the run once the
// display shows the cursor where the pointer went (or after a bound).
class MovesThePointer : public kite_test::BusyWidget {
 public:
  explicit MovesThePointer(Kite::KiteAppBase* app) : app_(app) {}
  void Update() override {
    ++updates_;
    if (updates_ == 20) {
      // The first wake shows the cursor on the new display.
      for (int i = 0; i < 500 && app_->mCursorWakeCount.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Counted from after the first wake, so that showing the cursor for the first time is not
      // taken for a needless wake.
      const int before = app_->mCursorWakeCount.load();
      // Sleeping here holds up the main loop but not the cursor thread, which would go on counting
      // if it woke by a timer.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      wakes_while_still_ = app_->mCursorWakeCount.load() - before;
      w32::POINT p{30, 40};
      // SetCursorPos takes screen coordinates, while the drawn position is compared as a point of
      // the window, (30, 40).
      w32::ClientToScreen(app_->mMainWindow, &p);
      w32::SetCursorPos(p.x, p.y);
    } else if (updates_ > 20) {
      const w32::POINT drawn = app_->GetDDInterface()->DrawnCursorPos();
      followed_ = drawn.x == 30 && drawn.y == 40;
      // The bound ends the run even if the cursor does not arrive; followed_ is then still false
      // and the test fails instead of hanging.
      if (followed_ || updates_ > 2000) app_->mShutdown.store(true);
      // Gives the cursor thread real time to act between two looks.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Begins at -1, so a run that does not get as far as the measurement fails the check for 0.
  int wakes_while_still_ = -1;
  bool followed_ = false;

 private:
  Kite::KiteAppBase* app_;
  int updates_ = 0;
};

TEST_F(AppTest, TheCursorThreadSleepsWhileThePointerIsStillAndFollowsItWhenItMoves) {
  MovesThePointer mover(app_.get());
  app_->mWidgetManager->AddWidget(&mover);
  app_->Run();
  EXPECT_EQ(mover.wakes_while_still_, 0);
  EXPECT_TRUE(mover.followed_);
  app_->mWidgetManager->RemoveWidget(&mover);
}

// Stops the cursor thread in the middle of the run, starts it again, moves the pointer and ends
// the run once the display shows the cursor where the pointer went (or after a bound).
class RestartsTheCursorThread : public kite_test::BusyWidget {
 public:
  explicit RestartsTheCursorThread(Kite::KiteAppBase* app) : app_(app) {}
  void Update() override {
    ++updates_;
    if (updates_ == 20) {
      // Called from within an update, so the stop must complete while the run that started the
      // thread is still going on.
      app_->StopCursorThread();
      // Read straight after the stop and before the start, which would set the flag again.
      stopped_ = !app_->mCursorThreadRunning.load();
      app_->StartCursorThread();
      // The pointer moves after the restart, so a position taken up by the earlier thread cannot
      // pass for success.
      w32::POINT p{50, 60};
      w32::ClientToScreen(app_->mMainWindow, &p);
      w32::SetCursorPos(p.x, p.y);
    } else if (updates_ > 20) {
      const w32::POINT drawn = app_->GetDDInterface()->DrawnCursorPos();
      followed_ = drawn.x == 50 && drawn.y == 60;
      if (followed_ || updates_ > 2000) app_->mShutdown.store(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool stopped_ = false;
  bool followed_ = false;

 private:
  Kite::KiteAppBase* app_;
  int updates_ = 0;
};

TEST_F(AppTest, TheCursorThreadStopsWhileTheRunGoesOnAndStartsAgain) {
  RestartsTheCursorThread restarter(app_.get());
  app_->mWidgetManager->AddWidget(&restarter);
  app_->Run();
  EXPECT_TRUE(restarter.stopped_);
  EXPECT_TRUE(restarter.followed_) << "the thread started again follows the pointer";
  // The thread started in the middle of the run must be ended with it just like the first one.
  EXPECT_FALSE(app_->mCursorThreadRunning.load());
  app_->mWidgetManager->RemoveWidget(&restarter);
}

TEST_F(AppTest, DeletingAWidgetFromItsOwnStepWaitsUntilTheStepHasReturned) {
  class SelfDeleting : public Kite::Widget {
   public:
    explicit SelfDeleting(Kite::KiteAppBase* app, bool* deleted) : app_(app), deleted_(deleted) {}
    // Writes to a flag that belongs to the test, as the widget's own members are gone afterwards.
    ~SelfDeleting() override { *deleted_ = true; }
    void Update() override {
      app_->DeferDeleteWidget(this);
      // Were the widget deleted at once, the flag would already be set here, with Update still
      // running on a destroyed object.
      EXPECT_FALSE(*deleted_);
    }

   private:
    Kite::KiteAppBase* app_;
    bool* deleted_;
  };
  bool deleted = false;
  // The test keeps no pointer and does not delete the widget: the deferred deletion has to free it
  // and take it out of the manager.
  app_->mWidgetManager->AddWidget(new SelfDeleting(app_.get(), &deleted));
  RunUntilSleeps(2);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(app_->mWidgetManager->mWidgets.empty());
}

}  // namespace

namespace {

TEST_F(AppTest, ALostDisplaySkipsDrawingUntilItIsRecovered) {
  kite_test::BusyWidget busy;
  app_->mWidgetManager->AddWidget(&busy);
  RunUntilSleeps(2);
  const int inits = app_->GetDDInterface()->InitCount();
  const int draws = app_->mDrawCount;
  // The failure stays in force until it is cleared, so attempts to recover keep meeting it.
  app_->fake->FailCall("Blt", w32::DDERR_SURFACELOST);
  RunForMillis(100);
  EXPECT_TRUE(app_->mDisplayLost);
  EXPECT_GT(app_->GetDDInterface()->InitCount(), inits) << "an active application tries to recover at once";
  // One drawing may still happen, the one whose Blt fails and reveals the loss.
  EXPECT_LE(app_->mDrawCount - draws, 1) << "drawing is skipped while lost";
  app_->fake->ClearFailures();
  // From here on a recovery can succeed: drawing resumes, and the widget that is always changing
  // gives it work at each update.
  RunForMillis(100);
  EXPECT_FALSE(app_->mDisplayLost);
  EXPECT_GT(app_->mDrawCount - draws, 5);
  // Recovery sets the display up again, so the manager must be given the current screen image and
  // not keep the one from before the loss.
  EXPECT_EQ(app_->mWidgetManager->mImage, app_->GetDDInterface()->GetScreenImage());
  app_->mWidgetManager->RemoveWidget(&busy);
}

TEST_F(AppTest, ALostDisplayOnAScreenTooSmallForTheWindowGoesFullScreenOrEnds) {
  std::vector<std::string> boxes;
  // Answers every message box with OK and keeps its text, so that no box can halt the test.
  plat::ScopedMessageBoxResponder record([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return w32::IDOK;
  });
  // Set by hand, because this test sends messages directly instead of running the loop.
  app_->mRunning = true;
  app_->fake->FailCall("Blt", w32::DDERR_SURFACELOST);
  // A desktop of 640 by 480 is too small for the window, which rules out windowed mode.
  plat::SetScreenSizeOverride(640, 480);
  const w32::HWND old = app_->mMainWindow;
  // Recovery from inside the window's own paint message re-creates that window.
  w32::SendMessageA(old, w32::WM_PAINT, 0, 0);
  // The failure is still in force, so the display stays lost although the switch to full screen
  // was made.
  EXPECT_TRUE(app_->mDisplayLost);
  EXPECT_TRUE(app_->mForceFullscreen);
  EXPECT_FALSE(app_->mWindowIsWindowed);
  EXPECT_NE(app_->mMainWindow, old);
  // The old window must really be gone by the time its paint message returns, not merely replaced
  // in mMainWindow.
  EXPECT_FALSE(w32::IsWindow(old));
  EXPECT_EQ(app_->mWidgetManager->mImage, app_->GetDDInterface()->GetScreenImage());
  app_->SwitchWindowed(true);
  EXPECT_FALSE(app_->mWindowIsWindowed) << "requests for windowed mode stay full screen";
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(app_->IsShutDown());

  // Once full screen failed, there is nothing left to fall back to.
  app_->mForceFullscreen = false;
  // Turns the two flags round, as after a failed full screen: windowed mode is now forced and the
  // way out used above is closed.
  app_->mForceWindowed = true;
  app_->SwitchWindowed(true);
  ASSERT_TRUE(app_->mWindowIsWindowed);
  app_->mActive = true;
  app_->RedrawScreen(nullptr);
  // Exactly one box, then the shutdown; a second attempt at either mode would show in the checks
  // that follow.
  EXPECT_EQ(boxes, std::vector<std::string>{"Please set your desktop color depth to 16 bit."});
  EXPECT_TRUE(app_->IsShutDown());
  EXPECT_TRUE(app_->mWindowIsWindowed);
  // The screen size was overridden outside the application object, so it is set back for the tests
  // that come after.
  plat::SetScreenSizeOverride(0, 0);
  app_->fake->ClearFailures();
}

}  // namespace
