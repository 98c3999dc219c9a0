/*
 * Exercises File on real files, each test in its own temporary folder, with the bytes on disk
 * prepared and checked through separate helpers rather than through File itself. A File is opened
 * with a sum of mode bits, then read, written or moved, and after close the same object can be
 * opened again. Without the binary bit it translates line ends both ways and stops reading at the
 * byte 0x1a. Failures come back as false or -1, with the system's message kept in error_info. The
 * free functions for checking, moving and deleting files are covered at the end.
 */
#include "dravo/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/LastError.h"
#include "support/TempDir.h"

namespace {

using dravo::File;

// Gives an empty string for a file that cannot be read as well, so tests that care whether a file
// exists must check that separately.
std::string contents(const std::string& path) {
  std::string data;
  return plat::ReadWholeFile(path, data) ? data : std::string();
}

// gtest's ASSERT macros need a function returning void. A failure here leaves only this helper;
// the calling test goes on.
void put(const std::string& path, const std::string& data) { ASSERT_TRUE(plat::WriteFileAtomically(path, data)); }

std::string error_text(const File& file) {
  char buffer[256];
  file.error_info()->format(buffer, sizeof buffer);
  return buffer;
}

TEST(File, OpenModes) {
  // The modes are sums of bits: 25 is 16 + 8 + 1 for out, in and append, and 50 is 32 + 16 + 2 for
  // truncate, out and at end.
  struct Case {
    int mode;
    bool exists;
    bool opens;
    const char* after;  // the file afterwards; null: not there
  };
  const Case cases[] = {
      {8, false, false, nullptr},   // reading needs the file
      {8, true, true, "old"},       //
      {12, true, true, "old"},      // binary
      {16, false, true, ""},        // writing creates
      {16, true, true, "old"},      // and keeps what is there
      {17, true, true, "old"},      //
      {24, false, true, ""},        //
      {24, true, true, "old"},      //
      {48, true, true, ""},         // truncating empties
      {50, true, true, ""},         // at end, truncating
      {56, true, true, ""},         //
      {25, false, false, nullptr},  // in, out and append: refused without touching the disk
      {32, false, false, nullptr},  //
      {0, true, false, "old"},      //
      {1, false, false, nullptr},   //
  };
  for (const Case& c : cases) {
    // A new folder for each row, so a file created by one row is not there for the next.
    kite_test::TempDir dir;
    const std::string path = dir.path() + "/f.txt";
    if (c.exists) put(path, "old");
    File file;
    EXPECT_EQ(file.open(path.c_str(), c.mode), c.opens) << c.mode;
    // A refused open leaves the mode at 0, as if nothing had been tried.
    EXPECT_EQ(file.mode(), c.opens ? c.mode : 0) << c.mode;
    // Contents alone cannot tell an empty file from a missing one, and a refused open must not
    // create the file.
    EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.after != nullptr) << c.mode;
    if (c.after) {
      EXPECT_EQ(contents(path), c.after) << c.mode;
    }
    EXPECT_EQ(file.close(), c.opens);
  }
}

TEST(File, MissingFileReportsTheSystemMessage) {
  kite_test::TempDir dir;
  File file;
  EXPECT_FALSE(file.open((dir.path() + "/missing.txt").c_str(), dravo::open_in));
  EXPECT_EQ(error_text(file), "The system cannot find the file specified.");
  // close tells whether there was something to close, so it is false after a failed open.
  EXPECT_FALSE(file.close());
  // The folder itself is no file to read, nor a FIFO, which would hold the open forever.
  EXPECT_FALSE(file.open(dir.path().c_str(), dravo::open_in));
  const std::string fifo = dir.path() + "/user.dat";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(file.open(fifo.c_str(), dravo::open_in | dravo::open_binary));
}

TEST(File, AtEndAndReopen) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/f.bin";
  put(path, "12345");
  File file;
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_in | dravo::open_at_end | dravo::open_binary));
  // Moving by 0 from the current place only asks for the position. It is 5, the end of "12345".
  EXPECT_EQ(file.seek(0, dravo::seek_current), 5);
  EXPECT_EQ(file.size(), 5u);
  ASSERT_TRUE(file.close());
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_in | dravo::open_binary));
  // Neither the old position nor the at-end bit survives the close; the second opening starts at
  // 0.
  EXPECT_EQ(file.seek(0, dravo::seek_current), 0);
}

// Reads the whole file through chunks of `chunk` bytes.
std::string read_all(const std::string& path, int mode, int chunk) {
  File file;
  if (!file.open(path.c_str(), mode)) return "<open failed>";
  std::string out;
  // chunk must not be larger than this buffer.
  char buffer[64];
  // A count below chunk is not taken as the end, since dropped carriage returns can shorten a
  // read. Only 0 or a negative count ends the loop.
  for (int32_t n; (n = file.read(buffer, chunk)) > 0;) out.append(buffer, static_cast<size_t>(n));
  return out;
}

TEST(File, TextModeReading) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Only a carriage return directly before a line feed goes away: "A\r\r\nB" keeps its first one
  // and becomes "A\r\nB". The literals are split after \x1a because a hex escape would otherwise
  // take the following B as another digit.
  const Case cases[] = {
      {"A\r\nB", "A\nB"},
      {"A\rB", "A\rB"},
      {"A\x1a"
       "B",
       "A"},
      {"A\r", "A\r"},
      {"\r\n\r\n", "\n\n"},
      {"A\r\r\nB", "A\r\nB"},
      {"\x1a", ""},
  };
  for (const Case& c : cases) {
    kite_test::TempDir dir;
    const std::string path = dir.path() + "/t.txt";
    put(path, c.bytes);
    // Small chunks cut a line end in two: with 2, the first read of "A\r\nB" ends at the carriage
    // return. The text must be the same for each size.
    for (int chunk : {1, 2, 3, 64}) {
      EXPECT_EQ(read_all(path, dravo::open_in, chunk), c.text) << "chunk " << chunk << ": " << c.bytes;
    }
    // In binary mode all bytes come through, 0x1a and carriage returns included.
    EXPECT_EQ(read_all(path, dravo::open_in | dravo::open_binary, 2), c.bytes);
  }
}

TEST(File, TextModeReadStopsForGoodAtEndOfText) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/t.txt";
  put(path,
      "AB\x1a"
      "CD");
  File file;
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_in));
  char buffer[8];
  EXPECT_EQ(file.read(buffer, 8), 2);
  EXPECT_EQ(file.read(buffer, 8), 0);
  EXPECT_EQ(file.read(buffer, 8), 0);
  // The position stays on the 0x1a at offset 2, so each further read meets it again and returns 0.
  EXPECT_EQ(file.seek(0, dravo::seek_current), 2);
}

TEST(File, TextModeWriting) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/t.txt";
  File file;
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_out | dravo::open_truncate));
  // The result counts the characters taken from the caller, 2, and not the 3 bytes that reach the
  // file.
  EXPECT_EQ(file.write("A\n", 2), 2);
  const std::string many = "x\n\n\n\n\n\n\n\n\ny\n";  // crosses the staging area several times
  EXPECT_EQ(file.write(many.data(), static_cast<int32_t>(many.size())), static_cast<int32_t>(many.size()));
  // 12 characters, 10 of them line feeds that become two bytes each: 12 + 10 = 22. In binary mode,
  // below, the length stays 12.
  EXPECT_EQ(file.external_length(many.data(), many.data() + many.size()), 22);
  ASSERT_TRUE(file.close());
  EXPECT_EQ(contents(path), "A\r\nx\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\ny\r\n");

  ASSERT_TRUE(file.open(path.c_str(), dravo::open_out | dravo::open_truncate | dravo::open_binary));
  EXPECT_EQ(file.write("A\n", 2), 2);
  EXPECT_EQ(file.external_length(many.data(), many.data() + many.size()), 12);
  ASSERT_TRUE(file.close());
  EXPECT_EQ(contents(path), "A\n");
}

TEST(File, AppendWritesLandAtTheEnd) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/a.txt";
  put(path, "start");
  File file;
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_out | dravo::open_append | dravo::open_binary));
  EXPECT_EQ(file.write("one", 3), 3);
  // The seek succeeds and reports 0, yet in append mode the next write still goes to the end and
  // leaves "start" alone.
  EXPECT_EQ(file.seek(0, dravo::seek_begin), 0);
  EXPECT_EQ(file.write("two", 3), 3);
  ASSERT_TRUE(file.close());
  EXPECT_EQ(contents(path), "startonetwo");
}

TEST(File, SeekFailuresLeaveThePosition) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/s.bin";
  put(path, "0123456789");
  File file;
  EXPECT_EQ(file.seek(0, dravo::seek_begin), -1);  // not open
  ASSERT_TRUE(file.open(path.c_str(), dravo::open_in | dravo::open_binary));
  EXPECT_EQ(file.seek(4, dravo::seek_begin), 4);
  EXPECT_EQ(file.seek(-1, dravo::seek_begin), -1);
  // The file has 10 bytes, so this would land one byte before its start.
  EXPECT_EQ(file.seek(-11, dravo::seek_end), -1);
  // 3 is none of the three seek origins.
  EXPECT_EQ(file.seek(0, 3), -1);
  // Still 4, from the last seek that worked; none of the refused ones moved the position.
  EXPECT_EQ(file.seek(0, dravo::seek_current), 4);
  EXPECT_EQ(file.seek(-10, dravo::seek_end), 0);
  EXPECT_EQ(file.seek(-2, dravo::seek_end), 8);
  EXPECT_EQ(file.seek(-3, dravo::seek_current), 5);
}

TEST(File, ASecondWriterIsRefused) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/w.log";
  File first;
  ASSERT_TRUE(first.open(path.c_str(), dravo::open_out | dravo::open_truncate | dravo::open_binary));
  ASSERT_EQ(first.write("kept", 4), 4);
  File second;
  // The refusal has to come before the truncation, or the first writer's data would be lost.
  EXPECT_FALSE(second.open(path.c_str(), dravo::open_out | dravo::open_truncate));
  EXPECT_EQ(error_text(second), "The process cannot access the file because it is being used by another process.");
  EXPECT_EQ(contents(path), "kept");  // the refused writer emptied nothing
  File reader;
  // The writer shuts out a second writer but not a reader.
  EXPECT_TRUE(reader.open(path.c_str(), dravo::open_in));
  ASSERT_TRUE(first.close());
  // The refused object can be used again once the first writer has closed.
  EXPECT_TRUE(second.open(path.c_str(), dravo::open_out));
}

TEST(File, AttachedHandleIsNotClosed) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/h.bin";
  // The test owns this descriptor and closes it itself at the end; File only borrows it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  File file;
  EXPECT_FALSE(file.attach(-1, dravo::open_out));
  ASSERT_TRUE(file.attach(fd, dravo::open_out | dravo::open_binary));
  // A File that already holds a handle takes no other, not even the same one.
  EXPECT_FALSE(file.attach(fd, dravo::open_out));
  EXPECT_EQ(file.write("xy", 2), 2);
  EXPECT_TRUE(file.close());
  // The write goes through the same descriptor and so continues after "xy", giving "xyz".
  EXPECT_EQ(::write(fd, "z", 1), 1);  // still open
  ::close(fd);
  EXPECT_EQ(contents(path), "xyz");
}

TEST(FileHelpers, ExistMoveDelete) {
  kite_test::TempDir dir;
  const std::string a = dir.path() + "/a.txt";
  const std::string b = dir.path() + "/b.txt";
  // A folder counts as existing too.
  EXPECT_TRUE(dravo::file_exists(dir.path().c_str()));
  EXPECT_FALSE(dravo::file_exists(a.c_str()));
  put(a, "A");
  put(b, "B");
  // The target exists, so the move fails and both files stay. It works below once the target has
  // been deleted.
  EXPECT_FALSE(dravo::move_file(a.c_str(), b.c_str()));  // never replaces
  EXPECT_EQ(contents(b), "B");
  EXPECT_TRUE(dravo::delete_file(b.c_str()));
  EXPECT_FALSE(dravo::delete_file(b.c_str()));
  EXPECT_TRUE(dravo::move_file(a.c_str(), b.c_str()));
  EXPECT_EQ(contents(b), "A");
  EXPECT_FALSE(dravo::file_exists(a.c_str()));
}

}  // namespace
