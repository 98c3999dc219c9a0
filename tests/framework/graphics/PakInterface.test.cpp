/*
 * Checks the pack reader, its search, the writer and the damage report against real files in a
 * temporary folder. Most tests build a pack in memory with MakePak, write it to the current
 * folder, add it with AddPack, and then read through the process-wide PakOpenFile calls, which
 * reach the fixture's PakInterface without being handed it. A loose disk file with the same name
 * but different text shows which source answered. The disk path is also tested with no interface
 * alive, and packs made from a folder are read back by the same route.
 */
#include "framework/graphics/PakInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "framework/graphics/PakDamage.h"
#include "framework/graphics/PakFileApi.h"
#include "framework/graphics/PakNames.h"
#include "framework/graphics/PakWriter.h"
#include "platform/base/FindFiles.h"
#include "support/FileFixtures.h"

namespace {

using kite_test::InTempFolder;
using kite_test::WriteFile;

// A failed build is recorded with EXPECT because ASSERT needs a function returning void; the test
// then carries on with whatever bytes were produced.
std::string MakePak(const std::vector<PakWriterEntry>& entries) {
  std::string bytes, error;
  EXPECT_TRUE(BuildPak(entries, bytes, error)) << error;
  return bytes;
}

// The small buffer makes longer files take several reads: ten bytes arrive as 7, then 3, and the 0
// after that ends the loop.
std::string ReadAll(PakFile* f) {
  std::string out;
  char buf[7];
  size_t n;
  while ((n = PakReadFile(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

// Opens through the process-wide API and reads the whole file; "<none>" when it does not open.
std::string Slurp(const std::string& name, const char* mode = "rb") {
  PakFile* f = PakOpenFile(name, mode);
  // An entry of no bytes gives an empty string instead, so a missing file and an empty one stay
  // apart.
  if (!f) return "<none>";
  std::string out = ReadAll(f);
  PakCloseFile(f);
  return out;
}

// Each test gets a fresh folder and a fresh interface, so records added by one test don't reach
// the next.
class PakTest : public ::testing::Test {
 protected:
  // Declared before pak_, so it is built first and destroyed last: the interface goes away while
  // its folder still exists.
  InTempFolder folder_;
  PakInterface pak_;
};

// Keys are upper case, with single backslashes and inner ".." resolved. A ".." cancels only a
// folder before it, so "a\..\c" becomes "C" while a leading ".." or "." stays. A leading separator
// also survives, which keeps "\C" apart from "C".
TEST(PakNames, Normalisation) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"data/images/a.png", "DATA\\IMAGES\\A.PNG"},
      {"data//images\\\\a.png", "DATA\\IMAGES\\A.PNG"},
      {"DATA\\images/../images/A.png", "DATA\\IMAGES\\A.PNG"},
      {"data\\fonts\\..\\images\\a.png", "DATA\\IMAGES\\A.PNG"},
      {"a\\..\\c", "C"},
      {"\\a\\..\\c", "\\C"},
      {"..\\x", "..\\X"},
      {".\\x", ".\\X"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PakRecordKey(c.in), c.out) << c.in;
}

// The pack and the disk both hold this name, so the text returned tells which one served the call.
TEST_F(PakTest, FindsEntriesWhateverTheCaseSeparatorsAndReadMode) {
  WriteFile("main.pak", MakePak({{"data\\images\\a.png", "packed", {}}}));
  WriteFile("data/images/a.png", "on disk");
  ASSERT_TRUE(pak_.AddPack("main.pak"));
  EXPECT_EQ(PakGetInstance(), &pak_);

  // All five spellings reduce to the key DATA\IMAGES\A.PNG, and each is tried with every reading
  // mode, 25 opens in all.
  for (const char* name : {"data\\images\\a.png", "DATA/IMAGES/A.PNG", "data//images\\\\a.png",
                           "data\\fonts\\..\\images\\a.png", "DATA\\images/../images/A.png"}) {
    for (const char* mode : {"rb", "r", "rt", "RB", "Rt"}) EXPECT_EQ(Slurp(name, mode), "packed") << name << " " << mode;
  }
  // Writing modes and update modes always go to the disk.
  EXPECT_EQ(Slurp("data/images/a.png", "r+"), "on disk");
  // Nothing is written through this handle; only the successful open counts.
  PakFile* w = PakOpenFile("data/images/a.png", "ab");
  ASSERT_NE(w, nullptr);
  PakCloseFile(w);
  // An absolute name inside the current folder is found by its relative part.
  EXPECT_EQ(Slurp(folder_.path() + "/data/images/a.png"), "packed");
  // Neither the pack nor the disk has this name, so the fallback must fail as well.
  EXPECT_EQ(Slurp("data/images/missing.png"), "<none>");
}

TEST_F(PakTest, EntryOperations) {
  WriteFile("main.pak", MakePak({{"ten", "0123456789", {}}, {"crlf", "A\r\nB\r\n", {}}, {"empty", "", {}}}));
  ASSERT_TRUE(pak_.AddPack("main.pak"));

  // The position carries over from each step to the next, so the order of these checks matters.
  PakFile* f = PakOpenFile("ten", "rb");
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  EXPECT_EQ(PakUngetChar('x', f), 'x');  // at position 0 the position stays 0
  EXPECT_EQ(PakTellFile(f), 0);
  EXPECT_EQ(PakReadFile(buf, 4, 3, f), 2u);  // 10 bytes: two whole elements, all ten bytes taken
  EXPECT_EQ(PakTellFile(f), 10);
  EXPECT_TRUE(PakAtEnd(f));
  EXPECT_EQ(PakReadFile(buf, 1, 1, f), 0u);
  // An element size of zero reads nothing and returns 0.
  EXPECT_EQ(PakReadFile(buf, 0, 5, f), 0u);

  // The rows run in order on one handle, so the SEEK_CUR rows build on the row before: 4 + 3 is 7,
  // then 7 + 99 stops at the size, 10. SEEK_END adds its offset, so -3 gives 7. Targets outside
  // the entry are clamped to 0 or 10.
  const struct {
    int64_t offset;
    int origin;
    int64_t pos;
  } seeks[] = {
      {0, SEEK_END, 10}, {-3, SEEK_END, 7},  {-5, SEEK_SET, 0}, {4, SEEK_SET, 4},
      {3, SEEK_CUR, 7},  {99, SEEK_CUR, 10}, {5, SEEK_END, 10},
  };
  for (const auto& s : seeks) {
    // A clamped seek still reports success.
    EXPECT_EQ(PakSeekFile(f, s.offset, s.origin), 0);
    EXPECT_EQ(PakTellFile(f), s.pos) << s.offset << " " << s.origin;
  }
  PakSeekFile(f, 2, SEEK_SET);
  EXPECT_EQ(PakGetChar(f), '2');
  // For a pack entry the character passed in is not stored; the call only steps back one byte, so
  // '2' comes back and not 'z'.
  PakUngetChar('z', f);  // the byte at the new position is read again
  EXPECT_EQ(PakGetChar(f), '2');
  EXPECT_EQ(PakCloseFile(f), 0);

  // Character and line reads drop carriage returns even in "rb" mode, so these six bytes give four
  // characters and then -1.
  f = PakOpenFile("crlf", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PakGetChar(f), 'A');
  EXPECT_EQ(PakGetChar(f), '\n');
  EXPECT_EQ(PakGetChar(f), 'B');
  EXPECT_EQ(PakGetChar(f), '\n');
  EXPECT_EQ(PakGetChar(f), -1);
  PakSeekFile(f, 0, SEEK_SET);
  char line[8];
  ASSERT_NE(PakGetLine(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "A\n");
  // The size counts the terminator, so 2 leaves room for "B" alone. The rest of that line, without
  // its carriage return, is the next result.
  ASSERT_NE(PakGetLine(line, 2, f), nullptr);  // room for one byte
  EXPECT_STREQ(line, "B");
  ASSERT_NE(PakGetLine(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "\n");
  EXPECT_EQ(PakGetLine(line, sizeof line, f), nullptr);
  PakCloseFile(f);

  EXPECT_EQ(Slurp("empty"), "");
}

// "a" and "A" share one key, so the second entry of the same pack wins. Adding another pack
// replaces only the keys it contains: "b" changes and "a" stays.
TEST_F(PakTest, LaterEntriesReplaceEarlierOnes) {
  WriteFile("one.pak", MakePak({{"a", "first", {}}, {"A", "second", {}}, {"b", "b1", {}}}));
  WriteFile("two.pak", MakePak({{"B", "b2", {}}}));
  ASSERT_TRUE(pak_.AddPack("one.pak"));
  EXPECT_EQ(Slurp("a"), "second");
  EXPECT_EQ(Slurp("b"), "b1");
  ASSERT_TRUE(pak_.AddPack("two.pak"));
  EXPECT_EQ(Slurp("b"), "b2");
  EXPECT_EQ(Slurp("a"), "second");
}

TEST_F(PakTest, ARemovedPackLeavesItsNamesToTheDiskAndTheOtherPacks) {
  WriteFile("one.pak", MakePak({{"a", "packed a", {}}}));
  WriteFile("two.pak", MakePak({{"b", "packed b", {}}}));
  WriteFile("a", "a on disk");
  ASSERT_TRUE(pak_.AddPack("one.pak"));
  ASSERT_TRUE(pak_.AddPack("two.pak"));
  EXPECT_TRUE(pak_.RemovePack("one.pak"));
  EXPECT_EQ(Slurp("a"), "a on disk");
  // While a pack is added its own name is served too, decoded. After removal the raw file must
  // come back, and the comparison works because the same entries build the same bytes.
  EXPECT_EQ(Slurp("one.pak"), MakePak({{"a", "packed a", {}}})) << "the file itself, from the disk";
  EXPECT_EQ(Slurp("b"), "packed b");
  EXPECT_FALSE(pak_.RemovePack("one.pak")) << "removed once";
  EXPECT_TRUE(pak_.RemovePack("two.pak"));
  // Nothing may stay behind once both are removed, not even the records for the packs themselves.
  EXPECT_TRUE(pak_.GetRecords().empty());
}

// A damaged pack is refused whole, and PakDamage says what is wrong with it.
TEST_F(PakTest, DamagedPacksAreRefusedAndTheDiskServes) {
  const std::string good = MakePak({{"x", "packed", {}}});
  std::string bad_magic = good;
  bad_magic[0] ^= 1;
  // The version follows the four bytes of the magic, so its first byte is at offset 4.
  std::string bad_version = good;
  bad_version[4] ^= 1;
  const std::string past_end = good.substr(0, good.size() - 1);      // the entry's data runs past the end
  // Eight bytes of magic and version and fifteen for the single entry make 23, the count its
  // message must report.
  const std::string no_end = good.substr(0, 8 + 1 + 1 + 1 + 4 + 8);  // directory without its closing byte
  WriteFile("x", "on disk");
  const struct {
    // The reference is to a string of this test, which outlives the table; the message is held by
    // value because some are put together on the spot.
    const std::string& bytes;
    std::string damage;
  } cases[] = {
      {bad_magic, "is not a pack"},
      {bad_version, "is a pack of another version"},
      {past_end,
       "is cut short (" + std::to_string(past_end.size()) + " bytes): its files need " + std::to_string(good.size())},
      {no_end, "is cut short (23 bytes): its list of files has no end"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each case keeps one damaged pack from standing in for another.
    const std::string name = "bad" + std::to_string(n++) + ".pak";
    WriteFile(name, c.bytes);
    EXPECT_FALSE(pak_.AddPack(name)) << name;
    EXPECT_EQ(PakDamage(name), c.damage) << name;
    // A refused pack must leave no record behind, or this name would no longer fall through to the
    // disk.
    EXPECT_EQ(Slurp("x"), "on disk") << name;
  }
  WriteFile("empty.pak", "");
  EXPECT_FALSE(pak_.AddPack("empty.pak"));
  EXPECT_EQ(PakDamage("empty.pak"), "is empty");
  kite_test::MakeDirs("folder.pak");
  EXPECT_FALSE(pak_.AddPack("folder.pak"));
  EXPECT_EQ(PakDamage("folder.pak"), "is not a file");
  EXPECT_FALSE(pak_.AddPack("missing.pak"));
  EXPECT_EQ(PakDamage("missing.pak"), "") << "no pack is no damage: the disk serves";
  // Records are stored under the normalised key, hence the capital.
  EXPECT_EQ(pak_.GetRecords().count("X"), 0u);
  WriteFile("good.pak", good);
  EXPECT_EQ(PakDamage("good.pak"), "");
}

TEST_F(PakTest, ThePackItselfReadsAsItsDecodedBytes) {
  const std::string bytes = MakePak({{"x", "y", {}}});
  WriteFile("main.pak", bytes);
  ASSERT_TRUE(pak_.AddPack("main.pak"));
  std::string decoded = Slurp("main.pak");
  // Decoding changes the values of the bytes but not their number.
  ASSERT_EQ(decoded.size(), bytes.size());
  // The cast is needed where char is signed: there 0xC0 would compare as -64.
  EXPECT_EQ(static_cast<uint8_t>(decoded[0]), 0xC0);  // the magic, little-endian
  EXPECT_EQ(static_cast<uint8_t>(decoded[3]), 0xBA);
}

// Each line of Linux's memory map ends with the path of the mapped file, if it has one, so a
// suffix match finds it. The length is tested first because the subtraction would otherwise wrap.
bool MappedInProcess(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  }
  return false;
}

// main.pak holds every picture: the process keeps none of it but the reads in progress, and an
// entry bigger than any one read of the pack reads the same through every operation.
TEST_F(PakTest, BigEntriesReadInPartsThroughEveryOperation) {
  std::string big;
  // The numbers make the lines differ, so a block read from the wrong place shows up in the
  // comparison.
  for (int line = 0; big.size() < 100 * 1024; ++line) big += "line " + std::to_string(line) + "\r\n";
  std::string plain = big;
  plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
  // Entries on both sides of the big one show that its offsets don't disturb its neighbours.
  WriteFile("main.pak", MakePak({{"small", "tiny", {}}, {"big", big, {}}, {"after", "last", {}}}));
  ASSERT_TRUE(pak_.AddPack("main.pak"));

  PakFile* f = PakOpenFile("big", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(MappedInProcess(folder_.path() + "/main.pak"));
  std::string got(big.size(), '\0');
  // Small reads, one crossing from buffered bytes into a read bigger than any buffer.
  ASSERT_EQ(PakReadFile(&got[0], 1, 3, f), 3u);
  ASSERT_EQ(PakReadFile(&got[3], 1, big.size() - 3 - 5, f), big.size() - 3 - 5);
  // Asks for 100 bytes with five left; the short count is the result.
  ASSERT_EQ(PakReadFile(&got[big.size() - 5], 1, 100, f), 5u);
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 100 KB.
  EXPECT_TRUE(got == big);
  // Characters and lines skip the carriage returns; a seek far back reads the entry again.
  PakSeekFile(f, 0, SEEK_SET);
  std::string chars;
  // c is an int so that the -1 at the end can't be confused with a byte.
  for (int c; (c = PakGetChar(f)) >= 0;) chars += static_cast<char>(c);
  EXPECT_TRUE(chars == plain);
  PakSeekFile(f, 0, SEEK_SET);
  std::string lines;
  char line[7];
  while (PakGetLine(line, sizeof line, f)) lines += line;
  EXPECT_TRUE(lines == plain);
  EXPECT_TRUE(PakAtEnd(f));
  PakSeekFile(f, -4, SEEK_END);
  // Block reads keep the carriage returns, so this is compared with big and not with plain.
  EXPECT_EQ(ReadAll(f), big.substr(big.size() - 4));
  PakCloseFile(f);
  EXPECT_EQ(Slurp("small"), "tiny");
  EXPECT_EQ(Slurp("after"), "last");
}

TEST(PakWithoutInterface, DiskFilesThroughTheCLibrary) {
  InTempFolder folder;
  // Run in one process after the fixture's tests, this also needs their interfaces to have
  // unregistered themselves.
  ASSERT_EQ(PakGetInstance(), nullptr);
  WriteFile("Data/File.txt", "hello\nworld");
  PakFile* f = PakOpenFile("DATA\\file.TXT", "rb");  // resolved without regard to case
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PakFileSize(f), 11);
  EXPECT_EQ(PakGetChar(f), 'h');
  // The same 'h' is pushed back, so the line read next starts with it.
  EXPECT_EQ(PakUngetChar('h', f), 'h');
  char line[16];
  ASSERT_NE(PakGetLine(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "hello\n");
  // The size is 11, so -5 lands on 6, just after the newline.
  EXPECT_EQ(PakSeekFile(f, -5, SEEK_END), 0);  // from the end: size + offset
  EXPECT_EQ(PakTellFile(f), 6);
  EXPECT_EQ(ReadAll(f), "world");
  EXPECT_TRUE(PakAtEnd(f));
  EXPECT_EQ(PakCloseFile(f), 0);
  EXPECT_EQ(PakOpenFile("missing", "rb"), nullptr);
  EXPECT_EQ(PakOpenFile("data", "rb"), nullptr);  // a folder is no file
}

// Names in the pack are relative to the folder given: src/Data/Sub/a.txt is stored as
// Data\Sub\a.txt. The record keeps that spelling while its key is upper case.
TEST(PakWriterTest, FolderToPackAndBack) {
  InTempFolder folder;
  WriteFile("src/b.txt", "bee");
  WriteFile("src/Data/Sub/a.txt", "ay");
  std::string error;
  ASSERT_TRUE(WritePakFromFolder("src", "out.pak", error)) << error;
  EXPECT_FALSE(WritePakFromFolder("nowhere", "out2.pak", error));
  EXPECT_NE(error.find("nowhere"), std::string::npos);

  // This interface must stay alive for the Slurp calls below, which find it through the
  // process-wide API.
  PakInterface pak;
  ASSERT_TRUE(pak.AddPack("out.pak"));
  ASSERT_EQ(pak.GetRecords().count("DATA\\SUB\\A.TXT"), 1u);
  const PakRecord& rec = pak.GetRecords().at("DATA\\SUB\\A.TXT");
  EXPECT_EQ(rec.name, "Data\\Sub\\a.txt");
  EXPECT_NE(rec.time.high, 0u);  // a FILETIME of this century
  EXPECT_EQ(Slurp("data/sub/A.TXT"), "ay");
  EXPECT_EQ(Slurp("B.txt"), "bee");

  std::string bytes;
  // A name of 256 characters is one more than a single byte can count, and the build must refuse
  // it.
  EXPECT_FALSE(BuildPak({{std::string(256, 'n'), "", {}}}, bytes, error));
}

}  // namespace

namespace {

// Turns each match into "name:size", with "/" after a folder's name, and keeps the order in which
// matches arrive. FindFirst already fills in the first match, hence the do loop; a result of -1
// leaves nothing to close.
std::vector<std::string> FindAll(PakInterface& pak, const std::string& pattern) {
  std::vector<std::string> out;
  w32::WIN32_FIND_DATAA data;
  const intptr_t h = pak.FindFirst(pattern, &data);
  if (h == -1) return out;
  do {
    out.push_back(std::string(data.cFileName) + (data.dwFileAttributes & w32::FILE_ATTRIBUTE_DIRECTORY ? "/" : "") +
                  ":" + std::to_string(data.nFileSizeLow));
  } while (pak.FindNext(h, &data));
  pak.FindClose(h);
  return out;
}

TEST_F(PakTest, FindsPackRecordsThenDiskFiles) {
  // The first entry carries a time with distinct halves, checked at the end; the last has an empty
  // name, which none of the searches below may return.
  WriteFile("main.pak", MakePak({{"data\\images\\a.png", "aa", {5, 6}},
                                 {"data\\images\\b.png", "bbb", {}},
                                 {"data\\c.txt", "c", {}},
                                 {"", "unnamed", {}}}));
  WriteFile("data/images/d.png", "dddd");
  ASSERT_TRUE(pak_.AddPack("main.pak"));
  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll(pak_, "data/images/*.png"), (V{"a.png:2", "b.png:3", "d.png:4"}));
  // In a pack "*" also matches across separators, so files in data\images appear, by their last
  // name part only. They come in key order, not in the order written. The disk search stays within
  // the one folder and adds "images/".
  EXPECT_EQ(FindAll(pak_, "DATA\\*.*"), (V{"c.txt:1", "a.png:2", "b.png:3", "images/:0"}));
  EXPECT_EQ(FindAll(pak_, "data\\c.txt"), V{});  // without "*" only the disk is searched
  EXPECT_EQ(FindAll(pak_, "data/images/d.png"), V{"d.png:4"});
  EXPECT_EQ(FindAll(pak_, "nothing*"), V{});

  w32::WIN32_FIND_DATAA data;
  const intptr_t h = pak_.FindFirst("data/images/a*", &data);
  ASSERT_NE(h, -1);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 5u);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 6u);
  pak_.FindClose(h);
}

}  // namespace
