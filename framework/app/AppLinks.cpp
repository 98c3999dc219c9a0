// Opening web links, and deciding afterwards whether the desktop opened them: the program
// loses the focus to the browser when it did.
#include "framework/app/KiteAppBase.h"
#include "platform/base/Clock.h"
#include "platform/base/LinkLauncher.h"

namespace Kite {

namespace {

constexpr uint32_t kSteadyTimers = 5000;     // the run needed before anything is decided
constexpr uint32_t kOpenedWhenAway = 8000;   // inactive this long after opening: opened
constexpr uint32_t kFailedWhenHere = 12000;  // still active this long after opening: failed

}  // namespace

bool KiteAppBase::OpenLink(const std::string& link, bool quitAfter) {
  if (mLinkPending && link == mLink) return true;
  mQuitAfterLink = quitAfter;
  mLinkPending = true;
  mLink = link;
  mLinkTime = w32::GetTickCount();
  if (plat::LaunchLink(link)) return true;
  LinkOpenFailed(link);
  return false;
}

void KiteAppBase::LinkOpenFailed(const std::string&) { mLinkPending = false; }

void KiteAppBase::LinkOpenSucceeded(const std::string&) {
  mLinkPending = false;
  if (mQuitAfterLink) Shutdown();
}

void KiteAppBase::CheckPendingLink() {
  if (!mLinkPending || mLastTimerTick - mTimerRunStart <= kSteadyTimers) return;
  const uint32_t since = mLastTimerTick - mLinkTime;
  if (since > kOpenedWhenAway && !mActive) {
    LinkOpenSucceeded(mLink);
  } else if (since > kFailedWhenHere && mActive) {
    LinkOpenFailed(mLink);
  }
}

}  // namespace Kite
