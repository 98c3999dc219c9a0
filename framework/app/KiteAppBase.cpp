#include "framework/app/KiteAppBase.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "dravo/LogChannel.h"
#include "framework/app/BassMusicInterface.h"
#include "framework/app/CrashReport.h"
#include "framework/app/DSoundManager.h"
#include "framework/app/FModMusicInterface.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/SingleInstance.h"
#include "framework/common/DataFolders.h"
#include "framework/common/MersenneTwister.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/PakInterface.h"
#include "platform/audio/AudioModules.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/CommandLine.h"
#include "platform/base/LastError.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFileAccess.h"
#include "platform/sdl/Cursor.h"
#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Mutex.h"
#include "platform/sdl/SystemInfo.h"

namespace Kite {

KiteAppBase* gApp = nullptr;

namespace {

dravo::LogChannel& AppWarnings() {
  static auto* channel = new dravo::LogChannel("kite.app", dravo::log_warning_bit);  // used during exit
  return *channel;
}

// A box that could not be shown leaves its caption and text in the log.
void LogUnshownMessageBox(const plat::MessageBoxRequest& box) {
  if (dravo::LogStatement s = AppWarnings().open_statement())
    s << "message box not shown: [" << box.caption << "] " << box.text << std::endl;
}

// The application whose Initialize mounted "main.pak" last; it unmounts it when it goes.
const KiteAppBase* gPackOwner = nullptr;

// The pack layer of the process; made by the first Initialize and kept for the process.
PakInterface& ThePakInterface() {
  static PakInterface* pak = new PakInterface;
  return *pak;
}

// A 32 x 32 cursor drawn from rows of text: '#' black, '.' white, anything else transparent.
w32::HCURSOR CursorFromRows(const std::vector<const char*>& rows, int hot_x, int hot_y) {
  std::vector<uint8_t> and_mask(32 * 4, 0xFF), xor_mask(32 * 4, 0);
  for (size_t y = 0; y < rows.size() && y < 32; ++y) {
    for (int x = 0; x < 32 && rows[y][x]; ++x) {
      const char c = rows[y][x];
      if (c != '#' && c != '.') continue;
      const size_t byte = y * 4 + size_t(x / 8);
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      and_mask[byte] &= static_cast<uint8_t>(~bit);
      if (c == '.') xor_mask[byte] |= bit;
    }
  }
  return w32::CreateCursor(nullptr, hot_x, hot_y, 32, 32, and_mask.data(), xor_mask.data());
}

const std::vector<const char*> kHandRows = {
    "",
    "",
    "",
    "",
    "           ##",
    "          #..#",
    "          #..#",
    "          #..#",
    "          #..###",
    "          #..#..###",
    "          #..#..#..##",
    "       ## #..#..#..#.#",
    "      #..##........#..#",
    "      #...#...........#",
    "       #..............#",
    "        #.............#",
    "        #............#",
    "         #...........#",
    "          #.........#",
    "          #.........#",
    "          ###########",
};

const std::vector<const char*> kDraggingRows = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "            ## ## ##",
    "           #..#..#..##",
    "           #........#.#",
    "          ##..........#",
    "         #.#..........#",
    "         #............#",
    "          #...........#",
    "           #.........#",
    "            #........#",
    "            #........#",
    "            ##########",
};

}  // namespace

KiteAppBase::KiteAppBase() {
  gApp = this;
  mProductVersion = KITE_PRODUCT_VERSION;
  mStartFolder = plat::ModuleFolder();
  mStartTick = w32::GetTickCount();
  plat::RegisterAudioModules();
  mDSoundModule = w32::LoadLibraryA("dsound.dll");
  mLastPresent = mNextPresent = mStartTick;
  mWidgetManager = std::make_unique<WidgetManager>(this);
  FillBuiltInStrings();
  SetFontHost(this);
  SetImageHost(this);
  mOwnResourceManager = std::make_unique<ResourceManager>(this);
  mResourceManager = mOwnResourceManager.get();
  // The sample cache's names come from the data's sounds; its folder is the program's alone.
  mOwnDataStores = {"_screenshots/image#.png", "_dump/img#.png", "_dump/thumb#.jpg", "crash.txt", "cached/*.wav"};
  mClosingSave.Hold([this] {
    if (mSettingsLoaded) SaveSettings();
    if (mDemo.IsRecording()) (void)WriteDemoFile();
  });
}

KiteAppBase::~KiteAppBase() {
  // The settings are Shutdown's to save, just below, and the recording is written at the end:
  // a display lost meanwhile (the window calls below meet it) saves the recording alone, never
  // the settings again from an application half taken apart.
  mClosingSave.Hold([this] {
    if (mDemo.IsRecording()) (void)WriteDemoFile();
  });
  Shutdown();
  AskAbout3DAtExit();
  // The loading thread may still use the resources, the sounds and the display that go below.
  WaitForLoader();
  while (!mDialogMap.empty()) KillDialog(mDialogMap.begin()->first);
  FlushDeferredDeletes();
  StopCursorThread();
  if (mHiddenWindow) {
    w32::SetWindowLongPtrA(mHiddenWindow, w32::GWLP_USERDATA, 0);
    w32::DestroyWindow(mHiddenWindow);
  }
  mWidgetManager->mImage = nullptr;
  mResourceManager = nullptr;
  mOwnResourceManager.reset();
  mOverlay.reset();
  if (mDisplay) mDisplay->Cleanup();
  if (mMainWindow) {
    w32::SetWindowLongPtrA(mMainWindow, w32::GWLP_USERDATA, 0);
    w32::DestroyWindow(mMainWindow);
  }
  mDisplay.reset();
  mMusicInterface.reset();
  mSoundManager.reset();
  w32::FreeLibrary(mDSoundModule);
  w32::DestroyCursor(mHandCursor);
  w32::DestroyCursor(mDraggingCursor);
  if (gApp == this) gApp = nullptr;
  mClosingSave.Release();
  if (mDemo.IsRecording() && !WriteDemoFile()) std::perror(mOptions.demo_file_name.c_str());
  if (GetFontHost() == this) SetFontHost(nullptr);
  if (GetImageHost() == this) SetImageHost(nullptr);
  DropSharedImages();
  // Images that outlive the application (held by fonts, or by members still to go) stand
  // alone from now on.
  {
    std::lock_guard<std::recursive_mutex> lock(mImageSetLock);
    for (auto& entry : mImageSet) entry.first->mApp = nullptr;
    mImageSet.clear();
  }
  // The pack goes with the application that mounted it, so that a process that makes another
  // application later (a test program) finds the files as they were.
  if (gPackOwner == this) {
    ThePakInterface().RemovePack("main.pak");
    gPackOwner = nullptr;
  }
  if (mMutex) w32::CloseHandle(mMutex);
}

// Asked once at exit, after a run in which 3-D was switched or the 3-D drawing went wrong; the
// answers become the stored "Is3D" that the next start goes by.
void KiteAppBase::AskAbout3DAtExit() {
  if (!mDisplay) return;
  const std::string caption =
      mCompanyCaption + " " + GetString("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
  const auto ask = [&](const char* id, const char* text) {
    return ShowMessageBox(GetString(id, text), caption, w32::MB_YESNO | w32::MB_ICONQUESTION) == w32::IDYES;
  };
  bool kept_on = false;
  if (m3DChanged) {
    const D3DTester* tester = mDisplay->GetTester();
    const bool findings = tester && (!tester->mFailureReason.empty() || !tester->mWarning.empty());
    bool stored = false;
    if (mRegistry.ReadRegistryBool("Is3D", &stored) || !findings) {
      mRegistry.WriteRegistryInt("Is3D", mDisplay->Is3D() ? 1 : 0);
    } else if (mDisplay->Is3D()) {
      kept_on = ask("HARDWARE_ACCEL_SWITCHED_ON",
                    "Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower "
                    "performance, it should be switched off.\r\nWould you like to keep Hardware Acceleration "
                    "switched on?");
      mDisplay->Set3D(kept_on);
      if (kept_on) mRegistry.WriteRegistryInt("Is3D", 1);
    }
  }
  if (!kept_on && gD3DFailed && !mScreenSaverMode &&
      !ask("HARDWARE_ACCEL_NOT_WORKING",
           "Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
           "graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep "
           "Hardware Acceleration switched on?"))
    mRegistry.WriteRegistryInt("Is3D", 0);
}

void KiteAppBase::LoadSettings() {
  if (LoadRegistrySettings(mRegistry, &mSettings, mScreenSaverMode)) ApplyCursor();
  mMusicVolume = mSettings.music_volume;
  mSfxVolume = mSettings.sfx_volume;
  mMuteCount = mSettings.mute_count;
  mWindowed = mSettings.windowed;
  mWaitForVSync = mSettings.wait_for_vsync;
  mSettingsLoaded = true;
}

void KiteAppBase::SaveSettings() {
  mSettings.music_volume = mMusicVolume;
  mSettings.sfx_volume = mSfxVolume;
  mSettings.mute_count = mMuteCount;
  mSettings.windowed = mWindowed;
  mSettings.wait_for_vsync = mWaitForVSync;
  SaveRegistrySettings(mRegistry, mSettings, mAutoMuteCount);
}

void KiteAppBase::ReadCommandLine() {
  if (mCommandLine.empty()) mCommandLine = CommandLineArguments(w32::GetCommandLineA());
  mOptions.start_folder = mStartFolder;
  SplitCommandLine(mCommandLine);
  mStartFolder = mOptions.start_folder;
  mScreenSaverMode = mOptions.screen_saver;
  mCommandLineRead = true;
}

void KiteAppBase::SplitCommandLine(const std::string& text) {
  for (const auto& [name, value] : Kite::SplitCommandLine(text)) ApplyCommandLineOption(name, value);
}

void KiteAppBase::ApplyCommandLineOption(const std::string& name, const std::string& value) {
  if (ApplyFrameworkOption(name, value, &mOptions)) return;
  // The argument's bytes are the user's (UTF-8); the popup shows the program's code page.
  ShowErrorPopup(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + plat::Utf8ToCp1251(name));
  QuitWithCode(1);
}

void KiteAppBase::Initialize() {
  mMainThread = w32::GetCurrentThreadId();
  if (mShutdown.load()) return;
  plat::SetUnshownMessageBoxListener(&LogUnshownMessageBox);
  // The display and the sound are built in: there is no library to miss.
  plat::RegisterDirectDrawModule();
  w32::LoadLibraryA("ddraw.dll");
  PreInitHook();
  CheckSingleInstance(*this);
  LoadSettings();
  if (!ChangeDirHook(mStartFolder) && !mStartFolder.empty() && chdir(mStartFolder.c_str()) != 0)
    std::fprintf(stderr, "cannot enter %s\n", mStartFolder.c_str());
  if (ThePakInterface().AddPack("main.pak")) gPackOwner = this;
  mRandomSeed = w32::GetTickCount();
  SeedRandom(mRandomSeed);
  BeginDemo();  // a played demo replaces both seeds by the recorded ones
  CreateWindowClasses();
  mHiddenWindow =
      w32::CreateWindowExA(0, "InvisWindow", mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  w32::SetWindowLongPtrA(mHiddenWindow, w32::GWLP_USERDATA, reinterpret_cast<w32::LONG_PTR>(this));
  mHandCursor = CursorFromRows(kHandRows, 11, 4);
  mDraggingCursor = CursorFromRows(kDraggingRows, 15, 10);
  PreDisplayHook();
  mWidgetManager->SetAppRect(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
  if (mWindowed && (mWidth >= w32::GetSystemMetrics(w32::SM_CXFULLSCREEN) ||
                    mHeight >= w32::GetSystemMetrics(w32::SM_CYFULLSCREEN))) {
    mWindowed = false;
    mForceFullscreen = true;
  }
  CreateMainWindow();
  ReadDemoDisplayRecord();
  if (!mSoundManager) mSoundManager = std::make_unique<DSoundManager>(mNoSound ? nullptr : mMainWindow, mUseFMod);
  SetSfxVolume(mSfxVolume);
  mMusicInterface = CreateMusicInterface(mHiddenWindow);
  SetMusicVolume(mMusicVolume);
  if (mScreenSaverMode) {
    mCursorId = 11;
    ApplyCursor();
  }
  InitHook();
  mInitialized = true;
  ArmCrashRecording();  // the writable folder and the product are known now
  if (mOptions.crash) {
    // "-crash": a write through a null pointer the compiler cannot see, for the crash catcher.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
  }
}

void CheckSingleInstance(KiteAppBase& app) {
  if (app.mMutex) return;  // checked already
  // A save past the file-size limit fails as on a full disk rather than ending the program.
  plat::IgnoreFileSizeSignal();
  // The command line's demo names lie in the writable folder, and the screen saver may run
  // beside the program.
  SetWritableDataFolder(plat::DataHome() + (app.mCompanyName.empty() ? "" : app.mCompanyName + "/") + app.mProductName +
                        "/");
  if (!app.mCommandLineRead) app.ReadCommandLine();
  if (app.mScreenSaverMode) app.mSingleInstance = false;
  app.mNotifyMessage = w32::RegisterWindowMessageA(("Notify" + app.mProductName).c_str());
  app.mMutex = w32::CreateMutexA(nullptr, w32::TRUE, (app.mProductName + "Mutex").c_str());
  const bool locked = app.mMutex && w32::GetLastError() == w32::ERROR_SUCCESS;
  if (w32::GetLastError() == w32::ERROR_ALREADY_EXISTS) app.HandleSecondInstance();
  if (plat::RuntimeFolder().empty()) {
    if (dravo::LogStatement s = AppWarnings().open_statement())
      s << "No private runtime folder: running without the single-instance check" << std::endl;
  } else if (locked && !app.mProductName.empty()) {
    // What killed saves left in the program's own folders goes now, every store's at once: a
    // store read only when it is shown would keep it all session. Only the holder of the lock
    // sweeps, so no live save of another copy loses its temporary.
    const std::string own = (app.mCompanyName.empty() ? "" : app.mCompanyName + "/") + app.mProductName + "/";
    std::vector<std::string> data_stores = app.mOwnDataStores;
    // The recording this run writes, where a crash of an earlier run may have left its end
    // half written; by its own name only.
    const std::string demo = app.mOptions.demo_file_name, folder = plat::DataHome() + own;
    if (app.mOptions.recording && demo.compare(0, folder.size(), folder) == 0 &&
        demo.find_first_of("*#", folder.size()) == std::string::npos)
      data_stores.push_back(demo.substr(folder.size()));
    plat::SweepStaleTempFilesOf(folder, data_stores);
    plat::SweepStaleTempFilesOf(plat::ConfigHome() + own, app.mOwnConfigStores);
  }
}

void KiteAppBase::CreateWindowClasses() {
  if (mClassesRegistered) return;
  w32::WNDCLASSA wc{};
  wc.style = w32::CS_DBLCLKS;
  wc.lpfnWndProc = CALLBACK_WindowProc;
  wc.lpszClassName = "MainWindow";
  w32::RegisterClassA(&wc);
  wc.style = 0;
  wc.lpszClassName = "InvisWindow";
  w32::RegisterClassA(&wc);
  mClassesRegistered = true;
}

int KiteAppBase::InitDisplay() {
  PreDisplayReset();
  // What the images take back comes on top of less (the surfaces it has shown on go first).
  mDisplay->ReleaseShownSurfaces();
  DeleteImageNativeData();
  const int result = mDisplay->Init(mMainWindow, mWindowIsWindowed);
  mRefreshRate = mDisplay->RefreshRate();
  if (mDemo.IsRecording()) mDemo.WriteDisplay(mWindowIsWindowed, mRefreshRate);
  if (result == DDInterface::RESULT_OK) {
    mScreenRect = Rect((mWidth - mDisplay->Width()) / 2, (mHeight - mDisplay->Height()) / 2, mDisplay->Width(),
                       mDisplay->Height());
    mWidgetManager->SetAppRect(mScreenRect, mDisplay->PresentationRect());
    PostDisplayReset();
  }
  return result;
}

void KiteAppBase::CreateMainWindow() {
  if (mMainWindow) {
    if (mDisplay) {
      // The display holds on to the window that goes now, so it is cleaned up here; its
      // cleanup deletes every texture, so the images take their pixels back from the display
      // first, as before any display change: a purged image whose picture lives only in its
      // textures would otherwise come back blank. The surfaces it has shown on go before that,
      // so that what the images take back comes on top of less.
      mDisplay->ReleaseShownSurfaces();
      DeleteImageNativeData();
      mDisplay->Cleanup();
    }
    w32::SetWindowLongPtrA(mMainWindow, w32::GWLP_USERDATA, 0);
    mCursorWindow.store(nullptr);
    w32::DestroyWindow(mMainWindow);
    mMainWindow = nullptr;
  }
  mWidgetManager->mImage = nullptr;
  if (mWindowed || mDemo.IsPlaying()) {
    w32::DWORD style = w32::WS_POPUP | w32::WS_CLIPCHILDREN | w32::WS_CAPTION | w32::WS_SYSMENU | w32::WS_MINIMIZEBOX;
    if (mMaximizeBox) style |= w32::WS_MAXIMIZEBOX;
    w32::RECT rect{0, 0, mWidth, mHeight};
    w32::AdjustWindowRect(&rect, style, w32::FALSE);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    w32::RECT work;
    w32::SystemParametersInfoA(w32::SPI_GETWORKAREA, 0, &work, 0);
    int x = 64, y = 64;
    const bool place_preferred = mSettings.preferred_x != -1;
    if (place_preferred) {
      x = std::max<int>(work.left + 4, mSettings.preferred_x);
      y = std::max<int>(work.top + 4, mSettings.preferred_y);
      if (x + w > work.right - 4) x = work.right - 4 - w;
      if (y + h > work.bottom - 4) y = work.bottom - 4 - h;
    }
    mMainWindow =
        w32::CreateWindowExA(0, "MainWindow", mTitle.c_str(), style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    if (!place_preferred) {
      x = work.left + (work.right - work.left - w) / 2;
      y = work.top + static_cast<int>((work.bottom - work.top - h) * 0.382);
      w32::MoveWindow(mMainWindow, x, y, w, h, w32::FALSE);
    }
    mWindowIsWindowed = true;
  } else {
    mMainWindow =
        w32::CreateWindowExA(w32::WS_EX_TOPMOST, "MainWindow", mTitle.c_str(), w32::WS_POPUP | w32::WS_VISIBLE, 0, 0,
                             mWidth, mHeight, nullptr, nullptr, nullptr, nullptr);
    mWindowIsWindowed = false;
  }
  w32::SetWindowLongPtrA(mMainWindow, w32::GWLP_USERDATA, reinterpret_cast<w32::LONG_PTR>(this));
  mCursorWindow.store(mMainWindow);
  if (!mDisplay) {
    mDisplay = std::make_unique<DDInterface>(this);
    bool is_3d = false;
    if (mRegistry.ReadRegistryBool("Is3D", &is_3d)) {
      // A stored choice beats the automatic one.
      if (mAutoEnable3D) {
        mAutoEnable3D = false;
        m3DFromRegistry = true;
      }
      if (is_3d) m3DFromRegistry = true;
      mDisplay->Set3D(is_3d);
    }
  }
  mCursorDisplay.store(mDisplay.get());
  const bool tested_before = mDisplay->GetTester() != nullptr;
  const int result = InitDisplay();
  // A 3-D test that ran afresh (new hardware, or a stored failure) outdates the stored choice.
  if (!tested_before && mDisplay->GetTester() && mDisplay->GetTester()->mResultsNew)
    mRegistry.DeleteRegistryValue("Is3D");
  if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mWindowIsWindowed) {
    if (mForceWindowed) {
      ShowErrorPopup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
      QuitWithCode(1);
    }
    mForceFullscreen = true;
    SwitchWindowed(false);
    return;
  }
  if ((result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL) &&
      !mWindowIsWindowed) {
    mForceWindowed = true;
    SwitchWindowed(true);
  } else if (result != DDInterface::RESULT_OK) {
    if (result == DDInterface::RESULT_3D_INIT_FAIL || mDisplay->Is3D()) return SwitchDisplayMode(false, true);
    FailDisplay(result);
  }
  const bool was_active = mActive;
  // A played demo is active as its recording was: from its activation records alone.
  if (!mDemo.IsPlaying()) {
    mActive = w32::GetActiveWindow() == mMainWindow;
    // A new window may come active without an activation message: the recording keeps the
    // change as such a message would have been kept.
    if (mDemo.IsRecording() && mActive != was_active) mDemo.WriteCommand(kDemoActivate, mActive ? 1u : 0u, 1);
  }
  mMinimizedBySizing = false;
  if (mMinimized) {
    if (mMuteOnLostFocus) Unmute(true);
    mMinimized = false;
    UpdateActiveState();
  }
  if (mActive != was_active) UpdateActiveState();
  ReleaseImageBits();
  mWidgetManager->mImage = mDisplay->GetScreenImage();
  mWidgetManager->SetAllDirty();
  w32::SetTimer(mMainWindow, 100, static_cast<w32::UINT>(mFrameTime), nullptr);
}

void KiteAppBase::Shutdown() {
  if (mMainThread && w32::GetCurrentThreadId() != mMainThread) {
    mShutdownRequested.store(true);
    return;
  }
  // The GUI layer may have set the flag itself; the work below still runs once.
  if (mShutdownDone) return;
  mShutdownDone = true;
  mAbortStep.store(true);
  mShutdown.store(true);
  ShutdownHook();
  if (mDemo.IsPlaying()) RestoreDemoVolumes();
  StopCursorThread();
  if (mMusicInterface) mMusicInterface->StopAllMusic();
  if (mMainWindow) w32::ShowWindow(mMainWindow, w32::SW_HIDE);
  if (mSettingsLoaded) SaveSettings();
}

std::unique_ptr<MusicInterface> KiteAppBase::CreateMusicInterface(w32::HWND window) {
  if (mNoSound) return std::make_unique<MusicInterface>();
  if (mUseFMod) return std::make_unique<FModMusicInterface>();
  return std::make_unique<BassMusicInterface>(window);
}

void KiteAppBase::StopCursorThread() {
  {
    std::lock_guard<std::mutex> lock(mCursorWakeLock);
    mCursorStop = true;
    mCursorWake.notify_all();
  }
  if (mCursorThread.joinable()) mCursorThread.join();
  mCursorThreadRunning.store(false);
}

void KiteAppBase::QuitWithCode(int code) {
  // No desktop mode is ever changed here, so there is nothing to restore first.
  plat::Exit(code);
}

bool KiteAppBase::HandleSecondInstance() {
  if (!mSingleInstance) return false;
  // The name the player knows from the window, not the product's folder name.
  std::fprintf(stderr, "%s is already running: its window is brought forward.\n",
               mTitle.empty() ? "The program" : mTitle.c_str());
  if (mNotifyMessage) w32::PostMessageA(w32::HWND_BROADCAST, mNotifyMessage, 0, 0);
  QuitWithCode(0);
}

void KiteAppBase::LetNewInstancesStart() {
  if (mMutex) plat::LetMutexGo(mMutex);
}

w32::LRESULT KiteAppBase::HandleNotifyMessage(w32::WPARAM wparam, w32::LPARAM) {
  if (wparam != 0) return static_cast<w32::LRESULT>(wparam);
  if (w32::IsIconic(mMainWindow)) w32::ShowWindow(mMainWindow, w32::SW_RESTORE);
  w32::SetForegroundWindow(mMainWindow);
  return 0;
}

std::string KiteAppBase::GetSessionInfoText() {
  const uint32_t seconds = (w32::GetTickCount() - mStartTick) / 1000;
  std::string text = "Product: " + mProductName + "\r\n";
  text += "Version: " + mProductVersion + "\r\n";
  text +=
      FormatString("Time Loaded: %02d:%02d:%02d\r\n", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
  text += std::string("Fullscreen: ") + (mWindowIsWindowed ? "No" : "Yes") + "\r\n";
  text += FormatString("Primary ThreadId: %X\r\n", static_cast<unsigned>(mMainThread));
  return text;
}

void KiteAppBase::SelectCursor(int cursorId) {
  mCursorId = cursorId;
  ApplyCursor();
}

void KiteAppBase::SetCursorImage(int cursorId, Image* image) {
  if (cursorId < 0 || cursorId >= kCursorCount) return;
  mCursorImages[cursorId] = image;
  ApplyCursor();
}

void KiteAppBase::SetCustomCursorsEnabled(bool enabled) {
  mSettings.custom_cursors = enabled;
  ApplyCursor();
}

bool KiteAppBase::RealMouseInClientArea(w32::POINT* client) {
  w32::GetCursorPos(client);
  const bool over = w32::WindowFromPoint(*client) == mMainWindow;
  w32::ScreenToClient(mMainWindow, client);
  const int width = mDisplay ? mDisplay->Width() : mWidth;
  const int height = mDisplay ? mDisplay->Height() : mHeight;
  return over && client->x >= 0 && client->y >= 0 && client->x < width && client->y < height;
}

void KiteAppBase::ApplyCursor() {
  if (!mDisplay) return;
  const bool known = mCursorId >= 0 && mCursorId < kCursorCount;
  Image* custom = known && !mHidden && mMouseInWindow ? mCursorImages[mCursorId] : nullptr;
  const bool playing = mDemo.IsPlaying();
  if (custom && (playing || mSettings.custom_cursors || mCursorId == 12)) {
    if (playing) {
      // The drawn cursor follows the recording; the system cursor only tells whether the
      // real mouse is over the window.
      w32::POINT p;
      const uintptr_t id = RealMouseInClientArea(&p) ? w32::IDC_NO : w32::IDC_ARROW;
      w32::SetCursor(w32::LoadCursorA(nullptr, w32::MAKEINTRESOURCEA(id)));
    } else {
      w32::SetCursor(nullptr);  // the display draws it; no system cursor over it
    }
    mSystemCursorInUse = false;
    if (mDisplay->SetCursorImage(dynamic_cast<MemoryImage*>(custom))) mForcePresent = true;
    return;
  }
  mSystemCursorInUse = true;
  static const uintptr_t kSystem[] = {w32::IDC_ARROW,
                                      0,
                                      0,
                                      w32::IDC_IBEAM,
                                      w32::IDC_NO,
                                      w32::IDC_SIZEALL,
                                      w32::IDC_SIZENESW,
                                      w32::IDC_SIZENS,
                                      w32::IDC_SIZENWSE,
                                      w32::IDC_SIZEWE,
                                      w32::IDC_WAIT};
  w32::HCURSOR cursor;
  if (mHidden || !mMouseInWindow) {
    cursor = w32::LoadCursorA(nullptr, w32::MAKEINTRESOURCEA(w32::IDC_ARROW));
  } else if (mCursorId == 1) {
    cursor = mOverrideCursor ? mOverrideCursor : mHandCursor;
  } else if (mCursorId == 2) {
    cursor = mDraggingCursor;
  } else if (mCursorId == 11 || mCursorId == 12) {
    cursor = nullptr;
  } else {
    const uintptr_t id = mCursorId >= 0 && mCursorId <= 10 ? kSystem[mCursorId] : w32::IDC_ARROW;
    cursor = w32::LoadCursorA(nullptr, w32::MAKEINTRESOURCEA(id));
  }
  w32::SetCursor(cursor);
  if (mDisplay->SetCursorImage(nullptr)) mForcePresent = true;
}

void KiteAppBase::BeginPopup() {
  if (!mWindowIsWindowed) mInPopup = true;
}

void KiteAppBase::EndPopup() {
  if (!mWindowIsWindowed) mInPopup = false;
  mTimeOwed = 0;
  mLastTimingStamp = w32::GetTickCount();
  ClearKeyStates();
  if (mWidgetManager->mDownButtons) mWidgetManager->ReleaseMouseButtons();
  w32::ReleaseCapture();
}

int KiteAppBase::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (mScreenSaverMode) {
    AppendErrorLog(text);
    return w32::IDOK;
  }
  BeginPopup();
  const int answer = w32::MessageBoxA(mMainWindow, text.c_str(), caption.c_str(), flags);
  EndPopup();
  return answer;
}

void KiteAppBase::ShowErrorPopup(const std::string& text) {
  if (mScreenSaverMode) {
    AppendErrorLog(text);
    return;
  }
  BeginPopup();
  if (!mShutdown.load())
    w32::MessageBoxA(mMainWindow, text.c_str(), GetString("FATAL_ERROR", "FATAL ERROR").c_str(),
                     w32::MB_OK | w32::MB_ICONERROR);
  EndPopup();
}

void KiteAppBase::HideApp() {
  SetMusicVolume(0);
  if (mMainWindow) w32::ShowWindow(mMainWindow, w32::SW_HIDE);
  mHidden = true;
  ApplyCursor();
}

// Before the sound manager and the music interface exist the volumes are only kept; they get
// them when they are made.
void KiteAppBase::SetMusicVolume(double volume) {
  mMusicVolume = volume;
  if (mMusicInterface) mMusicInterface->SetVolume(IsMuted() ? 0.0 : volume);
}

void KiteAppBase::SetSfxVolume(double volume) {
  mSfxVolume = volume;
  if (mSoundManager) mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

double KiteAppBase::GetMasterVolume() { return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0; }

void KiteAppBase::SetMasterVolume(double volume) {
  mSfxVolume = volume;
  if (mSoundManager) mSoundManager->SetMasterVolume(volume);
}

void KiteAppBase::PlaySound(int soundId) { PlaySoundWith(soundId, 0, false); }

void KiteAppBase::PlaySoundPan(int soundId, int pan) { PlaySoundWith(soundId, pan, true); }

void KiteAppBase::PlaySoundWith(int soundId, int pan, bool setPan) {
  if (!mSoundManager) return;
  SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
  if (!instance) return;
  if (setPan) instance->SetPan(pan);
  instance->Play(false, true);
}

void KiteAppBase::Mute(bool automatic) {
  ++mMuteCount;
  if (automatic) ++mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void KiteAppBase::Unmute(bool automatic) {
  if (mMuteCount <= 0) return;
  // An automatic unmute lifts only an automatic mute, never the player's own.
  if (automatic && mAutoMuteCount <= 0) return;
  --mMuteCount;
  if (automatic) --mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void KiteAppBase::SwitchDisplayMode(bool is_3d, bool reinitialize) {
  if (!mDisplay || mDisplay->Is3D() == is_3d) return;
  m3DChanged = true;
  mDisplay->Set3D(is_3d);
  if (!reinitialize) return;
  const int result = InitDisplay();
  if (result != DDInterface::RESULT_OK) {
    if (is_3d) return SwitchDisplayMode(false, true);
    FailDisplay(result);
  }
  ReleaseImageBits();
  mWidgetManager->mImage = mDisplay->GetScreenImage();
  mWidgetManager->SetAllDirty();
}

void KiteAppBase::SetDisplayFlag(bool videoMemory) {
  if (videoMemory == mVideoMemoryDrawing) return;
  mVideoMemoryDrawing = videoMemory;
  if (!mDisplay) return;
  mDisplay->SetDrawToVideoMemory(videoMemory);
  mWidgetManager->mImage = mDisplay->GetScreenImage();
  mWidgetManager->SetAllDirty();
}

bool KiteAppBase::Is3DSupported() const {
  const D3DTester* tester = mDisplay ? mDisplay->GetTester() : nullptr;
  return tester && tester->mFailureReason.empty();
}

void KiteAppBase::FailDisplay(int result) {
  ShowErrorPopup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                 DDInterface::ResultName(result) + " " + mDisplay->ErrorText());
  QuitWithCode(1);
}

void KiteAppBase::SwitchScreenMode(bool windowed, bool is_3d, bool force) {
  if (mForceFullscreen) windowed = false;
  if (windowed == mWindowed && !force) return SwitchDisplayMode(is_3d, true);
  SwitchDisplayMode(is_3d, false);
  mWindowed = windowed;
  CreateMainWindow();
  if (mSoundManager) mSoundManager->SetCooperativeWindow(mMainWindow, mWindowed);
  if (mLinkPending) {
    w32::ShowWindow(mMainWindow, w32::SW_SHOWNOACTIVATE);
  } else {
    w32::ShowWindow(mMainWindow, w32::SW_SHOWNORMAL);
    w32::SetForegroundWindow(mMainWindow);
  }
  mTimeOwed = 0;
  mLastTimingStamp = w32::GetTickCount();
}

void KiteAppBase::Remove3DData(MemoryImage* image) {
  if (mDisplay) mDisplay->ReleaseImageTextures(image);
}

bool KiteAppBase::ReadBack3DData(MemoryImage* image, uint32_t* pixels) {
  return mDisplay && mDisplay->GetD3DInterface()->ReadBackPixels(image, pixels);
}

void KiteAppBase::SwitchWindowed(bool windowed) { SwitchScreenMode(windowed, mDisplay && mDisplay->Is3D(), false); }

void KiteAppBase::RecreateScreenMode() { SwitchScreenMode(mWindowed, mDisplay && mDisplay->Is3D(), true); }

}  // namespace Kite
