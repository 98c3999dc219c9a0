#include "platform/base/FileNames.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace {

TEST(FileNames, ResolvesWithoutRegardToCaseAndSeparators) {
  kite_test::TempDir dir;
  ASSERT_TRUE(plat::MakeDirectories(dir.path() + "/data/images"));
  std::ofstream(dir.path() + "/data/images/a.png") << "x";

  EXPECT_EQ(plat::ResolveFileName(dir.path() + "\\DATA\\Images/A.PNG"), dir.path() + "/data/images/a.png");
  EXPECT_EQ(plat::ResolveFileName(dir.path() + "/data/images/a.png"), dir.path() + "/data/images/a.png");
  // A missing file keeps the caller's spelling where nothing matches.
  EXPECT_EQ(plat::ResolveFileName(dir.path() + "\\Data\\New\\B.txt"), dir.path() + "/data/New/B.txt");
  EXPECT_EQ(plat::ToSlashes("a\\b\\c"), "a/b/c");
}

TEST(Paths, MakeDirectoriesKeepsAbsolutePathsAbsolute) {
  kite_test::TempDir dir;
  EXPECT_TRUE(plat::MakeDirectories(dir.path() + "/x/y/z"));
  EXPECT_TRUE(plat::MakeDirectories(dir.path() + "/x/y/z/"));
  std::ofstream(dir.path() + "/file") << "x";
  EXPECT_FALSE(plat::MakeDirectories(dir.path() + "/file/sub"));
}

TEST(Paths, FoldersEndInASlashAndFollowTheEnvironment) {
  EXPECT_EQ(plat::DataHome().back(), '/');
  EXPECT_EQ(plat::ConfigHome().back(), '/');
  EXPECT_EQ(plat::TempFolder().back(), '/');
  plat::SetModulePathOverride("/opt/game/bin/vindels");
  EXPECT_EQ(plat::ModulePath(), "/opt/game/bin/vindels");
  EXPECT_EQ(plat::ModuleFolder(), "/opt/game/bin/");
  plat::SetModulePathOverride("");
  EXPECT_NE(plat::ModulePath().find("platform_base_tests"), std::string::npos);
}

}  // namespace
