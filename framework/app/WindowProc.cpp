// The window procedure of both windows and the queue it fills: input and window-state
// messages are queued and handed to the widget manager one at a time by the main loop;
// activation mutes and unmutes; Alt+F4, Alt+Enter and a few developer keys are handled here.
#include <algorithm>
#include <cstdint>

#include "framework/app/KiteAppBase.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDInterface.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"
#include "platform/sdl/Keys.h"

namespace Kite {
namespace {

// A kind must be listed here to reach DispatchOne; others get the default processing at once.
// WM_CLOSE is queued although DispatchOne ignores it, because DispatchQueuedMessages acts on it
// afterwards.
bool IsQueuedKind(w32::UINT msg) {
  switch (msg) {
    case w32::WM_MOVE:
    case w32::WM_SIZE:
    case w32::WM_CLOSE:
    case w32::WM_SYSCOLORCHANGE:
    case w32::WM_ACTIVATEAPP:
    case w32::WM_DISPLAYCHANGE:
    case w32::WM_KEYDOWN:
    case w32::WM_KEYUP:
    case w32::WM_CHAR:
    case w32::WM_SYSKEYDOWN:
    case w32::WM_SYSKEYUP:
    case w32::WM_TIMER:
    case w32::WM_MOUSEMOVE:
    case w32::WM_LBUTTONDOWN:
    case w32::WM_LBUTTONUP:
    case w32::WM_LBUTTONDBLCLK:
    case w32::WM_RBUTTONDOWN:
    case w32::WM_RBUTTONUP:
    case w32::WM_RBUTTONDBLCLK:
    case w32::WM_MBUTTONDOWN:
    case w32::WM_MBUTTONUP:
    case w32::WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// Windows sends the SYS variants while Alt is held, so both forms must count or mAltDown and
// mCtrlDown would miss changes.
bool IsKeyDown(w32::UINT msg) { return msg == w32::WM_KEYDOWN || msg == w32::WM_SYSKEYDOWN; }
bool IsKeyUp(w32::UINT msg) { return msg == w32::WM_KEYUP || msg == w32::WM_SYSKEYUP; }

}  // namespace

w32::LRESULT KiteAppBase::CALLBACK_WindowProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {
  auto* app = reinterpret_cast<KiteAppBase*>(w32::GetWindowLongPtrA(hwnd, w32::GWLP_USERDATA));
  // Messages that arrive before the object's pointer is stored in the window, such as those sent
  // during creation, have no app to go to.
  if (!app) return w32::DefWindowProcA(hwnd, msg, wparam, lparam);
  return app->WindowProc(hwnd, msg, wparam, lparam);
}

w32::LRESULT KiteAppBase::WindowProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {
  auto default_processing = [&]() -> w32::LRESULT {
    // The nonzero test matters: 0 is WM_NULL, so an unset mNotifyMessage would otherwise match
    // that message.
    if (msg == mNotifyMessage && mNotifyMessage && hwnd == mMainWindow) {
      HandleNotifyMessage(wparam, lparam);
      return 0;
    }
    return w32::DefWindowProcA(hwnd, msg, wparam, lparam);
  };
  if (mScreenSaverMode) {
    w32::LRESULT result = 0;
    if (ScreenSaverFilter(hwnd, msg, wparam, lparam, &result)) return result;
  }
  switch (msg) {
    case w32::WM_DESTROY:
      w32::OutputDebugStringA(
          FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<intptr_t>(hwnd))).c_str());
      return default_processing();
    case w32::WM_ENABLE:
      mDisabled = wparam == 0;
      return default_processing();
    case w32::WM_PAINT:
      if (mInitialized && !mHidden) {
        w32::PAINTSTRUCT ps;
        // BeginPaint marks the area as painted. Without it Windows would keep sending WM_PAINT,
        // even when nothing is redrawn because the app is not running.
        w32::BeginPaint(hwnd, &ps);
        if (mRunning) RedrawScreen(nullptr);
        w32::EndPaint(hwnd, &ps);
        return 0;
      }
      return default_processing();
    case w32::WM_QUERYOPEN:
      // Answering 0 refuses to restore the minimized window.
      return AllowRestore() ? default_processing() : 0;
    case w32::WM_ERASEBKGND:
      // Claims that the background is erased, so Windows does not fill the window before each
      // redraw.
      return 1;
    case w32::WM_ENDSESSION:
      Shutdown();
      return default_processing();
    case w32::WM_SETCURSOR:
      if (!mHidden) ApplyCursor();
      return 1;
    case w32::WM_NCLBUTTONDOWN: {
      // Moving the window runs inside the default processing; the time it took is not owed.
      const w32::LRESULT result = default_processing();
      mTimeOwed = 0;
      mLastTimingStamp = w32::GetTickCount();
      return result;
    }
    case w32::WM_SYSCHAR:
      return IsSysCharHandled(static_cast<int>(wparam)) ? 0 : default_processing();
    case w32::WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, hence the mask. The tick noted here
      // lets ScreenSaverFilter ignore the side effects of a monitor power change.
      if ((wparam & 0xFFF0) == w32::SC_MONITORPOWER) {
        mMonitorPowerTick = w32::GetTickCount();
        return mLoaded ? default_processing() : 0;
      }
      if ((wparam & 0xFFF0) == w32::SC_SCREENSAVE) return mLoaded && mWindowIsWindowed ? default_processing() : 0;
      return default_processing();
    default:
      break;
  }
  if (msg == mNotifyMessage && mNotifyMessage && hwnd == mMainWindow) {
    HandleNotifyMessage(wparam, lparam);
    return 0;
  }
  if (!IsQueuedKind(msg)) return default_processing();

  // Taken over at once, while UpdateActiveState runs only when the message is dispatched. If
  // activation is lost and regained before the queue is drained, both dispatches see mActive true
  // and neither mutes nor drops the focus.
  if (msg == w32::WM_ACTIVATEAPP && hwnd == mMainWindow && !mDemo.IsPlaying()) mActive = wparam != 0;
  // Must stay below the line above: during a popup nothing is queued, but activation is still
  // tracked.
  if (mInPopup) return default_processing();
  if (IsKeyDown(msg) || IsKeyUp(msg)) {
    const bool down = IsKeyDown(msg);
    if (wparam == static_cast<w32::WPARAM>(w32::VK_CONTROL)) mCtrlDown = down;
    if (wparam == static_cast<w32::WPARAM>(w32::VK_MENU)) mAltDown = down;
    // The hook runs before queueing with the modifiers already updated, so the press of Ctrl
    // itself reports Ctrl as down. A key it takes is neither queued nor recorded.
    if (down && KeyDownHook(static_cast<int>(wparam), mCtrlDown, mAltDown)) return 0;
  }
  // DispatchQueuedMessages discards live input during playback, so the keys that control the
  // player are read here. With the dialog open they take the normal way through the queue.
  if (mDemo.IsPlaying() && !mDemoDialogOpen) {
    if (msg == w32::WM_CHAR) HandleDemoPlayerKey(static_cast<char>(wparam));
    if (msg == w32::WM_KEYDOWN) HandleDebugKey(static_cast<int>(wparam));
  }
  if (!QueueMessage(hwnd, msg, wparam, lparam)) return default_processing();

  switch (msg) {
    case w32::WM_SIZE:
      mMinimizedBySizing = wparam == w32::SIZE_MINIMIZED;
      return default_processing();
    case w32::WM_SYSKEYDOWN:
      // The key is already queued at this point. Alt+F4 goes on to Windows, which turns it into a
      // close; the others stop here so that they do not activate the window menu.
      return wparam == static_cast<w32::WPARAM>(w32::VK_F4) ? default_processing() : 0;
    case w32::WM_CLOSE:
      // Answering 0 keeps the default processing from destroying the window. The program ends when
      // the queued WM_CLOSE is dispatched.
      CloseRequest();
      return 0;
    default:
      return default_processing();
  }
}

// Input ends the screen saver: a key, a click, losing activation, or the cursor moving a
// fourth time. There is no password to ask for here.
bool KiteAppBase::ScreenSaverFilter(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam,
                                    w32::LRESULT* result) {
  // The first message fixes the cursor position that later moves are compared with. A true return
  // means that *result is the final answer; false lets WindowProc carry on.
  if (!mSaverStarted) {
    mSaverStarted = true;
    w32::GetCursorPos(&mSaverCursor);
  }
  if (msg == w32::WM_SYSCOMMAND) {
    const w32::WPARAM command = wparam & 0xFFF0;
    if (command == w32::SC_CLOSE || command == w32::SC_NEXTWINDOW || command == w32::SC_PREVWINDOW ||
        command == w32::SC_SCREENSAVE) {
      *result = 0;
      return true;
    }
    return false;
  }
  if (hwnd != mMainWindow) return false;
  // A tick of 0 means no monitor power change was seen. For a second after one, cursor movement
  // and lost activation are not taken as user input, but keys and clicks still are.
  const bool after_power = w32::GetTickCount() - mMonitorPowerTick < 1000 && mMonitorPowerTick != 0;
  bool end = false;
  switch (msg) {
    case w32::WM_MOUSEMOVE: {
      if (after_power) return false;
      w32::POINT p;
      w32::GetCursorPos(&p);
      // Windows also sends WM_MOUSEMOVE when the cursor has not moved; those do not count.
      if (p.x == mSaverCursor.x && p.y == mSaverCursor.y) return false;
      mSaverCursor = p;
      if (++mSaverMoves <= 3) {
        *result = 0;
        return true;
      }
      end = true;
      break;
    }
    case w32::WM_ACTIVATE:
    case w32::WM_ACTIVATEAPP:
    case w32::WM_NCACTIVATE:
      end = wparam == 0 && !after_power;
      break;
    case w32::WM_CLOSE:
      end = !after_power;
      break;
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN:
    case w32::WM_LBUTTONDOWN:
    case w32::WM_RBUTTONDOWN:
    case w32::WM_MBUTTONDOWN:
      end = true;
      break;
    default:
      break;
  }
  // Once: the close it posts passes through here again.
  if (end && !mSaverEnding) {
    mSaverEnding = true;
    // A message that is itself WM_CLOSE needs no second one posted, since returning false lets it
    // through to the queue.
    if (msg != w32::WM_CLOSE) w32::PostMessageA(hwnd, w32::WM_CLOSE, 0, 0);
  }
  return false;
}

// Answers false for a timer tick that was dropped (it then gets the default processing).
bool KiteAppBase::QueueMessage(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {
  // Nothing is accepted behind a pending close. True is returned although the message is dropped,
  // so the caller handles it as if it were queued.
  if (!mMessageQueue.empty() && mMessageQueue.back().msg == w32::WM_CLOSE) return true;
  // Only neighbouring ticks merge: timer, timer leaves one entry, but timer, mouse move, timer
  // keeps all three in order.
  if (msg == w32::WM_TIMER && !mMessageQueue.empty() && mMessageQueue.back().msg == w32::WM_TIMER) return false;
  if (msg == w32::WM_SYSCOLORCHANGE || msg == w32::WM_DISPLAYCHANGE) {
    // DispatchOne treats both kinds alike, so one pending entry of either stands for all of them.
    for (const QueuedMessage& m : mMessageQueue)
      if (m.msg == w32::WM_SYSCOLORCHANGE || m.msg == w32::WM_DISPLAYCHANGE) return true;
  }
  mMessageQueue.push_back({hwnd, msg, wparam, lparam});
  return true;
}

// Handles one message or drains the queue, and returns whether messages are left.
bool KiteAppBase::DispatchQueuedMessages(bool one_only) {
  while (!mMessageQueue.empty()) {
    const QueuedMessage m = mMessageQueue.front();
    // Removed before it is dispatched, so a handler that empties the queue again does not meet the
    // same message.
    mMessageQueue.pop_front();
    // Decided once before the dispatch, so that RecordQueuedMessage and PassRecordedMessage stay
    // paired even if the handler starts a shutdown or ends the recording.
    const bool recorded = mDemo.IsRecording() && !mShutdown.load();
    if (recorded) RecordQueuedMessage(m);
    // A played demo feeds the widgets from the recording; live input reaches only an open
    // player dialog.
    if (!mDemo.IsPlaying() || mDemoDialogOpen) DispatchOne(m);
    if (recorded) PassRecordedMessage(m);
    if (m.msg == w32::WM_CLOSE && (m.hwnd == mMainWindow || m.hwnd == mHiddenWindow)) {
      mClosed = true;
      Shutdown();
    }
    if (one_only) break;
  }
  return !mMessageQueue.empty();
}

void KiteAppBase::DispatchOne(const QueuedMessage& m) {
  WidgetManager& wm = *mWidgetManager;
  switch (m.msg) {
    case w32::WM_ACTIVATEAPP:
      if (m.hwnd != mMainWindow || mHidden || mShutdown.load()) return;
      UpdateActiveState();
      if (mActive && !mWindowIsWindowed) wm.SetAllDirty();
      return;
    case w32::WM_MOVE: {
      if (m.hwnd != mMainWindow || !mWindowIsWindowed) return;
      w32::WINDOWPLACEMENT placement{};
      placement.length = sizeof placement;
      w32::GetWindowPlacement(mMainWindow, &placement);
      // The position is remembered only in the normal state, so minimizing or maximizing does not
      // overwrite the preferred place.
      if (placement.showCmd == w32::SW_SHOW || placement.showCmd == w32::SW_SHOWNORMAL) {
        mSettings.preferred_x = placement.rcNormalPosition.left;
        mSettings.preferred_y = placement.rcNormalPosition.top;
      }
      return;
    }
    case w32::WM_SIZE: {
      if (m.hwnd != mMainWindow || mShutdown.load()) return;
      const bool minimized = m.wparam == w32::SIZE_MINIMIZED;
      // Resizing sends WM_SIZE without a change of the minimized state; only a real transition may
      // mute or unmute.
      if (minimized != mMinimized) {
        mMinimized = minimized;
        if (minimized) {
          if (mMuteOnLostFocus) Mute(true);
        } else {
          if (mMuteOnLostFocus) Unmute(true);
          wm.SetAllDirty();
        }
      }
      // Comes after mMinimized is updated, because the active state is computed from it.
      UpdateActiveState();
      if (m.wparam == w32::SIZE_MAXIMIZED) SwitchWindowed(false);
      return;
    }
    case w32::WM_SYSCOLORCHANGE:
    case w32::WM_DISPLAYCHANGE:
      wm.SysColorChangedAll();
      wm.SetAllDirty();
      return;
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN: {
      // Input is stamped with the time of the last timer tick, not the current time, so it is only
      // as fine as the timer.
      mLastInputTime = mLastTimerTick;
      const int key = static_cast<int>(m.wparam);
      if (m.msg == w32::WM_SYSKEYDOWN && key == w32::VK_RETURN && !mForceFullscreen && !mForceWindowed) {
        SwitchWindowed(!mWindowed);
        // The mode switch may swallow the release of Alt, which would then stay marked as held.
        // The key press itself is not passed to the widgets.
        ClearKeyStates();
        return;
      }
      // Uses the manager's key table, which changes in queue order; mCtrlDown and mAltDown are set
      // on arrival and may already be ahead of this message.
      if (key == 'D' && wm.mKeyDown[w32::VK_CONTROL] && wm.mKeyDown[w32::VK_MENU]) mDeveloperKeys = !mDeveloperKeys;
      if (mDeveloperKeys && HandleDebugKey(key)) return;
      wm.OnKeyDown(key);
      return;
    }
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYUP:
      mLastInputTime = mLastTimerTick;
      wm.OnKeyUp(static_cast<int>(m.wparam));
      return;
    case w32::WM_CHAR:
      mLastInputTime = mLastTimerTick;
      wm.OnKeyChar(static_cast<char>(m.wparam));
      return;
    case w32::WM_TIMER: {
      if (mHidden || !mRunning) return;
      const uint32_t now = w32::GetTickCount();
      // A gap of more than 500 ms between ticks starts a new run.
      if (now - mLastTimerTick > 500) mTimerRunStart = now;
      mLastTimerTick = now;
      CheckPendingLink();
      w32::POINT p;
      // No move message arrives once the cursor has left the window, so leaving is noticed by
      // polling here. Entering is also noticed by the mouse messages below.
      const bool inside = RealMouseInClientArea(&p);
      if (inside != mMouseInWindow) {
        if (mDemo.IsRecording()) mDemo.WriteCommand(inside ? kDemoMouseEnter : kDemoMouseLeave);
        if (!inside) {
          int x = p.x, y = p.y;
          wm.WindowToAppCoords(&x, &y);
          wm.OnMouseExit(x, y);
        }
        mMouseInWindow = inside;
        ApplyCursor();
      }
      return;
    }
    case w32::WM_MOUSEWHEEL:
      // The high word is signed and one wheel notch is 120: 0xFF10 becomes -240 and so -2. A
      // movement of less than a notch gives 0.
      wm.OnMouseWheel(static_cast<signed char>(static_cast<int16_t>(w32::HIWORD(m.wparam)) / 120));
      return;
    default:
      break;
  }
  // The mouse messages from move to middle button up have consecutive numbers; anything else that
  // got this far is done.
  if (m.msg < w32::WM_MOUSEMOVE || m.msg > w32::WM_MBUTTONUP || mHidden) return;
  // The signed macros are needed because a captured mouse can report negative positions left of or
  // above the window.
  int x = w32::GET_X_LPARAM(m.lparam), y = w32::GET_Y_LPARAM(m.lparam);
  wm.WindowToAppCoords(&x, &y);
  mLastInputTime = mLastTimerTick;
  // While recording, a button message where the mouse already was does not move it again: a
  // replay has no record of that move, and a second move would drag again.
  if (!mDemo.IsRecording() || mDemoMouseMoved) wm.OnMouseMove(x, y);
  if (!mMouseInWindow) {
    if (mDemo.IsRecording()) mDemo.WriteCommand(kDemoMouseEnter);
    mMouseInWindow = true;
    ApplyCursor();
  }
  auto press = [&](int code) {
    // With the mouse captured, drags and the release still arrive when the cursor is outside the
    // window.
    w32::SetCapture(m.hwnd);
    wm.OnMouseDown(x, y, code);
  };
  auto release = [&](int code, w32::WPARAM others) {
    // Capture is kept while another button is held. Releasing left with right still down has
    // MK_RBUTTON set in wparam, so the right drag goes on.
    if (!(m.wparam & others)) w32::ReleaseCapture();
    wm.OnMouseUp(x, y, code);
  };
  switch (m.msg) {
    case w32::WM_LBUTTONDOWN:
      press(1);
      break;
    case w32::WM_LBUTTONDBLCLK:
      // Windows sends the double-click message in place of the second button down, so it must
      // count as a press too; the doubled code tells the widget.
      press(2);
      break;
    case w32::WM_RBUTTONDOWN:
      press(-1);
      break;
    case w32::WM_RBUTTONDBLCLK:
      press(-2);
      break;
    case w32::WM_MBUTTONDOWN:
      press(3);
      break;
    case w32::WM_LBUTTONUP:
      release(1, w32::MK_RBUTTON | w32::MK_MBUTTON);
      break;
    case w32::WM_RBUTTONUP:
      release(-1, w32::MK_LBUTTON | w32::MK_MBUTTON);
      break;
    case w32::WM_MBUTTONUP:
      release(3, w32::MK_LBUTTON | w32::MK_RBUTTON);
      break;
    default:
      break;
  }
}

// Focus needs the window to be both active and not minimized. The effects run only when that
// combination changes, so callers may call this freely.
void KiteAppBase::UpdateActiveState() {
  const bool focus = mActive && !mMinimized;
  if (focus == mHasFocus) return;
  mHasFocus = focus;
  if (focus) {
    if (mMuteOnLostFocus) Unmute(true);
    mWidgetManager->AppGotFocus();
    GotFocus();
  } else {
    // The browser took the focus: the link opened.
    if (mLinkPending && !mActive) LinkOpenSucceeded(mLink);
    if (mMuteOnLostFocus) Mute(true);
    // Widgets get their key releases and LostFocus first, and the button releases last through
    // ReleaseMouseButtons.
    mWidgetManager->AppLostFocus();
    LostFocus();
    w32::ReleaseCapture();
    mWidgetManager->ReleaseMouseButtons();
  }
}

void KiteAppBase::ClearKeyStates() {
  // Both sets of key state are cleared together. Unlike AppLostFocus, this sends the widgets no
  // KeyUp.
  std::fill(std::begin(mWidgetManager->mKeyDown), std::end(mWidgetManager->mKeyDown), false);
  mCtrlDown = mAltDown = false;
}

// Covers Alt+Enter and Alt+R. Left to Windows, a character without a matching menu entry makes it
// beep.
bool KiteAppBase::IsSysCharHandled(int c) {
  const int lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return lower == '\r' || lower == 'r';
}

// The developer keys that need no developer tools: single-step mode and the game speed.
bool KiteAppBase::HandleDebugKey(int key) {
  const bool shift = mWidgetManager->mKeyDown[w32::VK_SHIFT];
  const bool ctrl = mWidgetManager->mKeyDown[w32::VK_CONTROL];
  // A true return means the key was taken there, and its answer becomes the result without
  // reaching the switch.
  if (bool answer = false; HandleDeveloperAidKey(key, &answer)) return answer;
  switch (key) {
    case w32::VK_F8:
      if (shift) {
        SwitchDisplayMode(!Is3DAccelerated(), true);
        // The mode is read again after the switch, so the box shows what is really in force and
        // not what was asked for.
        ShowMessageBox(FormatString("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", w32::MB_OK);
      } else {
        ShowMessageBox(VideoStatsText(), "Video Stats", w32::MB_OK);
      }
      return true;
    case w32::VK_F11:
      if (shift) {
        DumpImageList();
      } else {
        SaveScreenshot();
      }
      return true;
    case w32::VK_F10:
      if (ctrl) {
        // Comparing with == is exact here, as 0.25 has an exact binary form and is assigned from
        // the same constant.
        mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
      } else if (shift) {
        mStepMode = 0;
        // Drops the time that built up while stepping, so the game does not rush to catch up.
        mTimeOwed = 0;
      } else {
        mStepMode = 1;
      }
      return true;
    default:
      return false;
  }
}

std::string KiteAppBase::VideoStatsText() {
  // The 3-D test's findings: none recommends 3-D; warnings only leave it supported.
  const char* verdict = "Unsupported";
  if (Is3DSupported()) verdict = mDisplay->GetTester()->mWarning.empty() ? "Recommended" : "Supported";
  std::string text =
      FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3DAccelerated() ? "On" : "Off", verdict);
  text += FormatString("Num Images: %d\r\n", static_cast<int>(GetImageCount()));
  text += FormatString("Num Sounds: %d\r\n", mSoundManager ? mSoundManager->GetNumSounds() : 0);
  w32::DWORD total = 0, free = 0;
  w32::IDirectDraw7* dd = mDisplay ? mDisplay->GetDirectDraw7() : nullptr;
  w32::DDSCAPS2 caps{};
  // A negative result is a failure. Without DirectDraw or a successful query the text shows 0/0
  // KB.
  if (!dd || dd->GetAvailableVidMem(&caps, &total, &free) < 0) total = free = 0;
  text += "Video Memory: " + CommaSeparate(static_cast<int>(free / 1024)) + "/" +
          CommaSeparate(static_cast<int>(total / 1024)) + " KB\r\n";
  D3DInterface::TextureUse use[4];
  if (const D3DInterface* d3d = mDisplay ? mDisplay->GetD3DInterface() : nullptr) d3d->CountTextureUse(use);
  uint64_t textureBytes = 0;
  for (const D3DInterface::TextureUse& u : use) textureBytes += u.bytes;
  auto kilobytes = [](uint64_t bytes) {
    // Clamped before the cast, as a larger count would not fit the int that CommaSeparate is
    // given.
    return CommaSeparate(static_cast<int>(std::min<uint64_t>(bytes / 1024, INT32_MAX)));
  };
  text += "Texture Memory: " + kilobytes(textureBytes) + " KB\r\n";
  // The bound has to match the size of the use array above; the index also selects the format
  // name.
  for (int i = 0; i < 4; ++i)
    text += FormatString("%s: %d - %s KB\r\n", D3DInterface::TextureFormatName(i), use[i].images,
                         kilobytes(use[i].bytes).c_str());
  return text;
}

}  // namespace Kite
