#pragma once
// The one application object of the process: the main window and the hidden window, the
// display, the widget manager, the settings and the command line, the window procedure with
// its message queue, and the fixed-step main loop with its frame timing. Derived applications
// replace the hooks; a program constructs it, sets its size and names, calls Initialize and
// Run, then destroys it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app/ButtonListener.h"
#include "framework/app/DeveloperOverlay.h"
#include "framework/app/MusicInterface.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/SoundManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/common/CommandLineOptions.h"
#include "framework/common/DemoRecorder.h"
#include "framework/common/RegistryAccess.h"
#include "framework/common/RegistrySettings.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/SharedImageHandle.h"
#include "platform/base/ClosingSaves.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Window.h"

namespace Kite {

class Dialog;
class Image;
class KiteAppBase;
extern KiteAppBase* gApp;

// The button-listener side keeps the empty defaults; the dialog-listener side turns the
// buttons of dialog d into ButtonPress / ButtonClick of d + 2000 (yes, OK) and d + 3000 (no,
// cancel). The display-host side answers what the display (and every image) asks of the
// application; the font-host side gives the fonts their shared images and error popups.
class KiteAppBase : public ButtonListener, public DialogListener, public DisplayHost, public FontHost {
 public:
  KiteAppBase();
  virtual ~KiteAppBase();
  KiteAppBase(const KiteAppBase&) = delete;
  KiteAppBase& operator=(const KiteAppBase&) = delete;

  // Virtual operations, in their fixed order.
  virtual bool AdvanceTiming(bool allow_sleep);
  virtual void UpdateWidgets();
  virtual bool RunUpdate();
  virtual void RunSmoothUpdate(float fraction);
  virtual void CreateMainWindow();
  virtual void ApplyCursor();
  // Image-wide operations over every registered memory image: pending palettise and purge
  // hints, the display's copies (surfaces), and the software and texture buffers.
  virtual void ReleaseImageBits();
  virtual void DeleteImageNativeData();
  virtual void DeleteImageExtraBuffers();
  virtual void LoadingCompleted() {}
  // The silent interface with no sound, FMOD when asked for, else BASS on the hidden window.
  virtual std::unique_ptr<MusicInterface> CreateMusicInterface(w32::HWND window);
  virtual void InitHook() {}
  virtual void ShutdownHook() {}
  virtual void PreTerminate() {}
  virtual void LoadingThreadProc() {}
  virtual void SaveSettings();
  virtual void LoadSettings();
  virtual void PreDisplayHook() {}
  virtual void BeginPopup();
  virtual void EndPopup();
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // Also the fonts' way of reporting (the application is their host).
  void ShowErrorPopup(const std::string& text) override;
  virtual void DeferDeleteWidget(Widget* widget);
  virtual void HideApp();
  virtual std::string GetSessionInfoText();
  // The crash report's extra form fields (none by default), and another file to attach in
  // place of the recording (none by default).
  virtual void AddCrashReportFields(std::map<std::string, std::string>& fields) {}
  virtual std::string GetCrashText() { return std::string(); }
  virtual void Shutdown();
  virtual void ReadCommandLine();
  // Splits the arguments and hands each option to ApplyCommandLineOption. A derived application
  // takes its own options there and passes the rest on; an option nobody knows ends the program.
  virtual void SplitCommandLine(const std::string& text);
  virtual void ApplyCommandLineOption(const std::string& name, const std::string& value);
  virtual w32::LRESULT HandleNotifyMessage(w32::WPARAM wparam, w32::LPARAM lparam);
  virtual bool HandleSecondInstance();
  // Lets a new copy of the program start while this one only waits to end (its crash report is
  // open); system calls only, for the crash handler.
  void LetNewInstancesStart();
  virtual void Run();
  virtual void Initialize();
  virtual void PreDisplayReset() {}
  virtual void PostDisplayReset() {}
  virtual bool ChangeDirHook(const std::string& folder) { return false; }
  virtual double GetMusicVolume() { return mMusicVolume; }
  virtual double GetSfxVolume() { return mSfxVolume; }
  virtual bool IsMuted() { return mMuteCount > 0; }
  virtual void SetMusicVolume(double volume);
  virtual void SetSfxVolume(double volume);
  virtual void Mute(bool automatic);
  virtual void Unmute(bool automatic);
  // The sound manager's master (mixer) volume; setting it also keeps it as the sound volume.
  virtual double GetMasterVolume();
  virtual void SetMasterVolume(double volume);
  // Plays the sound once (released when it ends); nothing when it has no instance.
  virtual void PlaySound(int soundId);
  virtual void PlaySoundPan(int soundId, int pan);
  // Turns 3-D on or off; re-initialised, a failed 3-D display falls back to 2-D, and a failed
  // 2-D display ends the program with its message.
  virtual void SwitchDisplayMode(bool is_3d, bool reinitialize);
  virtual void SwitchScreenMode(bool windowed, bool is_3d, bool force);
  virtual void SwitchWindowed(bool windowed);
  virtual void RecreateScreenMode();
  // The display draws into a video-memory surface instead of its draw surface; a change gives
  // the widgets the display's new screen image and redraws them all.
  void SetDisplayFlag(bool videoMemory);
  // The display's 3-D test ran and found nothing that rules 3-D out (warnings may remain).
  bool Is3DSupported() const;
  virtual void GotFocus() {}
  virtual void LostFocus() {}
  virtual bool IsSysCharHandled(int c);
  virtual bool HandleDebugKey(int key);
  // The developer's F8 box: 3-D state, images, sounds, video and texture memory.
  std::string VideoStatsText();
  virtual bool KeyDownHook(int key, bool ctrl, bool alt) { return false; }
  virtual void CloseRequest() {}
  virtual bool DrawFrame();
  // The milliseconds until the application's own next step, for an application whose screens
  // change only at steps of their own, a few updates apart; negative when it has none. Between
  // such steps the loop rests, once a draw between them has found nothing to draw.
  virtual int MillisUntilOwnStep() const { return -1; }
  virtual void RedrawScreen(const Rect* rect);
  // Presents the whole picture (null) or only the parts of it drawn again; a failed
  // presentation starts the display's recovery, as RedrawScreen's does.
  void PresentScreen(const std::vector<Rect>* parts);
  virtual void PreInitHook() {}
  virtual void MainLoop();
  virtual bool StepOnce(bool* updated);
  virtual bool StepUntilUpdated();
  virtual bool AllowRestore() { return !mDisabled; }

  // Dialogs by id. The application owns the dialogs it holds; a killed dialog is deleted after
  // the running step. Operations on ids without a dialog answer false or null.
  virtual Dialog* NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                            const std::string& footer, int buttonMode);
  virtual Dialog* ShowDialog(int id, bool modal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode);
  virtual Dialog* GetDialog(int id);
  virtual void AddDialog(Dialog* dialog);
  // Replaces a dialog of the same id; a dialog of width 0 gets half the application's width,
  // its preferred height, and is centred across at a fifth of the height down.
  virtual void AddDialogWithId(int id, Dialog* dialog);
  virtual bool KillDialogPtr(Dialog* dialog);
  virtual bool KillDialog(int id);
  virtual bool KillDialogEx(int id, bool remove, bool deleteIt);
  virtual int GetDialogCount() { return static_cast<int>(mDialogMap.size()); }
  virtual void ModalOpen() {}
  virtual void ModalClose() {}
  void DialogButtonPress(int dialogId, int buttonId) override;
  void DialogButtonClick(int dialogId, int buttonId) override;

  // A web or mail link opened by the desktop; the same link while it is pending answers true
  // at once. Other kinds of link open nothing and fail. It counts as opened when the
  // application goes inactive (quitting then, when asked), or after 8 s of running timers
  // while inactive; still active after 12 s, it failed.
  virtual bool OpenLink(const std::string& link, bool quitAfter);
  virtual void LinkOpenFailed(const std::string& link);
  virtual void LinkOpenSucceeded(const std::string& link);
  // "text hh:mm:ss tick" appended to "ScrError.txt" in the writable data folder; the first
  // line of a run empties the file. A file that cannot be opened is skipped.
  virtual void AppendErrorLog(const std::string& text);
  virtual int ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, unsigned flags);
  virtual void ShowErrorPopupW(const std::u16string& text);

  // Images shared under a file name and a variant, both without regard to case: loaded once,
  // deleted at the first update after their last handle went. A name starting with '!' gives
  // an empty image for the first caller to fill. Any thread may ask; a second caller for an
  // image still loading waits for it. *created tells whether this call made the slot.
  SharedImageHandle GetSharedImage(const std::string& fileName, const std::string& variant, bool* created = nullptr);
  // The fonts' shared images come from the same table (variant empty); an empty handle when
  // the file gives no image.
  SharedImageHandle GetSharedImage(const std::string& fileName, bool* firstLoad) override;
  // A new image from the file, null when it cannot be decoded. Owned by the caller.
  virtual Image* LoadImage(const std::string& fileName, bool commitBits);
  // Deletes the shared images nobody holds, once a handle has asked for it; run by every update.
  void PurgeSharedImages();
  size_t GetSharedImageCount();
  // A new display image with the pixels of the rectangle of the source (which may reach past
  // it: those pixels stay clear), and the source's rows, columns and animation. Owned by the
  // caller.
  DDImage* CopyImage(MemoryImage* image);
  DDImage* CopyImageRect(MemoryImage* image, const Rect& rect);
  // The developer tools, both writing into the writable data folder. SaveScreenshot writes the
  // screen as "_screenshots/imageN.png", N one above the highest there, and answers the path
  // (empty when there is no screen or nothing was written). DumpImageList writes every image
  // and a thumbnail of it into "_dump" with an index, "imagelist.html", of their memory; a
  // "_dump" that is a link is left alone.
  std::string SaveScreenshot();
  void DumpImageList();

  // The registry of memory images (any thread; images register themselves).
  void AddMemoryImage(MemoryImage* image) override;
  void RemoveMemoryImage(MemoryImage* image) override;
  void SetSharedImagesNeedCleaning() override { mSharedPurgeWanted.store(true); }
  size_t GetImageCount();

  // The string table: ids to texts (UTF-16), with the framework's built-in entries.
  // GetString answers the text in the program's code page, or the default when the id is
  // missing.
  std::string GetString(const std::string& id, const std::string& defaultText) const;
  void SetString(const std::string& id, const std::u16string& text);

  // Cursor ids: 0 arrow, 1 hand, 2 dragging hand, 3 text beam, 4 no entry, 5 size all, 6-9 the
  // sizing arrows, 10 wait, 11 none, 12 custom.
  void SelectCursor(int cursorId);
  int CurrentCursor() const { return mCursorId; }
  static constexpr int kCursorCount = 13;
  // The display draws the image in place of the system cursor of that id (0 to 12; other ids
  // are ignored) while custom cursors are on, or always for id 12. The image is borrowed.
  void SetCursorImage(int cursorId, Image* image);
  void SetCustomCursorsEnabled(bool enabled);
  // The clipboard as text in the program's code page; nothing happens (or empty text comes
  // back) when the clipboard cannot be opened.
  void CopyToClipboard(const std::string& text);
  std::string ReadClipboard();

  // The window procedure of both windows; the application is the window's user data.
  static w32::LRESULT CALLBACK_WindowProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam);
  w32::LRESULT WindowProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam);
  bool DispatchQueuedMessages(bool one_only);
  void UpdateActiveState();
  void ClearKeyStates();
  void FlushDeferredDeletes();
  void StartLoader();
  void WaitForLoader();
  double GetLoadingProgress() const;
  // Ends the process at once with the code (restoring a changed desktop first).
  [[noreturn]] void QuitWithCode(int code);
  // Starts the cursor thread unless it runs (Run starts it).
  void StartCursorThread();
  // Ends the cursor thread and waits for it, whether or not the run is over; safe to call
  // however the run ended. The run goes on without it until it is started again.
  void StopCursorThread();
  bool IsShutDown() const { return mShutdown.load(); }

  // Demo recording and playback (AppDemo.cpp). Synchronised values pass through the demo:
  // a recording keeps them, a played demo answers what was recorded.
  void DemoSyncBuffer(Buffer* buffer);
  bool DemoSyncBool(bool value);
  std::string DemoSyncString(const std::string& text);
  // The whole file through the pack layer (the buffer is cleared first). Synchronised reads
  // are recorded, and a played demo answers the recorded result without opening the file.
  bool ReadFileToBuffer(const std::string& name, Buffer* buffer, bool synchronised = true);
  // Recording only: the file is written whole (a temporary, then a rename).
  bool WriteDemoFile();
  // Playing: reads and checks the demo file; false with the text to show.
  bool OpenDemoFile(std::string* error);
  // Plays every record due at the current update count.
  void PlayDemoEvents();
  // Each input record, played or just recorded, also comes here as the window message a
  // replay makes of it (positions in the main window's client coordinates): a layer that takes
  // its input from the window procedure takes it from here instead while a demo is recorded or
  // played, so that the recorded run sees only what its replay will (a move to where the mouse
  // already was, which has no record, reaches neither).
  virtual void DemoMessagePlayed(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam) {}
  // The player's keys: characters typed while a demo plays.
  void HandleDemoPlayerKey(char c);
  bool IsRecordingDemo() const { return mDemo.IsRecording(); }
  bool IsPlayingDemo() const override { return mDemo.IsPlaying(); }
  // The 3-D test's failure reason, warning and fresh flag, in that order.
  void SyncTestOutcome(std::string* failure, std::string* warning, bool* fresh) override;

  // The display of the main window; its screen is the process-wide video (plat::InstallVideo
  // puts a fake one in place for tests).
  DDInterface* GetDDInterface() { return mDisplay.get(); }
  // The application's own resource manager, or the one a derived application installed.
  ResourceManager* GetResourceManager() { return mResourceManager; }
  // Deletes the application's own manager; the new one is borrowed and must outlive its use.
  void InstallResourceManager(ResourceManager* manager) {
    mResourceManager = manager;
    mOwnResourceManager.reset();
  }
  // Null until Initialize has made it.
  SoundManager* GetSoundManager() { return mSoundManager.get(); }
  MusicInterface* GetMusicInterface() { return mMusicInterface.get(); }

  // What the display asks of the application.
  int DrawWidth() const override { return mWidth; }
  int DrawHeight() const override { return mHeight; }
  int FullScreenBits() const override { return mFullScreenBits; }
  bool WaitForVSync() const override { return mWaitForVSync; }
  bool SoftVSync() const override { return mSoftVSync; }
  bool InPopup() const override { return mInPopup; }
  bool FullScreenPageFlip() const override { return mFullScreenPageFlip; }
  void SetVSyncBroken() override { mVSyncBroken = true; }
  bool Is3DAccelerated() const override { return mDisplay && mDisplay->Is3D(); }
  bool AutoEnable3D() const override { return mAutoEnable3D; }
  bool Wants3DTest() const override { return mTest3D; }
  int MinVideoMemory() const override { return static_cast<int>(mMinVidMemory); }
  int RecommendedVideoMemory() const override { return static_cast<int>(mRecVidMemory); }
  std::string RegistryKey() const override { return mRegistry.GetRegistryKey(); }
  void WriteRegistryText(const std::string& name, const std::string& text) override {
    mRegistry.WriteRegistryString(name, text);
  }
  void Remove3DData(MemoryImage* image) override;
  bool ReadBack3DData(MemoryImage* image, uint32_t* pixels) override;
  // None before the display is initialised.
  const NativeDisplay* GetDisplay() const override {
    return mDisplay && mDisplay->IsInitialized() ? mDisplay.get() : nullptr;
  }

  struct QueuedMessage {
    w32::HWND hwnd;
    w32::UINT msg;
    w32::WPARAM wparam;
    w32::LPARAM lparam;
  };

  // State of the application (see the operations that use them).
  uint32_t mRandomSeed = 0;
  std::string mCompanyCaption;
  std::string mCompanyName;
  std::string mProductName = "Product";
  // The stores the program writes in its own folders ("<company>/<product>/" in the data home
  // and in the configuration home), as paths below them, "*" for any run of characters within a
  // part: what killed saves of them left goes at start, and nothing else there. Each layer adds
  // the stores it writes.
  std::vector<std::string> mOwnDataStores;
  std::vector<std::string> mOwnConfigStores;
  std::string mTitle = "KiteApp";
  std::string mStartFolder;
  int mWidth = 640;
  int mHeight = 480;
  double mMusicVolume = 0.85;
  double mSfxVolume = 0.85;
  bool mCommandLineRead = false;
  std::string mCommandLine;  // the text after the program's name
  w32::HANDLE mMutex = nullptr;
  bool mSingleInstance = true;
  w32::UINT mNotifyMessage = 0;
  std::unique_ptr<WidgetManager> mWidgetManager;
  w32::DWORD mMainThread = 0;
  bool mHidden = false;
  std::atomic<bool> mShutdown{false};
  std::atomic<bool> mAbortStep{false};
  bool mWindowed = true;
  bool mWindowIsWindowed = true;
  bool mForceFullscreen = false;
  bool mForceWindowed = false;
  bool mInitialized = false;
  uint32_t mStartTick = 0;
  w32::HWND mMainWindow = nullptr;
  w32::HWND mHiddenWindow = nullptr;
  bool mScreenSaverMode = false;
  bool mInPopup = false;
  bool mActive = true;
  bool mMinimized = false;
  bool mMaximizeBox = false;
  bool m3DChanged = false;
  bool mAutoEnable3D = false;    // the display may turn 3-D on by itself after its test
  bool m3DFromRegistry = false;  // the 3-D choice came from the stored "Is3D"
  bool mTest3D = false;          // run the 3-D capability test
  uint32_t mMinVidMemory = 6;
  uint32_t mRecVidMemory = 14;
  bool mDeveloperKeys = false;
  Rect mScreenRect;
  bool mSettingsLoaded = false;
  std::string mProductVersion;
  w32::HCURSOR mHandCursor = nullptr;
  w32::HCURSOR mDraggingCursor = nullptr;
  int mCursorId = 0;
  // A cursor shown for cursor 1 in place of the hand (a Flash control's own); not owned.
  w32::HCURSOR mOverrideCursor = nullptr;
  Image* mCursorImages[kCursorCount] = {};  // borrowed
  bool mSystemCursorInUse = true;
  std::map<int, Dialog*> mDialogMap;  // owned
  std::list<Dialog*> mDialogList;     // adding order
  bool mAllowHighChars = true;        // edit widgets take characters 128 to 255
  bool mLinkPending = false;
  bool mQuitAfterLink = false;
  std::string mLink;
  uint32_t mLinkTime = 0;
  std::map<std::string, std::u16string> mStringTable;
  bool mErrorLogStarted = false;
  int mMuteCount = 0;
  int mAutoMuteCount = 0;
  bool mMuteOnLostFocus = true;
  RegistryAccess mRegistry;
  RegistrySettings mSettings;
  CommandLineOptions mOptions;
  bool mNoSound = false;  // a sound manager without a window: loads succeed, nothing plays
  bool mUseFMod = false;
  std::unique_ptr<SoundManager> mSoundManager;
  std::unique_ptr<MusicInterface> mMusicInterface;  // goes before the sound manager
  w32::HMODULE mDSoundModule = nullptr;

  // Window procedure and queue.
  std::deque<QueuedMessage> mMessageQueue;
  bool mCtrlDown = false;
  bool mAltDown = false;
  bool mDisabled = false;
  bool mMinimizedBySizing = false;
  bool mMouseInWindow = false;
  bool mHasFocus = true;
  bool mClosed = false;
  uint32_t mLastTimerTick = 0;
  uint32_t mTimerRunStart = 0;
  uint32_t mMonitorPowerTick = 0;
  // Screen-saver mode: the cursor position when it started, moves seen, and whether it ends.
  bool mSaverStarted = false;
  w32::POINT mSaverCursor{0, 0};
  int mSaverMoves = 0;
  bool mSaverEnding = false;

  // Main loop and frame timing.
  int mUpdatesWithoutDraw = 0;
  int mFrameTime = 10;
  bool mDrawing = false;
  bool mLastDrawSkipped = false;
  bool mDrawDue = true;
  double mUpdateFraction = 0;
  double mTimeOwed = 0;
  uint32_t mLastTimingStamp = 0;
  uint32_t mLastInputTime = 0;
  int mSleepCount = 0;
  int mQuietDraws = 0;  // draws in a row that found nothing to draw, with no message between
  int mQuietDrawsBeforeLast = 0;  // mQuietDraws as it stood before the last draw that drew
  // Whether an update since the last draw came between the application's own steps, whether
  // any widget asked for a redraw in one, and whether such updates before the last draw
  // asked for none, with no message since.
  bool mWatchedBetweenSteps = false;
  bool mChangedBetweenSteps = false;
  bool mStillBetweenSteps = false;
  int mDrawCount = 0;
  int mUpdateCount = 0;
  int mStepState = 0;
  int mStepDepth = 0;
  double mUpdateMultiplier = 1.0;
  bool mPaused = false;
  uint32_t mLastPresent = 0;
  uint32_t mNextPresent = 0;
  int mStepMode = 0;
  std::list<std::pair<int, Widget*>> mDeferredDeletes;
  bool mRunning = false;
  int mTotalDrawTime = 0;
  int mScreenBlitTime = 0;
  bool mStartLoader = true;
  std::atomic<bool> mLoaderStarted{false};
  std::atomic<bool> mLoaderFinished{false};
  bool mLoaded = false;
  bool mLoaderPacing = false;
  std::atomic<bool> mShutdownRequested{false};
  std::atomic<bool> mCursorThreadRunning{false};
  std::atomic<int> mCursorWakeCount{0};  // statistics: times the cursor thread looked at the pointer
  bool mForcePresent = false;
  std::atomic<int> mLoadingTasks{0};
  std::atomic<int> mLoadingTasksDone{0};
  int mRefreshRate = 100;
  bool mVSyncUpdates = false;
  bool mVSyncUpdatesOff = false;
  int mFastSeconds = 0;
  uint32_t mSecondStamp = 0;
  int mSecondUpdates = 0;
  bool mWaitForVSync = false;
  bool mSoftVSync = true;
  bool mVSyncBroken = false;
  bool mFullScreenPageFlip = true;
  bool mVideoMemoryDrawing = false;  // passed on to the display by SetDisplayFlag
  int mFullScreenBits = 16;
  bool mSuspended = false;
  bool mDisplayLost = false;
  uint32_t mLastRecoveryAttempt = 0;

  // Demo recording and playback.
  DemoRecorder mDemo{&mUpdateCount};
  uint32_t mDemoRandSeed = 0;  // the C runtime's seed of the recorded (or replayed) run
  double mSavedMusicVolume = 0;
  double mSavedSfxVolume = 0;
  int mJumpTarget = 0;
  bool mFastForward = false;
  bool mForcedFrame = false;
  bool mFastForwardMuted = false;
  bool mDemoDialogOpen = false;  // a player dialog takes live input; the replay stands still
  // Recording: the mouse message being dispatched moved the mouse (a replay moves it only then).
  bool mDemoMouseMoved = false;

  // Developer overlay: 0 frame rate, 1 mouse position.
  bool mShowOverlay = false;
  int mOverlayMode = 0;
  std::unique_ptr<DeveloperOverlay> mOverlay;

 private:
  void CreateWindowClasses();
  // The image set's lock is taken after the display lock; the shared table's lock before both
  // and never while waiting for another's load.
  // The display lock, then the image set's own: the set is also used before the display
  // exists and after it went, and images made under the display lock register without a
  // second order.
  class ImageSetLock {
   public:
    explicit ImageSetLock(KiteAppBase* app) : mDisplay(app->mDisplay.get()), mSet(app->mImageSetLock) {}
    ImageSetLock(const ImageSetLock&) = delete;
    ImageSetLock& operator=(const ImageSetLock&) = delete;

   private:
    struct DisplayLock {
      explicit DisplayLock(DDInterface* display) : mDisplay(display) {
        if (mDisplay) w32::EnterCriticalSection(&mDisplay->Lock());
      }
      ~DisplayLock() {
        if (mDisplay) w32::LeaveCriticalSection(&mDisplay->Lock());
      }
      DDInterface* mDisplay;
    };
    DisplayLock mDisplay;  // first in, last out
    std::lock_guard<std::recursive_mutex> mSet;
  };
  std::recursive_mutex mImageSetLock;
  std::map<MemoryImage*, uint64_t> mImageSet;  // with the order of registration
  uint64_t mImageSerial = 0;
  std::atomic<bool> mSharedPurgeWanted{false};
  // Every registered image in registration order, taken under the lock.
  std::vector<MemoryImage*> RegisteredImages();
  std::recursive_mutex mSharedImageLock;
  std::condition_variable_any mSharedImageLoaded;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<SharedImageSlot>> mSharedImages;
  std::set<const SharedImageSlot*> mLoadingSlots;  // their images are being made
  // At the end: slots still held (by fonts that outlive the application) are left alive.
  void DropSharedImages();
  void FillBuiltInStrings();
  // The window timer's look at a pending link.
  void CheckPendingLink();
  int InitDisplay();
  // The display could not be brought up at all: the message, and the end of the program.
  [[noreturn]] void FailDisplay(int result);
  // The hardware-acceleration questions of the destructor.
  void AskAbout3DAtExit();
  void PlaySoundWith(int soundId, int pan, bool setPan);
  bool QueueMessage(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam);
  // Screen-saver mode: true when the message is handled, with its answer.
  bool ScreenSaverFilter(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam, w32::LRESULT* result);
  void DispatchOne(const QueuedMessage& m);
  void AccumulateTimeOwed(uint32_t now);
  // How long the loop may sleep at rest, from now (0 when it is not at rest).
  int RestMillis(uint32_t now) const;
  // Answers the milliseconds it waited.
  int RestUntilInput(int ms);
  void CursorThreadProc();
  // Wakes the cursor thread when what it shows has changed since it was last woken.
  void WakeCursorThreadOnMotion();
  // Whether the real mouse lies over the main window's client area (up to the display's
  // size); `client` receives its position in client coordinates.
  bool RealMouseInClientArea(w32::POINT* client);
  // Demo parts (AppDemo.cpp, AppDemoDialogs.cpp).
  void BeginDemo();
  void ReadDemoDisplayRecord();
  void ApplyDemoDisplay(const DemoEvent& e);
  void RecordQueuedMessage(const QueuedMessage& m);
  // The records just written for the message, handed on as they will be played.
  void PassRecordedMessage(const QueuedMessage& m);
  void PlayDemoEvent(const DemoEvent& e);
  // The message of an input record to DemoMessagePlayed; other records pass nothing.
  void PassDemoEvent(const DemoEvent& e);
  // The played mouse record as its window message at the demo cursor.
  void PlayDemoMouseMessage(w32::UINT msg);
  void ToggleDemoSound();
  void RestoreDemoVolumes();
  // The fast-forward of the timing step; true when it answered the step.
  bool DemoFastForward(double perRetrace);
  void ShowDemoCueList();
  void ShowDemoJumpDialog();
  // Runs the window's messages live into the open player dialog and draws, without updates,
  // until it has a result or the run ends.
  int RunDemoDialog(Dialog* dialog, Widget* focus);
  // Developer aids (AppDeveloperKeys.cpp): F2 timing, F3 overlay, Alt+R live constants.
  bool HandleDeveloperAidKey(int key, bool* answer);
  void RefreshOverlay();

  std::unique_ptr<DDInterface> mDisplay;
  std::unique_ptr<ResourceManager> mOwnResourceManager;
  ResourceManager* mResourceManager = nullptr;
  std::thread mCursorThread;
  // What the cursor thread reads of the main thread's state.
  std::atomic<w32::HWND> mCursorWindow{nullptr};
  std::atomic<DDInterface*> mCursorDisplay{nullptr};
  std::atomic<bool> mCursorFromDemo{false};
  std::thread mLoaderThread;
  std::mutex mCursorWakeLock;
  std::condition_variable mCursorWake;
  bool mCursorMoved = false;  // under mCursorWakeLock
  bool mCursorStop = false;   // under mCursorWakeLock: the thread is asked to end
  // What the cursor thread was last woken for: the pointer, the demo's pointer, the display
  // and the window.
  struct CursorSeen {
    w32::POINT pointer{};
    w32::POINT demo{};
    bool from_demo = false;
    DDInterface* display = nullptr;
    w32::HWND window = nullptr;
    bool operator!=(const CursorSeen& o) const {
      return pointer.x != o.pointer.x || pointer.y != o.pointer.y || demo.x != o.demo.x || demo.y != o.demo.y ||
             from_demo != o.from_demo || display != o.display || window != o.window;
    }
  };
  CursorSeen mCursorSeen;
  bool mClassesRegistered = false;
  bool mShutdownDone = false;
  // What Shutdown and the destructor keep, for an end that reaches neither (a lost display).
  plat::ClosingSave mClosingSave;
};

}  // namespace Kite
