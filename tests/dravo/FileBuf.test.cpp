/*
 * Compares what the stream buffer reports with the bytes on disk, which are read separately and so
 * show exactly when pending characters are written out. Characters collect in a put area until it
 * overflows or a sync, a real seek, close or destruction sends them to the file. The buffer is
 * either reading or writing, and only a seek lets it change over. Positions are byte offsets in
 * the file, so in text mode they run ahead of the characters.
 */
#include "dravo/io/FileBuf.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <string>

#include "platform/base/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using dravo::io::FileBuf;

// An unreadable file gives an empty string as well.
std::string contents(const std::string& path) {
  std::string data;
  return plat::ReadWholeFile(path, data) ? data : std::string();
}

TEST(FileBuf, CloseWritesOutThePendingText) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/out.txt";
  FileBuf buf;
  // open and close return the buffer itself on success and null on failure.
  ASSERT_EQ(buf.open(path.c_str(), dravo::open_out | dravo::open_truncate), &buf);
  std::ostream out(&buf);
  out << "0123456789";
  EXPECT_EQ(contents(path), "");  // still in the buffer
  EXPECT_EQ(buf.close(), &buf);
  EXPECT_EQ(contents(path), "0123456789");
  EXPECT_EQ(buf.close(), nullptr);  // already closed
  // Destroying an open buffer writes out too.
  {
    FileBuf second;
    ASSERT_TRUE(second.open(path.c_str(), dravo::open_out | dravo::open_truncate));
    // The temporary stream goes at once, but second keeps the text until the end of the block
    // writes it out.
    std::ostream(&second) << "line\n";
  }
  EXPECT_EQ(contents(path), "line\r\n");
}

TEST(FileBuf, TellingWhereAWriterIsWritesNothingOut) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/out.txt";
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    FileBuf buf;
    ASSERT_TRUE(buf.open(path.c_str(), dravo::open_out | dravo::open_truncate | (binary ? dravo::open_binary : 0)));
    std::ostream out(&buf);
    out << "ab\ncd";
    // The put area holds 5 characters. In text mode the line feed will take two bytes, so the
    // position is 6 before anything is written.
    EXPECT_EQ(out.tellp(), std::streampos(binary ? 5 : 6));  // a pending line end is two bytes in text
    EXPECT_EQ(contents(path), "");
    // A real move, unlike tellp, must first write out what is pending, because that belongs to the
    // old position.
    out.seekp(0);
    EXPECT_EQ(contents(path), binary ? "ab\ncd" : "ab\r\ncd");
    out << "X";
    EXPECT_EQ(out.tellp(), std::streampos(1));
    EXPECT_EQ(buf.close(), &buf);
    // Only the first byte is replaced; the rest of the earlier text stays.
    EXPECT_EQ(contents(path), binary ? "Xb\ncd" : "Xb\r\ncd");
  }
}

TEST(FileBuf, UnbufferedTextReadingJoinsLineEndsAcrossReads) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/in.txt";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("ab\r\ncd\r\n\r\nef")));
  FileBuf buf;
  // Asks for no buffering and has to come before open. Characters then come singly, so a carriage
  // return and its line feed have to be joined across reads.
  ASSERT_EQ(buf.pubsetbuf(nullptr, 0), &buf);
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in));
  std::istream in(&buf);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "ab\ncd\n\nef");
}

TEST(FileBuf, PositionsCountLineEndsAsTwoBytesInTextMode) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/in.txt";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("a\r\nb\r\nc")));
  FileBuf buf;
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in));
  std::istream in(&buf);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "a");
  // Two characters were taken, "a" and the line end, but they fill three bytes of the file.
  EXPECT_EQ(in.tellg(), std::streampos(3));
  EXPECT_EQ(buf.pubseekoff(1, std::ios_base::cur), std::streampos(-1));  // byte moves need binary mode
  in.seekg(3);
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.get(), '\n');
  // From 3, the bytes of "b\r\n" lead to 6.
  EXPECT_EQ(in.tellg(), std::streampos(6));
}

TEST(FileBuf, BinarySeeksAndPutBack) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/in.bin";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("0123456789")));
  FileBuf buf;
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in | dravo::open_binary));
  // Looks at the character without taking it. This fills the get area, and the position stays 0.
  EXPECT_EQ(buf.sgetc(), '0');
  EXPECT_EQ(buf.pubseekoff(4, std::ios_base::cur), std::streampos(4));  // inside the get area
  EXPECT_EQ(buf.sbumpc(), '4');
  // The X replaces the 4 in memory only; the file is open just for reading.
  EXPECT_EQ(buf.sputbackc('X'), 'X');  // differs: stored
  EXPECT_EQ(buf.sbumpc(), 'X');
  EXPECT_EQ(buf.pubseekoff(-2, std::ios_base::end), std::streampos(8));
  EXPECT_EQ(buf.in_avail(), 2);
  EXPECT_EQ(buf.sbumpc(), '8');

  // At the start of the get area the put-back place takes the character; a second put-back
  // replaces it; the saved area comes back once it is taken.
  EXPECT_EQ(buf.pubseekpos(0), std::streampos(0));
  EXPECT_EQ(buf.sgetc(), '0');
  EXPECT_EQ(buf.sputbackc('Y'), 'Y');
  EXPECT_EQ(buf.sputbackc('Z'), 'Z');
  // The put-back place holds one character and nothing lies before it, so there is no going back
  // further.
  EXPECT_EQ(buf.sungetc(), std::char_traits<char>::eof());
  // Only the put-back Z counts while the saved get area is set aside.
  EXPECT_EQ(buf.in_avail(), 1);
  EXPECT_EQ(buf.sbumpc(), 'Z');
  EXPECT_EQ(buf.sbumpc(), '0');
  EXPECT_EQ(buf.sbumpc(), '1');
}

TEST(FileBuf, ReadingAndWritingSwitchOnlyThroughASeek) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/rw.bin";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("abcdef")));
  FileBuf buf;
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in | dravo::open_out | dravo::open_binary));
  EXPECT_EQ(buf.sbumpc(), 'a');
  // Writing straight after reading is refused, even though the file is open for both.
  EXPECT_EQ(buf.sputc('X'), std::char_traits<char>::eof());
  EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), std::streampos(1));
  // Goes to the position the buffer is already at, yet this is what ends the reading and allows
  // the write below.
  EXPECT_EQ(buf.pubseekpos(1), std::streampos(1));
  EXPECT_EQ(buf.sputc('X'), 'X');
  EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
  // While writing, nothing can be read, which in_avail reports as -1.
  EXPECT_EQ(buf.in_avail(), -1);
  EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), std::streampos(2));  // a tell: still writing
  EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(buf.pubseekpos(2), std::streampos(2));
  EXPECT_EQ(buf.sbumpc(), 'c');
  EXPECT_EQ(buf.close(), &buf);
  // The X took the place of b at offset 1, and reading went on with c at offset 2.
  EXPECT_EQ(contents(path), "aXcdef");
}

// The default buffer: 4096 characters rounded up to whole pages.
std::streamsize default_buffer() {
  const std::streamsize page = dravo::file_page_size();
  // Rounds up to whole pages: a page of 4096 gives 4096, and a page of 16384 gives 16384.
  return (4096 + page - 1) / page * page;
}

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  // The pattern repeats every 23 characters, which divides no power of two, so a block shifted by
  // such a size shows up as a difference.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

TEST(FileBuf, WritesGoOutInWholeDefaultBuffersWhateverTheFirstSize) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/big.bin";
  const std::string bytes = pattern(static_cast<size_t>(default_buffer()) * 2 + 100);
  FileBuf buf;
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_out | dravo::open_truncate | dravo::open_binary));
  const std::streamsize held = default_buffer();  // the put area and the overflowing character
  for (std::streamsize i = 0; i < held; ++i) {
    ASSERT_EQ(buf.sputc(bytes[static_cast<size_t>(i)]), bytes[static_cast<size_t>(i)]);
    if (i == 2000) {
      ASSERT_EQ(contents(path), "");  // past the object's own bytes, still held
    }
  }
  // The character that overflows goes out together with the full put area, so the file receives a
  // whole default buffer in one step.
  EXPECT_EQ(contents(path), bytes.substr(0, static_cast<size_t>(held)));
  EXPECT_EQ(buf.sputn(bytes.data() + held, static_cast<std::streamsize>(bytes.size()) - held),
            static_cast<std::streamsize>(bytes.size()) - held);
  EXPECT_EQ(buf.close(), &buf);
  EXPECT_EQ(contents(path), bytes);
}

TEST(FileBuf, ReadsFilesOfAnySizeAndWhatTheyGrowTo) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/in.bin";
  // The sizes lie just around 1024, with 1 as the smallest and 9000 to need more than one filling
  // of a 4096-character buffer.
  for (size_t size : {size_t{1}, size_t{1023}, size_t{1024}, size_t{1025}, size_t{9000}}) {
    const std::string bytes = pattern(size);
    ASSERT_TRUE(plat::WriteFileAtomically(path, bytes));
    FileBuf buf;
    ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in | dravo::open_binary));
    std::istream in(&buf);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bytes) << size;
    if (size < 1500) continue;
    EXPECT_EQ(in.rdbuf()->pubseekpos(1500), std::streampos(1500));
    EXPECT_EQ(buf.sbumpc(), bytes[1500]);
    // sbumpc moved to 1501, so one step back is 1500; the next line asks for the position and must
    // agree.
    EXPECT_EQ(buf.pubseekoff(-1, std::ios_base::cur), std::streampos(1500));
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), std::streampos(1500));
  }

  // A small file, read to its end, then longer: the rest comes too.
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("0123456789")));
  FileBuf buf;
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_in | dravo::open_binary));
  std::string read;
  for (int c; (c = buf.sbumpc()) != std::char_traits<char>::eof();) read += static_cast<char>(c);
  FileBuf more;
  // A second buffer lengthens the file while the first still has it open for reading.
  ASSERT_TRUE(more.open(path.c_str(), dravo::open_out | dravo::open_append | dravo::open_binary));
  const std::string rest = pattern(5000);
  ASSERT_EQ(more.sputn(rest.data(), static_cast<std::streamsize>(rest.size())), 5000);
  ASSERT_EQ(more.close(), &more);
  // Reaching the end is not remembered, so the next call asks the file again and finds the added
  // bytes.
  for (int c; (c = buf.sbumpc()) != std::char_traits<char>::eof();) read += static_cast<char>(c);
  EXPECT_EQ(read, "0123456789" + rest);
}

TEST(FileBuf, GivenBufferAndWritesOnAWriteOnlyFile) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/o.bin";
  // Declared before buf, so it still exists when buf is destroyed.
  char area[4];
  FileBuf buf;
  ASSERT_EQ(buf.pubsetbuf(area, sizeof area), &buf);
  ASSERT_TRUE(buf.open(path.c_str(), dravo::open_out | dravo::open_truncate | dravo::open_binary));
  EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());  // not readable
  // All 10 characters are accepted, but only 8 reach the file. The last 2 wait in the area until
  // pubsync.
  EXPECT_EQ(buf.sputn("abcdefghij", 10), 10);
  EXPECT_EQ(contents(path), "abcdefgh");          // three places and the overflowing character, twice
  EXPECT_EQ(buf.pubsetbuf(nullptr, 0), nullptr);  // too late
  EXPECT_EQ(buf.pubsync(), 0);
  EXPECT_EQ(contents(path), "abcdefghij");
  EXPECT_EQ(buf.error_info() != nullptr, true);
  EXPECT_STREQ(buf.name(), "");
}

}  // namespace
