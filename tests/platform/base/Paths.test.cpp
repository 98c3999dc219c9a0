#include "platform/base/Paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/PlayerFolders.h"
#include "support/FileFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace plat {
namespace {

// Points XDG_RUNTIME_DIR and TMPDIR into a fresh folder for the test, and back afterwards.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::string(v) : std::string("\1"));
    }
    setenv("TMPDIR", dir_.path().c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i] == "\1")
        unsetenv(names[i]);
      else
        setenv(names[i], saved_[i].c_str(), 1);
    }
  }
  std::string Fallback() const { return dir_.path() + "/vindels-" + std::to_string(getuid()) + "/"; }

  kite_test::TempDir dir_;
  std::vector<std::string> saved_;
};

TEST_F(RuntimeFolderTest, OnlyAPrivateFolderOfOursIsUsed) {
  // XDG_RUNTIME_DIR when it is private; a shared one falls back to the temporary folder.
  const std::string own = dir_.path() + "/run";
  setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  EXPECT_EQ(RuntimeFolder(), own + "/");
  struct stat st;
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(own.c_str(), 0755);
  EXPECT_EQ(RuntimeFolder(), Fallback());
  unsetenv("XDG_RUNTIME_DIR");

  // The fallback folder another user could have made, or opened, or planted as a link.
  const std::string fallback = Fallback().substr(0, Fallback().size() - 1);
  chmod(fallback.c_str(), 0777);
  EXPECT_EQ(RuntimeFolder(), "") << "open to others";
  chmod(fallback.c_str(), 0700);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
    EXPECT_EQ(RuntimeFolder(), "") << "another user's";
    ASSERT_EQ(chown(fallback.c_str(), 0, 0), 0);
  }
  ASSERT_EQ(rmdir(fallback.c_str()), 0);
  ASSERT_EQ(mkdir((dir_.path() + "/elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir_.path() + "/elsewhere").c_str(), fallback.c_str()), 0);
  EXPECT_EQ(RuntimeFolder(), "") << "a link";
  unlink(fallback.c_str());
  EXPECT_EQ(RuntimeFolder(), Fallback());
}

// A relative HOME would name another folder after each change of the working folder, so the
// files would land in two places: it is ignored like a relative XDG value.
TEST(PlayerFolders, ARelativeHomeIsIgnored) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_TRUE(entry && entry->pw_dir);
  const std::string real = entry->pw_dir;
  kite_test::ScopedEnv data("XDG_DATA_HOME", nullptr);
  kite_test::ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
  for (const char* home : {"relative-home", "", "./"}) {
    kite_test::ScopedEnv env("HOME", home);
    EXPECT_EQ(DataHome(), real + "/.local/share/") << '"' << home << '"';
    EXPECT_EQ(ConfigHome(), real + "/.config/") << '"' << home << '"';
  }
  kite_test::ScopedEnv absolute("HOME", "/somewhere/home");
  EXPECT_EQ(DataHome(), "/somewhere/home/.local/share/");
}

TEST(PlayerFolders, OnlyFilesUnderTheDataOrConfigHomeAreThePlayers) {
  kite_test::TempDir dir;
  ASSERT_EQ(mkdir((dir.path() + "/data").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir.path() + "/data/game").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir.path() + "/config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir.path() + "/data-old").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir.path() + "/program").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir.path() + "/data/game").c_str(), (dir.path() + "/link").c_str()), 0);
  kite_test::ScopedEnv data("XDG_DATA_HOME", dir.path() + "/data");
  kite_test::ScopedEnv config("XDG_CONFIG_HOME", dir.path() + "/config/");
  EXPECT_TRUE(IsInPlayerFolders(dir.path() + "/data/game/user.dat"));
  EXPECT_TRUE(IsInPlayerFolders(dir.path() + "/config/options.cfg.xml"));
  EXPECT_TRUE(IsInPlayerFolders(dir.path() + "/link/user.dat"));
  EXPECT_FALSE(IsInPlayerFolders(dir.path() + "/data/../program/config.cfg.xml"));
  EXPECT_FALSE(IsInPlayerFolders(dir.path() + "/data-old/user.dat"));
  EXPECT_FALSE(IsInPlayerFolders(dir.path() + "/missing/user.dat"));
  EXPECT_FALSE(IsInPlayerFolders("config.cfg.xml"));  // the working folder is no player's folder
  // Either home counts alone; with neither there, no file is the player's.
  kite_test::ScopedEnv no_data("XDG_DATA_HOME", dir.path() + "/gone");
  EXPECT_TRUE(IsInPlayerFolders(dir.path() + "/config/options.cfg.xml"));
  EXPECT_FALSE(IsInPlayerFolders(dir.path() + "/program/config.cfg.xml"));
  kite_test::ScopedEnv no_config("XDG_CONFIG_HOME", dir.path() + "/gone-too");
  EXPECT_FALSE(IsInPlayerFolders(dir.path() + "/config/options.cfg.xml"));
}

// The cheap first look goes by the names alone: what the program builds under its homes, never
// a neighbour whose name only begins the same, nor a link from elsewhere.
TEST(PlayerFolders, NamedUnderAHomeGoesByTheHomesNamesAlone) {
  kite_test::TempDir dir;
  ASSERT_EQ(mkdir((dir.path() + "/data").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir.path() + "/data").c_str(), (dir.path() + "/link").c_str()), 0);
  kite_test::ScopedEnv data("XDG_DATA_HOME", dir.path() + "/data");
  kite_test::ScopedEnv config("XDG_CONFIG_HOME", dir.path() + "/config/");
  const struct {
    std::string path;
    bool named;
  } cases[] = {
      {dir.path() + "/data/game/user.dat", true},
      {dir.path() + "/config/options.cfg.xml", true},  // not made yet: names need no folder
      {dir.path() + "/data-old/user.dat", false},
      {dir.path() + "/link/user.dat", false},
      {dir.path() + "/program/config.cfg.xml", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNamedInPlayerFolders(c.path), c.named) << c.path;
  kite_test::InTempFolder working;
  kite_test::ScopedEnv here("XDG_DATA_HOME", working.path());
  EXPECT_TRUE(IsNamedInPlayerFolders("user.dat")) << "a relative name goes by the working folder";
}

}  // namespace
}  // namespace plat
