#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace {

int CountEntries(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/save.dat";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("first")));
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("second")));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, "second");
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(AtomicFile, AFailedWriteKeepsThePreviousFile) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/save.dat";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("keep")));
  if (geteuid() != 0) {
    chmod(dir.path().c_str(), 0500);  // no new files in the folder
    EXPECT_FALSE(plat::WriteFileAtomically(path, std::string("lost")));
    chmod(dir.path().c_str(), 0700);
  }
  EXPECT_FALSE(plat::WriteFileAtomically(dir.path() + "/missing/save.dat", std::string("x")));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, "keep");
}

}  // namespace
