// Demo recording and playback on the application: starting either mode, the demo file, the
// records of queued messages, playing the due records into the widget manager, synchronised
// values, the player's keys and the fast-forward of the timing step.
#include <cerrno>
#include <cstdio>

#include "framework/app/CrashReport.h"
#include "framework/app/KiteAppBase.h"
#include "framework/common/CommandLineOptions.h"
#include "framework/common/MersenneTwister.h"
#include "framework/graphics/PakFileApi.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Rand.h"

namespace Kite {
namespace {

// Milliseconds before the end that the keys "4" to "9" jump to.
constexpr int kJumpBackMillis[] = {120000, 90000, 60000, 30000, 10000, 5000};

// The window message of a played button record's click code (1 left, 2 left double click, 3
// middle, -1 right, -2 right double click).
w32::UINT DemoButtonMessage(int code, bool down) {
  switch (code) {
    case 2:
      return w32::WM_LBUTTONDBLCLK;
    case 3:
      return down ? w32::WM_MBUTTONDOWN : w32::WM_MBUTTONUP;
    case -1:
      return down ? w32::WM_RBUTTONDOWN : w32::WM_RBUTTONUP;
    case -2:
      return w32::WM_RBUTTONDBLCLK;
    default:
      return down ? w32::WM_LBUTTONDOWN : w32::WM_LBUTTONUP;
  }
}

// The button record of a button message, the other way round; false for a message that has
// none (a move, the middle double click).
bool DemoClickOf(w32::UINT msg, bool* down, int* code) {
  switch (msg) {
    case w32::WM_LBUTTONDOWN:
    case w32::WM_LBUTTONUP:
      *code = 1;
      break;
    case w32::WM_LBUTTONDBLCLK:
      *code = 2;
      break;
    case w32::WM_RBUTTONDOWN:
    case w32::WM_RBUTTONUP:
      *code = -1;
      break;
    case w32::WM_RBUTTONDBLCLK:
      *code = -2;
      break;
    case w32::WM_MBUTTONDOWN:
    case w32::WM_MBUTTONUP:
      *code = 3;
      break;
    default:
      return false;
  }
  *down = msg != w32::WM_LBUTTONUP && msg != w32::WM_RBUTTONUP && msg != w32::WM_MBUTTONUP;
  return true;
}

// The wheel message's notches as its record holds them (8 bits, two's complement).
int DemoWheelNotches(w32::WPARAM wparam) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<int16_t>(w32::HIWORD(wparam)) / 120));
}

}  // namespace

void KiteAppBase::BeginDemo() {
  mRegistry.SetDemoHooks(&mDemo);
  if (mOptions.playing) {
    std::string error;
    if (!OpenDemoFile(&error)) {
      mOptions.playing = false;
      ShowErrorPopup(error);
      // A refused demo is a failed run: a script that plays one must be able to tell.
      QuitWithCode(1);
    }
    mCursorFromDemo.store(true);
    return;
  }
  mDemoRandSeed = w32::GetTickCount();
  crt::srand(mDemoRandSeed);
  if (mOptions.recording) {
    MakeRoomForRecording(mOptions);
    mDemo.StartRecording();
    ArmCrashRecording();
  }
}

bool KiteAppBase::OpenDemoFile(std::string* error) {
  std::string bytes;
  if (!plat::ReadWholeFile(mOptions.demo_file_name, bytes, kDemoFileLimit)) {
    *error = errno == EFBIG ? "Invalid demo file." : "Demo file not found: " + mOptions.demo_file_name;
    return false;
  }
  DemoFile file;
  if (!DecodeDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mProductVersion, &file, error))
    return false;
  mRandomSeed = file.mSeed;
  SeedRandom(file.mSeed);
  // The game's rules draw from the C runtime: a replay must start its sequence where the
  // recorded run started it.
  mDemoRandSeed = file.RandSeed();
  crt::srand(mDemoRandSeed);
  mDemo.StartPlaying(std::move(file));
  return true;
}

bool KiteAppBase::WriteDemoFile() {
  if (!mDemo.IsRecording()) return false;
  const std::vector<uint8_t> bytes = EncodeDemoFile(mDemo.MakeFile(mRandomSeed, mProductVersion, true, mDemoRandSeed));
  return plat::WriteFileAtomically(mOptions.demo_file_name, bytes.data(), bytes.size());
}

void KiteAppBase::ReadDemoDisplayRecord() {
  if (!mDemo.IsPlaying() || !mDemo.ReadRecordHeader() || !mDemo.HoldsCommand(kDemoDisplay)) return;
  DemoEvent e;
  if (mDemo.NextDueEvent(&e)) ApplyDemoDisplay(e);
}

void KiteAppBase::ApplyDemoDisplay(const DemoEvent& e) {
  mWindowed = e.mValue != 0;
  mRefreshRate = e.mValue2;
}

void KiteAppBase::RecordQueuedMessage(const QueuedMessage& m) {
  const bool main = m.hwnd == mMainWindow;
  switch (m.msg) {
    case w32::WM_ACTIVATEAPP:
      if (main) mDemo.WriteCommand(kDemoActivate, m.wparam != 0, 1);
      return;
    case w32::WM_SIZE:
      mDemo.WriteCommand(kDemoMinimized, m.wparam == w32::SIZE_MINIMIZED, 8);
      return;
    case w32::WM_CLOSE:
      if (main || m.hwnd == mHiddenWindow) mDemo.WriteCommand(kDemoClosed);
      return;
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN:
      mDemo.WriteCommand(kDemoKeyDown, static_cast<uint32_t>(m.wparam), 8);
      return;
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYUP:
      mDemo.WriteCommand(kDemoKeyUp, static_cast<uint32_t>(m.wparam), 8);
      return;
    case w32::WM_CHAR:
      mDemo.WriteChar(static_cast<char>(m.wparam));
      return;
    case w32::WM_MOUSEWHEEL:
      mDemo.WriteCommand(kDemoWheel, static_cast<uint32_t>(DemoWheelNotches(m.wparam)), 8);
      return;
    default:
      break;
  }
  if (m.msg < w32::WM_MOUSEMOVE || m.msg > w32::WM_MBUTTONUP) return;
  // Positions are kept in application coordinates, so a replay in another screen mode puts
  // the mouse where the recorded run had it.
  int x = w32::GET_X_LPARAM(m.lparam), y = w32::GET_Y_LPARAM(m.lparam);
  mWidgetManager->WindowToAppCoords(&x, &y);
  mDemoMouseMoved = x != mDemo.CursorX() || y != mDemo.CursorY();
  mDemo.WriteMousePosition(x, y);
  bool down = false;
  int code = 0;
  if (DemoClickOf(m.msg, &down, &code)) mDemo.WriteMouseButton(down, code);
}

void KiteAppBase::PassRecordedMessage(const QueuedMessage& m) {
  DemoEvent e;
  switch (m.msg) {
    case w32::WM_KEYDOWN:
    case w32::WM_SYSKEYDOWN:
      e.mCode = kDemoKeyDown;
      e.mValue = static_cast<int>(m.wparam & 0xFF);
      break;
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYUP:
      e.mCode = kDemoKeyUp;
      e.mValue = static_cast<int>(m.wparam & 0xFF);
      break;
    case w32::WM_CHAR:
      e.mCode = kDemoChar;
      e.mValue = static_cast<uint8_t>(m.wparam);
      break;
    case w32::WM_MOUSEWHEEL:
      e.mCode = kDemoWheel;
      e.mValue = DemoWheelNotches(m.wparam);
      break;
    default:
      if (m.msg < w32::WM_MOUSEMOVE || m.msg > w32::WM_MBUTTONUP) return;
      // A move to where the mouse already was has no record, and so no message.
      e.mMouse = true;
      if (mDemoMouseMoved) PassDemoEvent(e);
      e.mButton = DemoClickOf(m.msg, &e.mDown, &e.mCode);
      if (!e.mButton) return;
      break;
  }
  PassDemoEvent(e);
}

void KiteAppBase::PlayDemoEvents() {
  DemoEvent e;
  while (mDemo.IsPlaying() && !mShutdown.load() && mDemo.NextDueEvent(&e)) PlayDemoEvent(e);
}

void KiteAppBase::PlayDemoMouseMessage(w32::UINT msg) {
  int x = mDemo.CursorX(), y = mDemo.CursorY();
  mWidgetManager->AppToWindowCoords(&x, &y);
  DemoMessagePlayed(msg, 0, static_cast<w32::LPARAM>(w32::MAKELONG(static_cast<w32::WORD>(x), static_cast<w32::WORD>(y))));
}

void KiteAppBase::PlayDemoEvent(const DemoEvent& e) {
  WidgetManager& wm = *mWidgetManager;
  const int x = mDemo.CursorX(), y = mDemo.CursorY();
  if (e.mMouse) {
    if (!e.mButton) {
      wm.OnMouseMove(x, y);
    } else if (e.mDown) {
      wm.OnMouseDown(x, y, e.mCode);
    } else {
      wm.OnMouseUp(x, y, e.mCode);
    }
    PassDemoEvent(e);
    return;
  }
  switch (e.mCode) {
    case kDemoMousePosition:
    case kDemoMousePositionWide:
      wm.OnMouseMove(x, y);
      break;
    case kDemoActivate:
      mActive = e.mValue != 0;
      UpdateActiveState();
      if (mActive && !mWindowIsWindowed) wm.SetAllDirty();
      break;
    case kDemoMinimized:
      if (!mShutdown.load() && (e.mValue != 0) != mMinimized) {
        mMinimized = e.mValue != 0;
        if (mMinimized) {
          Mute(true);
        } else {
          Unmute(true);
          wm.SetAllDirty();
        }
      }
      UpdateActiveState();
      break;
    case kDemoKeyDown:
      wm.OnKeyDown(e.mValue);
      break;
    case kDemoKeyUp:
      wm.OnKeyUp(e.mValue);
      break;
    case kDemoChar:
      wm.OnKeyChar(static_cast<char>(e.mValue & 0xFF));
      break;
    case kDemoWheel:
      wm.OnMouseWheel(e.mValue);
      break;
    case kDemoClosed:
      Shutdown();
      break;
    case kDemoMouseEnter:
      mMouseInWindow = true;
      ApplyCursor();
      break;
    case kDemoMouseLeave:
      wm.OnMouseExit(x, y);
      mMouseInWindow = false;
      ApplyCursor();
      break;
    case kDemoDisplay:
      ApplyDemoDisplay(e);
      break;
    default:
      break;  // loading completed is kept by the recorder; synchronised data was skipped
  }
  PassDemoEvent(e);
}

void KiteAppBase::PassDemoEvent(const DemoEvent& e) {
  if (e.mMouse) {
    PlayDemoMouseMessage(e.mButton ? DemoButtonMessage(e.mCode, e.mDown) : w32::WM_MOUSEMOVE);
    return;
  }
  switch (e.mCode) {
    case kDemoMousePosition:
    case kDemoMousePositionWide:
      PlayDemoMouseMessage(w32::WM_MOUSEMOVE);
      break;
    case kDemoKeyDown:
      DemoMessagePlayed(w32::WM_KEYDOWN, e.mValue, 1);
      break;
    case kDemoKeyUp:
      DemoMessagePlayed(w32::WM_KEYUP, e.mValue, static_cast<w32::LPARAM>(0xC0000001u));
      break;
    case kDemoChar:
      DemoMessagePlayed(w32::WM_CHAR, e.mValue & 0xFF, 1);
      break;
    case kDemoWheel: {
      const int delta = e.mValue * w32::WHEEL_DELTA;
      DemoMessagePlayed(w32::WM_MOUSEWHEEL, static_cast<w32::WPARAM>(static_cast<w32::WORD>(delta)) << 16, 0);
      break;
    }
    default:
      break;
  }
}

void KiteAppBase::DemoSyncBuffer(Buffer* buffer) { mDemo.SyncBuffer(buffer); }

bool KiteAppBase::DemoSyncBool(bool value) { return mDemo.SyncBool(value); }

std::string KiteAppBase::DemoSyncString(const std::string& text) { return mDemo.SyncString(text); }

void KiteAppBase::SyncTestOutcome(std::string* failure, std::string* warning, bool* fresh) {
  *failure = DemoSyncString(*failure);
  *warning = DemoSyncString(*warning);
  *fresh = DemoSyncBool(*fresh);
}

bool KiteAppBase::ReadFileToBuffer(const std::string& name, Buffer* buffer, bool synchronised) {
  if (synchronised && mDemo.IsPlaying()) {
    if (mDemo.IsDemoPlaybackClosed()) return false;
    return mDemo.PlayFileRead(buffer);
  }
  const bool record = synchronised && mDemo.IsRecording();
  buffer->Clear();
  PakFile* file = PakOpenFile(name, "rb");
  if (!file) {
    if (record) mDemo.RecordFileRead(false, *buffer);
    return false;
  }
  uint8_t chunk[4096];
  for (size_t n; (n = PakReadFile(chunk, 1, sizeof chunk, file)) > 0;) buffer->WriteBytes(chunk, static_cast<int>(n));
  PakCloseFile(file);
  if (record) mDemo.RecordFileRead(true, *buffer);
  return true;
}

void KiteAppBase::HandleDemoPlayerKey(char c) {
  switch (c) {
    case '+':
      mUpdateMultiplier *= 1.5;
      return;
    case '-':
      mUpdateMultiplier *= 2.0 / 3.0;
      return;
    case '=':
      mUpdateMultiplier = 1.0;
      return;
    case 'P':
    case 'p':
      mPaused = !mPaused;
      mTimeOwed = 0;
      mLastTimingStamp = w32::GetTickCount();
      return;
    case 'N':
    case 'n':
      mJumpTarget = mUpdateCount + 1;
      mForcedFrame = true;
      return;
    case 'M':
    case 'm':
      mFastForward = true;
      return;
    case 'L':
    case 'l':
      ShowDemoCueList();
      return;
    case 'J':
    case 'j':
      ShowDemoJumpDialog();
      return;
    case 'S':
    case 's':
      ToggleDemoSound();
      return;
    case '0':
      mJumpTarget = mDemo.mLastUpdate;
      return;
    default:
      break;
  }
  if (c >= '4' && c <= '9') mJumpTarget = mDemo.mLastUpdate - kJumpBackMillis[c - '4'] / mFrameTime;
}

void KiteAppBase::ToggleDemoSound() {
  if (GetMusicVolume() == 0) {
    SetMusicVolume(mSavedMusicVolume);
  } else {
    mSavedMusicVolume = GetMusicVolume();
    SetMusicVolume(0);
  }
  if (GetSfxVolume() == 0) {
    SetSfxVolume(mSavedSfxVolume);
  } else {
    mSavedSfxVolume = GetSfxVolume();
    SetSfxVolume(0);
  }
}

void KiteAppBase::RestoreDemoVolumes() {
  // Only volumes the player's sound key took away: the settings must not keep a silence
  // that the player never chose.
  if (GetMusicVolume() == 0 && mSavedMusicVolume != 0) SetMusicVolume(mSavedMusicVolume);
  if (GetSfxVolume() == 0 && mSavedSfxVolume != 0) SetSfxVolume(mSavedSfxVolume);
}

bool KiteAppBase::DemoFastForward(double perRetrace) {
  static uint32_t draw_clock = w32::GetTickCount();
  if (mUpdateCount < mJumpTarget || mFastForward) {
    if (!mFastForwardMuted && !mForcedFrame) {
      Mute(true);
      mFastForwardMuted = true;
    }
    mTimeOwed = 0;
    mLastTimingStamp = w32::GetTickCount();
    // The due records first: the update waits for them, and nothing else plays them here.
    PlayDemoEvents();
    // Each answer ends the frame, so that the next step pumps the window's messages and the
    // application's own step follows every update, as it followed each in the recording.
    mStepState = 3;
    if (!RunUpdate()) return true;
    mUpdateFraction += perRetrace - 1;
    FlushDeferredDeletes();
    while (mUpdateFraction >= 1) {
      PlayDemoEvents();
      if (!RunUpdate()) break;
      mUpdateFraction -= 1;
    }
    RunSmoothUpdate(static_cast<float>(perRetrace));
    FlushDeferredDeletes();
    // Every update is drawn, as the recording drew it: what moves on only once it was drawn
    // moves on as it did there. The screen shows it once a second; the others are drawn into
    // the screen image unseen.
    const uint32_t now = w32::GetTickCount();
    if (now - draw_clock >= 1000 || mForcedFrame) {
      mForcedFrame = false;
      draw_clock = now;
      DrawFrame();
    } else if (!mSuspended && mDisplay && !mDisplayLost) {
      mDrawing = true;
      mWidgetManager->DrawWidgets();
      mDrawing = false;
      mDrawDue = false;
    }
    return true;
  }
  if (mFastForwardMuted) {
    if (mSoundManager) mSoundManager->StopAllSounds();
    Unmute(true);
    mFastForwardMuted = false;
  }
  return false;
}

}  // namespace Kite
