/*
 * Saves property sets to a binary file, reads them back and opens damaged files. The fixture adds
 * sets and properties out of order and holds the exact bytes a save must give, so the format and
 * the ordering are checked together. A manager is opened on a path first, then changed and then
 * saved, either by a call or by its destructor. When a file can't be read, the manager must be
 * left empty and the file kept under another name before a later save can write over it.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "dravo/Path.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "platform/base/AtomicFile.h"
#include "support/PropertyFixture.h"
#include "support/StreamBytes.h"
#include "support/TempDir.h"

namespace {

using dravo::properties::Property;
using dravo::properties::PropertyManager;
using kite_test::StreamBytes;

// An unreadable file gives empty bytes, which differ from each non-empty text compared here.
std::string read_file(const std::string& path) {
  std::string bytes;
  return plat::ReadWholeFile(path, bytes) ? bytes : std::string();
}

// Creates the set on first use and otherwise adds to the one that exists, so repeated calls build
// up a set in the order of the calls.
void put(PropertyManager& manager, const std::string& set, const std::string& name, const std::string& value) {
  auto s = manager.find_set(set);
  if (!s) s = manager.create_set(set);
  s->add(boost::make_shared<Property>(name, value));
}

class PropertyFile : public kite_test::PropertyTest {
 protected:
  kite_test::TempDir dir;
  // The sub folder does not exist yet, so a save has to create it. The member dir must stay
  // declared above this one, because its path is used in this initializer.
  std::string path = dir.path() + "/sub/props.bin";
  // Two sets, created against path order; the first one's properties against name order.
  const std::string expected = StreamBytes()
                                   .header()
                                   .i32(0)
                                   .i32(2)
                                   .str("a")
                                   .i32(2)
                                   .str("z")
                                   .str("26")
                                   .str("y")
                                   .str("")
                                   .str("b")
                                   .i32(1)
                                   .str("x")
                                   .str("1.5")
                                   .bytes();
  // The manager saves when it is destroyed, after this fixture's folder is gone: saving now
  // keeps that write inside the folder.
  void TearDown() override { manager.save_if_modified(); }
  // Adds b before a, and z before y. The saved file must have the sets sorted by path but the
  // properties in the order they were added.
  void fill(PropertyManager& m) {
    put(m, "b", "x", "1.5");
    put(m, "a", "z", "26");
    put(m, "a", "y", "");
  }
};

TEST_F(PropertyFile, SavesSetsInPathOrderAndReadsThemBack) {
  manager.open(path);
  fill(manager);
  manager.save_if_modified();
  // A save clears the modified state; otherwise the destructor would write the file a second time.
  EXPECT_FALSE(manager.modified());
  EXPECT_EQ(read_file(path), expected);

  PropertyManager loaded;
  loaded.open(path);
  // Filling the sets from a file must not count as a change, or merely opening one would cause a
  // save.
  EXPECT_FALSE(loaded.modified());
  ASSERT_EQ(loaded.sets().size(), 2u);
  const auto a = loaded.find_set("a");
  ASSERT_EQ(a->order().size(), 2u);
  EXPECT_EQ(a->order()[0]->name(), "z");
  EXPECT_EQ(a->order()[0]->value(), "26");
  // Each loaded property must point back to the set it was read into.
  EXPECT_EQ(a->order()[0]->owner(), a.get());
  EXPECT_EQ(loaded.find_set("b")->find("x")->value(), "1.5");
}

TEST_F(PropertyFile, DestructorSavesAModifiedManager) {
  {
    // A manager of its own in an inner block: the closing brace destroys it, and the file must be
    // complete right after that, with no explicit save.
    PropertyManager own;
    own.open(path);
    fill(own);
  }
  EXPECT_EQ(read_file(path), expected);
}

TEST_F(PropertyFile, DamagedFileIsKeptAndLeavesNoSets) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Makes the folders above the file name, since the damaged bytes are written here without a save
  // having created them.
  dravo::create_directories(path);
  // The counts and lengths promise far more data than follows, up to 0x7fffffff sets or a string
  // of 1 << 30 bytes. The reader has to notice that the file ends and must not trust the numbers.
  const Case cases[] = {
      {"tail cut", expected.substr(0, expected.size() - 2)},
      {"set count beyond the file", StreamBytes().header().i32(0).i32(0x7fffffff).bytes()},
      {"negative property count", StreamBytes().header().i32(0).i32(1).str("a").i32(-1).bytes()},
      {"string length beyond the file", StreamBytes().header().i32(0).i32(1).i32(1 << 30).bytes()},
      {"header only", StreamBytes().header().bytes()},
  };
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::WriteFileAtomically(path, c.bytes));
    // Gives the manager a set before each open, so the empty list afterwards shows that old sets
    // are dropped even when reading fails.
    manager.create_set("earlier");
    testing::internal::CaptureStderr();
    manager.open(path);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(manager.sets().empty()) << c.what;
    // Each damaged file goes aside under a name of its own, and the user is told where.
    const std::string aside = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
    // The first copy is named ".damaged", the next ones ".damaged.1" up to ".damaged.4" for the
    // five cases, so a later damaged file never replaces an earlier copy.
    ++n;
    EXPECT_EQ(read_file(aside), c.bytes) << c.what;
    EXPECT_NE(report.find("kept as " + aside), std::string::npos) << c.what << ": " << report;
  }
  // The next save writes a new file and leaves every kept copy alone.
  put(manager, "a", "z", "26");
  manager.save_if_modified();
  EXPECT_EQ(read_file(path + ".damaged"), cases[0].bytes);
  PropertyManager reloaded;
  reloaded.open(path);
  EXPECT_EQ(reloaded.find_set("a")->find("z")->value(), "26");
}

TEST_F(PropertyFile, ADamagedFileFoundUnderAnotherSpellingIsKeptAside) {
  dravo::create_directories(path);
  const std::string damaged = expected.substr(0, expected.size() - 2);
  ASSERT_TRUE(plat::WriteFileAtomically(path, damaged));
  testing::internal::CaptureStderr();
  // Letter case and slash direction differ from the name on disk, yet the same file must be found.
  // The kept copy is named after the real file and not after the spelling used here.
  manager.open(dir.path() + "/SUB\\Props.BIN");
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(manager.sets().empty());
  EXPECT_EQ(read_file(path + ".damaged"), damaged) << report;
  put(manager, "a", "z", "26");
  manager.save_if_modified();
  EXPECT_EQ(read_file(path + ".damaged"), damaged) << "the next save leaves the kept file alone";
}

TEST_F(PropertyFile, MissingFileOpensEmpty) {
  manager.create_set("earlier");
  manager.open(path);
  EXPECT_TRUE(manager.sets().empty());
  // The path is remembered even though no file was there, which gives a later save its target.
  EXPECT_EQ(manager.file_path(), path);
}

}  // namespace
