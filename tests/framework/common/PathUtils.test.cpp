/*
 * Checks the path helpers in two groups. The first works on text alone: splitting a path, and
 * resolving a relative path against a base with either kind of separator. The second works on real
 * folders, each test in a temporary folder of its own: creating all levels of a path, and deleting
 * a tree without reaching through symbolic links.
 */
#include "framework/common/PathUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/TempDir.h"

namespace Kite {
namespace {

// lstat looks at a link itself and not at its target, so a link that was left behind counts as
// existing even if it points nowhere.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(PathSplitting, FileNameAndDir) {
  // The second argument drops the extension, but only from the last dot of the last part:
  // "y.tar.gz" gives "y.tar", and the dot in "b.c" is left alone. For GetFileDir it keeps the
  // separator at the end instead.
  EXPECT_EQ(GetFileName("a\\b.c\\d", true), "d");
  EXPECT_EQ(GetFileName("a/b/c.txt", true), "c");
  EXPECT_EQ(GetFileName("c.txt"), "c.txt");
  EXPECT_EQ(GetFileName("c.txt", true), "c");
  EXPECT_EQ(GetFileName("dir\\x/y.tar.gz", true), "y.tar");
  EXPECT_EQ(GetFileName("dir/"), "");
  EXPECT_EQ(GetFileDir("a\\b/c", true), "a\\b/");
  EXPECT_EQ(GetFileDir("a\\b/c"), "a\\b");
  EXPECT_EQ(GetFileDir("abc"), "");
  EXPECT_EQ(GetFileDir("abc", true), "");
  EXPECT_EQ(RemoveTrailingSlash("a/b//"), "a/b/");
  EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
  EXPECT_EQ(RemoveTrailingSlash("a"), "a");
  EXPECT_EQ(RemoveTrailingSlash(""), "");
}

TEST(ResolveRelativePath, Table) {
  // Each ".." removes one folder of the base while there is one: for "../../../f" against "x/y"
  // two of them use up y and x, and the third stays in front. One that is already at the front of
  // the base cannot be removed, so "../f" against "../up" takes away only "up".
  const struct {
    const char* path;
    const char* base;
    const char* expected;
  } cases[] = {
      {"..\\data\\x.png", "C:\\game\\bin", "C:\\game\\data\\x.png"},
      {"a/./b/../c.txt", "/x/y", "/x/y/a/c.txt"},
      {"/abs/f.txt", "/x/y", "/abs/f.txt"},          // a leading separator starts from the root
      {"a//b.txt", "/x", "/b.txt"},                  // so does a doubled one
      {"D:\\other\\f", "C:\\game", "D:\\other\\f"},  // a drive letter is kept as it is
      {"a/b", "C:\\game\\", "C:\\game\\a\\b"},       // one '\' makes every separator '\'
      {"../../../f", "x/y", "../f"},                 // climbing out of the base stops folding
      {"../f", "../up", "../f"},
      {"../../f", "../up", "../../f"},  // ".." above ".." piles up
      {"f.txt", "", "f.txt"},
      {"f.txt", "/x/", "/x/f.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveRelativePath(c.path, c.base), c.expected) << c.path << " against " << c.base;
  }
}

TEST(GetFullPath, UsesTheCurrentFolder) {
  const std::string cur = GetCurDir();
  ASSERT_FALSE(cur.empty());
  // GetCurDir() returns no separator at the end; the sum below relies on that to get exactly one.
  EXPECT_NE(cur.back(), '/');
  EXPECT_EQ(GetFullPath("a/b.txt"), cur + "/a/b.txt");
}

TEST(MakeDirs, CreatesEveryLevelWithEitherSeparator) {
  kite_test::TempDir tmp;
  MakeDirs(tmp.path() + "/one\\two/three");
  EXPECT_TRUE(Exists(tmp.path() + "/one/two/three"));
  MakeDirs(tmp.path() + "/one\\two/three");  // existing folders are no error
  EXPECT_TRUE(Exists(tmp.path() + "/one/two/three"));
}

TEST(DeleteDirectoryTree, DeletesEverythingButNeverFollowsLinks) {
  kite_test::TempDir tmp;
  const std::string keep = tmp.path() + "/keep";
  const std::string tree = tmp.path() + "/tree";
  MakeDirs(keep);
  Touch(keep + "/precious.txt");
  MakeDirs(tree + "/sub/deeper");
  Touch(tree + "/a.txt");
  Touch(tree + "/sub/deeper/b.txt");
  // The link sits inside the tree and points out of it. It has to go as an entry of its folder,
  // while the file behind it stays.
  ASSERT_EQ(symlink(keep.c_str(), (tree + "/sub/link").c_str()), 0);

  EXPECT_TRUE(DeleteDirectoryTree(tree));
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(keep + "/precious.txt"));
}

TEST(DeleteDirectoryTree, RefusesLinksRootAndMissingFolders) {
  kite_test::TempDir tmp;
  const std::string keep = tmp.path() + "/keep";
  MakeDirs(keep);
  Touch(keep + "/precious.txt");
  ASSERT_EQ(symlink(keep.c_str(), (tmp.path() + "/link").c_str()), 0);

  // Here the link is the argument itself, and it is refused outright rather than followed or
  // removed.
  EXPECT_FALSE(DeleteDirectoryTree(tmp.path() + "/link"));
  EXPECT_TRUE(Exists(keep + "/precious.txt"));
  EXPECT_FALSE(DeleteDirectoryTree(tmp.path() + "/missing"));
  EXPECT_FALSE(DeleteDirectoryTree(""));
  EXPECT_FALSE(DeleteDirectoryTree("/"));
  EXPECT_FALSE(DeleteDirectoryTree("//"));
}

TEST(DeleteDirectoryTree, ReportsAFailureButKeepsGoing) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  kite_test::TempDir tmp;
  const std::string tree = tmp.path() + "/tree";
  MakeDirs(tree + "/locked");
  Touch(tree + "/locked/f.txt");
  Touch(tree + "/z.txt");
  // Without write permission on the folder, f.txt in it cannot be deleted, so neither can the
  // folders above it.
  chmod((tree + "/locked").c_str(), 0500);
  EXPECT_FALSE(DeleteDirectoryTree(tree));
  // z.txt lies next to the locked folder and must be gone in whichever order the entries are
  // visited.
  EXPECT_FALSE(Exists(tree + "/z.txt"));
  // Gives the permission back, so that what is left of the tree can be deleted afterwards.
  chmod((tree + "/locked").c_str(), 0700);
}

}  // namespace
}  // namespace Kite
