/*
 * Exercises the small helpers through their public calls: bounded strings, path splitting, folder
 * creation and removal, text substitution, the replaceable allocator and the timer. The folder
 * tests build real trees inside a TempDir, with touch making the files, and then look at the disk
 * to see what was created or left. The module path override and the current allocator are set for
 * the whole process, so the tests that change them must not leave their own settings behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dravo/Allocator.h"
#include "dravo/Exception.h"
#include "dravo/FixedString.h"
#include "dravo/Path.h"
#include "dravo/TextSubstitutions.h"
#include "dravo/Timer.h"
#include "platform/base/LastError.h"
#include "platform/base/Paths.h"
#include "support/TempDir.h"

namespace {

// Uses lstat, so a link to a folder does not count as a folder; a missing path gives false as
// well.
bool is_folder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The mode is set after the write, so a 0444 file can still be filled and the umask has no say. A
// failed open ends this helper only, and the calling test goes on.
void touch(const std::string& path, mode_t mode = 0644) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs("x", f);
  std::fclose(f);
  chmod(path.c_str(), mode);
}

TEST(FixedString, CutsAtCapacityAndSaysSo) {
  dravo::FixedString<5> s;
  EXPECT_TRUE(s.assign("abc"));
  // Six characters for five places: the part that fits is kept and false reports the cut.
  EXPECT_FALSE(s.append("def"));
  EXPECT_STREQ(s.c_str(), "abcde");
  EXPECT_EQ(s.size(), 5);
  EXPECT_FALSE(s.append(3, '!'));
  EXPECT_STREQ(s.c_str(), "abcde");
  // Position, then count: "abcde" loses "bc".
  s.erase(1, 2);
  EXPECT_STREQ(s.c_str(), "ade");
  EXPECT_TRUE(s.append(2, '/'));
  EXPECT_EQ(s.find_last_of("/"), 4);
  // The text is now "ade//". The second argument is the last index looked at, so the slashes at 3
  // and 4 are out of reach, while "a/" still finds the 'a' at 0.
  EXPECT_EQ(s.find_last_of("/", 2), -1);
  EXPECT_EQ(s.find_last_of("a/", 2), 0);
  s.erase(1);
  EXPECT_STREQ(s.c_str(), "a");
  // The copy has its own characters: appending to it must leave s alone.
  dravo::FixedString<5> copy = s;
  EXPECT_TRUE(copy.append("bcd"));
  EXPECT_STREQ(copy.c_str(), "abcd");
  EXPECT_STREQ(s.c_str(), "a");
}

TEST(Path, SplitPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // The last separator of either kind ends the folder and belongs to no part. The extension starts
  // at the last dot after it and keeps the dot, so the dot in "dir.d" does not count and ".hidden"
  // is all extension.
  const Case cases[] = {
      {"C:\\games\\app.log.ini", "C:\\games", "app.log", ".ini"},
      {"readme", "", "readme", ""},
      {"/usr/bin/prog", "/usr/bin", "prog", ""},
      {"a/b\\c.txt", "a/b", "c", ".txt"},
      {"dir.d/file", "dir.d", "file", ""},
      {"/.hidden", "", "", ".hidden"},
      {"x/", "x", "", ""},
  };
  for (const Case& c : cases) {
    dravo::TextRange folder, name, extension;
    const std::string path = c.path;
    dravo::split_path(path.data(), path.data() + path.size(), folder, name, extension);
    EXPECT_EQ(folder.str(), c.folder) << c.path;
    EXPECT_EQ(name.str(), c.name) << c.path;
    EXPECT_EQ(extension.str(), c.extension) << c.path;
  }
}

TEST(Path, ModulePathThatDoesNotFitIsRefused) {
  // With the slash this makes 301 characters. The old text must be cleared too, or a caller that
  // overlooks the 0 would go on with "stale".
  plat::SetModulePathOverride("/" + std::string(300, 'a'));
  dravo::PathString path("stale");
  EXPECT_EQ(dravo::get_module_file_name(path), 0);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(w32::GetLastError(), w32::ERROR_FILENAME_EXCED_RANGE);
  plat::SetModulePathOverride("/opt/game/vindels");
  EXPECT_EQ(dravo::get_module_file_name(path), 17);
  EXPECT_STREQ(path.c_str(), "/opt/game/vindels");
  plat::SetModulePathOverride("");
  dravo::PathString temp;
  EXPECT_GT(dravo::get_temp_folder(temp), 0);
  EXPECT_EQ(temp.end()[-1], '/');
}

TEST(Path, CreateDirectoriesKeepsAbsolutePaths) {
  kite_test::TempDir dir;
  const std::string root = dir.path();
  // Backslashes, doubled separators and "." components; the file name part is not created.
  ASSERT_TRUE(dravo::create_directories(root + "\\a\\\\b/./c\\file.txt"));
  EXPECT_TRUE(is_folder(root + "/a/b/c"));
  EXPECT_FALSE(is_folder(root + "/a/b/c/file.txt"));
  EXPECT_TRUE(dravo::create_directories(root + "/a/b/c/other"));  // all there already
  // A file in the way stops the creation.
  touch(root + "/blocker");
  EXPECT_FALSE(dravo::create_directories(root + "/blocker/sub/x"));
  // Nothing was created relative to the current folder.
  EXPECT_FALSE(is_folder(root.substr(1)));
  // Where a lost leading slash would have put the tree: for a root of /tmp/x this looks for
  // ./tmp/x/a. The root needs a second slash, as substr throws without one.
  const std::string relative_root = root.substr(1, root.find('/', 1) - 1);
  EXPECT_FALSE(is_folder("./" + relative_root + root.substr(root.find('/', 1)) + "/a"));
}

TEST(Path, RemoveDirectoryTreeNeverLeavesTheTree) {
  kite_test::TempDir dir;
  const std::string tree = dir.path() + "/tree";
  const std::string outside = dir.path() + "/outside";
  ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  touch(outside + "/keep.txt");
  // Deleting a file takes write permission on its folder, not on the file, so this one must go as
  // well.
  touch(tree + "/readonly.txt", 0444);
  touch(tree + "/sub/file.txt");
  // Both links lead out of the tree, one from its top and one from a subfolder: the links have to
  // be removed and their targets kept.
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/link_to_folder").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/sub/link_to_file").c_str()), 0);

  EXPECT_TRUE(dravo::remove_directory_tree((tree + "/").c_str()));
  EXPECT_NE(access(tree.c_str(), F_OK), 0);
  EXPECT_EQ(access((outside + "/keep.txt").c_str(), F_OK), 0);

  // A link given as the tree itself is not followed either.
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
  EXPECT_FALSE(dravo::remove_directory_tree(link.c_str()));
  EXPECT_EQ(access((outside + "/keep.txt").c_str(), F_OK), 0);
  EXPECT_FALSE(dravo::remove_directory_tree(""));
  EXPECT_FALSE(dravo::remove_directory_tree((dir.path() + "/missing").c_str()));
}

TEST(Path, AppDataFolderIsTheDataHome) {
  // DataHome ends with a separator, which the folder under test is expected to leave off.
  std::string expected = plat::DataHome();
  expected.pop_back();
  EXPECT_EQ(dravo::get_app_data_folder().str(), expected);
  EXPECT_TRUE(dravo::get_special_folder(0x7777).empty());
}

TEST(TextSubstitutions, Table) {
  struct Case {
    const char* text;
    const char* expected;
  };
  dravo::TextSubstitutions subs;
  subs.set("%name%", "Ann");
  subs.set_int("%points%", 120);
  // A value holding its own key is inserted once; searching the inserted text again would never
  // end.
  subs.set("%self%", "<%self%>");
  subs.set("%a%", "%b%");  // text a value inserted is not searched by the keys after it
  subs.set("%b%", "B");
  const Case cases[] = {
      {"Well done, %name%! %points% points", "Well done, Ann! 120 points"},
      {"%self% and %self%", "<%self%> and <%self%>"},
      {"%a% %b%", "%b% B"},
      {"no keys here", "no keys here"},
      {"", ""},
      {"%name%%name%", "AnnAnn"},
      {"%nam%", "%nam%"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    subs.apply(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
  // Setting a key again replaces its value: 120 gives way to -5.
  subs.set_int("%points%", -5);
  std::string text = "%points%";
  subs.apply(text);
  EXPECT_EQ(text, "-5");
}

// Refuses each request with null, which makes Allocator::allocate take its failure path.
class FailingAllocator : public dravo::Allocator {
 public:
  void* try_allocate(size_t) override { return nullptr; }
};

TEST(Allocator, FailureThrowsTheAllocatorText) {
  void* p = dravo::Allocator::allocate(64);
  ASSERT_NE(p, nullptr);
  dravo::Allocator::release(p);
  dravo::Allocator& previous = dravo::Allocator::instance();
  {
    // The inner block matters: the destructor has to run before the current allocator is compared
    // with the previous one.
    FailingAllocator failing;
    dravo::Allocator::instance(failing);
    try {
      dravo::Allocator::allocate(16);
      FAIL() << "no exception";
    } catch (const dravo::Exception& e) {
      EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
    }
  }
  // The failing allocator brought back the one before it.
  EXPECT_EQ(&dravo::Allocator::instance(), &previous);
}

// Readings are compared with each other and never with a fixed duration, so a slow machine cannot
// fail the test.
TEST(Timer, CountsFromItsStartAndHoldsWhilePaused) {
  EXPECT_GT(dravo::Timer::frequency(), 0);
  dravo::Timer timer;
  timer.start();
  const int64_t a = timer.ticks();
  EXPECT_GE(a, 0);
  timer.pause();
  const int64_t held = timer.ticks();
  // Gives the clock time to move on, so that a timer still running would show a different reading.
  usleep(2000);
  EXPECT_EQ(timer.ticks(), held);
  timer.resume();
  EXPECT_GE(timer.ticks(), held);
}

}  // namespace
