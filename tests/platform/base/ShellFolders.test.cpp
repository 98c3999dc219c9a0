/*
 * Checks that the shell folder calls answer with the XDG data and config folders, which the test
 * points into a temporary folder. Neither exists at first, so the calls can show a failure without
 * the create request and a new folder with it.
 */
#include "platform/base/ShellFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace w32 {
namespace {

using kite_test::ScopedEnv;

TEST(ShellFolders, MapToTheXdgFoldersAndCreateOnRequest) {
  kite_test::TempDir tmp;
  const std::string data = tmp.path() + "/data";
  const std::string config = tmp.path() + "/config";
  ScopedEnv data_env("XDG_DATA_HOME", data);
  ScopedEnv config_env("XDG_CONFIG_HOME", config);

  char path[MAX_PATH];
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));  // missing, not created
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));
  EXPECT_EQ(std::string(path), data);
  struct stat st;
  EXPECT_EQ(stat(data.c_str(), &st), 0);

  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), config);
  // Shares the data folder, which exists by now and needs no create flag.
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), data);
  // An unmapped folder number and a null buffer both fail.
  EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, 0x7F, nullptr, 0, path)));
  EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr)));
}

}  // namespace
}  // namespace w32
