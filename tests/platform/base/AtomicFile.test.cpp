#include "platform/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/SafeFileAccess.h"
#include "support/FileFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

int CountEntries(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/save.dat";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("first")));
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("second")));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, "second");
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(AtomicFile, ReadingStopsAtTheLimit) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/data.bin";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("12345")));
  std::string back;
  EXPECT_TRUE(plat::ReadWholeFile(path, back, 5));
  EXPECT_EQ(back, "12345");
  errno = 0;
  EXPECT_FALSE(plat::ReadWholeFile(path, back, 4));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_TRUE(back.empty());
  // A device or a FIFO in a file's place is refused at once: one is without end, the other
  // would wait for a writer forever.
  EXPECT_FALSE(plat::ReadWholeFile("/dev/zero", back, 1 << 20));
  EXPECT_EQ(errno, EINVAL);
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(plat::ReadWholeFile(fifo, back));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(plat::OpenForReading(fifo), -1);
  EXPECT_EQ(plat::OpenForReading(dir.path()), -1);
}

TEST(AtomicFile, ASavePastTheFileSizeLimitFailsAndTheProcessGoesOn) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/save.dat";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("keep")));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    plat::IgnoreFileSizeSignal();
    errno = 0;
    const bool saved = plat::WriteFileAtomically(path, std::string(4096, 'x'));
    _exit(!saved && errno == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, "keep");
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(AtomicFile, AFailedWriteKeepsThePreviousFile) {
  kite_test::TempDir dir;
  const std::string path = dir.path() + "/save.dat";
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("keep")));
  if (geteuid() != 0) {
    chmod(dir.path().c_str(), 0500);  // no new files in the folder
    EXPECT_FALSE(plat::WriteFileAtomically(path, std::string("lost")));
    chmod(dir.path().c_str(), 0700);
  }
  EXPECT_FALSE(plat::WriteFileAtomically(dir.path() + "/missing/save.dat", std::string("x")));
  std::string back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, "keep");
}

// Temporaries of the target left in its folder.
int CountTemps(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d)) n += std::string(e->d_name).find(".tmp") != std::string::npos;
  closedir(d);
  return n;
}

// Saves killed at random points, through both ways of writing; the next save leaves no
// temporary behind and the file reads whole, with unnamed temporaries and without.
TEST(AtomicFile, KilledSavesLeaveNoTemporaries) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
    plat::SetUnnamedTempFilesAllowed(unnamed);
    kite_test::TempDir dir;
    const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path());  // where saves sweep
    const std::string path = dir.path() + "/save.dat";
    const std::string big(1 << 20, 'x');
    for (int round = 0; round < 40; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0;; ++i) {
          if (i % 2 == 0) {
            if (!plat::WriteFileAtomically(path, big)) _exit(2);
          } else {
            const std::string temp = plat::MakeTempFileBeside(path);
            const int fd = temp.empty() ? -1 : open(temp.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || write(fd, big.data(), big.size()) != static_cast<ssize_t>(big.size())) _exit(3);
            close(fd);
            if (!plat::CommitTempFile(temp, path)) _exit(4);
          }
        }
      }
      usleep(static_cast<useconds_t>(2000 + (round * 7919) % 9000));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with " << WEXITSTATUS(status);
    }
    // Last, a writer killed with its temporary half written for certain, so that what follows
    // checks the sweep and cannot pass on a kill that happened to fall between two saves.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string temp = plat::MakeTempFileBeside(path);
      const int fd = temp.empty() ? -1 : open(temp.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || write(fd, big.data(), big.size() / 2) <= 0) _exit(3);
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with " << WEXITSTATUS(status);
    // An unnamed temporary goes with its writer: there is nothing to sweep.
    if (!unnamed) {
      ASSERT_GE(CountTemps(dir.path()), 1) << "the killed writer left no temporary to sweep";
    }
    ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("last")));
    EXPECT_EQ(CountTemps(dir.path()), 0);
    std::string back;
    ASSERT_TRUE(plat::ReadWholeFile(path, back));
    EXPECT_EQ(back, "last");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  plat::SetUnnamedTempFilesAllowed(true);
}

// A temporary that a live save holds is not swept by another save of the same file.
TEST(AtomicFile, ALiveSavesTemporaryIsKept) {
  plat::SetUnnamedTempFilesAllowed(false);
  kite_test::TempDir dir;
  const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path());
  const std::string path = dir.path() + "/save.dat";
  const std::string held = plat::MakeTempFileBeside(path);
  ASSERT_FALSE(held.empty());
  ASSERT_TRUE(plat::WriteFileAtomically(path, std::string("other")));
  EXPECT_EQ(CountTemps(dir.path()), 1);
  EXPECT_TRUE(plat::CommitTempFile(held, path));
  EXPECT_EQ(CountTemps(dir.path()), 0);
  plat::SetUnnamedTempFilesAllowed(true);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A save or a read of a store sweeps what killed saves of that store left beside it: its name,
// ".tmp" and six letters or digits, nothing alike. Only in the player's folders, and never in a
// folder reached through a link.
TEST(AtomicFile, ASaveOrAReadSweepsOnlyItsOwnTemporariesAndNoneThroughALink) {
  kite_test::TempDir dir;
  const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
  const std::string own = dir.path() + "/data/game/";
  const std::string outside = dir.path() + "/outside/";
  const std::string kept[] = {own + "user.dat.tmp~copy~", own + "user.dat.tmp.old01", own + "user.dat.tmpAb12C",
                              own + "other.dat.tmpAb12Cd", outside + "user.dat.tmpAb12Cd"};
  // Private files, as a killed writer's: their names alone keep them.
  for (const std::string& path : kept) ASSERT_TRUE(kite_test::WriteLeftTemporary(path, "the player's"));
  ASSERT_EQ(symlink(outside.c_str(), (dir.path() + "/data/linked").c_str()), 0);
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "read");
    ASSERT_TRUE(kite_test::WriteLeftTemporary(own + "user.dat.tmpAb12Cd", "half a save"));
    std::string back;
    for (const std::string& store : {own + "user.dat", dir.path() + "/data/linked/user.dat", outside + "user.dat"}) {
      EXPECT_TRUE(save ? plat::WriteFileAtomically(store, std::string("saved")) : plat::ReadWholeFile(store, back))
          << store;
    }
    EXPECT_FALSE(Exists(own + "user.dat.tmpAb12Cd"));
    for (const std::string& path : kept) EXPECT_EQ(kite_test::ReadFileBytes(path), "the player's") << path;
  }
}

// The sweep at start takes the temporaries of the stores it is told of, in the folders they
// name, and nothing else: no player's file of a look-alike name, nothing through a link at any
// level, nothing a live save holds.
TEST(AtomicFile, TheStartSweepTakesOnlyTheStoresOwnTemporaries) {
  kite_test::TempDir dir;
  const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
  const std::string own = dir.path() + "/data/Company/Product/";
  const std::vector<std::string> stores = {"profiles/users.id", "profiles/*.hs", "profiles/#/user.dat",
                                           "_screenshots/image#.png"};
  const std::string stale[] = {own + "profiles/users.id.tmpAb12Cd", own + "profiles/survival.hs.tmp0z9y8x",
                               own + "profiles/1/user.dat.tmpQw12Er", own + "_screenshots/image12.png.tmpZZ00aa"};
  const std::string kept[] = {own + "_screenshots/holiday.png.tmp2024ab",
                              own + "_screenshots/notes.tmpreport",
                              own + "_dump/mine.tmpfolder",
                              own + "profiles/1/user.dat.tmp~copy~",
                              own + "profiles/1/user.dat.tmp.old01",
                              own + "profiles/users.id.tmpAb12C",
                              own + "profiles/1/more/user.dat.tmpAb12Cd",
                              own + "users.id.tmpAb12Cd",
                              own + "profiles/adventure.hs.tmpLive01",
                              own + "profiles/x1/user.dat.tmpAb12Cd",
                              own + "_screenshots/image holiday.png.tmpAb12Cd",
                              own + "_screenshots/image.png.tmpAb12Cd"};
  // All private files, as killed writers' are: their names, places and locks alone decide.
  for (const std::string& path : stale) ASSERT_TRUE(kite_test::WriteLeftTemporary(path, "half a save"));
  for (const std::string& path : kept) ASSERT_TRUE(kite_test::WriteLeftTemporary(path, "the player's"));
  const int held = open(kept[8].c_str(), O_RDONLY | O_CLOEXEC);  // a live save's
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // A link in a temporary's place goes nowhere, nor does what it leads to.
  const std::string target = dir.path() + "/outside/file";
  ASSERT_TRUE(kite_test::WriteFile(target, "the player's"));
  ASSERT_EQ(symlink(target.c_str(), (own + "profiles/users.id.tmpLink01").c_str()), 0);

  plat::SweepStaleTempFilesOf(own, stores);
  for (const std::string& path : stale) EXPECT_FALSE(Exists(path)) << path;
  for (const std::string& path : kept) EXPECT_EQ(kite_test::ReadFileBytes(path), "the player's") << path;
  EXPECT_TRUE(Exists(own + "profiles/users.id.tmpLink01"));
  EXPECT_EQ(kite_test::ReadFileBytes(target), "the player's");
  close(held);

  // A link at any level of the way leads elsewhere: the temporaries there stay.
  const struct {
    const char* link;   // below the data home
    const char* inner;  // where the temporary lies below the link's target
  } links[] = {{"Company", "Product/profiles/2/"},
               {"Company/Product", "profiles/2/"},
               {"Company/Product/profiles", "2/"},
               {"Company/Product/profiles/2", ""}};
  for (const auto& c : links) {
    SCOPED_TRACE(c.link);
    kite_test::TempDir base;
    const kite_test::ScopedEnv linked_home("XDG_DATA_HOME", base.path() + "/data");
    const std::string temp = base.path() + "/elsewhere/" + c.inner + "user.dat.tmpAb12Cd";
    ASSERT_TRUE(kite_test::WriteLeftTemporary(temp, "elsewhere"));
    const std::string link = base.path() + "/data/" + c.link;
    kite_test::MakeDirs(link.substr(0, link.rfind('/')));
    ASSERT_EQ(symlink((base.path() + "/elsewhere").c_str(), link.c_str()), 0);
    plat::SweepStaleTempFilesOf(base.path() + "/data/Company/Product/", stores);
    EXPECT_EQ(kite_test::ReadFileBytes(temp), "elsewhere");
  }
}

// The sweep removes a name only while it names the file it found stale: a file put in its place
// meanwhile (a player's, renamed there) stays.
TEST(AtomicFile, TheSweepLeavesAFilePutInATemporarysPlace) {
  kite_test::TempDir dir;
  const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
  const std::string own = dir.path() + "/data/Company/Product/";
  ASSERT_TRUE(kite_test::WriteLeftTemporary(own + "users.id.tmpAb12Cd", "half a save"));
  ASSERT_TRUE(kite_test::WriteFile(own + "mine", "the player's"));
  plat::SetBeforeSweepRemovesForTests([](int dir, const char* name) { renameat(dir, "mine", dir, name); });
  plat::SweepStaleTempFilesOf(own, {"users.id"});
  plat::SetBeforeSweepRemovesForTests(nullptr);
  EXPECT_EQ(kite_test::ReadFileBytes(own + "users.id.tmpAb12Cd"), "the player's");
}

// The start sweep takes what a killed writer left, a private regular file of the user's that no
// writer locks, and nothing the player put there under a temporary's very name: a copy or an
// editor's file (readable by others), a read-only or executable one, another user's, or one a
// live writer holds.
TEST(AtomicFile, TheStartSweepTakesOnlyWhatAKilledWriterLeft) {
  const std::vector<std::string> stores = {
      "profiles/users.id",       "profiles/*.hs",       "profiles/#/user.dat", "profiles/#/*.game",
      "_screenshots/image#.png", "config_user.cfg.xml", "crash.txt",           "rec.dmo"};
  const char* const names[] = {"profiles/0/user.dat.tmpbackup",
                               "profiles/1/user.dat.tmpcopy01",
                               "profiles/adventure.hs.tmpmycopy",
                               "profiles/survival.hs.tmpbackup",
                               "profiles/users.id.tmpbackup",
                               "profiles/users.id.tmpOLD001",
                               "profiles/0/survival.game.tmpsaved1",
                               "profiles/2/adventure.game.tmpkeepit",
                               "_screenshots/image3.png.tmpkeepme",
                               "_screenshots/image12.png.tmpedited",
                               "config_user.cfg.xml.tmpbackup",
                               "config_user.cfg.xml.tmp123456",
                               "crash.txt.tmpreport",
                               "crash.txt.tmpfirst1",
                               "rec.dmo.tmpmydemo",
                               "rec.dmo.tmpBefore"};
  const struct Kind {
    const char* what;
    mode_t mode;
    bool locked, other_owner, swept;
  } kinds[] = {{"a killed writer's", 0600, false, false, true},
               {"a copy made under umask 022", 0644, false, false, false},
               {"a copy made under umask 002", 0664, false, false, false},
               {"a copy of a read-only file", 0444, false, false, false},
               {"a private read-only file", 0400, false, false, false},
               {"a private executable file", 0700, false, false, false},
               {"a private file with the set-group bit", 02600, false, false, false},
               {"a live writer's", 0600, true, false, false},
               {"another user's", 0600, false, true, false}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    if (k.other_owner && geteuid() != 0) continue;  // only root gives a file away
    kite_test::TempDir dir;
    const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
    const std::string own = dir.path() + "/data/Company/Product/";
    std::vector<int> held;
    for (const char* name : names) {
      const std::string path = own + name;
      ASSERT_TRUE(kite_test::WriteFile(path, "whose?"));
      ASSERT_EQ(chmod(path.c_str(), k.mode), 0);
      if (k.other_owner) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
      }
      if (k.locked) {
        held.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
      }
    }
    plat::SweepStaleTempFilesOf(own, stores);
    for (const int fd : held) close(fd);
    for (const char* name : names) EXPECT_EQ(Exists(own + name), !k.swept) << name;
  }
}

// Each way of writing a file, for the tests that kill a writer or look at what it made.
enum class Writer { kUnnamed, kNamed, kStreamed, kSignalHandler };

bool WriteThrough(Writer writer, const std::string& path, const std::string& bytes) {
  plat::SetUnnamedTempFilesAllowed(writer != Writer::kNamed);
  bool ok = false;
  if (writer == Writer::kUnnamed || writer == Writer::kNamed) {
    ok = plat::WriteFileAtomically(path, bytes);
  } else if (writer == Writer::kStreamed) {
    int fd = -1;
    const std::string temp = plat::MakeTempFileBeside(path, &fd);
    ok = !temp.empty() && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
         plat::CommitTempFile(temp, path);
  } else {
    std::string temp = plat::SignalSafeTempNameFor(path);
    const int fd = plat::CreateTempFileForSignal(&temp[0]);
    ok = fd >= 0 &&
         plat::FinishTempFileForSignal(fd, temp.c_str(), path.c_str(),
                                       write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  }
  plat::SetUnnamedTempFilesAllowed(true);
  return ok;
}

std::vector<std::string> TempsIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).find(".tmp") != std::string::npos) names.push_back(e->d_name);
  closedir(d);
  return names;
}

// A writer killed at the last moment before its rename, its temporary named, whole and on disk,
// leaves a private file that the start sweep takes as any killed writer's. Once renamed, the file
// is the user's ordinary file (0644), whatever the umask.
TEST(AtomicFile, AWriterKilledJustBeforeItsRenameLeavesWhatTheSweepTakes) {
  const struct {
    const char* what;
    Writer writer;
  } writers[] = {{"a save through an unnamed temporary", Writer::kUnnamed},
                 {"a save through a named temporary", Writer::kNamed},
                 {"a streamed save", Writer::kStreamed},
                 {"a signal handler's file", Writer::kSignalHandler}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    kite_test::TempDir dir;
    const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
    const std::string own = dir.path() + "/data/Company/Product/";
    const std::string path = own + "save.dat";
    ASSERT_TRUE(kite_test::WriteFile(path, "before"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      plat::SetBeforeTempFileRenamesForTests([](const char*) { raise(SIGKILL); });
      (void)WriteThrough(w.writer, path, "half a save");
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not reach its rename";
    const std::vector<std::string> left = TempsIn(own);
    ASSERT_EQ(left.size(), 1u);
    struct stat st {};
    ASSERT_EQ(lstat((own + left[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << left[0];
    EXPECT_EQ(kite_test::ReadFileBytes(own + left[0]), "half a save");
    plat::SweepStaleTempFilesOf(own, {"save.dat"});
    EXPECT_FALSE(Exists(own + left[0])) << left[0];
    EXPECT_EQ(kite_test::ReadFileBytes(path), "before");
    for (const mode_t mask : {0077, 0}) {
      const mode_t was = umask(mask);
      EXPECT_TRUE(WriteThrough(w.writer, path, "saved"));
      umask(was);
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0644u) << "under umask " << mask;
    }
    EXPECT_EQ(kite_test::ReadFileBytes(path), "saved");
    EXPECT_EQ(CountEntries(own), 1);
  }
}

// A signal handler's temporary is made only where nothing is: at the very names it tries first
// lie a link to the player's file, a hard link to another and a link to nowhere. What they lead
// to stays as it was (nothing is made where the last one points), and the temporary is a new
// file at the next name.
TEST(AtomicFile, ASignalHandlersTemporaryIsMadeAtNoLinkPlantedAtItsNames) {
  kite_test::TempDir dir;
  const std::string target = dir.path() + "/crash.txt", linked = dir.path() + "/linked", hard = dir.path() + "/hard",
                    nowhere = dir.path() + "/nowhere";
  ASSERT_TRUE(kite_test::WriteFile(linked, "the player's"));
  ASSERT_TRUE(kite_test::WriteFile(hard, "the player's too"));
  constexpr uint64_t kSeed = 0x5eed;
  const auto tried = [&](unsigned attempt) {
    std::string name = plat::SignalSafeTempNameFor(target);
    plat::SignalSafeTempTail(kSeed, attempt, &name[name.size() - 6]);
    return name;
  };
  ASSERT_EQ(symlink(linked.c_str(), tried(0).c_str()), 0);
  ASSERT_EQ(link(hard.c_str(), tried(1).c_str()), 0);
  ASSERT_EQ(symlink(nowhere.c_str(), tried(2).c_str()), 0);
  plat::SetSignalSafeTempSeedForTests(kSeed);
  std::string temp = plat::SignalSafeTempNameFor(target);
  const int fd = plat::CreateTempFileForSignal(&temp[0]);
  plat::SetSignalSafeTempSeedForTests(0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(temp, tried(3));
  ASSERT_EQ(write(fd, "report", 6), 6);
  EXPECT_TRUE(plat::FinishTempFileForSignal(fd, temp.c_str(), target.c_str(), true));
  EXPECT_EQ(kite_test::ReadFileBytes(target), "report");
  EXPECT_EQ(kite_test::ReadFileBytes(linked), "the player's");
  EXPECT_EQ(kite_test::ReadFileBytes(hard), "the player's too");
  EXPECT_FALSE(Exists(nowhere));
  struct stat st {};
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_nlink, 1u);
}

// A signal handler's temporary: a new file beside the target however many are there already,
// the stores' kind of name, kept by the sweeps while its writer lives and taken once it is
// gone; finished, it is the target, the user's ordinary file.
TEST(AtomicFile, ASignalHandlersTemporaryIsANewFileTheSweepsKnow) {
  kite_test::TempDir dir;
  const kite_test::ScopedEnv home("XDG_DATA_HOME", dir.path() + "/data");
  const std::string own = dir.path() + "/data/Company/Product/";
  kite_test::MakeDirs(own);
  const std::string target = own + "crash.txt";
  std::string name = plat::SignalSafeTempNameFor(target);
  std::vector<std::string> made;
  std::vector<int> open_fds;
  for (int i = 0; i < 3; ++i) {
    std::string temp = name;
    const int fd = plat::CreateTempFileForSignal(&temp[0]);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(temp.compare(0, target.size() + 4, target + ".tmp"), 0) << temp;
    EXPECT_EQ(temp.size(), target.size() + 10) << temp;
    for (const std::string& other : made) EXPECT_NE(temp, other);
    made.push_back(temp);
    open_fds.push_back(fd);
  }
  ASSERT_EQ(write(open_fds[0], "report", 6), 6);
  plat::SweepStaleTempFilesOf(own, {"crash.txt"});
  for (const std::string& temp : made) EXPECT_EQ(access(temp.c_str(), F_OK), 0) << "a live writer's " << temp;
  EXPECT_TRUE(plat::FinishTempFileForSignal(open_fds[0], made[0].c_str(), target.c_str(), true));
  EXPECT_FALSE(plat::FinishTempFileForSignal(open_fds[1], made[1].c_str(), target.c_str(), false));
  close(open_fds[2]);  // its writer gone before it finished
  plat::SweepStaleTempFilesOf(own, {"crash.txt"});
  for (const std::string& temp : made) EXPECT_NE(access(temp.c_str(), F_OK), 0) << temp;
  EXPECT_EQ(kite_test::ReadFileBytes(target), "report");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
