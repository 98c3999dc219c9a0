// The players' profiles: the list file's bytes, folder numbers that are never reused, entries
// that do not name a numbered profile folder, unreadable files kept aside, a moved home and a
// list rebuilt from the folders.
#include "game/frontend/UserList.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Path.h"
#include "dravo/StreamLog.h"
#include "game/frontend/PlayerFiles.h"
#include "platform/base/SafeFileAccess.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/StreamBytes.h"

namespace {

using dravo::vindels::User;
using dravo::vindels::UserList;
using kite_test::StreamBytes;

// Runs UserList over real files in a temporary folder and compares what it writes byte for byte.
// The list file holds a header, the next folder number, a count, and then three strings for each
// entry: name, folder and profile file. Tests either let UserList write it or lay down bytes of
// their own with write_list(), then look at the entries, the next number and the file written
// back. A second UserList over the same folder shows what reached the disk, not what the first
// keeps in memory. Files that cannot be read are looked for under their own name with ".damaged"
// added.
bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The profiles folder lies one level below the temporary one, so a test can put things beside it
// and see whether they are left alone.
struct UserListTest : testing::Test {
  std::string profiles() const { return folder.path() + "/profiles"; }
  std::string list_file() const { return profiles() + "/users.id"; }
  // An entry as lists are written: the folder relative to the profiles folder.
  static std::string entry(const std::string& name, const std::string& number) {
    // entry("a", "0") gives the strings "a", "0" and "0/user.dat".
    return StreamBytes().str(name).str(number).str(number + "/user.dat");
  }
  // An entry as older lists hold it: absolute paths under the given profiles folder.
  static std::string old_entry(const std::string& name, const std::string& profiles, const std::string& number) {
    return StreamBytes().str(name).str(profiles + "/" + number).str(profiles + "/" + number + "/user.dat");
  }
  // The list file with the entries' bytes after the next number and the count.
  void write_list(int32_t next, int32_t count, const std::string& entries) {
    // The count is written as given and not compared with the entries, which lets a test claim
    // more than it supplies. A failed ASSERT leaves only this function, not the calling test.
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
    // The entries a, b, c become c, b: the last one fills the gap at the front. The next number
    // stays 3, so "d" gets folder 3 later although folder 0 is free again.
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
  // An empty list is still a whole file: the header, next number 0 and count 0.
  EXPECT_EQ(kite_test::ReadFileBytes(list_file()), StreamBytes().header().i32(0).i32(0).bytes());
}

TEST_F(UserListTest, OnlyNumberedFoldersOfTheProfilesFolderCount) {
  const std::string outside = folder.path() + "/precious";
  ASSERT_TRUE(kite_test::WriteFile(outside + "/keep.txt", "x"));
  // Four ways to miss a numbered profile folder: climbing out through "..", an absolute path
  // elsewhere, a relative path that climbs out, and "07", which is not how the number 7 is
  // written.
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
  // Five entries, of which only the last may stay. The next number 1 is too low on purpose, as
  // folder 5 is in use.
  write_list(1, 5, bad + good);

  UserList users(profiles());
  ASSERT_EQ(users.entries().size(), 1u);
  EXPECT_EQ(users.entries()[0].file, profiles() + "/5/user.dat");
  // Raised to 5 + 1. Left at 1, counting up would in time hand folder 5 to a second player.
  EXPECT_EQ(users.next_user_number(), 6);
  // These names were dropped on reading, so deleting them must not reach the folder their entries
  // pointed at.
  users.delete_user("up");
  users.delete_user("abs");
  EXPECT_TRUE(exists(outside + "/keep.txt"));
}

TEST_F(UserListTest, ACountBeyondTheBytesLeftReadsNothingAndTheFileIsKeptAside) {
  // Claims a million entries and supplies one. Even that whole entry is not taken, since the count
  // is already impossible for the bytes that follow it.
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
  // The names go out in sorted order after their count, not in the order given above:
  // "bonus_hint_cut" comes before "first_screen".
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
  // Three bytes short, the file breaks off inside "survival". The shown names before it are whole,
  // yet the profile is expected to come back empty and not half read.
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
  // Two entries of one name, in folders 0 and 1. The first is in the older absolute form, so one
  // list mixes both forms.
  write_list(2, 2, old_entry("twin", profiles(), "0") + entry("twin", "1"));
  UserList users(profiles());
  EXPECT_EQ(users.load_user("twin")->folder, profiles() + "/0");
  EXPECT_EQ(users.last_user_name(), "");
  users.set_last_user("twin");
  EXPECT_EQ(UserList(profiles()).last_user_name(), "twin");
  // The string claims 50 bytes and only two follow. The list object that recorded "twin" itself
  // must now answer with an empty name, so it goes by the file and not by what it remembers.
  ASSERT_TRUE(kite_test::WriteFile(profiles() + "/last_logged_user.dat", StreamBytes().header().i32(50).raw("tw")));
  EXPECT_EQ(users.last_user_name(), "");
  EXPECT_TRUE(exists(profiles() + "/last_logged_user.dat.damaged"));
}

// Choosing a player writes the last player's file without asking for the name first: whatever
// lay there unreadable goes aside before the write, as it would have on a read.
TEST_F(UserListTest, ALastUserFileThatCannotBeReadIsKeptAsideBeforeItIsWritten) {
  const std::string cut = StreamBytes().header().i32(50).raw("tw");
  struct Case {
    const char* name;
    std::string bytes;  // the damaged file's, or of the file a link leads to
    // What stands at the last player's path before the write: a plain file, a folder, or a
    // symbolic link to a file elsewhere.
    enum Kind { kFile, kFolder, kLink } kind;
  };
  for (const Case& c : {Case{"cut", cut, Case::kFile}, Case{"empty", "", Case::kFile},
                        Case{"random", "\x93\x07\xfe\x11 not a stream", Case::kFile},
                        Case{"folder", "", Case::kFolder}, Case{"link", cut, Case::kLink}}) {
    // Each case has a profiles folder of its own, so the copy set aside by one cannot be taken for
    // another's.
    const std::string profiles = folder.path() + "/" + c.name;
    const std::string file = profiles + "/last_logged_user.dat";
    const std::string elsewhere = folder.path() + "/" + c.name + "-elsewhere";
    kite_test::MakeDirs(profiles);
    if (c.kind == Case::kFile) {
      ASSERT_TRUE(kite_test::WriteFile(file, c.bytes));
    }
    if (c.kind == Case::kFolder) kite_test::MakeDirs(file);
    if (c.kind == Case::kLink) {
      ASSERT_TRUE(kite_test::WriteFile(elsewhere, c.bytes));
      ASSERT_EQ(symlink(elsewhere.c_str(), file.c_str()), 0);
    }
    UserList users(profiles);
    users.set_last_user("Ann");
    EXPECT_EQ(UserList(profiles).last_user_name(), "Ann") << c.name;
    struct stat aside {};
    // lstat() describes the link itself, where stat() would follow it and report the file it leads
    // to.
    ASSERT_EQ(lstat((file + ".damaged").c_str(), &aside), 0) << c.name << ": kept aside";
    if (c.kind == Case::kFile) {
      EXPECT_EQ(kite_test::ReadFileBytes(file + ".damaged"), c.bytes) << c.name;
    }
    if (c.kind == Case::kFolder) {
      EXPECT_TRUE(S_ISDIR(aside.st_mode));
    }
    if (c.kind == Case::kLink) {
      EXPECT_TRUE(S_ISLNK(aside.st_mode)) << "the link goes aside";
      EXPECT_EQ(kite_test::ReadFileBytes(elsewhere), c.bytes) << "what it leads to is untouched";
    }
  }
}

// A file-size limit refuses a save as a full disk does: the player and the log hear of no room,
// not of a folder that cannot be written to.
TEST_F(UserListTest, ASaveRefusedByAFileSizeLimitIsToldAsAFullDisk) {
  const std::string log = kite_test::CaptureLog([&] {
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error that the save can report.
    plat::IgnoreFileSizeSignal();
    // Turns the reported failure into a log line, so one captured text shows both what a listener
    // hears and what the log says.
    dravo::SaveFailureWatch watch([](const dravo::SaveFailure& failure) {
      dravo::io::log_line(dravo::warning_channel(), "heard: ", failure.disk_full ? "disk full" : "not writable");
    });
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t before = limit.rlim_cur;
    // Only the soft limit is lowered, to one byte. The hard limit stays, which is what allows the
    // old value to be put back.
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &limit);
    UserList(profiles()).create_user("Ann");
    // The limit holds for the whole process, so it has to be restored before anything else writes
    // a file.
    limit.rlim_cur = before;
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_NE(log.find("heard: disk full"), std::string::npos) << log;
  EXPECT_NE(log.find("There is not enough space on the disk"), std::string::npos) << log;
  EXPECT_EQ(log.find("Incorrect function"), std::string::npos) << log;
  // The refused save leaves no partly written list behind.
  EXPECT_FALSE(exists(list_file()));
}

TEST_F(UserListTest, AMovedHomeKeepsItsPlayers) {
  {
    UserList users(profiles());
    users.save_user_data(*users.create_user("Ann"));
    users.create_user("Bob");
  }
  const std::string moved = folder.path() + "/restored/profiles";
  // rename() does not create missing parent folders, so the new parent has to exist first.
  ASSERT_EQ(mkdir((folder.path() + "/restored").c_str(), 0755), 0);
  ASSERT_EQ(std::rename(profiles().c_str(), moved.c_str()), 0);
  UserList users(moved);
  ASSERT_EQ(users.entries().size(), 2u);
  EXPECT_EQ(users.entries()[0].folder, moved + "/0");
  EXPECT_EQ(users.entries()[1].file, moved + "/1/user.dat");
  const boost::shared_ptr<User> ann = users.load_user("Ann");
  // Ann's own profile file was saved with the folder's old absolute path. The folder she is given
  // comes from where the list lies now.
  EXPECT_EQ(ann->folder, moved + "/0");
  EXPECT_EQ(users.create_user("Cid")->folder, moved + "/2");
}

TEST_F(UserListTest, OldListsWithAbsoluteFoldersAreReadAndWrittenRelative) {
  // An old list from before the move names the profiles folder where it used to be.
  const std::string before = "/home/someone/.local/share/Holvane/Dazidaz2/profiles";
  for (const char* number : {"0", "1", "2"}) ASSERT_TRUE(dravo::create_directories(profiles() + "/" + number + "/user.dat"));
  // "moved" names a profiles folder that is elsewhere, but its number 1 exists here and is taken.
  // "gone" names number 7, which has no folder here, so that entry is dropped.
  write_list(3, 4,
             old_entry("here", profiles(), "0") + old_entry("moved", before, "1") + entry("new", "2") +
                 old_entry("gone", before, "7"));
  UserList users(profiles());
  EXPECT_EQ(users.users_by_name(), (std::set<std::string>{"here", "moved", "new"}))
      << "the folder of a moved entry is taken when it is here";
  ASSERT_EQ(users.entries().size(), 3u);
  EXPECT_EQ(users.entries()[1].folder, profiles() + "/1");
  // The dropped entry's 7 does not count; folders 0 to 2 leave the next number at 3.
  EXPECT_EQ(users.next_user_number(), 3);
  users.save();
  EXPECT_EQ(kite_test::ReadFileBytes(list_file()),
            StreamBytes().header().i32(3).i32(3).raw(entry("here", "0") + entry("moved", "1") + entry("new", "2")).bytes());
}

TEST_F(UserListTest, AListThatIsDamagedOrMissingIsRebuiltFromTheFolders) {
  struct Case {
    const char* name;
    bool missing;
  };
  for (const Case& c : {Case{"damaged", false}, Case{"missing", true}}) {
    SCOPED_TRACE(c.name);
    // Clears the folders and any copy set aside by the case before, so both cases start from
    // nothing.
    dravo::remove_directory_tree(profiles().c_str());
    {
      UserList users(profiles());
      for (const char* name : {"a", "b", "c"}) users.save_user_data(*users.create_user(name));
      users.create_user("unsaved");  // its profile is written at its first save
      // The list is now a, unsaved, c: the last entry moved into the gap. In the folders, number 3
      // belongs to "unsaved" and holds no profile.
      users.delete_user("b");
    }
    const std::string bytes = kite_test::ReadFileBytes(list_file());
    if (c.missing) {
      ASSERT_TRUE(dravo::delete_file(list_file().c_str()));
    } else {
      // Five bytes short, the file breaks off in the last entry, that of "c". "a" and "unsaved"
      // are still read, and "c" comes back from the profile in folder 2.
      ASSERT_TRUE(kite_test::WriteFile(list_file(), bytes.substr(0, bytes.size() - 5)));
    }
    UserList users(profiles());
    // What a damaged list held before its damage stays; the folders add the rest. A folder
    // without a profile has no name to list.
    const std::set<std::string> names =
        c.missing ? std::set<std::string>{"a", "c"} : std::set<std::string>{"a", "c", "unsaved"};
    EXPECT_EQ(users.users_by_name(), names);
    ASSERT_EQ(users.entries().size(), names.size());
    // "c" is last in both cases: added after the surviving entries, or found after "a" when only
    // the folders are left.
    EXPECT_EQ(users.entries().back().folder, profiles() + "/2");
    // Without a list the number comes from the folders: 3 is the highest, even though it holds no
    // profile, and 3 + 1 = 4.
    EXPECT_EQ(users.next_user_number(), 4) << "no folder number is used twice";
    EXPECT_EQ(exists(list_file() + ".damaged"), !c.missing);
    EXPECT_EQ(UserList(profiles()).users_by_name(), users.users_by_name()) << "the rebuilt list was written";
  }
}

}  // namespace
