// The developer keys of the developer aids: F2 timing records, F3 the overlay, Alt+R the
// live constants; and the overlay's refresh before each draw.
#include "framework/app/KiteAppBase.h"
#include "framework/common/HighResTimer.h"
#include "framework/common/LiveConstants.h"
#include "platform/base/MessageBox.h"
#include "platform/sdl/Keys.h"

namespace Kite {

bool KiteAppBase::HandleDeveloperAidKey(int key, bool* answer) {
  WidgetManager& wm = *mWidgetManager;
  *answer = false;
  if (key == 'R' && wm.mKeyDown[w32::VK_MENU]) {
    // There is no system sound to play for a change; a failed reparse forgets held keys,
    // since its message box took the key releases.
    if (!ModVal::Reparse()) ClearKeyStates();
    return true;
  }
  if (key == w32::VK_F2) {
    TimingRecords& records = TimingRecords::Get();
    if (records.IsRecording()) {
      records.EndRecording();
      ShowMessageBox(records.GetResultsText(), "Perf Results", w32::MB_OK);
    } else {
      records.BeginRecording(false);
    }
    mTimeOwed = 0;
    return true;
  }
  if (key == w32::VK_F3) {
    if (wm.mKeyDown[w32::VK_SHIFT]) {
      mOverlayMode = (mOverlayMode + 1) % 2;
      mShowOverlay = true;
    } else {
      mShowOverlay = !mShowOverlay;
    }
    wm.SetAllDirty();
    if (mShowOverlay) {
      if (!mOverlay) mOverlay = std::make_unique<DeveloperOverlay>();
      mOverlay->ResetFrameRate();
    }
    return true;
  }
  return false;
}

void KiteAppBase::RefreshOverlay() {
  if (!mOverlay) mOverlay = std::make_unique<DeveloperOverlay>();
  mOverlay->Refresh(mOverlayMode, mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
  if (mDemo.IsPlaying()) mOverlay->RefreshDemoTime(mDemo.mLastUpdate - mUpdateCount, mFrameTime, mUpdateMultiplier);
}

}  // namespace Kite
