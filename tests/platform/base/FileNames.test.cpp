/*
 * Runs the file name lookup and the folder helpers against real folders on the disk. Each lookup
 * test first makes its entries in a temporary folder of its own, then asks for them in another
 * spelling and compares the whole path that comes back, so both the corrected parts and the
 * untouched ones are checked. The folder tests look at the form of the results: absolute, ended by
 * a slash, or false where a file stands in the way.
 */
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

// A name missing as written in a folder that is there: its one entry of another case is found
// among many (more than one read of the folder's list), and nothing else stands for it.
TEST(FileNames, FindsTheLastPartAmongManyEntries) {
  kite_test::TempDir dir;
  const std::string folder = dir.path() + "/scores";
  ASSERT_TRUE(plat::MakeDirectories(folder));
  const std::string filler(60, 'f');
  for (int i = 0; i < 300; ++i) std::ofstream(folder + "/" + filler + std::to_string(i)) << "x";
  std::ofstream(folder + "/adventure.hs") << "x";

  EXPECT_EQ(plat::ResolveFileName(folder + "/ADVENTURE.HS"), folder + "/adventure.hs");
  EXPECT_EQ(plat::ResolveFileName(folder + "/" + filler + "299"), folder + "/" + filler + "299");
  // Names ending in 7, 17 and 70 to 79 are all there, so a match on only a part of the name could
  // give the wrong file.
  EXPECT_EQ(plat::ResolveFileName(folder + "\\" + std::string(60, 'F') + "7"), folder + "/" + filler + "7");
  EXPECT_EQ(plat::ResolveFileName(folder + "/Arcade.hs"), folder + "/Arcade.hs");
  EXPECT_EQ(plat::ResolveFileName(folder + "//Adventure.hs"), folder + "//adventure.hs");
}

TEST(Paths, MakeDirectoriesKeepsAbsolutePathsAbsolute) {
  kite_test::TempDir dir;
  EXPECT_TRUE(plat::MakeDirectories(dir.path() + "/x/y/z"));
  // The folders are there by now: making them again succeeds, and a trailing slash does no harm.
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
