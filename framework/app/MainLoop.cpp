// The fixed-step main loop: messages, then one update or a draw per frame, catch-up bounded
// by the 200 ms cap on the time owed and by a forced draw after ceil(10 x multiplier) - 1
// updates, sleeping when ahead, and presentation at least once a second.
//
// While a demo is recorded or played, each update is drawn before the next one runs, however
// far behind the clock the loop is, and the recording takes input only between an update and
// its draw: what moves on only once it was drawn (push effects, fades) and what input changes
// before a draw come out the same in the recording and in a replay on a machine of any pace.
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/app/KiteAppBase.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "platform/base/Clock.h"
#include "platform/base/CrashSignals.h"
#include "platform/base/Process.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/Window.h"

namespace Kite {

void KiteAppBase::StartCursorThread() {
  if (mCursorThreadRunning.load()) return;
  mCursorThreadRunning.store(true);
  {
    std::lock_guard<std::mutex> lock(mCursorWakeLock);
    mCursorStop = false;
  }
  mCursorThread = std::thread([this] {
    // Named, so that a report, a debugger or /proc tells the program's threads apart.
    pthread_setname_np(pthread_self(), "kite-cursor");
    plat::PrepareThreadForCrashes();
    CursorThreadProc();
  });
}

void KiteAppBase::Run() {
  if (mShutdown.load()) return;
  StartCursorThread();
  if (mStartLoader) StartLoader();
  w32::ShowWindow(mMainWindow, w32::SW_SHOW);
  w32::SetFocus(mMainWindow);
  w32::timeBeginPeriod(1);
  const uint32_t start = w32::GetTickCount();
  mLastInputTime = start;
  mRunning = true;
  MainLoop();
  // However the run ended (a close, the GUI layer's flag, another thread's request), the
  // cursor thread is gone before the display can go.
  StopCursorThread();
  FlushDeferredDeletes();
  mRunning = false;
  WaitForLoader();
  const uint32_t elapsed = w32::GetTickCount() - start;
  w32::OutputDebugStringA(FormatString("Seconds       = %g\r\n", elapsed * 0.001).c_str());
  w32::OutputDebugStringA(FormatString("Sleep Count   = %d\r\n", mSleepCount).c_str());
  w32::OutputDebugStringA(FormatString("Update Count  = %d\r\n", mUpdateCount).c_str());
  w32::OutputDebugStringA(FormatString("Draw Count    = %d\r\n", mDrawCount).c_str());
  w32::OutputDebugStringA(FormatString("Draw Time     = %d\r\n", mTotalDrawTime).c_str());
  w32::OutputDebugStringA(FormatString("Screen Blt    = %d\r\n", mScreenBlitTime).c_str());
  if (mTotalDrawTime + mScreenBlitTime > 0)
    w32::OutputDebugStringA(
        FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mTotalDrawTime + mScreenBlitTime)).c_str());
  w32::timeEndPeriod(1);
  PreTerminate();
  if (mSettingsLoaded) SaveSettings();
}

void KiteAppBase::MainLoop() {
  while (!mShutdown.load()) {
    mAbortStep.store(false);
    StepUntilUpdated();
  }
}

bool KiteAppBase::StepUntilUpdated() {
  for (;;) {
    bool updated = false;
    if (!StepOnce(&updated)) return false;
    if (updated) return true;
  }
}

bool KiteAppBase::StepOnce(bool* updated) {
  if (updated) *updated = false;
  if (mAbortStep.load()) return false;
  if (mStepState == 3) mStepState = 0;
  // What the cursor thread drew reaches the screen here, on the main thread.
  if (mDisplay) mDisplay->PresentPending();
  ++mStepDepth;
  if (mStepState == 0) {
    w32::MSG msg;
    while (!mShutdown.load() && w32::PeekMessageA(&msg, nullptr, 0, 0, w32::PM_REMOVE)) {
      w32::TranslateMessage(&msg);
      w32::DispatchMessageA(&msg);
    }
    PlayDemoEvents();
    WakeCursorThreadOnMotion();
    // The window's own frame timer is no sign of life; any other message ends a rest.
    if (std::any_of(mMessageQueue.begin(), mMessageQueue.end(),
                    [](const QueuedMessage& m) { return m.msg != w32::WM_TIMER; })) {
      mQuietDraws = 0;
      mQuietDrawsBeforeLast = 0;
      mChangedBetweenSteps = true;
      mStillBetweenSteps = false;
    }
    // A recording takes input only between an update and its draw, where its replay plays the
    // update's records: input that comes after the draw waits for the next update.
    if (mDemo.IsRecording() && !mDrawDue && mStepMode == 0 && !mSuspended) {
      mStepState = 1;
    } else if (!DispatchQueuedMessages(true)) {
      mStepState = 1;
    }
  } else if (mStepMode != 0) {
    if (mStepMode == 2) {
      w32::Sleep(static_cast<w32::DWORD>(mFrameTime));
      mStepState = 3;
    } else {
      mStepMode = 2;
      RunUpdate();
      RunSmoothUpdate(1.0f);
      DrawFrame();
    }
  } else {
    const int before = mUpdateCount;
    AdvanceTiming(true);
    if (updated && mUpdateCount != before) *updated = true;
  }
  --mStepDepth;
  return true;
}

void KiteAppBase::AccumulateTimeOwed(uint32_t now) {
  if (mLastTimingStamp == 0) {
    mLastTimingStamp = now;
    return;
  }
  mTimeOwed = std::min(200.0, mTimeOwed + static_cast<double>(now - mLastTimingStamp));
  mLastTimingStamp = now;
}

bool KiteAppBase::AdvanceTiming(bool allow_sleep) {
  if (mShutdownRequested.exchange(false)) Shutdown();
  const bool vsync_pacing = !mDemo.IsPlaying() && mVSyncUpdates && !mLastDrawSkipped && !mVSyncUpdatesOff &&
                            (!mWindowIsWindowed || (mWaitForVSync && !mSoftVSync));
  double period, per_retrace;
  if (mVSyncUpdates) {
    period = 1000.0 / mRefreshRate / mUpdateMultiplier;
    per_retrace = 1000.0 / (mRefreshRate * mFrameTime);
  } else {
    period = mFrameTime / mUpdateMultiplier;
    per_retrace = 1;
  }
  if (mDemo.IsPlaying() && DemoFastForward(per_retrace)) return true;
  if (!mPaused && mUpdateMultiplier > 0) {
    const uint32_t now = w32::GetTickCount();
    if (!vsync_pacing) AccumulateTimeOwed(now);
    int slept = 0;
    bool draw = false;
    if (mStepState == 1) {
      ++mUpdatesWithoutDraw;
      if (mUpdatesWithoutDraw >= static_cast<int>(std::ceil(mUpdateMultiplier * 10)) && mLoaded)
        draw = true;
      else if ((mDemo.IsRecording() || mDemo.IsPlaying()) && mDrawDue)
        draw = true;  // a demo draws every update before the next, whatever the pace (below)
      else if (vsync_pacing)
        draw = mDrawDue && mTimeOwed < static_cast<int>(period * 0.75);
      else
        draw = mTimeOwed < period;
      if (!draw) {
        if (!mDemo.IsPlaying() && mUpdateMultiplier == 1.0) {
          if (++mSecondUpdates >= static_cast<int>(std::ceil(1000.0 / mFrameTime))) {
            if (now - mSecondStamp > 800) {
              mFastSeconds = 0;
            } else if (++mFastSeconds >= 3) {
              mVSyncUpdatesOff = true;
            }
            mSecondStamp = now;
            mSecondUpdates = 0;
          }
        }
        if (RunUpdate()) mStepState = 2;
        mDrawDue = true;
      }
    } else if (mStepState == 2) {
      mStepState = 3;
      mUpdateFraction += per_retrace - 1;
      FlushDeferredDeletes();
      while (mUpdateFraction >= 1) {
        PlayDemoEvents();
        ++mUpdatesWithoutDraw;
        if (!RunUpdate()) break;
        FlushDeferredDeletes();
        mUpdateFraction -= 1;
      }
      RunSmoothUpdate(static_cast<float>(per_retrace));
      FlushDeferredDeletes();
      mTimeOwed -= period;
      if (vsync_pacing) mTimeOwed = std::max(0.0, mTimeOwed - 0.2);
    } else {
      draw = true;
    }
    if (draw) {
      mStepState = 3;
      mUpdatesWithoutDraw = 0;
      if (mDrawDue) {
        DrawFrame();
      } else if (const int wait = static_cast<int>(period - mTimeOwed); wait > 0) {
        if (!allow_sleep) return false;
        ++mSleepCount;
        const int rest = RestMillis(now);
        if (rest > wait) {
          slept = RestUntilInput(rest);
        } else {
          w32::Sleep(static_cast<w32::DWORD>(wait));
          slept = wait;
        }
      }
    }
    if (mLoaderPacing && mLoaderStarted.load() && !mLoaderFinished.load()) {
      int pace = 2 * static_cast<int>(w32::GetTickCount() - static_cast<uint32_t>(slept) - now) - slept;
      if (pace > 250) pace = 250;
      if (pace >= 0) {
        if (!allow_sleep) return false;
        w32::Sleep(static_cast<w32::DWORD>(pace));
      }
    }
  }
  FlushDeferredDeletes();
  return true;
}

// A screen at rest (a few draws in a row found nothing to draw, and no message but the frame
// timer came since) waits a longer step for input and then runs the updates it owes back to
// back, as after a stall: the updates keep their count and their rate, and the loop wakes a fifth as
// often. The step ends in time for the once-a-second presentation. Demos keep the
// frame-by-frame pacing, so that a replay draws at the updates its recording drew.
//
// A screen that changes only at the application's own steps (an animation at their pace) rests
// between them in the same way, until the next step is due: the updates in between would draw
// nothing. Either of two things shows that nothing else moves at every update: the updates
// before the last draw that came between the steps asked for no redraw (the updates owed after
// a rest are run back to back, so the draw of a step has that to show by itself), or a draw
// between the steps found nothing (the last one, or the one before the last that drew). A
// widget that moves at every update is seen at the next such update and keeps the loop at its
// update pace.
int KiteAppBase::RestMillis(uint32_t now) const {
  constexpr int kQuietDrawsBeforeRest = 5;
  constexpr int kRestStepMillis = 50;
  if (!mLoaded || mLoaderPacing || mDemo.IsPlaying() || mDemo.IsRecording() || mVSyncUpdates ||
      mUpdateMultiplier != 1.0)
    return 0;
  const int until_present = 1000 - static_cast<int>(now - mLastPresent);
  const int rest = std::min(kRestStepMillis - static_cast<int>(mTimeOwed), until_present);
  if (mQuietDraws >= kQuietDrawsBeforeRest) return rest;
  const int own_step = MillisUntilOwnStep();
  if (own_step < 0 || (!mStillBetweenSteps && mQuietDraws == 0 && mQuietDrawsBeforeLast == 0)) return 0;
  return std::min(rest, own_step);
}

// The rest ends at the first input or post (the frame timer aside), which the next step
// then handles, as it would when the screen is busy; the updates owed follow it.
int KiteAppBase::RestUntilInput(int ms) {
  const uint32_t start = w32::GetTickCount();
  w32::MsgWaitForMultipleObjects(0, nullptr, w32::FALSE, static_cast<w32::DWORD>(ms),
                                 w32::QS_ALLINPUT & ~w32::QS_TIMER);
  return static_cast<int>(w32::GetTickCount() - start);
}

bool KiteAppBase::RunUpdate() {
  if (mSuspended) return false;
  if (mDemo.IsPlaying()) {
    // The records due now come first (they would hold the update back until played).
    PlayDemoEvents();
    if (mLoaderFinished.load() && !mLoaded && mDemo.mLoadingCompleted) {
      mLoaded = true;
      mLoaderPacing = false;
      LoadingCompleted();
    }
    if (mLoaded != mDemo.mLoadingCompleted || mShutdown.load()) return false;
    if (mDemo.ReadRecordHeader()) return false;
  } else if (mLoaderFinished.load() && !mLoaded) {
    mLoaded = true;
    mLoaderPacing = false;
    LoadingCompleted();
    if (mDemo.IsRecording()) mDemo.WriteCommand(kDemoLoadingCompleted);
  }
  UpdateWidgets();
  return true;
}

void KiteAppBase::UpdateWidgets() {
  ++mUpdateCount;
  if (!mMinimized) {
    // Only the updates between the steps are watched, and only until one asked.
    const bool watched = !mChangedBetweenSteps && MillisUntilOwnStep() > 0;
    const uint64_t requests = watched ? mWidgetManager->RedrawRequests() : 0;
    mWidgetManager->UpdateFrame();
    if (watched) {
      mWatchedBetweenSteps = true;
      mChangedBetweenSteps = mWidgetManager->RedrawRequests() != requests;
    }
  }
  if (mMusicInterface) mMusicInterface->Update();
  PurgeSharedImages();
}

void KiteAppBase::RunSmoothUpdate(float fraction) {
  if (mVSyncUpdates && !mMinimized) mWidgetManager->UpdateFrameF(fraction);
}

bool KiteAppBase::DrawFrame() {
  if (mDisplayLost) {
    RedrawScreen(nullptr);
    mDrawDue = false;
    mLastDrawSkipped = true;
    return false;
  }
  if (mShowOverlay) RefreshOverlay();
  const uint32_t start = w32::GetTickCount();
  bool presented = false;
  if (!mSuspended && mDisplay) {
    mDrawing = true;
    const bool drawn = mWidgetManager->DrawWidgets();
    mDrawing = false;
    mStillBetweenSteps = mWatchedBetweenSteps && !mChangedBetweenSteps;
    mWatchedBetweenSteps = false;
    mChangedBetweenSteps = false;
    if (drawn) mQuietDrawsBeforeLast = mQuietDraws;
    mQuietDraws = drawn ? 0 : std::min(mQuietDraws + 1, 1000);
    const uint32_t now = w32::GetTickCount();
    const bool idle_too_long = now - mLastPresent >= 1000;
    const bool wait_for_loader = static_cast<int32_t>(mNextPresent - now) > 0;
    if ((drawn || idle_too_long || mForcePresent) && !wait_for_loader) {
      ++mDrawCount;
      mLastDrawSkipped = false;
      mTotalDrawTime += static_cast<int>(now - start);
      if (mShowOverlay && mOverlay) mOverlay->DrawInto(mWidgetManager->mImage, mDemo.IsPlaying());
      if (mWaitForVSync && mWindowIsWindowed && mSoftVSync) {
        const uint32_t since = w32::GetTickCount() - mLastPresent;
        const uint32_t interval = static_cast<uint32_t>(mDisplay->FrameIntervalMs());
        if (since < interval) w32::Sleep(interval - since);
      }
      const uint32_t blit_start = w32::GetTickCount();
      mLastPresent = blit_start;
      // Only what was drawn again goes to the screen, unless something the widgets do not
      // draw changed (the cursor's image, the developer overlay) or a quiet second has passed:
      // that present is whole, and mends a screen the window system spoiled meanwhile.
      if (!drawn || mForcePresent || (mShowOverlay && mOverlay)) {
        RedrawScreen(nullptr);
      } else {
        PresentScreen(&mWidgetManager->DrawnRects());
      }
      AccumulateTimeOwed(w32::GetTickCount());
      mScreenBlitTime = static_cast<int>(w32::GetTickCount() - blit_start);
      const uint32_t after = w32::GetTickCount();
      if (mLoaderStarted.load() && !mLoaderFinished.load()) {
        const int d = static_cast<int>(after - start);
        mNextPresent += static_cast<uint32_t>(std::max(d, 15) + 35);
        if (static_cast<int32_t>(mNextPresent - after) < 0) mNextPresent = after;
      } else {
        mNextPresent = after;
      }
      mDrawDue = false;
      mForcePresent = false;
      presented = true;
    }
  }
  if (!presented) {
    mLastDrawSkipped = true;
    mDrawDue = false;
  }
  return presented;
}

void KiteAppBase::RedrawScreen(const Rect*) { PresentScreen(nullptr); }

void KiteAppBase::PresentScreen(const std::vector<Rect>* parts) {
  if (mDrawing || mShutdown.load() || mSuspended || !mDisplay) return;
  if (parts ? mDisplay->RedrawParts(*parts) : mDisplay->Redraw(nullptr)) {
    mDisplayLost = false;
    mLastRecoveryAttempt = 0;
    return;
  }
  gD3DFailed = false;
  mDisplayLost = true;
  const uint32_t now = w32::GetTickCount();
  if (w32::IsIconic(mMainWindow)) return;
  if (!mActive && (!mWindowIsWindowed || now - mLastRecoveryAttempt <= 1000)) return;
  mLastRecoveryAttempt = now;
  mWidgetManager->mImage = nullptr;
  // The screen shrank under the window: it cannot stay windowed. This may re-create the main
  // window from inside its own WM_PAINT; windows are found by handle, so the procedure still
  // running for the old one reaches nothing that was freed.
  if (mWindowIsWindowed && (mWidth >= w32::GetSystemMetrics(w32::SM_CXFULLSCREEN) ||
                            mHeight >= w32::GetSystemMetrics(w32::SM_CYFULLSCREEN))) {
    if (mForceWindowed) {
      ShowErrorPopup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
      Shutdown();
    } else {
      mForceFullscreen = true;
      SwitchWindowed(false);
    }
    return;
  }
  const int result = InitDisplay();
  if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mWindowIsWindowed) {
    mForceFullscreen = true;
    if (mActive) SwitchWindowed(false);
  } else if (result == DDInterface::RESULT_3D_INIT_FAIL) {
    mDisplay->Set3D(false);
  } else if (result == DDInterface::RESULT_OK) {
    ReleaseImageBits();
    mWidgetManager->mImage = mDisplay->GetScreenImage();
    mWidgetManager->SetAllDirty();
    mTimeOwed = 0;
    mLastTimingStamp = w32::GetTickCount();
  }
}

void KiteAppBase::DeferDeleteWidget(Widget* widget) { mDeferredDeletes.emplace_back(mStepDepth, widget); }

void KiteAppBase::FlushDeferredDeletes() {
  for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
    if (it->first >= mStepDepth) {
      Widget* w = it->second;
      it = mDeferredDeletes.erase(it);
      if (w->mParent) w->mParent->RemoveWidget(w);
      delete w;
    } else {
      ++it;
    }
  }
}

void KiteAppBase::StartLoader() {
  if (mLoaderStarted.load()) return;
  mLoaderPacing = true;
  mLoaderStarted.store(true);
  mLoaderThread = std::thread([this] {
    pthread_setname_np(pthread_self(), "kite-loader");
    plat::PrepareThreadForCrashes();
    LoadingThreadProc();
    w32::OutputDebugStringA(
        FormatString("Resource Loading Time: %d\r\n", static_cast<int>(w32::GetTickCount() - mStartTick)).c_str());
    mLoaderFinished.store(true);
  });
}

void KiteAppBase::WaitForLoader() {
  while (mLoaderStarted.load() && !mLoaderFinished.load()) w32::Sleep(20);
  if (mLoaderThread.joinable()) mLoaderThread.join();
}

double KiteAppBase::GetLoadingProgress() const {
  if (mLoaded) return 1;
  if (!mLoaderStarted.load() || mLoadingTasks.load() == 0) return 0;
  return std::min(1.0, static_cast<double>(mLoadingTasksDone.load()) / mLoadingTasks.load());
}

// Moves the software cursor so that it follows the mouse even when frames are slow. The
// positions it reads change only when the main thread takes the window's events or plays a
// recorded one, so it sleeps until then instead of polling. It touches only the display's
// cursor fields, under the display lock; never SDL.
void KiteAppBase::CursorThreadProc() {
  while (!mShutdown.load()) {
    {
      std::unique_lock<std::mutex> lock(mCursorWakeLock);
      mCursorWake.wait(lock, [this] { return mCursorMoved || mCursorStop || mShutdown.load(); });
      mCursorMoved = false;
      if (mCursorStop) break;
    }
    if (mShutdown.load()) break;
    ++mCursorWakeCount;
    DDInterface* display = mCursorDisplay.load();
    const w32::HWND window = mCursorWindow.load();
    if (!display || !window) continue;
    w32::POINT p{mDemo.CursorX(), mDemo.CursorY()};
    if (!mCursorFromDemo.load()) {
      w32::GetCursorPos(&p);
      w32::ScreenToClient(window, &p);
    }
    const w32::POINT drawn = display->DrawnCursorPos();
    if (p.x != drawn.x || p.y != drawn.y) display->MoveCursor(p.x, p.y);
  }
}

void KiteAppBase::WakeCursorThreadOnMotion() {
  CursorSeen now;
  w32::GetCursorPos(&now.pointer);
  now.demo = {mDemo.CursorX(), mDemo.CursorY()};
  now.from_demo = mCursorFromDemo.load();
  now.display = mCursorDisplay.load();
  now.window = mCursorWindow.load();
  if (!(now != mCursorSeen)) return;
  mCursorSeen = now;
  {
    std::lock_guard<std::mutex> lock(mCursorWakeLock);
    mCursorMoved = true;
  }
  mCursorWake.notify_one();
}

}  // namespace Kite
