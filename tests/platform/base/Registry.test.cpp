/*
 * Runs the registry calls against a text file in a temporary folder and checks both what the calls
 * answer and what the file holds. The registry is one state for the whole process: each test
 * points it at its own file first and switches it to memory at the end. Naming the file again
 * drops what is in memory, and the next use of a key reads the file anew, which is how the tests
 * imitate a restart. Later tests plant damaged or unreadable files, block saving, or kill a writer
 * in the middle of its work.
 */
#include "platform/base/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/LastError.h"
#include "platform/base/RegistryText.h"
#include "support/PassingReadErrors.h"
#include "support/TempDir.h"

namespace w32 {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // This names the file and creates nothing: the cfg folder does not exist until the first save or
  // until a test makes it.
  void SetUp() override { plat::SetRegistryFile(file()); }
  void TearDown() override { plat::UseMemoryRegistry(); }
  std::string file() const { return tmp_.path() + "/cfg/registry.txt"; }

  // Opens the key if it already exists, keeping its values. A failure is recorded without ending
  // the test, and the caller then gets whatever the call left in key, null at the start.
  static HKEY Create(const char* sub_key) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    return key;
  }
  // The four bytes go in as they lie in memory, lowest first, so 85 is read back as 55 00 00 00 in
  // hex.
  static LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  }
  // The size leaves out any terminating zero, so the registry holds exactly the bytes given. The
  // type is passed on unchecked, which lets a test store two bytes as a dword.
  static LONG SetText(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size()));
  }
  // Returns the raw bytes, not a parsed value. A value over 256 bytes would also come back as
  // "<missing>", because any error gives that answer.
  static std::string Query(HKEY key, const char* name, DWORD* type = nullptr) {
    BYTE data[256];
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, type, data, &size) != ERROR_SUCCESS) return "<missing>";
    return std::string(reinterpret_cast<char*>(data), size);
  }

  // Destroyed after TearDown, so the registry has let go of the file before its folder goes.
  kite_test::TempDir tmp_;
};

TEST_F(RegistryTest, RoundTripThroughTheFile) {
  HKEY key = Create("SOFTWARE\\Maker\\Game");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(SetDword(key, "Volume", 85), ERROR_SUCCESS);
  // The explicit length keeps the final zero, which the plain constructor would drop: three high
  // bytes, a quote, a backslash, a newline, four characters of time and the zero make 11. The
  // quote, backslash and newline would break a quoted line of the file if written as they are.
  const std::string text("\xCF\xF0\xE8\"\\\n1:30\0", 11);  // code-page bytes, quotes, a zero
  EXPECT_EQ(SetText(key, "DemoJumpTime", text), ERROR_SUCCESS);
  const std::string blob("\x00\x01\xFF", 3);
  EXPECT_EQ(SetText(key, "Blob", blob, REG_BINARY), ERROR_SUCCESS);
  // A type with no name in this test must come back as the same number with its bytes unchanged.
  EXPECT_EQ(SetText(key, "Odd", "ab", 7), ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, "Short", "xy", REG_DWORD), ERROR_SUCCESS);  // a dword of two bytes stays two bytes
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  plat::SetRegistryFile(file());  // forget what is in memory: read the file again
  HKEY again = nullptr;
  // The path is spelled in other cases than at creation, since lookups of keys and values ignore
  // case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\MAKER\\game", 0, KEY_READ, &again), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(again, "volume", &type), std::string("\x55\0\0\0", 4));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Query(again, "DemoJumpTime", &type), text);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(again, "Blob", &type), blob);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(again, "Odd", &type), "ab");
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(Query(again, "Short", &type), "xy");
  EXPECT_EQ(type, REG_DWORD);
  RegCloseKey(again);

  // The ancestors exist, and the file reads as text.
  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &parent), ERROR_SUCCESS);
  RegCloseKey(parent);
  std::string contents;
  ASSERT_TRUE(plat::ReadWholeFile(file(), contents));
  // The file keeps the spelling used at creation, quotes each part of the path separately and
  // writes 85 as 0x00000055. Values follow their key line in the order they were set.
  EXPECT_NE(contents.find("key \"SOFTWARE\" \"Maker\" \"Game\"\nvalue \"Volume\" dword 0x00000055\n"),
            std::string::npos)
      << contents;
}

TEST_F(RegistryTest, QueryAnswersSizesMissingValuesAndAccess) {
  HKEY key = Create("SOFTWARE\\Q");
  SetText(key, "Name", "hello");
  DWORD size = 0;
  DWORD type = 0;
  // With no buffer the call succeeds and gives only the size: 5 for "hello", which was stored
  // without a terminating zero.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  BYTE small[2];
  size = sizeof small;
  // The size goes in as the room available, 2, and comes out as the room needed, 5. That is why it
  // is set again before each call.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(Query(key, "Nope"), "<missing>");

  EXPECT_EQ(RegDeleteValueA(key, "NAME"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Name"), "<missing>");
  // The delete above, spelled in capitals, removed the value itself, so its original name finds
  // nothing either.
  EXPECT_EQ(RegDeleteValueA(key, "Name"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Q", 0, KEY_READ, &reader), ERROR_SUCCESS);
  // Rights belong to the handle: the key was writable through the first handle, but this one was
  // opened for reading.
  EXPECT_EQ(SetDword(reader, "X", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);

  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Missing", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  // SOFTWARE exists under the current user by now. The other root is a separate tree and does not
  // see it.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
}

TEST_F(RegistryTest, AChangeThatCannotBeStoredIsReportedAndUndone) {
  HKEY key = Create("SOFTWARE\\R");
  ASSERT_EQ(SetDword(key, "A", 1), ERROR_SUCCESS);
  // A folder where the file should be makes every save fail, whoever runs the test.
  ASSERT_EQ(rename(file().c_str(), (file() + ".old").c_str()), 0);
  ASSERT_EQ(mkdir(file().c_str(), 0700), 0);
  // The change is refused as a whole: memory must go back to 1, or the run would see a value that
  // the file never got.
  EXPECT_NE(SetDword(key, "A", 2), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "A"), std::string("\1\0\0\0", 4));
  // Undoing a new value means removing it again, not leaving it empty.
  EXPECT_NE(SetDword(key, "B", 2), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "B"), "<missing>");
  EXPECT_NE(RegDeleteValueA(key, "A"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "A"), std::string("\1\0\0\0", 4));
  HKEY sub = nullptr;
  // The same holds for keys: a subkey that could not be saved must not be found afterwards.
  EXPECT_NE(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(key, "Sub", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileKeepsWhatParsesAndIsKeptAside) {
  // No save has run yet, so the folder has to be made by hand.
  ASSERT_EQ(mkdir((tmp_.path() + "/cfg").c_str(), 0700), 0);
  // One sound line among two broken ones: a number with letters that are not hex digits, and a
  // string without its closing quote.
  const std::string damaged =
      "key \"SOFTWARE\" \"D\"\n"
      "value \"Good\" dword 0x00000007\n"
      "value \"Bad\" dword 12zz\n"
      "value \"Cut\" sz \"no end\n";
  ASSERT_TRUE(plat::WriteFileAtomically(file(), damaged));
  HKEY key = nullptr;
  // This first use reads the file, so the copy put aside exists from here on.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\D", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Good"), std::string("\7\0\0\0", 4));
  EXPECT_EQ(Query(key, "Bad"), "<missing>");
  std::string aside;
  ASSERT_TRUE(plat::ReadWholeFile(file() + ".damaged", aside));
  EXPECT_EQ(aside, damaged);
  RegCloseKey(key);

  // What parsed was written back; a second damaged file goes beside the first copy, not over it.
  const std::string second = damaged + "value \"Also\" bad\n";
  ASSERT_TRUE(plat::WriteFileAtomically(file(), second));
  plat::SetRegistryFile(file());
  // The report is written while the file is read, so the capture has to surround the open.
  testing::internal::CaptureStderr();
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\D", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("kept as " + file() + ".damaged.1"), std::string::npos) << report;
  ASSERT_TRUE(plat::ReadWholeFile(file() + ".damaged", aside));
  EXPECT_EQ(aside, damaged);
  ASSERT_TRUE(plat::ReadWholeFile(file() + ".damaged.1", aside));
  EXPECT_EQ(aside, second);
  RegCloseKey(key);
  // Reads what was written back after the second repair; the sound value must have survived both.
  plat::SetRegistryFile(file());
  key = Create("SOFTWARE\\D");
  EXPECT_EQ(Query(key, "Good"), std::string("\7\0\0\0", 4));
  RegCloseKey(key);
}

// Only what never can be read as the file goes aside: a folder (every change would fail), a
// FIFO (the next change would replace it unseen), damaged content. A file kept from us for now
// stays as it is: the run starts empty, keeps its changes in memory, says so, and replaces
// nothing; once the error has passed the file is read.
TEST_F(RegistryTest, OnlyWhatIsNoFileOrIsDamagedIsKeptAside) {
  const std::string sound = "key \"SOFTWARE\" \"P\"\nvalue \"Volume\" dword 0x00000007\n";
  const std::string damaged = "key \"SOFTWARE\" \"P\"\nvalue \"Volume\" dword 7zz\n";
  const std::string cfg = tmp_.path() + "/cfg";
  using Row = kite_test::UnreadRow;
  for (const Row& c : kite_test::UnreadRows()) {
    SCOPED_TRACE(c.name);
    // A failed assertion ends its own row alone.
    [&] {
      kite_test::MakeDirs(cfg);
      // Clears what the row before left behind. The copy may be a folder, which std::remove also
      // takes if it is empty.
      for (const std::string& name : {file() + ".damaged", file()}) std::remove(name.c_str());
      ASSERT_TRUE(kite_test::PlantRow(c, file(), sound, damaged));
      struct stat before {};
      // lstat looks at the planted entry itself and would not follow a link.
      ASSERT_EQ(lstat(file().c_str(), &before), 0);
      plat::SetRegistryFile(file());  // read on the next use, as at a start
      testing::internal::CaptureStderr();
      HKEY key = nullptr;
      {
        // The inner scope confines the lasting condition to the Create that first reads the file;
        // the changes below run after it has ended.
        const auto lasts = kite_test::LastingFor(c, {tmp_.path(), cfg});
        key = Create("SOFTWARE\\P");
      }
      const std::string report = testing::internal::GetCapturedStderr();
      EXPECT_EQ(Query(key, "Volume"), "<missing>");
      EXPECT_EQ(SetDword(key, "Volume", 9), ERROR_SUCCESS) << "a change of the run";
      // The escape is octal, so \11 is 9.
      EXPECT_EQ(Query(key, "Volume"), std::string("\11\0\0\0", 4));
      RegCloseKey(key);

      struct stat after {};
      // For the rows that do not pass, the planted entry must now lie under the .damaged name with
      // its type unchanged, and a regular save must have taken its old place: the 9 is still there
      // after a new read.
      if (c.kind != Row::kPassing) {
        ASSERT_EQ(lstat((file() + ".damaged").c_str(), &after), 0) << report;
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        plat::SetRegistryFile(file());
        key = Create("SOFTWARE\\P");
        EXPECT_EQ(Query(key, "Volume"), std::string("\11\0\0\0", 4)) << "a file once more";
        RegCloseKey(key);
        return;
      }
      EXPECT_NE(report.find(file() + " cannot be read now"), std::string::npos) << report;
      EXPECT_NE(report.find("left as it is"), std::string::npos) << report;
      kite_test::ExpectLeftInPlace(file(), before);
      if (!kite_test::EndPassingError(c.error, file())) return;  // its error never passes
      plat::SetRegistryFile(file());
      key = Create("SOFTWARE\\P");
      // The 7 of the planted file shows that the 9 set during the error stayed in memory and did
      // not reach the file.
      EXPECT_EQ(Query(key, "Volume"), std::string("\7\0\0\0", 4)) << "read once the error has passed";
      EXPECT_EQ(SetDword(key, "Volume", 9), ERROR_SUCCESS);
      RegCloseKey(key);
      std::string text;
      ASSERT_TRUE(plat::ReadWholeFile(file(), text));
      EXPECT_NE(text.find("dword 0x00000009"), std::string::npos) << "and saved again: " << text;
    }();
  }
}

TEST_F(RegistryTest, MemoryModeTouchesNoFile) {
  // Replaces the file chosen in SetUp before anything was read or saved.
  plat::UseMemoryRegistry();
  EXPECT_EQ(plat::RegistryFile(), "");
  HKEY key = Create("SOFTWARE\\M");
  EXPECT_EQ(SetDword(key, "A", 3), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "A"), std::string("\3\0\0\0", 4));
  RegCloseKey(key);
  struct stat st;
  EXPECT_NE(stat(file().c_str(), &st), 0);
  plat::UseMemoryRegistry();  // starts empty again
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\M", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
}

// A writer killed at random points mid-save leaves a file that reads whole: the old contents or
// the new, never a mixture.
TEST_F(RegistryTest, AKilledWriterLeavesTheOldFileOrTheNew) {
  HKEY key = Create("SOFTWARE\\Crash");
  // One repeated letter makes a mixture of two saves easy to see, and the size gives the kill time
  // to land inside a write.
  ASSERT_EQ(SetText(key, "Big", std::string(200000, 'a')), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "Round", 0), ERROR_SUCCESS);
  RegCloseKey(key);

  for (int round = 0; round < 6; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child inherits the registry's state and loops until it is killed, so it never returns
    // into the test framework.
    if (child == 0) {
      HKEY k = nullptr;
      RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Crash", 0, KEY_ALL_ACCESS, &k);
      for (DWORD i = 1;; ++i) {
        // Gives the letters b to u, so neighbouring rounds differ: 1 gives c, 20 gives b.
        const char fill = static_cast<char>('b' + i % 20);
        SetText(k, "Big", std::string(200000, fill));
        SetDword(k, "Round", i);
      }
    }
    // The wait grows from 3 to 38 milliseconds over the six rounds, to hit different points of a
    // save.
    usleep(static_cast<useconds_t>(3000 + round * 7000));
    // This signal cannot be caught, so the child gets no chance to finish or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so that nothing writes while the file is read.
    waitpid(child, &status, 0);

    std::string text;
    ASSERT_TRUE(plat::ReadWholeFile(file(), text));
    plat::RegistryKeys keys;
    ASSERT_TRUE(plat::ParseRegistryText(text, &keys)) << "round " << round;
    // Parsed keys are found by their path in lower case; at() throws if the key is missing.
    const plat::RegistryKey& k = keys.at("software\\crash");
    ASSERT_EQ(k.values.size(), 2u);
    // Big was set first and so stands first; setting it again keeps its place.
    const std::string& big = k.values[0].data;
    ASSERT_EQ(big.size(), 200000u);
    // Finds nothing only if every byte equals the first.
    EXPECT_EQ(big.find_first_not_of(big[0]), std::string::npos) << "round " << round;
  }
}

}  // namespace
}  // namespace w32
