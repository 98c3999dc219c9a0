// The application main: the order of the start-up as the first screen sees it, with and
// without load progress, a start-up that fails, an installation that misses its files, and the
// language file. The start-ups run in
// child processes (they set process-wide state) on the fake screen and the manual clock, over
// the data built beside the test program; skipped without it. A child runs the disabled test
// below, after static initialisation, which the application needs done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/Widget.h"
#include "game/frontend/App.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/InstallationData.h"
#include "game/frontend/Paths.h"
#include "game/frontend/RunApplication.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/Sdl.h"
#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace {

using namespace dravo::vindels;
using Journal = std::vector<std::string>;

bool has_data() { return access((plat::ModuleFolder() + "main.pak").c_str(), R_OK) == 0; }

// Closes the window after a number of updates, as the player's close button would; what is to
// be seen of the run is looked at just before.
class Closer : public Kite::Widget {
 public:
  explicit Closer(int updates, std::function<void()> before_close = nullptr)
      : updates_(updates), before_close_(std::move(before_close)) {}
  void Update() override {
    if (--updates_ != 0) return;
    if (before_close_) before_close_();
    w32::PostMessageA(Kite::gApp->mMainWindow, w32::WM_CLOSE, 0, 0);
  }

 private:
  int updates_;
  std::function<void()> before_close_;
};

std::string user_config_text() {
  return kite_test::ReadFileBytes(plat::ConfigHome() + "Holvane/Dazidaz2/config/config_user.cfg.xml");
}

// What the first screen finds when it is pushed.
int check_first_screen(GameContext& context, bool common_loaded) {
  App& app = context.app();
  dravo::kite::Skin* skin = dravo::kite::Skin::instance();
  int failures = child::check(skin != nullptr, "the skin exists");
  if (!skin) return failures;
  failures += child::check((skin->find_image("root/main_menu/title") != nullptr) == common_loaded,
                           common_loaded ? "\"Common\" is loaded" : "\"Common\" is not loaded yet");
  char title[256] = {};
  w32::GetWindowTextA(app.mMainWindow, title, sizeof title);
  failures += child::check(!app.mTitle.empty() && app.mTitle == skin->text("root/app/@title") && app.mTitle == title,
                           "the title, set and shown: " + app.mTitle);
  failures += child::check(
      w32::GetClassLongPtrA(app.mMainWindow, w32::GCLP_HICON) ==
              reinterpret_cast<w32::LONG_PTR>(w32::LoadIconA(nullptr, w32::MAKEINTRESOURCEA(kMainIconId))) &&
          w32::LoadIconA(nullptr, w32::MAKEINTRESOURCEA(kMainIconId)) != nullptr,
      "the window has the data's icon");
  failures += child::check(app.GetMusicVolume() == 0.5, "the options are applied");
  // Made in the stored mode and then switched, the window and its display were made twice:
  // each display has its clipper.
  const std::vector<std::string> calls = plat::CurrentVideo().TakeCallLog();
  const auto displays = std::count(calls.begin(), calls.end(), std::string("CreateClipper"));
  failures += child::check(!app.mWindowed && displays == 1,
                           "the window and its display are made once, full screen as the options ask (" +
                               std::to_string(displays) + " displays)");
  failures += child::check(app.music_play_list().names().empty(), "the music loads after the first screen");
  return failures;
}

int start_up(bool load_progress) {
  alarm(60);
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  plat::ScopedManualClock clock;
  if (!load_progress) {
    kite_test::WriteFile(plat::ConfigHome() + "Holvane/Dazidaz2/config/config.cfg.xml",
                         "<root><debug show_load_progress=\"false\"/></root>");
  }
  int failures = 0;
  Journal journal;
  FrontEnd front_end = program_front_end();
  const FrontEnd program = front_end;
  front_end.push_logo_screen = [&](GameContext& context) {
    journal.push_back("logos");
    failures += check_first_screen(context, false);
    program.push_logo_screen(context);
  };
  front_end.push_main_menu = [&](GameContext& context) {
    // After the loading screen the music is loaded already.
    if (journal.empty()) failures += check_first_screen(context, true);
    journal.push_back("main menu");
    program.push_main_menu(context);
  };
  front_end.release_first_screens = [&] {
    journal.push_back("release");
    program.release_first_screens();
  };
  Closer closer(20);
  const int result = run_application(nullptr, front_end, [&](App& app) {
    app.mCommandLineRead = true;
    app.mWidgetManager->AddWidget(&closer);
  });
  failures += child::check(result == 0, "the run ends with 0");
  const Journal expected = load_progress ? Journal{"logos", "main menu", "release"} : Journal{"main menu", "release"};
  failures += child::check(journal == expected, "the first screens in order, released after the loop");
  const std::string config = user_config_text();
  failures +=
      child::check(config.find("full_screen=\"true\"") != std::string::npos, "full screen at the close: " + config);
  failures += child::check(config.find("elapsed_time=\"0\"") == std::string::npos, "the playing time is stored");
  plat::InstallVideo(nullptr);
  return failures;
}

// Message boxes are answered with OK; the last one is kept in shown.
void answer_message_boxes_with_ok(plat::MessageBoxRequest* shown) {
  plat::SetMessageBoxResponder([shown](const plat::MessageBoxRequest& request) {
    *shown = request;
    return w32::IDOK;
  });
}

// The box of a run stopped by the game's own files: the player's words, naming the folder the
// run read its data from (the start folder), and nothing technical.
int check_installation_box(const plat::MessageBoxRequest& shown, const std::string& folder) {
  char resolved[4096] = {};
  if (!realpath(folder.c_str(), resolved)) return child::check(false, "the start folder resolves: " + folder);
  int failures = child::check(
      shown.text == installation_data_text(resolved) && shown.caption == "Vindels",
      "the player's words with the folder " + std::string(resolved) + ": [" + shown.caption + "] " + shown.text);
  failures += child::check((shown.type & 0xF0) == w32::MB_ICONERROR, "an error box");
  return failures;
}

// A start-up failure is shown and ends the run with 1: the first screen cannot be made, for a
// reason of its own (shown as it is) or for a picture the data lacks (in the player's words).
int start_up_failing(const std::string& folder, bool picture_missing) {
  alarm(60);
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  plat::MessageBoxRequest shown;
  answer_message_boxes_with_ok(&shown);
  FrontEnd front_end;
  front_end.push_logo_screen = [picture_missing](GameContext&) {
    if (picture_missing) throw Kite::ResourceManagerException("Image resource not found: title");
    throw std::logic_error("the first screen has no slot");
  };
  const int result = run_application(nullptr, front_end, [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
  });
  int failures = child::check(result == 1, "ends with 1, not " + std::to_string(result));
  if (picture_missing) {
    failures += check_installation_box(shown, folder);
  } else {
    failures += child::check(shown.text == "the first screen has no slot", "the failure is shown: " + shown.text);
  }
  plat::InstallVideo(nullptr);
  return failures;
}

// A start over the installation in the folder (without logos): the main menu's Play button
// stands where the installation's property file puts it, whatever an earlier start saved.
int start_over_installation(const std::string& folder, const std::string& play_position) {
  alarm(60);
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  plat::ScopedManualClock clock;
  kite_test::WriteFile(plat::ConfigHome() + "Holvane/Dazidaz2/config/config.cfg.xml",
                       "<root><debug show_load_progress=\"false\"/></root>");
  std::string seen = "none";
  Closer closer(20, [&] {
    auto* manager = dravo::properties::PropertyManager::instance();
    const auto set = manager ? manager->find_set("root/main_menu/play") : nullptr;
    const auto position = set ? set->find("position") : nullptr;
    if (position) seen = position->value();
  });
  const int result = run_application(nullptr, program_front_end(), [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
    app.mWidgetManager->AddWidget(&closer);
  });
  int failures = child::check(result == 0, "the run ends with 0");
  failures += child::check(seen == play_position, "Play at " + seen + ", not " + play_position);
  plat::InstallVideo(nullptr);
  return failures;
}

// A start over an installation that misses some of its files ends at once with the player's
// box; the technical reason is on stderr.
int start_over_broken_installation(const std::string& folder) {
  alarm(60);
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  plat::MessageBoxRequest shown;
  answer_message_boxes_with_ok(&shown);
  const int result = run_application(nullptr, program_front_end(), [&](App& app) {
    app.mCommandLineRead = true;
    app.mStartFolder = folder;
  });
  int failures = child::check(result == 1, "ends with 1, not " + std::to_string(result));
  failures += check_installation_box(shown, folder);
  plat::InstallVideo(nullptr);
  return failures;
}

// In a child of the tests below: the start-up named by the environment; the process ends with
// the number of failed checks.
TEST(GameStartupChild, DISABLED_Scenario) {
  const std::string name = std::getenv("VINDELS_START_UP") ? std::getenv("VINDELS_START_UP") : "";
  const std::string folder = std::getenv("KITE_CHILD_FOLDER") ? std::getenv("KITE_CHILD_FOLDER") : "";
  int failures = 100;
  if (name == "without load progress") failures = start_up(false);
  if (name == "with load progress") failures = start_up(true);
  if (name == "failing") failures = start_up_failing(folder, false);
  if (name == "failing for a picture") failures = start_up_failing(folder, true);
  if (name == "over installation") failures = start_over_installation(folder, std::getenv("VINDELS_PLAY_AT"));
  if (name == "broken installation") failures = start_over_broken_installation(folder);
  std::fflush(stdout);
  std::_Exit(failures > 99 ? 99 : failures);
}

child::Result run_start_up(const std::string& name, const kite_test::TempDir& home, const std::string& folder = "",
                           const std::string& play_at = "") {
  child::Options options;
  options.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=GameStartupChild.DISABLED_Scenario"};
  options.environment = child::headless_environment(home.path());
  options.environment.push_back("VINDELS_START_UP=" + name);
  options.environment.push_back("VINDELS_PLAY_AT=" + play_at);
  return child::run("", folder.empty() ? home.path() : folder, options);
}

class GameStartupTest : public testing::TestWithParam<const char*> {};

TEST_P(GameStartupTest, TheFirstScreenFindsEverythingBeforeItAndTheCloseStoresTheOptions) {
  if (!has_data()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir home;
  const child::Result result = run_start_up(GetParam(), home);
  EXPECT_EQ(result.status, 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(LoadProgress, GameStartupTest, testing::Values("without load progress", "with load progress"));

// A new release's layout reaches a player who has played before, and an installation that lost
// its property file says so instead of running on bare defaults.
TEST(GameStartupPropertyFile, TheInstallationsFileIsReadAtEveryStartAndIsRequired) {
  if (!has_data()) GTEST_SKIP() << "no main.pak beside the tests";
  const kite_test::TempDir home;
  const kite_test::TempDir start;
  const std::string here = plat::ModuleFolder();
  ASSERT_EQ(symlink((here + "main.pak").c_str(), (start.path() + "/main.pak").c_str()), 0);
  const std::string file = start.path() + "/xml/en/properties_en.xml";
  std::string properties = kite_test::ReadFileBytes(here + "xml/en/properties_en.xml");
  // Without the Exit button's set, which the run fills in with defaults.
  const std::regex exit_set(R"(\s*<exit\b[^>]*/>)");
  const std::regex play_position(R"((<play\b[^>]*?\bposition=")[^"]*")");
  ASSERT_TRUE(std::regex_search(properties, exit_set));
  properties = std::regex_replace(properties, exit_set, "", std::regex_constants::format_first_only);
  properties = std::regex_replace(properties, play_position, "$01300; 210\"", std::regex_constants::format_first_only);
  ASSERT_TRUE(kite_test::WriteFile(file, properties));
  child::Result result = run_start_up("over installation", home, start.path(), "300; 210");
  ASSERT_EQ(result.status, 0) << "the first start\n" << result.output;
  const std::string user_copy = home.path() + "/config/Holvane/Dazidaz2/xml/en/properties_en.xml";
  EXPECT_EQ(kite_test::ReadFileBytes(user_copy).find("300; 210"), std::string::npos) << "nothing unedited is kept";

  // A player of an earlier version has its full copy of the layout.
  ASSERT_TRUE(kite_test::WriteFile(user_copy, properties));
  properties = std::regex_replace(properties, play_position, "$01310; 222\"", std::regex_constants::format_first_only);
  ASSERT_TRUE(kite_test::WriteFile(file, properties));
  result = run_start_up("over installation", home, start.path(), "310; 222");
  EXPECT_EQ(result.status, 0) << "the second start, over the changed file\n" << result.output;

  ASSERT_EQ(std::remove(file.c_str()), 0);
  result = run_start_up("broken installation", home, start.path());
  EXPECT_EQ(result.status, 0) << "the start without the file\n" << result.output;
  EXPECT_NE(result.output.find("vindels: The property file \"xml/en/properties_en.xml\" cannot be read"),
            std::string::npos)
      << "the reason on stderr\n"
      << result.output;
}

// Whatever of the game's own files is missing or damaged, the player is told in plain words
// where the files belong and to install the game again; stderr says which file and why. A pack
// that is there but cannot be used is the fault, not the first file then looked for in vain.
TEST(GameStartupInstallation, MissingOrDamagedFilesAreToldInThePlayersWords) {
  if (!has_data()) GTEST_SKIP() << "no main.pak beside the tests";
  const std::string here = plat::ModuleFolder();
  const std::string properties = kite_test::ReadFileBytes(here + "xml/en/properties_en.xml");
  const std::string pack = kite_test::ReadFileBytes(here + "main.pak");
  const struct {
    const char* name;
    std::string pack;    // the start folder's main.pak: none when empty
    bool loose_files;    // the language's property file and "xml/language_id.xml" beside it
    std::string reason;  // on stderr
  } cases[] = {
      {"no main.pak", "", true, "xml/en/skin_en.xml\" cannot be opened"},
      {"a damaged main.pak", "PK\x03\x04 not a pack", true, "vindels: The pack \"main.pak\" is not a pack"},
      {"a cut main.pak", pack.substr(0, pack.size() / 2), false,
       "vindels: The pack \"main.pak\" is cut short (" + std::to_string(pack.size() / 2) + " bytes)"},
      {"a main.pak cut in its list of files", pack.substr(0, 64), false, "its list of files has no end"},
  };
  for (const auto& c : cases) {
    const kite_test::TempDir home;
    const kite_test::TempDir start;
    if (c.loose_files) {
      ASSERT_TRUE(kite_test::WriteFile(start.path() + "/xml/en/properties_en.xml", properties));
      ASSERT_TRUE(kite_test::WriteFile(start.path() + "/xml/language_id.xml", R"(<root><language lang="en"/></root>)"));
    }
    if (!c.pack.empty()) {
      ASSERT_TRUE(kite_test::WriteFile(start.path() + "/main.pak", c.pack));
    }
    const child::Result result = run_start_up("broken installation", home, start.path());
    EXPECT_EQ(result.status, 0) << c.name << "\n" << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << c.name << ": the reason on stderr\n" << result.output;
  }
}

TEST(GameStartupFailure, IsShownAndEndsTheRunWithOne) {
  for (const char* scenario : {"failing", "failing for a picture"}) {
    const kite_test::TempDir home;
    // Up to the first screen the start has what it needs of an installation.
    ASSERT_TRUE(kite_test::WriteFile(home.path() + "/xml/language_id.xml", R"(<root><language lang="en"/></root>)"));
    for (const char* file : {"properties_en.xml", "skin_en.xml", "en.xml"})
      ASSERT_TRUE(kite_test::WriteFile(home.path() + "/xml/en/" + file, "<root/>"));
    ASSERT_TRUE(kite_test::WriteFile(home.path() + "/xml/resource.xml", "<ResourceManifest/>"));
    const child::Result result = run_start_up(scenario, home);
    EXPECT_EQ(result.status, 0) << scenario << "\n" << result.output;
  }
}

TEST(LanguageId, IsReadOnceItCanBeAndUntilThenEmpty) {
  const kite_test::InTempFolder folder;
  reset_language_id();
  EXPECT_EQ(language_id(), "");
  ASSERT_TRUE(kite_test::WriteFile("xml/language_id.xml", R"(<root><language lang="en"/></root>)"));
  EXPECT_EQ(language_id(), "en") << "tried again";
  ASSERT_TRUE(kite_test::WriteFile("xml/language_id.xml", R"(<root><language lang="de"/></root>)"));
  EXPECT_EQ(language_id(), "en") << "read once";
  reset_language_id();
}

}  // namespace
