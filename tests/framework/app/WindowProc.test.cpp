/*
 * Checks how the main window's procedure turns Win32 messages into application state. Most tests
 * send a message straight to the window, which as a rule lands in mMessageQueue, and then call
 * DispatchQueuedMessages to make it act, so a check between the two steps sees the queue and a
 * check after them sees the effect. StepOnce is used where a message was posted and has to be
 * pumped first. The start-up tests drop the fixture's application, reset the window system and run
 * Initialize on a fresh application, whose exit is turned into an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppFixture.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Mutex.h"

namespace {

using namespace w32;
using kite_test::AppTest;

// Bit 29 of a key message's lParam is the context code, which Windows sets while Alt is held.
constexpr LPARAM kAlt = 1 << 29;

// Records what the widget manager passes on. The manager is given the address of a local, so a
// test has to remove the widget again before it goes out of scope.
class InputWidget : public Kite::Widget {
 public:
  void MouseWheel(int delta) override { wheel.push_back(delta); }
  void KeyDown(int key) override { keys.push_back(key); }
  std::vector<int> wheel;
  std::vector<int> keys;
};

// Six messages leave three entries. The second tick directly follows the first and is dropped; the
// colour change and the second display change add nothing behind the first display change. The
// last tick is queued although another tick waits further ahead, because a display change lies
// between them.
TEST_F(AppTest, TimerTicksAndDisplayChangesAreQueuedOnce) {
  app_->mMessageQueue.clear();
  HWND main = app_->mMainWindow;
  SendMessageA(main, WM_TIMER, 100, 0);
  SendMessageA(main, WM_TIMER, 100, 0);
  SendMessageA(main, WM_DISPLAYCHANGE, 32, 0);
  SendMessageA(main, WM_SYSCOLORCHANGE, 0, 0);
  SendMessageA(main, WM_DISPLAYCHANGE, 32, 0);
  SendMessageA(main, WM_TIMER, 100, 0);
  ASSERT_EQ(app_->mMessageQueue.size(), 3u);
  EXPECT_EQ(app_->mMessageQueue[0].msg, WM_TIMER);
  EXPECT_EQ(app_->mMessageQueue[1].msg, WM_DISPLAYCHANGE);
  EXPECT_EQ(app_->mMessageQueue[2].msg, WM_TIMER);
}

// Once a close is queued, the key and the second close are dropped, so the queue holds one entry.
// Dispatching it sets mClosed and answers false, which tells the caller to stop.
TEST_F(AppTest, NothingIsQueuedAfterACloseAndItsDispatchShutsDown) {
  app_->mMessageQueue.clear();
  HWND main = app_->mMainWindow;
  EXPECT_EQ(SendMessageA(main, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(main)) << "the close is queued, not carried out";
  SendMessageA(main, WM_KEYDOWN, 'A', 1);
  SendMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(app_->mMessageQueue.size(), 1u);
  EXPECT_FALSE(app_->DispatchQueuedMessages(false));
  EXPECT_TRUE(app_->mClosed);
  EXPECT_TRUE(app_->IsShutDown());
}

// Windows may end the process as soon as WM_ENDSESSION is answered, so the shutdown cannot wait
// for a later dispatch.
TEST_F(AppTest, TheEndOfTheSessionShutsDownAtOnce) {
  SendMessageA(app_->mMainWindow, WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(app_->IsShutDown());
  EXPECT_FALSE(app_->mClosed) << "not through the queue";
}

TEST_F(AppTest, AltF4ClosesAndOtherSystemKeysAnswerZeroAfterQueueing) {
  app_->mMessageQueue.clear();
  HWND main = app_->mMainWindow;
  EXPECT_EQ(SendMessageA(main, WM_SYSKEYDOWN, 'X', kAlt), 0);
  EXPECT_EQ(app_->mMessageQueue.size(), 1u);
  // Alt+F4 adds two entries to the one from Alt+X, with WM_CLOSE last, hence three.
  SendMessageA(main, WM_SYSKEYDOWN, VK_F4, kAlt);
  ASSERT_EQ(app_->mMessageQueue.size(), 3u);
  EXPECT_EQ(app_->mMessageQueue.back().msg, WM_CLOSE);
  app_->DispatchQueuedMessages(false);
  EXPECT_TRUE(app_->IsShutDown());
}

TEST_F(AppTest, AltEnterTogglesTheScreenModeUnlessForcedAndForgetsHeldKeys) {
  InputWidget input;
  app_->mWidgetManager->AddWidget(&input);
  app_->mWidgetManager->SetFocus(&input);
  HWND main = app_->mMainWindow;
  // Alt goes down first, so that the toggle has a held key to forget.
  SendMessageA(main, WM_SYSKEYDOWN, VK_MENU, kAlt);
  app_->DispatchQueuedMessages(false);
  ASSERT_TRUE(app_->mWidgetManager->mKeyDown[VK_MENU]);
  const int inits = app_->GetDDInterface()->InitCount();
  SendMessageA(main, WM_SYSKEYDOWN, VK_RETURN, kAlt);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mWindowed);
  EXPECT_FALSE(app_->mWindowIsWindowed);
  EXPECT_NE(app_->mMainWindow, main) << "the main window is made anew for full screen";
  EXPECT_EQ(app_->GetDDInterface()->InitCount(), inits + 1);
  EXPECT_FALSE(app_->mWidgetManager->mKeyDown[VK_MENU]);
  EXPECT_FALSE(app_->mAltDown);
  EXPECT_EQ(input.keys, std::vector<int>{VK_MENU}) << "Enter itself went to no widget";

  // The toggle replaced the window, so the old handle in main is stale and the message goes to the
  // current mMainWindow. With the mode forced, Enter is an ordinary key again and reaches the
  // widget.
  app_->mForceFullscreen = true;
  SendMessageA(app_->mMainWindow, WM_SYSKEYDOWN, VK_RETURN, kAlt);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mWindowed) << "a forced mode stays";
  EXPECT_EQ(input.keys.back(), VK_RETURN);
  app_->mWidgetManager->RemoveWidget(&input);
}

TEST_F(AppTest, MaximisingGoesFullScreenAndMinimisingMutesWhenSet) {
  HWND main = app_->mMainWindow;
  SendMessageA(main, WM_SIZE, SIZE_MINIMIZED, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_TRUE(app_->IsMuted());
  EXPECT_TRUE(app_->mMinimized);
  SendMessageA(main, WM_SIZE, SIZE_RESTORED, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->IsMuted());
  EXPECT_EQ(app_->mAutoMuteCount, 0);

  // Without this setting minimising leaves the sound on. The window is restored afterwards so that
  // the maximise below does not start from a minimised state.
  app_->mMuteOnLostFocus = false;
  SendMessageA(main, WM_SIZE, SIZE_MINIMIZED, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->IsMuted());
  SendMessageA(main, WM_SIZE, SIZE_RESTORED, 0);
  app_->DispatchQueuedMessages(false);

  SendMessageA(main, WM_SIZE, SIZE_MAXIMIZED, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mWindowed);
  EXPECT_FALSE(app_->mWindowIsWindowed);
}

TEST_F(AppTest, TheWheelReachesTheWidgetsInNotches) {
  InputWidget input;
  app_->mWidgetManager->AddWidget(&input);
  app_->mWidgetManager->SetFocus(&input);
  // The high word of wParam carries the signed wheel delta. Going through WORD keeps the sign bits
  // inside 16 bits: -120 becomes 0xFF88, and wParam 0xFF880000.
  const auto wheel = [](int delta) { return static_cast<WPARAM>(static_cast<WORD>(delta)) << 16; };
  SendMessageA(app_->mMainWindow, WM_MOUSEWHEEL, wheel(240), 0);
  SendMessageA(app_->mMainWindow, WM_MOUSEWHEEL, wheel(-120), 0);
  SendMessageA(app_->mMainWindow, WM_MOUSEWHEEL, wheel(60), 0);
  app_->DispatchQueuedMessages(false);
  // A notch is 120 units and the division drops the rest: 240 gives 2, -120 gives -1, and 60 still
  // calls the widget, but with 0.
  EXPECT_EQ(input.wheel, (std::vector<int>{2, -1, 0}));
  app_->mWidgetManager->RemoveWidget(&input);
}

TEST_F(AppTest, LosingActivationMutesAndReleasesHeldKeys) {
  InputWidget input;
  app_->mWidgetManager->AddWidget(&input);
  // The held key is set directly in the manager's table, so no key message is involved in what the
  // deactivation has to clear.
  app_->mWidgetManager->mKeyDown[int{'W'}] = true;
  SendMessageA(app_->mMainWindow, WM_ACTIVATEAPP, FALSE, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mHasFocus);
  EXPECT_TRUE(app_->IsMuted());
  EXPECT_FALSE(app_->mWidgetManager->mKeyDown[int{'W'}]);
  SendMessageA(app_->mMainWindow, WM_ACTIVATEAPP, TRUE, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_TRUE(app_->mHasFocus);
  EXPECT_FALSE(app_->IsMuted());
  app_->mWidgetManager->RemoveWidget(&input);
}

// Thrown from the exit handler, so that an exit unwinds out of the application's code and the test
// process lives on.
struct ExitCalled {
  int code;
};

// Runs Initialize on a fresh application and answers the exit code it ended with, or -1.
int ExitCodeOfInitialize(const std::string& product, const std::string& command_line) {
  plat::SetExitHandler([](int code) { throw ExitCalled{code}; });
  kite_test::LoggingApp app;
  app.mProductName = product;
  // An empty command line is marked as already read; a given one is left for Initialize to parse.
  app.mCommandLineRead = command_line.empty();
  app.mCommandLine = command_line;
  int code = -1;
  try {
    app.Initialize();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  // The handler is global to the platform layer, so it is removed before the next test.
  plat::SetExitHandler(nullptr);
  return code;
}

TEST_F(AppTest, ASecondInstanceEndsWithZeroAndAFatalFailureWithNonZero) {
  plat::ScopedMessageBoxResponder quiet([](const plat::MessageBoxRequest&) { return IDOK; });
  app_.reset();
  plat::ResetWindowSystem();
  // Named mutexes are visible across processes, so the process id keeps test runs side by side
  // from taking each other for a first instance.
  const std::string product = "Second" + std::to_string(getpid());
  // The test plays the first instance by holding the mutex named after the product with "Mutex"
  // added.
  HANDLE first = CreateMutexA(nullptr, TRUE, (product + "Mutex").c_str());
  EXPECT_EQ(ExitCodeOfInitialize(product, ""), 0);
  // With the mutex gone the next run cannot end as a second instance, so its 1 comes from the
  // unknown option.
  CloseHandle(first);
  plat::ResetWindowSystem();
  EXPECT_EQ(ExitCodeOfInitialize(product, "-nosuchoption"), 1);
}

TEST_F(AppTest, ADisplayThatCannotBeCreatedEndsWithItsResultAndOne) {
  std::vector<plat::MessageBoxRequest> boxes;
  plat::ScopedMessageBoxResponder record([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  app_.reset();
  plat::ResetWindowSystem();
  auto* video = dynamic_cast<plat::FakeVideo*>(plat::InstalledVideo());
  ASSERT_NE(video, nullptr);
  // DDERR_OUTOFMEMORY has the same value as E_OUTOFMEMORY, which is the name the message below
  // shows.
  video->FailCall("DirectDrawCreate", DDERR_OUTOFMEMORY);
  EXPECT_EQ(ExitCodeOfInitialize("NoDisplay" + std::to_string(getpid()), ""), 1);
  // The installed video object outlives this test's application, so the failure is cleared before
  // an assertion can leave the test.
  video->ClearFailures();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
  EXPECT_EQ(boxes[0].text, "Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL DirectDrawCreateEx: E_OUTOFMEMORY");
}

// An application of the layers above, with options of its own.
class OwnOptionsApp : public kite_test::LoggingApp {
 public:
  // Takes two options for itself and hands the rest to the base class, which also deals with
  // unknown ones.
  void ApplyCommandLineOption(const std::string& name, const std::string& value) override {
    if (name == "-level" || name == "-play") {
      taken.push_back(name + "=" + value);
      return;
    }
    LoggingApp::ApplyCommandLineOption(name, value);
  }
  std::vector<std::string> taken;
};

TEST_F(AppTest, ADerivedApplicationTakesItsOptionsBeforeTheFrameworks) {
  OwnOptionsApp app;
  app.mCommandLine = "-level=3 -screensaver -play";
  app.ReadCommandLine();
  // An option without "=" arrives with an empty value, hence "-play=".
  EXPECT_EQ(app.taken, (std::vector<std::string>{"-level=3", "-play="}));
  EXPECT_TRUE(app.mScreenSaverMode);
  EXPECT_FALSE(app.mOptions.playing) << "the derived application kept -play for itself";

  plat::ScopedMessageBoxResponder quiet([](const plat::MessageBoxRequest&) { return IDOK; });
  plat::SetExitHandler([](int code) { throw ExitCalled{code}; });
  int code = -1;
  try {
    // The derived class takes -level; the unknown option falls through to the base class, which
    // exits with 1.
    app.SplitCommandLine("-level=4 -nosuchoption");
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  plat::SetExitHandler(nullptr);
  EXPECT_EQ(code, 1);
}

TEST_F(AppTest, TheNotifyMessageRestoresTheMainWindow) {
  ShowWindow(app_->mMainWindow, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(app_->mMainWindow));
  // The broadcast is posted, not sent, so the window reacts only once StepOnce pumps it.
  PostMessageA(HWND_BROADCAST, app_->mNotifyMessage, 0, 0);
  app_->StepOnce(nullptr);
  EXPECT_FALSE(IsIconic(app_->mMainWindow));
  EXPECT_EQ(GetActiveWindow(), app_->mMainWindow);
}

}  // namespace

namespace {

using kite_test::AppTest;

TEST_F(AppTest, AScreenSaverEndsOnAKeyOrTheFourthMoveAndClosesOnce) {
  using namespace w32;
  app_->mScreenSaverMode = true;
  HWND main = app_->mMainWindow;
  EXPECT_EQ(SendMessageA(main, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  for (int i = 1; i <= 3; ++i) {
    // The move messages carry 0 as their coordinates, so what differs between the moves is the
    // cursor position set here.
    SetCursorPos(10 * i, 10);
    SendMessageA(main, WM_MOUSEMOVE, 0, 0);
  }
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->IsShutDown()) << "three moves are allowed";
  SetCursorPos(50, 10);
  SendMessageA(main, WM_MOUSEMOVE, 0, 0);
  SendMessageA(main, WM_KEYDOWN, 'A', 1);
  // The close is itself a posted message and has to be pumped before it can shut the application
  // down; three steps bound the wait.
  for (int i = 0; i < 3 && !app_->IsShutDown(); ++i) app_->StepOnce(nullptr);
  EXPECT_TRUE(app_->IsShutDown());
  MSG msg;
  int closes = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) closes += msg.message == WM_CLOSE;
  EXPECT_EQ(closes, 0) << "the saver posted its close once, and it was taken";
}

}  // namespace
