#pragma once
// The passing errors a store's reader meets on a sound file of the player's: a mode that keeps
// it out (EACCES), no descriptor left (EMFILE), a disk whose reads fail (EIO). A row of a table
// plants the file, reads it while the error lasts, and reads it again once it has passed.
//
//   PlantFileMeeting(c.error, "user/p.xml", bytes);
//   { PassingErrorLasts lasts(c.error, {folder.path(), "user"}); store.load(...); }
//   if (EndPassingError(c.error, "user/p.xml")) store.load(...);  // read now
//
// A store's table goes through UnreadRows(): what never reads as the file, damaged content, and
// a sound file meeting each passing error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FileFixtures.h"

namespace kite_test {

// Root opens any file, whatever its mode: while this lives, this thread opens files as nobody
// does, so that a mode keeps it out as it keeps a player out. The folders it must reach are
// handed to nobody first.
class OpeningAsNobody {
 public:
  explicit OpeningAsNobody(const std::vector<std::string>& folders) : root_(geteuid() == 0) {
    if (!root_) return;
    for (const std::string& folder : folders) {
      EXPECT_EQ(lchown(folder.c_str(), kNobody, kNobody), 0) << folder;
    }
    setfsuid(kNobody);
  }
  ~OpeningAsNobody() {
    if (root_) setfsuid(0);
  }
  OpeningAsNobody(const OpeningAsNobody&) = delete;
  OpeningAsNobody& operator=(const OpeningAsNobody&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  const bool root_;
};

// While this lives, every descriptor the process may have is taken (EMFILE), as in a program
// that leaks them.
class NoDescriptorLeft {
 public:
  NoDescriptorLeft() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowest_free = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(lowest_free, 0);
    close(lowest_free);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~NoDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }
  NoDescriptorLeft(const NoDescriptorLeft&) = delete;
  NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

 private:
  rlimit saved_{};
};

enum class PassingError {
  kNotReadable,       // EACCES: a mode that keeps the player out
  kNoDescriptorLeft,  // EMFILE
  kFailedRead,        // EIO: every read fails, as a failing disk's do; it never passes
};

inline const char* ErrorName(PassingError error) {
  switch (error) {
    case PassingError::kNotReadable:
      return "a file that may not be read (EACCES)";
    case PassingError::kNoDescriptorLeft:
      return "no descriptor left (EMFILE)";
    case PassingError::kFailedRead:
      return "a read that fails (EIO)";
  }
  return "?";
}

// Puts a file at `path` whose reading meets the error while it lasts: `bytes` with no mode for
// EACCES, `bytes` as they are for EMFILE, a link to a regular file whose every read fails for EIO
// (`bytes` unused).
inline bool PlantFileMeeting(PassingError error, const std::string& path, const std::string& bytes) {
  switch (error) {
    case PassingError::kNotReadable:
      return WriteFile(path, bytes) && chmod(path.c_str(), 0) == 0;
    case PassingError::kNoDescriptorLeft:
      return WriteFile(path, bytes);
    case PassingError::kFailedRead:
      return symlink("/proc/self/mem", path.c_str()) == 0;
  }
  return false;
}

// While it lives, the error lasts for the files planted: `folders` are those a reader must
// reach as nobody (the test's folder and those below it on the way).
class PassingErrorLasts {
 public:
  PassingErrorLasts(PassingError error, const std::vector<std::string>& folders) {
    if (error == PassingError::kNotReadable) as_nobody_.reset(new OpeningAsNobody(folders));
    if (error == PassingError::kNoDescriptorLeft) no_descriptor_.reset(new NoDescriptorLeft);
  }

 private:
  std::unique_ptr<OpeningAsNobody> as_nobody_;
  std::unique_ptr<NoDescriptorLeft> no_descriptor_;
};

// Lets the planted file be read from now on; false for an error that never passes.
inline bool EndPassingError(PassingError error, const std::string& path) {
  if (error == PassingError::kFailedRead) return false;
  return chmod(path.c_str(), 0644) == 0;
}

// After a read that met a passing error (and the saves of its run): the file `before` described
// stands at `path` as it was, and nothing was kept aside.
inline void ExpectLeftInPlace(const std::string& path, const struct stat& before) {
  struct stat after {};
  if (lstat(path.c_str(), &after) != 0) {
    ADD_FAILURE() << path << " was not left in place";
    return;
  }
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtime, before.st_mtime);
  EXPECT_NE(lstat((path + ".damaged").c_str(), &after), 0) << "nothing kept aside";
}

// A row of a store's table: what stands at the store's name when it is read.
struct UnreadRow {
  enum Kind { kFolder, kFifo, kDamaged, kPassing };
  const char* name;
  Kind kind;
  PassingError error;  // of a kPassing row
};

// What never reads as the file (a folder, a FIFO), damaged content, and a sound file meeting
// each passing error, in this order.
inline const std::vector<UnreadRow>& UnreadRows() {
  static const std::vector<UnreadRow> rows = {
      {"a folder", UnreadRow::kFolder, {}},
      {"a FIFO", UnreadRow::kFifo, {}},
      {"damaged content", UnreadRow::kDamaged, {}},
      {ErrorName(PassingError::kNotReadable), UnreadRow::kPassing, PassingError::kNotReadable},
      {ErrorName(PassingError::kNoDescriptorLeft), UnreadRow::kPassing, PassingError::kNoDescriptorLeft},
      {ErrorName(PassingError::kFailedRead), UnreadRow::kPassing, PassingError::kFailedRead},
  };
  return rows;
}

// Puts the row's thing at `path` (whose folder exists): an empty folder, a FIFO, `damaged`, or
// `sound` meeting the row's error.
inline bool PlantRow(const UnreadRow& row, const std::string& path, const std::string& sound,
                     const std::string& damaged) {
  switch (row.kind) {
    case UnreadRow::kFolder:
      return mkdir(path.c_str(), 0755) == 0;
    case UnreadRow::kFifo:
      return mkfifo(path.c_str(), 0600) == 0;
    case UnreadRow::kDamaged:
      return WriteFile(path, damaged);
    case UnreadRow::kPassing:
      return PlantFileMeeting(row.error, path, sound);
  }
  return false;
}

// The row's error, lasting while the answer lives; none for a row of no passing error.
inline std::unique_ptr<PassingErrorLasts> LastingFor(const UnreadRow& row, const std::vector<std::string>& folders) {
  return std::unique_ptr<PassingErrorLasts>(row.kind == UnreadRow::kPassing ? new PassingErrorLasts(row.error, folders)
                                                                            : nullptr);
}

}  // namespace kite_test
