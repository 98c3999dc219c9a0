#include "platform/base/LeftUnread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/FileFixtures.h"

namespace {

using plat::Unread;

// What a reader finds at a name whose file did not open: only a regular file (or a name it may
// not look at for now) is worth leaving in place; what never reads as a file goes aside.
TEST(LeftUnread, WhatStandsAtANameThatDidNotOpen) {
  kite_test::InTempFolder folder;
  ASSERT_TRUE(kite_test::WriteFile("file", "bytes"));
  kite_test::MakeDirs("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  ASSERT_EQ(symlink("missing", "dangling"), 0);
  ASSERT_EQ(symlink("file", "link"), 0);
  const struct {
    const char* name;
    Unread expected;
  } cases[] = {
      {"missing", Unread::kNothing}, {"file/below", Unread::kNothing}, {"dangling", Unread::kNothing},
      {"file", Unread::kPassing},    {"link", Unread::kPassing},       {"FILE", Unread::kPassing},
      {"folder", Unread::kNoFile},   {"fifo", Unread::kNoFile},        {"loop", Unread::kNoFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(plat::WhatWasNotRead(c.name)), static_cast<int>(c.expected)) << c.name;
  }
}

// A file is known by its name on the disk, made absolute: the same relative name in another
// folder is another file, and another spelling of the name the same one.
TEST(LeftUnread, AFileIsMarkedByItsNameOnTheDisk) {
  kite_test::InTempFolder folder;
  kite_test::MakeDirs("a");
  kite_test::MakeDirs("b");
  ASSERT_TRUE(kite_test::WriteFile("a/Store.dat", "bytes"));
  ASSERT_TRUE(kite_test::WriteFile("b/Store.dat", "bytes"));
  ASSERT_EQ(chdir("a"), 0);
  const std::string report = plat::LeaveUnread("Store.dat", EACCES);
  EXPECT_EQ(report, "Store.dat cannot be read now (Permission denied); it is left as it is, for a later start to read");
  EXPECT_TRUE(plat::IsLeftUnread("store.dat"));
  EXPECT_TRUE(plat::IsLeftUnread(folder.path() + "/a/Store.dat"));
  ASSERT_EQ(chdir("../b"), 0);
  EXPECT_FALSE(plat::IsLeftUnread("Store.dat"));
  EXPECT_TRUE(plat::IsLeftUnread("../a/Store.dat"));
  EXPECT_NE(plat::LeaveUnread("Store.dat", 0).find("(a read failed)"), std::string::npos);
  plat::ForgetLeftUnread(folder.path() + "/a/STORE.DAT");
  EXPECT_FALSE(plat::IsLeftUnread("../a/Store.dat"));
  EXPECT_TRUE(plat::IsLeftUnread("Store.dat"));
  plat::ForgetLeftUnread("Store.dat");
  ASSERT_EQ(chdir(".."), 0);  // the fixture's folder, which it leaves itself
}

}  // namespace
