/*
 * Checks how the writable folder and the application data folder are put together. Both are
 * process-wide, and the second is fixed by the first non-empty subfolder, so the order of calls
 * matters.
 */
#include "framework/common/DataFolders.h"

#include <gtest/gtest.h>

#include "platform/base/Paths.h"

namespace Kite {
namespace {

TEST(DataFolders, WritableFolderGetsOneSeparator) {
  EXPECT_TRUE(IsWindowsVistaOrLater());
  EXPECT_FALSE(IsWindows9x());
  SetWritableDataFolder("/data/Maker/Game");
  EXPECT_EQ(GetWritableDataFolder(), "/data/Maker/Game\\");
  SetWritableDataFolder("/data/Maker/Game/");
  EXPECT_EQ(GetWritableDataFolder(), "/data/Maker/Game/");
  SetWritableDataFolder("");
  EXPECT_EQ(GetWritableDataFolder(), "");  // the current folder, never the root
}

TEST(DataFolders, AppDataFolderIsTheDataHomePlusTheSubfolderOnceSet) {
  SetAppDataSubfolder("");
  EXPECT_EQ(GetAppDataFolder(), "");
  SetAppDataSubfolder("\\Maker\\Game\\");
  std::string home = plat::DataHome();
  // Drops the final separator of the data home, because the subfolder brings its own leading
  // backslash.
  home.pop_back();
  EXPECT_EQ(GetAppDataFolder(), home + "\\Maker\\Game\\");
  SetAppDataSubfolder("\\Other\\");  // computed once, then kept
  EXPECT_EQ(GetAppDataFolder(), home + "\\Maker\\Game\\");
}

}  // namespace
}  // namespace Kite
