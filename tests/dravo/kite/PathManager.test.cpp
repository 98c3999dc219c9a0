/*
 * Checks how configuration and product paths are built from the program's folder and the user's
 * folder, and that they are logged. PathManager and the module path override are both
 * process-wide, so the fixture resets them around each test. The override names a program inside a
 * temporary folder, which makes the expected paths predictable.
 */
#include "dravo/kite/PathManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/LogFileBuf.h"
#include "dravo/LogRule.h"
#include "dravo/LogStream.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace dravo {
namespace kite {
namespace {

class PathManagerTest : public ::testing::Test {
 protected:
  PathManagerTest() {
    // Paths remembered from an earlier test must go before the new module path is set, or they
    // would still point to the old folder.
    PathManager::reset();
    plat::SetModulePathOverride(folder_.path() + "/game.bin");
  }
  ~PathManagerTest() override {
    plat::SetModulePathOverride("");
    PathManager::reset();
  }
  kite_test::TempDir folder_;
};

TEST_F(PathManagerTest, ConfigurationFilesLieBesideTheProgramAndInTheUsersFolder) {
  const std::string f = folder_.path() + "/";
  EXPECT_EQ(application_config_path(), f + "config/config.cfg.xml");
  EXPECT_EQ(default_user_config_path(), f + "config/config_user.cfg.xml");
  EXPECT_EQ(user_config_path(), plat::ConfigHome() + "config/config_user.cfg.xml");
  // Here the name comes from the program, game.bin giving game_user, instead of the default
  // config_user.
  EXPECT_EQ(user_config_path(""), plat::ConfigHome() + "config/game_user.cfg.xml");
  EXPECT_EQ(PathManager::process_path(), f);

  // The paths have already been used without a postfix, so the manager is reset before one is set.
  PathManager::reset();
  PathManager::set_postfix("Maker/Product");
  const std::string product = plat::ConfigHome() + "Maker/Product/";
  EXPECT_EQ(user_config_path(), product + "config/config_user.cfg.xml");
  EXPECT_EQ(user_application_config_path(), product + "config/config.cfg.xml");
  EXPECT_EQ(PathManager::product_path("x.txt"), product + "x.txt");
  EXPECT_EQ(access(product.c_str(), F_OK), 0);  // created
  // The postfix changes only the user's paths; the file beside the program stays where it was.
  EXPECT_EQ(application_config_path(), f + "config/config.cfg.xml");

  plat::SetModulePathOverride("/");
  // A program folder that is just the root must not produce a doubled slash.
  EXPECT_EQ(application_config_path(), "/config/config.cfg.xml");
}

TEST_F(PathManagerTest, ThePathsAreLoggedOnce) {
  const std::string log = kite_test::CaptureLog([] {
    // Raises the limit of this log rule so that the path messages are not filtered out.
    get_log_rule("KiteWrapper.PathManager").raise_limit(log_all_kinds, 2147483647);
    PathManager::set_postfix("P");
    (void)PathManager::product_path("a");
    (void)PathManager::product_path("b");
    std::string text;
    (void)plat::ReadWholeFile(log_stream()->buffer().opened_path(), text);
    // The log file's contents are echoed behind a marker so that they come back in the captured
    // text.
    w32::OutputDebugStringA(("FILE:" + text).c_str());
  });
  ASSERT_NE(log.find("FILE:"), std::string::npos) << log;
  // Everything before the marker is cut off, since the same lines may already have been captured
  // there and would count as repeats.
  const std::string file = log.substr(log.find("FILE:"));
  for (const std::string& line : std::vector<std::string>{"Postfix: P", "Process path: " + folder_.path() + "/",
                                                          "System's user path: " + plat::ConfigHome(),
                                                          "System's product path: " + plat::ConfigHome() + "P/"}) {
    const size_t at = file.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << file;
    EXPECT_EQ(file.find(line, at + 1), std::string::npos) << line << " twice\n" << file;
  }
}

}  // namespace
}  // namespace kite
}  // namespace dravo
