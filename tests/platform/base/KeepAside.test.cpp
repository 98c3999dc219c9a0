/*
 * Writes a file, has it moved aside and checks the new name, the message and the bytes; a missing
 * file must give an error instead.
 */
#include "platform/base/KeepAside.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/base/AtomicFile.h"
#include "support/TempDir.h"

namespace {

TEST(KeepAside, EachDamagedCopyGetsANameOfItsOwn) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/profile.dat";
  const char* const contents[] = {"first", "second", "third"};
  const std::string names[] = {path + ".damaged", path + ".damaged.1", path + ".damaged.2"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(plat::WriteFileAtomically(path, std::string(contents[i])));
    const plat::KeptAside kept = plat::KeepAside(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.path, names[i]);
    EXPECT_EQ(kept.Describe(), "kept as " + names[i]);
    std::string back;
    EXPECT_FALSE(plat::ReadWholeFile(path, back));  // the next save cannot replace it
  }
  // Read back only after all three rounds, so a later copy that took an earlier one's name would
  // show up as wrong bytes.
  for (int i = 0; i < 3; ++i) {
    std::string back;
    ASSERT_TRUE(plat::ReadWholeFile(names[i], back));
    EXPECT_EQ(back, contents[i]);
  }
}

TEST(KeepAside, AFileThatCannotBeMovedIsReportedAsSuch) {
  kite_test::TempDir dir;
  const plat::KeptAside kept = plat::KeepAside(dir.path() + "/missing.dat");
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept.error, ENOENT);
  // A search from position 0 matches only at the very start, so whatever follows the bracket is
  // left open.
  EXPECT_EQ(kept.Describe().rfind("could not be kept aside (", 0), 0u) << kept.Describe();
}

}  // namespace
