// The application's small services: muting, the string table, message boxes in screen-saver
// mode with their error log, and opening links.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "framework/common/DataFolders.h"
#include "platform/base/LinkLauncher.h"
#include "platform/base/MessageBox.h"

namespace {

using kite_test::AppTest;
using namespace w32;

TEST_F(AppTest, AnAutomaticUnmuteLiftsOnlyAnAutomaticMute) {
  app_->mRegistry.SetRegistryKey("KiteTests\\Mute" + std::to_string(getpid()));
  app_->Mute(true);
  app_->Mute(true);
  app_->Mute(false);
  app_->SaveSettings();
  int saved = -1;
  EXPECT_TRUE(app_->mRegistry.ReadRegistryInt("Muted", &saved));
  EXPECT_EQ(saved, 1) << "the player's own mute is saved";
  app_->Unmute(true);
  EXPECT_TRUE(app_->IsMuted());
  app_->Unmute(true);
  app_->Unmute(true);  // none automatic left: nothing
  EXPECT_TRUE(app_->IsMuted());
  EXPECT_EQ(app_->mMuteCount, 1);
  app_->Unmute(false);
  EXPECT_FALSE(app_->IsMuted());
  app_->mRegistry.SetRegistryKey("");
}

TEST_F(AppTest, StringTableWithBuiltInEntries) {
  EXPECT_EQ(app_->GetString("DIALOG_BUTTON_CANCEL", "x"), "CANCEL");
  EXPECT_EQ(app_->GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR") << "missing: the default";
  app_->SetString("FATAL_ERROR", u"\u041E\u0448\u0438\u0431\u043A\u0430");
  EXPECT_EQ(app_->GetString("FATAL_ERROR", "x"), "\xCE\xF8\xE8\xE1\xEA\xE0") << "in the program's code page";
}

TEST_F(AppTest, ScreenSaverMessagesGoToTheErrorLog) {
  Kite::SetWritableDataFolder(plat::CurrentFolder());
  const std::string path = plat::CurrentFolder() + "/ScrError.txt";
  { std::ofstream(path) << "from an earlier run\n"; }
  int boxes = 0;
  plat::SetMessageBoxResponder([&](const plat::MessageBoxRequest&) {
    ++boxes;
    return IDCANCEL;
  });
  app_->mScreenSaverMode = true;
  EXPECT_EQ(app_->ShowMessageBox("first", "caption", MB_YESNO), IDOK);
  app_->ShowErrorPopup("second");
  app_->mScreenSaverMode = false;
  EXPECT_EQ(boxes, 0);
  std::ifstream in(path);
  std::string first, second, extra;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_FALSE(std::getline(in, extra)) << "the run's first line emptied the file";
  std::istringstream line(first);
  std::string text, clock;
  unsigned tick = 0;
  line >> text >> clock >> tick;
  EXPECT_EQ(text, "first");
  EXPECT_EQ(clock.size(), 8u);
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(tick, GetTickCount());
  EXPECT_EQ(second.substr(0, 7), "second ");
  plat::SetMessageBoxResponder(nullptr);
  Kite::SetWritableDataFolder("");
  std::remove(path.c_str());
}

class LinkTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::SetLinkLauncher([this](const std::string& link) {
      launched_.push_back(link);
      return true;
    });
    app_->mRunning = true;
  }
  void TearDown() override {
    plat::SetLinkLauncher(nullptr);
    app_->mRunning = false;
    AppTest::TearDown();
  }
  // Window timer messages every 100 ms for the time given.
  void Timers(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      Sleep(100);
      SendMessageA(app_->mMainWindow, WM_TIMER, 100, 0);
      app_->DispatchQueuedMessages(false);
    }
  }
  std::vector<std::string> launched_;
};

TEST_F(LinkTest, TheSameLinkWhilePendingLaunchesOnce) {
  EXPECT_TRUE(app_->OpenLink("http://example.com", false));
  EXPECT_TRUE(app_->OpenLink("http://example.com", false));
  EXPECT_EQ(launched_.size(), 1u);
  for (const char* refused : {"file:///etc/passwd", "javascript:x", "-x"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(app_->OpenLink(refused, false));
    EXPECT_FALSE(app_->mLinkPending) << "failed at once";
  }
  EXPECT_EQ(launched_.size(), 1u);
}

TEST_F(LinkTest, GoingInactiveMeansOpenedAndQuitsWhenAsked) {
  Timers(1000);
  ASSERT_TRUE(app_->OpenLink("https://example.com", true));
  SendMessageA(app_->mMainWindow, WM_ACTIVATEAPP, FALSE, 0);
  app_->DispatchQueuedMessages(false);
  EXPECT_FALSE(app_->mLinkPending);
  EXPECT_TRUE(app_->IsShutDown());
}

TEST_F(LinkTest, StillActiveAfterTwelveSecondsMeansFailed) {
  ASSERT_TRUE(app_->OpenLink("mailto:a@example.com", true));
  Timers(11900);
  EXPECT_TRUE(app_->mLinkPending);
  Timers(300);
  EXPECT_FALSE(app_->mLinkPending);
  EXPECT_FALSE(app_->IsShutDown());
}

}  // namespace
