// The players' profiles: the list file's bytes, folder numbers that are never reused, entries
// that do not name a numbered profile folder, and unreadable files kept aside.
#include "game/frontend/UserList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dravo/File.h"
#include "support/FileFixtures.h"
#include "support/StreamBytes.h"

namespace {

using dravo::vindels::User;
using dravo::vindels::UserList;
using kite_test::StreamBytes;

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

struct UserListTest : testing::Test {
  std::string profiles() const { return folder.path() + "/profiles"; }
  std::string list_file() const { return profiles() + "/users.id"; }
  std::string entry(const std::string& name, const std::string& number) const {
    return StreamBytes().str(name).str(profiles() + "/" + number).str(profiles() + "/" + number + "/user.dat");
  }
  // The list file with the entries' bytes after the next number and the count.
  void write_list(int32_t next, int32_t count, const std::string& entries) {
    ASSERT_TRUE(kite_test::WriteFile(list_file(), StreamBytes().header().i32(next).i32(count).raw(entries)));
  }

  kite_test::TempDir folder;
};

TEST_F(UserListTest, NewUsersTakeTheNextFolderAndDeletingMovesTheLastEntryIntoTheGap) {
  {
    UserList users(profiles());
    for (const char* name : {"a", "b", "c"}) ASSERT_NE(users.create_user(name), nullptr);
    EXPECT_TRUE(exists(profiles() + "/2"));
    EXPECT_EQ(kite_test::ReadFileBytes(list_file()),
              StreamBytes().header().i32(3).i32(3).raw(entry("a", "0") + entry("b", "1") + entry("c", "2")).bytes());
    users.delete_user("a");
    EXPECT_FALSE(exists(profiles() + "/0"));
    EXPECT_EQ(kite_test::ReadFileBytes(list_file()),
              StreamBytes().header().i32(3).i32(2).raw(entry("c", "2") + entry("b", "1")).bytes());
  }
  UserList again(profiles());
  EXPECT_EQ(again.users_by_name(), (std::set<std::string>{"b", "c"}));
  EXPECT_EQ(again.create_user("d")->folder, profiles() + "/3");
}

TEST_F(UserListTest, DeletingAnUnknownNameStillRewritesTheList) {
  UserList users(profiles());
  users.delete_user("nobody");
  EXPECT_EQ(kite_test::ReadFileBytes(list_file()), StreamBytes().header().i32(0).i32(0).bytes());
}

TEST_F(UserListTest, OnlyNumberedFoldersOfTheProfilesFolderCount) {
  const std::string outside = folder.path() + "/precious";
  ASSERT_TRUE(kite_test::WriteFile(outside + "/keep.txt", "x"));
  const std::string bad = StreamBytes()
                              .str("up")
                              .str(profiles() + "/../precious")
                              .str(outside + "/user.dat")
                              .str("abs")
                              .str(outside)
                              .str(outside + "/user.dat")
                              .str("rel")
                              .str("../../x")
                              .str("../../x/user.dat")
                              .str("zero")
                              .str(profiles() + "/07")
                              .str(profiles() + "/07/user.dat")
                              .bytes();
  // The stored next number is behind a folder in use; a file path that is not the folder's
  // own "user.dat" is replaced.
  const std::string good = StreamBytes().str("ok").str(profiles() + "/5").str("/etc/passwd").bytes();
  write_list(1, 5, bad + good);

  UserList users(profiles());
  ASSERT_EQ(users.entries().size(), 1u);
  EXPECT_EQ(users.entries()[0].file, profiles() + "/5/user.dat");
  EXPECT_EQ(users.next_user_number(), 6);
  users.delete_user("up");
  users.delete_user("abs");
  EXPECT_TRUE(exists(outside + "/keep.txt"));
}

TEST_F(UserListTest, ACountBeyondTheBytesLeftReadsNothingAndTheFileIsKeptAside) {
  write_list(4, 1000000, entry("a", "0"));
  UserList users(profiles());
  EXPECT_TRUE(users.entries().empty());
  EXPECT_TRUE(exists(list_file() + ".damaged"));
  users.save();
  EXPECT_TRUE(exists(list_file()));
  EXPECT_TRUE(exists(list_file() + ".damaged")) << "the rewrite did not touch the damaged copy";
}

TEST_F(UserListTest, AProfileRoundTripsAndAnUnreadableOneIsFreshInTheSameFolder) {
  UserList users(profiles());
  boost::shared_ptr<User> ann = users.create_user("Ann");
  ann->shown = {"first_screen", "bonus_hint_cut"};
  ann->enabled_modes = {"survival"};
  users.save_user_data(*ann);
  const std::string file = ann->folder + "/user.dat";
  EXPECT_EQ(kite_test::ReadFileBytes(file), StreamBytes()
                                                .header()
                                                .i32(0)
                                                .str("Ann")
                                                .str(ann->folder)
                                                .raw(std::string(1, '\1'))
                                                .i32(2)
                                                .str("bonus_hint_cut")
                                                .str("first_screen")
                                                .i32(1)
                                                .str("survival")
                                                .bytes());
  boost::shared_ptr<User> read = users.load_user("Ann");
  EXPECT_EQ(read->shown, ann->shown);
  EXPECT_EQ(read->enabled_modes, ann->enabled_modes);
  EXPECT_EQ(users.load_user("Bob"), nullptr);

  ASSERT_TRUE(kite_test::WriteFile(ann->folder + "/adventure.game", "saved"));
  const std::string bytes = kite_test::ReadFileBytes(file);
  ASSERT_TRUE(kite_test::WriteFile(file, bytes.substr(0, bytes.size() - 3)));
  boost::shared_ptr<User> fresh = users.load_user("Ann");
  EXPECT_EQ(fresh->folder, ann->folder);
  EXPECT_TRUE(fresh->shown.empty());
  EXPECT_TRUE(exists(file + ".damaged"));
  EXPECT_TRUE(exists(ann->folder + "/adventure.game")) << "the saved games stay";
  EXPECT_EQ(users.entries().size(), 1u);

  dravo::delete_file(file.c_str());
  EXPECT_EQ(users.load_user("Ann")->folder, ann->folder) << "no file: a fresh profile, same folder";
}

TEST_F(UserListTest, TheFirstEntryOfANameWinsAndTheLastUserIsReadEachTime) {
  write_list(2, 2, entry("twin", "0") + entry("twin", "1"));
  UserList users(profiles());
  EXPECT_EQ(users.load_user("twin")->folder, profiles() + "/0");
  EXPECT_EQ(users.last_user_name(), "");
  users.set_last_user("twin");
  EXPECT_EQ(UserList(profiles()).last_user_name(), "twin");
  ASSERT_TRUE(kite_test::WriteFile(profiles() + "/last_logged_user.dat", StreamBytes().header().i32(50).raw("tw")));
  EXPECT_EQ(users.last_user_name(), "");
  EXPECT_TRUE(exists(profiles() + "/last_logged_user.dat.damaged"));
}

}  // namespace
