// The game's application: the playing time across runs, when the program is finished, the
// lost-focus callback, the cursors and the options applied to the framework.
#include "game/frontend/App.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "FrontEndFixture.h"
#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/Options.h"
#include "platform/base/Paths.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"

namespace {

using namespace dravo::vindels;
using frontend_test::AppFixture;

struct GameAppTest : AppFixture {};

TEST_F(GameAppTest, ThePlayingTimeGrowsFromTheStoredOneAndIsStoredAtTheEnd) {
  write_user_config(R"(<root><app elapsed_time="1234.5678"/></root>)");
  start();
  EXPECT_EQ(app->play_time_ms(), 1234568u);
  clock.clock().AdvanceMillis(1500);
  EXPECT_FLOAT_EQ(app->play_time_seconds(), 1236.068f);
  const std::string config = app->user_config_path();
  app.reset();
  EXPECT_NE(kite_test::ReadFileBytes(config).find("elapsed_time=\"1236.068\""), std::string::npos)
      << kite_test::ReadFileBytes(config);
}

TEST_F(GameAppTest, ThePlayingTimeWrapsAt32Bits) {
  write_user_config(R"(<root><app elapsed_time="4294967"/></root>)");
  start();
  clock.clock().AdvanceMillis(1000);
  EXPECT_NEAR(app->play_time_seconds(), 0.704f, 1e-6f);
  EXPECT_EQ(app->play_time_ms(), 704u);
}

// A folder or a FIFO in place of an options file goes aside as a damaged file does, so the
// options and the playing time are saved again, and the file is a file once more.
TEST_F(GameAppTest, SomethingNotAFileInPlaceOfAnOptionsFileIsKeptAside) {
  for (const char* file : {"config_user.cfg.xml", "config.cfg.xml"}) {
    for (const bool folder : {true, false}) {
      SCOPED_TRACE(std::string(file) + (folder ? " folder" : " fifo"));
      app = std::make_unique<frontend_test::TestGameApp>();
      dravo::kite::PathManager::reset();
      dravo::kite::application_config().load("");
      dravo::kite::user_config().load("");
      const std::string config = plat::ConfigHome() + product() + "/config/";
      const std::string path = config + file;
      kite_test::MakeDirs(config);
      ASSERT_EQ(folder ? mkdir(path.c_str(), 0755) : mkfifo(path.c_str(), 0600), 0);
      start();
      clock.clock().AdvanceMillis(2000);
      app.reset();
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      ASSERT_EQ(lstat((path + ".damaged").c_str(), &st), 0);
      EXPECT_TRUE(folder ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
      EXPECT_NE(kite_test::ReadFileBytes(config + "config_user.cfg.xml").find("elapsed_time=\"2\""), std::string::npos);
    }
  }
}

// What killed saves and crashes left goes at the start, every store's at once: those of the
// stores read only when shown (the high scores, a saved game) and of the recording this run
// writes too. A save in progress keeps its temporary, a player's file that only looks like a
// store's temporary stays, so does a copy the player made under a temporary's very name, and
// nothing outside the program's own folders is touched.
TEST_F(GameAppTest, WhatKilledSavesLeftGoesAtTheStart) {
  const std::string data = plat::DataHome() + product() + "/";
  const std::string config = plat::ConfigHome() + product() + "/";
  const std::string stale[] = {
      data + "profiles/survival.hs.tmpAb12Cd",       data + "profiles/adventure.hs.tmp0z9y8x",
      data + "profiles/1/survival.game.tmpQw12Er",   data + "profiles/1/user.dat.tmpQw12Er",
      data + "_screenshots/image3.png.tmp1a2B3c",    config + "config/config_user.cfg.xml.tmpZz00Aa",
      config + "xml/en/properties_en.xml.tmpZz00Aa", data + "crash.txt.tmpx1y2z3",
      data + "profiles/12/adventure.game.tmpAb12Cd", data + "rec.dmo.tmpAb12Cd"};
  // Look-alikes of the player's, beside the stores and elsewhere.
  const std::string kept[] = {data + "profiles/notes.tmp",
                              data + "profiles/survival.hs.tmpAb12C",
                              data + "profiles/1/user.dat.tmp.old01",
                              data + "_screenshots/holiday.png.tmp2024ab",
                              data + "_dump/mine.tmpfolder",
                              data + "profiles/notes.hs.tmpXYZ123",
                              data + "profiles/0/My save.game.tmpABCDEF",
                              data + "profiles/mine/user.dat.tmpAb12Cd",
                              data + "_screenshots/image holiday.png.tmpAb12Cd",
                              config + "config/mine.cfg.xml.tmpAb12Cd",
                              plat::DataHome() + product() + "-other/survival.hs.tmpAb12Cd"};
  // The player's copies, as cp and editors make them (readable by all), under the very names.
  const std::string copies[] = {data + "profiles/0/user.dat.tmpbackup",
                                data + "profiles/adventure.hs.tmpmycopy",
                                config + "config/config_user.cfg.xml.tmpbackup",
                                data + "_screenshots/image3.png.tmpkeepme",
                                data + "crash.txt.tmpreport",
                                data + "rec.dmo.tmpmydemo"};
  // Private files all, as killed writers leave them: names, places and locks decide.
  for (const std::string& path : stale) ASSERT_TRUE(kite_test::WriteLeftTemporary(path, "half a save"));
  for (const std::string& path : kept) ASSERT_TRUE(kite_test::WriteLeftTemporary(path, "not a stale temporary"));
  for (const std::string& path : copies) ASSERT_TRUE(kite_test::WriteFile(path, "not a stale temporary"));
  const std::string live = data + "profiles/adventure.hs.tmpLive01";
  ASSERT_TRUE(kite_test::WriteLeftTemporary(live, "a save in progress"));
  const int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  app->mOptions.recording = true;  // a crash may have left the end of its recording half written
  app->mOptions.demo_file_name = data + "rec.dmo";
  start();
  for (const std::string& path : stale) EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
  for (const std::string& path : kept) EXPECT_EQ(kite_test::ReadFileBytes(path), "not a stale temporary") << path;
  for (const std::string& path : copies) EXPECT_EQ(kite_test::ReadFileBytes(path), "not a stale temporary") << path;
  EXPECT_EQ(kite_test::ReadFileBytes(live), "a save in progress");
  close(held);
}

// What a second copy says before any text is read names the game, not its folders.
TEST_F(GameAppTest, BeforeItsTextsTheGameIsCalledByItsName) { EXPECT_EQ(app->mTitle, "Vindels"); }

TEST_F(GameAppTest, FinishedOnlyWithNoScreenAndNoCommand) {
  start();
  dravo::kite::BasicScreen screen(app->screens(), "");
  EXPECT_TRUE(app->is_finished());
  app->screens().request_push_screen(screen);
  EXPECT_FALSE(app->is_finished()) << "a push waits";
  app->screens().update();
  EXPECT_FALSE(app->is_finished());
  app->screens().request_pop_screen();
  app->screens().update();
  EXPECT_TRUE(app->is_finished());
}

TEST_F(GameAppTest, LosingTheFocusCallsTheDeferredCallUntilItIsCleared) {
  start();
  int calls = 0;
  app->set_deferred_call([&] { ++calls; });
  app->LostFocus();
  EXPECT_EQ(calls, 1);
  app->set_deferred_call(nullptr);
  app->LostFocus();
  EXPECT_EQ(calls, 1);
}

TEST_F(GameAppTest, OptionsSetVolumesAndAsk2DWithoutA3DDevice) {
  write_user_config(R"(<root><options music_volume="20" sound_volume="70" full_screen="false"/></root>)");
  start();
  ASSERT_FALSE(app->screens().is_3d_supported());
  ASSERT_TRUE(get_acceleration_option());
  app->switches.clear();
  apply_options(*app);
  EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.2);
  EXPECT_DOUBLE_EQ(app->GetSfxVolume(), 0.7);
  EXPECT_EQ(app->switches, std::vector<std::string>{"window 2d"});
}

// Cursor images from a skin of the test's own, whose manifest may lack the hand.
struct GameCursorTest : AppFixture {
  void load_skin(bool with_hand) {
    const uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    ASSERT_TRUE(kite_test::WriteArgbPng("pointer.png", pixels, 2, 2));
    ASSERT_TRUE(kite_test::WriteArgbPng("hand.png", pixels, 2, 2));
    std::string images = R"(<Image id="cursor/pointer" path="pointer.png"/>)";
    if (with_hand) images += R"(<Image id="cursor/hand" path="hand.png"/>)";
    ASSERT_TRUE(kite_test::WriteFile(
        "resource.xml", "<ResourceManifest><Resources id=\"Common\">" + images + "</Resources></ResourceManifest>"));
    dravo::kite::Skin::set_resources_file("resource.xml");
    skin = dravo::kite::Skin::create_and_load(&app->resource_manager(), "Common");
  }
  dravo::kite::Skin* skin = nullptr;
};

TEST_F(GameCursorTest, TheSkinsImagesReplaceTheArrowAndBothHands) {
  write_user_config(R"(<root><options custom_cursor="true"/></root>)");
  start();
  load_skin(true);
  app->mMouseInWindow = true;
  app->SelectCursor(1);
  app->install_cursors();
  EXPECT_EQ(app->mCursorImages[0], skin->image("cursor/pointer"));
  EXPECT_EQ(app->mCursorImages[1], skin->image("cursor/hand"));
  EXPECT_EQ(app->mCursorImages[2], skin->image("cursor/hand"));
  EXPECT_EQ(app->CurrentCursor(), 0);
  EXPECT_TRUE(app->mSettings.custom_cursors);
  EXPECT_EQ(app->GetDDInterface()->CursorImage(), skin->image("cursor/pointer")) << "the display draws the arrow";
  set_custom_cursor_option(false);
  app->install_cursors();
  EXPECT_FALSE(app->mSettings.custom_cursors);
}

TEST_F(GameCursorTest, AMissingImageStopsThereAndKeepsTheSwitch) {
  write_user_config(R"(<root><options custom_cursor="true"/></root>)");
  start();
  load_skin(false);
  app->SetCustomCursorsEnabled(false);
  app->install_cursors();
  EXPECT_EQ(app->mCursorImages[0], skin->image("cursor/pointer")) << "set before the failure: stays";
  EXPECT_EQ(app->mCursorImages[1], nullptr);
  EXPECT_FALSE(app->mSettings.custom_cursors);
}

}  // namespace
