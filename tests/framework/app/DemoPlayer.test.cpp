// The demo player: refusing demo files at start, the player's keys, fast-forward and jumps,
// and its two dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "AppFixture.h"
#include "WidgetFixtures.h"
#include "framework/common/DemoFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CommandLine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"
#include "platform/base/Registry.h"
#include "platform/sdl/Keys.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// Writes synthetic recordings into a temporary directory, opens them in a LoggingApp set to play,
// and checks how refused files, player keys, fast-forward and the two jump dialogs behave.
// DemoBytes builds a file in memory, WriteDemo saves it and Start opens it, so the file has to be
// written before Start. After that Steps drives the application by hand under a manual clock, and
// input arrives as posted window messages. Expected jump targets are counted back from kLast, the
// update the recording ends at.
constexpr int kLast = 20000;

// Packs a position as mouse messages carry it, x in the low 16 bits and y in the next 16: (40, 60)
// gives 60 * 65536 + 40 = 3932200. The masks keep a negative x from spilling into y's half.
w32::LPARAM Pos(int x, int y) { return static_cast<w32::LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// Thrown by the exit handler in StartFailing, so that a program exit unwinds back into the test
// with its code.
struct Exited {
  int code;
};

// A widget that takes a millisecond of the (manual) clock in every update.
class SlowWidget : public Kite::Widget {
 public:
  void Update() override {
    // At 1 ms an update, 1000 updates make one second of the clock, which the fast-forward test
    // relies on when it counts draws.
    w32::Sleep(1);
    SetDirty();
  }
};

class DemoPlayerTest : public ::testing::Test {
 protected:
  DemoPlayerTest() { plat::SetSdlWindowsEnabled(false); }
  // Runs after TearDown, so the application and its window are gone before the window system is
  // reset.
  ~DemoPlayerTest() override { plat::ResetWindowSystem(); }

  void TearDown() override {
    // The pointer is null after the refused-files test, which resets the application itself.
    if (app_) app_->mWidgetManager->RemoveAllWidgets();
    app_.reset();
    plat::InstallVideo(nullptr);
  }

  // A recording of kLast updates: the display record, loading completed, and cues.
  std::vector<uint8_t> DemoBytes(const std::string& version = "1.0") {
    // The recorder gets the address of this counter. The records below are written at update 0,
    // and raising it to kLast before MakeFile makes the recording that long.
    int updates = 0;
    Kite::DemoRecorder recorder(&updates);
    recorder.StartRecording();
    recorder.WriteDisplay(true, 60);
    recorder.WriteCommand(Kite::kDemoLoadingCompleted);
    updates = kLast;
    Kite::DemoFile file = recorder.MakeFile(99, version, true, 1234);
    // "early" lies at update 5 so that a test can soon pass it; "middle" is then the first cue
    // still ahead.
    file.mCues = {{"early", 5}, {"middle", 10000}, {"late", 19000}};
    return Kite::EncodeDemoFile(file);
  }
  void WriteDemo(const std::vector<uint8_t>& bytes) {
    // A failed assertion here only returns from this helper; the calling test runs on.
    ASSERT_TRUE(plat::WriteFileAtomically(path_, bytes.data(), bytes.size()));
  }
  void Start() {
    app_ = std::make_unique<kite_test::LoggingApp>();
    // Matches the default version of DemoBytes; a recording of another version is refused.
    app_->mProductVersion = "1.0";
    app_->mOptions.playing = true;
    app_->mOptions.demo_file_name = path_;
    app_->Initialize();
    app_->mLoaderFinished.store(true);
    w32::ShowWindow(app_->mMainWindow, w32::SW_SHOW);
    // Handles what is queued so far, such as the messages of showing the window, before a test
    // posts its own.
    app_->DispatchQueuedMessages(false);
  }
  // Initialize with the demo file as it is; the popup's text and the exit code.
  std::pair<std::string, int> StartFailing() {
    std::string popup;
    // Answers the popup at once with OK and keeps its text; with several popups the last text
    // would win.
    plat::ScopedMessageBoxResponder boxes([&](const plat::MessageBoxRequest& r) {
      popup = r.text;
      return w32::IDOK;
    });
    plat::SetExitHandler([](int code) { throw Exited{code}; });
    // Stays -1 if Start returns normally, so a test expecting 1 also fails when a bad file is
    // accepted.
    int code = -1;
    try {
      Start();
    } catch (const Exited& e) {
      code = e.code;
    }
    // Taken off again, so that a later exit does not throw Exited where nothing catches it.
    plat::SetExitHandler(nullptr);
    return {popup, code};
  }
  void Steps(int n) {
    // Counts steps, not updates: a step need not run an update, as the paused test shows.
    for (int i = 0; i < n; ++i) app_->StepOnce(nullptr);
  }
  void Post(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam = 0) {
    // The message only waits in the queue, which lets a test lay out input before it opens a
    // dialog that will read it.
    w32::PostMessageA(app_->mMainWindow, msg, wparam, lparam);
  }

  plat::ScopedManualClock clock_;
  kite_test::TempDir dir_;
  // Built from dir_, which therefore has to be declared above it.
  std::string path_ = dir_.path() + "/play.dmo";
  std::unique_ptr<kite_test::LoggingApp> app_;
};

TEST_F(DemoPlayerTest, DemoFilesThatCannotBePlayedEndTheProgramWithOne) {
  std::vector<uint8_t> no_stream = DemoBytes();
  Kite::DemoFile read;
  std::string error;
  ASSERT_TRUE(Kite::DecodeDemoFile(no_stream.data(), no_stream.size(), "1.0", &read, &error));
  // Decoding the good file tells how long its stream is; cutting that many bytes off the end
  // leaves the header without any stream.
  no_stream.resize(no_stream.size() - read.mStream.size());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool write;
    std::string popup;
    off_t grown_to = 0;  // the file extended with zero bytes to this size
  } cases[] = {
      {"missing", {}, false, "Demo file not found: " + path_},
      {"bad magic", {1, 2, 3, 4, 5}, true, "Invalid demo file."},
      {"no stream byte", no_stream, true, "Invalid demo file."},
      {"another version", DemoBytes("0.9 beta"), true, "This demo file appears to be for '0.9 beta'"},
      {"a version without a name", DemoBytes(""), true, "This demo file appears to be for a version without a name"},
      {"past the size limit", DemoBytes(), true, "Invalid demo file.", off_t{Kite::kDemoFileLimit} + 1},
  };
  for (const Case& c : cases) {
    // Removes the file of the case before, so that "missing" and each written case start from an
    // empty place.
    std::remove(path_.c_str());
    if (c.write) WriteDemo(c.bytes);
    // Zero leaves the file alone. The last case grows a valid recording to one byte over the
    // limit, so its size alone is at fault.
    if (c.grown_to) {
      ASSERT_EQ(truncate(path_.c_str(), c.grown_to), 0);
    }
    const auto [popup, code] = StartFailing();
    EXPECT_EQ(popup, c.popup) << c.name;
    EXPECT_EQ(code, 1) << c.name;
    app_.reset();
  }
}

TEST_F(DemoPlayerTest, FileNamesReachTheFileSystemAsTheUserGaveThem) {
  // A home and a demo named in Cyrillic, in UTF-8 as the shell hands them over.
  const std::string home = dir_.path() + "/\xD0\xB4\xD0\xBE\xD0\xBC";
  const std::string name = "\xD0\xB4\xD0\xB5\xD0\xBC\xD0\xBE.dmo";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  kite_test::ScopedEnv home_env("HOME", home);
  // With both XDG variables unset the data folder is expected under HOME, as the path built below
  // assumes.
  kite_test::ScopedEnv data_env("XDG_DATA_HOME", nullptr);
  kite_test::ScopedEnv config_env("XDG_CONFIG_HOME", nullptr);
  const std::string product = kite_test::LoggingApp().mProductName;
  const std::string folder = home + "/.local/share/" + product + "/";
  {
    // The recorder is destroyed at the end of this block, which writes the demo file, so the check
    // with stat has to come after it.
    kite_test::LoggingApp recorder;
    recorder.mCommandLineRead = false;
    plat::SetCommandLineArgs({"vindels", "-record", "-demofile=" + name});
    recorder.Initialize();
    EXPECT_TRUE(recorder.IsRecordingDemo());
  }
  struct stat st;
  EXPECT_EQ(stat((folder + name).c_str(), &st), 0) << "the recording under the name given";

  path_ = folder + name;
  // Replaces the file just recorded with one for version "1.0", the version the playing
  // application is given.
  WriteDemo(DemoBytes());
  plat::SetCommandLineArgs({"vindels", "-play", "-demofile=" + name});
  app_ = std::make_unique<kite_test::LoggingApp>();
  app_->mProductVersion = "1.0";
  app_->mCommandLineRead = false;
  app_->Initialize();
  // The arguments outlive this test, so a plain set is put back for those that follow.
  plat::SetCommandLineArgs({"prog"});
  EXPECT_TRUE(app_->IsPlayingDemo());
}

TEST_F(DemoPlayerTest, PlaybackTakesTheRecordedSeedsAndDisplay) {
  WriteDemo(DemoBytes());
  Start();
  EXPECT_TRUE(app_->IsPlayingDemo());
  EXPECT_EQ(app_->mRandomSeed, 99u);
  EXPECT_EQ(app_->mDemoRandSeed, 1234u);
  EXPECT_EQ(app_->mRefreshRate, 60) << "from the display record";
  EXPECT_TRUE(app_->mWindowIsWindowed);
  Steps(20);
  EXPECT_TRUE(app_->mLoaded) << "the recording's loading-completed record was played";
}

TEST_F(DemoPlayerTest, PlayerKeys) {
  WriteDemo(DemoBytes());
  Start();
  app_->HandleDemoPlayerKey('+');
  EXPECT_DOUBLE_EQ(app_->mUpdateMultiplier, 1.5);
  app_->HandleDemoPlayerKey('-');
  EXPECT_NEAR(app_->mUpdateMultiplier, 1.0, 1e-12);
  app_->HandleDemoPlayerKey('-');
  app_->HandleDemoPlayerKey('=');
  // Compared exactly, unlike the result of '-' above, because '=' returns to normal speed whatever
  // the multiplier was.
  EXPECT_EQ(app_->mUpdateMultiplier, 1.0);
  app_->HandleDemoPlayerKey('P');
  EXPECT_TRUE(app_->mPaused);
  struct Jump {
    char key;
    int target;
  } jumps[] = {{'4', kLast - 12000}, {'5', kLast - 9000}, {'8', kLast - 1000}, {'9', kLast - 500}, {'0', kLast}};
  for (const Jump& j : jumps) {
    // Digits set a target counted from the end: '4' gives 20000 - 12000 = 8000. No step runs in
    // between, so nothing is played yet.
    app_->HandleDemoPlayerKey(j.key);
    EXPECT_EQ(app_->mJumpTarget, j.target) << j.key;
  }
  // Cleared, or the steps below would head for the last target.
  app_->mJumpTarget = 0;

  // Paused, "N" runs exactly one more update and draws it.
  Steps(50);
  const int before = app_->mUpdateCount;
  app_->log.clear();
  app_->HandleDemoPlayerKey('n');
  // Far more steps than one update needs, so an update too many would show in the count.
  Steps(50);
  EXPECT_EQ(app_->mUpdateCount, before + 1);
  // Stops here if the log is too short for the two index reads below.
  ASSERT_GE(app_->log.size(), 2u);
  EXPECT_EQ(app_->log[0], 'U');
  EXPECT_NE(std::string("Pd").find(app_->log[1]), std::string::npos) << "a draw follows: " << app_->log;
  EXPECT_EQ(std::count(app_->log.begin(), app_->log.end(), 'U'), 1);
  app_->HandleDemoPlayerKey('p');
  EXPECT_FALSE(app_->mPaused);

  // Two different levels, so that restoring one in place of the other would be noticed.
  app_->SetMusicVolume(0.5);
  app_->SetSfxVolume(0.25);
  app_->HandleDemoPlayerKey('S');
  EXPECT_EQ(app_->GetMusicVolume(), 0);
  EXPECT_EQ(app_->GetSfxVolume(), 0);
  app_->HandleDemoPlayerKey('s');
  EXPECT_EQ(app_->GetMusicVolume(), 0.5);
  EXPECT_EQ(app_->GetSfxVolume(), 0.25);
}

TEST_F(DemoPlayerTest, FastForwardDrawsOnceASecond) {
  WriteDemo(DemoBytes());
  Start();
  SlowWidget slow;  // 1 ms of clock per update
  slow.Resize(0, 0, 10, 10);
  app_->mWidgetManager->AddWidget(&slow);
  Steps(10);
  app_->log.clear();
  app_->mJumpTarget = 3500;
  // The guard ends the loop if the update count stands still. Update 1500 lies well before the
  // target, so the run is still fast here.
  for (int guard = 0; app_->mUpdateCount < 1500 && guard < 10000; ++guard) app_->StepOnce(nullptr);
  EXPECT_TRUE(app_->mFastForwardMuted) << "muted while running fast";
  for (int guard = 0; app_->mUpdateCount < 3500 && guard < 10000; ++guard) app_->StepOnce(nullptr);
  EXPECT_EQ(app_->mUpdateCount, 3500);
  const auto draws = std::count(app_->log.begin(), app_->log.end(), 'P');
  // 3500 updates of 1 ms take 3.5 seconds, which gives three draws, or four depending on where the
  // first one falls.
  EXPECT_GE(draws, 3) << "once a second of 3.5: " << app_->log.size();
  EXPECT_LE(draws, 4);
  Steps(5);
  EXPECT_FALSE(app_->mFastForwardMuted) << "the fast-forward ended";
  // The widget lives on the stack and has to leave the manager before it goes out of scope.
  app_->mWidgetManager->RemoveWidget(&slow);
}

TEST_F(DemoPlayerTest, JumpToTimeDialog) {
  // Keeps the stored jump time out of any real settings.
  plat::UseMemoryRegistry();
  WriteDemo(DemoBytes());
  Start();
  // Queued before 'J', because the key handler runs the dialog and returns only once it has
  // closed.
  for (char c : std::string("1:30")) Post(w32::WM_CHAR, static_cast<w32::WPARAM>(c));
  Post(w32::WM_KEYDOWN, w32::VK_RETURN);
  Post(w32::WM_CLOSE, 0);  // ends the run should the dialog miss its input
  app_->HandleDemoPlayerKey('J');
  EXPECT_FALSE(app_->IsShutDown());
  // The time typed is counted from the end: 1:30 lands 9100 updates before it, at 10900.
  EXPECT_EQ(app_->mJumpTarget, kLast - 9100);
  EXPECT_EQ(app_->GetDialogCount(), 0);
  char stored[16] = {};
  w32::DWORD type = 0, size = sizeof stored;
  ASSERT_TRUE(app_->mRegistry.ReadRegistryValueDirect("DemoJumpTime", &type, stored, &size));
  EXPECT_EQ(std::string(stored, size), std::string("1:30", 5)) << "with its terminating zero";

  // The next time the box shows the stored text; a bare Enter takes it again.
  app_->mJumpTarget = 0;
  // Drops what the first dialog left over, such as its unused close, so that it cannot end the
  // second one.
  app_->mMessageQueue.clear();
  Post(w32::WM_KEYDOWN, w32::VK_RETURN);
  Post(w32::WM_CLOSE, 0);
  app_->HandleDemoPlayerKey('j');
  // The target was zeroed above, so this value can only come from the second dialog.
  EXPECT_EQ(app_->mJumpTarget, kLast - 9100);
}

TEST_F(DemoPlayerTest, CueListDoubleClickJumpsToACueAhead) {
  // The click below aims at a fixed pixel, and the height of the list's lines depends on the font.
  kite_test::PinnedFrameworkFont font;
  WriteDemo(DemoBytes());
  Start();
  // Plays past update 5, so that "early" is behind and "middle" heads the list.
  for (int guard = 0; app_->mUpdateCount <= 5 && guard < 1000; ++guard) app_->StepOnce(nullptr);
  ASSERT_GT(app_->mUpdateCount, 5) << "the first cue lies behind";
  // The first line ("middle") under the list's top left corner.
  Post(w32::WM_MOUSEMOVE, 0, Pos(40, 60));
  Post(w32::WM_LBUTTONDBLCLK, w32::MK_LBUTTON, Pos(40, 60));
  Post(w32::WM_LBUTTONUP, 0, Pos(40, 60));
  Post(w32::WM_CLOSE, 0);
  app_->HandleDemoPlayerKey('L');
  EXPECT_FALSE(app_->IsShutDown());
  EXPECT_EQ(app_->mJumpTarget, 10000);
}

}  // namespace
