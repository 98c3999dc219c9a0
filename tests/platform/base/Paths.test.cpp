#include "platform/base/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace
}  // namespace plat
