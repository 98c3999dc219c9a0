// Object streams over files: opening, the failure of a file that does not open, closing that
// starts the next opening afresh, and saves that are written whole or not at all.
#include <dirent.h>
#include <gtest/gtest.h>

#include "dravo/fstream.h"
#include "platform/base/AtomicFile.h"
#include "support/StreamGraph.h"
#include "support/TempDir.h"

namespace {

using dravo::io::Failure;
using dravo::io::IFStream;
using dravo::io::OFStream;
using dravo::io::Stream;
using kite_test::Holder;
using kite_test::Leaf;

// Skipping names that begin with a dot drops the entries "." and "..". The order is whatever
// readdir gives, which is enough for folders expected to hold one file or none.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
  }
  return names;
}

TEST(FileStream, GraphRoundTripsThroughAFile) {
  // Registers the factories for the length of the test; the graph's objects are created through
  // them when it is read back.
  kite_test::GraphFactories factories;
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/user.dat";
  const boost::shared_ptr<Holder> graph = kite_test::MakeGraph();
  {
    OFStream out(path.c_str());
    EXPECT_TRUE(out.is_open());
    dravo::io::write_ref_ptr(out, graph);
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(out.good());
  }
  std::string stored;
  ASSERT_TRUE(plat::ReadWholeFile(path, stored));
  EXPECT_EQ(stored.substr(0, 17), "dravo::io::Stream");
  // The save leaves nothing beside the file itself.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"user.dat"});

  boost::shared_ptr<Holder> holder;
  {
    IFStream in(path.c_str());
    // The 17 characters checked above and 4 more bytes.
    EXPECT_EQ(in.header_size(), 21);
    dravo::io::read_ref_ptr(in, holder);
    EXPECT_TRUE(in.good());
  }
  ASSERT_TRUE(holder);
  // Only this pointer owns the holder: the links back from its members are weak, and the reading
  // left no reference behind.
  EXPECT_EQ(holder.use_count(), 1);
  // The link back leads to the same object, not to a second copy of the holder.
  EXPECT_EQ(holder->members[2]->holder.lock(), holder);
}

TEST(FileStream, ClosingStartsTheNextOpeningAfresh) {
  dravo::Factory<Leaf> factory("class kite_test::Leaf");
  kite_test::TempDir dir;
  const std::string a = dir.path() + "/a.dat", b = dir.path() + "/b.dat";
  Leaf leaf;
  leaf.value = 5;
  // One stream object writes both files, so anything it remembered from the first would change the
  // second.
  OFStream out;
  for (const std::string& path : {a, b}) {
    out.open(path.c_str());
    out.write_object(&leaf, "class kite_test::Leaf");  // written in full in each file
    out.close();
  }
  std::string first, second;
  ASSERT_TRUE(plat::ReadWholeFile(a, first) && plat::ReadWholeFile(b, second));
  // Equal bytes show that the second file does not lean on names or objects noted while writing
  // the first.
  EXPECT_EQ(first, second);
  IFStream in;
  for (const std::string& path : {a, b}) {
    in.open(path.c_str());
    // The caller owns the object that read_object returns.
    std::unique_ptr<dravo::io::Object> object(in.read_object());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<Leaf*>(object.get())->value, 5);
    in.close();
  }
}

TEST(FileStream, FileThatDoesNotOpenFailsWithItsPath) {
  kite_test::TempDir dir;
  const std::string missing = dir.path() + "/missing.dat";
  try {
    IFStream in(missing.c_str());
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()), "The system cannot find the file specified. ('" + missing + "')");
  }
  IFStream quiet;
  // With 0 as the last argument the failure is only kept in the state; the constructor above, with
  // its default, throws.
  quiet.open(missing.c_str(), dravo::open_in, 0);
  EXPECT_EQ(quiet.state(), uint32_t(Stream::fail_bit));
  EXPECT_FALSE(quiet.is_open());
  // The stream's failure describes itself by what its file last reported.
  char text[256];
  const Stream::Error error(Stream::fail_bit, quiet, "ctx");
  EXPECT_GT(error.format(text, sizeof text), 0);
  EXPECT_STREQ(text, "The system cannot find the file specified. ('ctx')");
  EXPECT_EQ(error.code(), uint32_t(Stream::fail_bit));
  std::stringbuf memory;
  const dravo::io::OStream bare(&memory);
  // A stream over memory has no file to describe its failure, so the text is empty and its length
  // 0.
  EXPECT_EQ(Stream::Error(Stream::bad_bit, bare).format(text, sizeof text), 0);
  EXPECT_STREQ(text, "");

  const std::string no_folder = dir.path() + "/none/user.dat";
  // The folder is missing, so the failure already comes at opening, and nothing is created on the
  // way.
  EXPECT_THROW(OFStream out(no_folder.c_str()), Failure);
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(FileStream, FailedSaveKeepsThePreviousFile) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/game.game";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("previous")));
  // Breaks off in the middle of a save, after the stream has been opened.
  class Thrower : public dravo::io::Object {
   public:
    void save(dravo::io::OStream&) const override { throw std::runtime_error("disk gone"); }
    void load(dravo::io::IStream&) override {}
  } thrower;
  {
    OFStream out(path.c_str());
    // The object's own exception comes through unchanged, not turned into a Failure.
    EXPECT_THROW(out.write_object(&thrower, "class Thrower"), std::runtime_error);
  }  // destroyed without closing, failed
  std::string stored;
  ASSERT_TRUE(plat::ReadWholeFile(path, stored));
  // The new data never took the place of the old file, and the folder check below shows that no
  // partial file remains.
  EXPECT_EQ(stored, "previous");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"game.game"});

  {
    OFStream out(path.c_str());
    out.write_int32(7);
  }  // destroyed without closing, good: the save is put in place
  ASSERT_TRUE(plat::ReadWholeFile(path, stored));
  // 21 bytes of header and 4 for the int32.
  EXPECT_EQ(stored.size(), 25u);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"game.game"});
}

}  // namespace
