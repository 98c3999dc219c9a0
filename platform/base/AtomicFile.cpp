#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/FileNames.h"
#include "platform/base/FolderEntries.h"
#include "platform/base/PlayerFolders.h"
#include "platform/base/SafeFileAccess.h"

namespace plat {
namespace {

// Named temporaries are "<target>.tmp" and six characters, as mkstemp makes them.
constexpr char kTempMark[] = ".tmp";
constexpr size_t kTempTail = 6;

std::atomic<bool> g_unnamed_allowed{true};

struct Temp {
  int fd = -1;
  // The target's folder, open from the making of the temporary to the sync after its rename:
  // one opening serves the sweep, the temporary, the rename and the sync.
  int folder = -1;
  std::string name;  // what the writer opens: a path, or /proc/self/fd/N for an unnamed file
  bool unnamed = false;
};

// Temporaries handed out by name to writers that open them themselves.
struct TempTable {
  std::mutex lock;
  std::map<std::string, Temp> open;
};

TempTable& Table() {
  static TempTable* table = new TempTable;  // saves may run during exit
  return *table;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void (*g_before_sweep_removes)(int dir, const char* name) = nullptr;
void (*g_before_temp_renames)(const char* temp) = nullptr;
std::atomic<uint64_t> g_signal_temp_seed{0};

// What the writers' temporaries are from their making to their rename: a private regular file
// of the user's. A copy the player makes there, with cp or an editor, is readable by others or
// has the mode of what it copies. (A umask that takes the owner's own bits makes temporaries
// that are left where they lie: never is a file taken that is not plainly a writer's.)
bool IsWritersTemp(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600 && st.st_uid == geteuid();
}

// Removes the temporary if a killed save left it. A live writer holds an exclusive lock on its
// temporary, so a temporary whose lock can be had is nobody's. The name is removed only while
// it still names the file that was looked at: another file put in its place meanwhile stays.
void RemoveIfStale(int dir, const char* name) {
  const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && IsWritersTemp(st) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    if (g_before_sweep_removes) g_before_sweep_removes(dir, name);
    struct stat named;
    if (fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      unlinkat(dir, name, 0);
  }
  close(fd);
}

// A store's name against its pattern: "*" stands for any run of characters, "#" for a run of one
// or more digits (a number the program gives), every other character for itself.
bool MatchesStoreName(const char* pattern, const char* name) {
  for (;; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (MatchesStoreName(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (*pattern == '#') {
      if (*name < '0' || *name > '9') return false;
      while (name[1] >= '0' && name[1] <= '9') {
        if (MatchesStoreName(pattern + 1, name + 1)) return true;
        ++name;
      }
      continue;
    }
    if (*pattern != *name) return false;
    if (!*pattern) return true;
  }
}

// Whether the name is a temporary of a store named `stem` (a name, or a pattern when `pattern`):
// the stem, ".tmp" and six letters or digits, as mkostemp and NameTemp make them. A player's
// file that only looks alike ("notes.tmpreport" beside no store "notes", "user.dat.tmp.old01")
// is not.
bool IsTempOf(const char* name, const std::string& stem, bool pattern) {
  const size_t length = std::strlen(name);
  const size_t mark = sizeof kTempMark - 1;
  if (length <= mark + kTempTail || std::memcmp(name + length - kTempTail - mark, kTempMark, mark) != 0) return false;
  for (size_t i = length - kTempTail; i < length; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  const std::string own(name, length - kTempTail - mark);
  return pattern ? MatchesStoreName(stem.c_str(), own.c_str()) : own == stem;
}

// The temporaries of this target that killed saves left behind.
void SweepStaleTempsIn(int dir, const std::string& path) {
  const std::string stem = NameOf(path);
  ForEachEntryName(dir, [&](const char* name) {
    if (IsTempOf(name, stem, false)) RemoveIfStale(dir, name);
    return true;
  });
}

bool IsDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// The temporaries of the stores in the open folder and below it: each store's pattern is split
// into its parts, of which `level` names this folder's entries. Only the folders the patterns
// name are entered, never through a link: what lies elsewhere is not the program's.
void SweepStoresIn(int dir, const std::vector<const std::vector<std::string>*>& stores, size_t level) {
  ForEachEntryName(dir, [&](const char* name) {
    if (IsDots(name)) return true;
    std::vector<const std::vector<std::string>*> deeper;
    bool swept = false;
    for (const std::vector<std::string>* parts : stores) {
      const std::string& part = (*parts)[level];
      if (level + 1 == parts->size()) {
        if (!swept && IsTempOf(name, part, true)) {
          RemoveIfStale(dir, name);
          swept = true;
        }
      } else if (MatchesStoreName(part.c_str(), name)) {
        deeper.push_back(parts);
      }
    }
    if (!deeper.empty()) {
      const int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        SweepStoresIn(sub, deeper, level + 1);
        close(sub);
      }
    }
    return true;
  });
}

// Only where the player's folders hold the target, and reached with no link on the way: a
// save or a read through a link must not sweep the folder it leads to.
void SweepStaleTemps(const std::string& path) {
  const int dir = OpenPlayerFolder(FolderOf(path));
  if (dir < 0) return;
  SweepStaleTempsIn(dir, path);
  close(dir);
}

// The rename is on disk only once its folder is.
void SyncFolder(const Temp& t, const std::string& path) {
  if (t.folder >= 0) {
    fsync(t.folder);
    return;
  }
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void CloseFolder(Temp& t) {
  if (t.folder >= 0) close(t.folder);
  t.folder = -1;
}

// An unnamed file in the target's folder where the file system has them: a save killed before
// its rename leaves nothing. Elsewhere a named one, locked while it lives.
bool OpenTemp(const std::string& path, bool lock, Temp* t) {
  // The target's own leftovers go only in the player's folders, reached with no link on the
  // way. Elsewhere the folder is opened as named; a folder that cannot be read can still take
  // the temporary, without the sweep.
  t->folder = IsNamedInPlayerFolders(path) ? OpenPlayerFolder(FolderOf(path)) : -1;
  if (t->folder >= 0) {
    SweepStaleTempsIn(t->folder, path);
  } else {
    t->folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (g_unnamed_allowed.load()) {
    const int fd = t->folder >= 0 ? openat(t->folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
                                  : open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      t->fd = fd;
      t->unnamed = true;
      t->name = "/proc/self/fd/" + std::to_string(fd);
      return true;
    }
  }
  std::string temp = path + kTempMark + std::string(kTempTail, 'X');
  const int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    CloseFolder(*t);
    errno = err;
    return false;
  }
  if (lock) flock(fd, LOCK_EX);
  t->fd = fd;
  t->unnamed = false;
  t->name = temp;
  return true;
}

void Discard(Temp& t) {
  const int err = errno;
  if (!t.unnamed && !t.name.empty()) unlink(t.name.c_str());
  if (t.fd >= 0) close(t.fd);
  CloseFolder(t);
  t = Temp();
  errno = err;
}

// Gives an unnamed file a temporary name beside the target (rename cannot take an unnamed
// file, and linkat will not replace one).
bool NameTemp(const std::string& path, Temp& t) {
  static std::atomic<unsigned> counter{0};
  // Only a start for the names: a forked copy that tries the same one finds it taken.
  static const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u;
  flock(t.fd, LOCK_EX);  // a sweep of another save must not take it once it has a name
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned v = seed ^ (counter.fetch_add(1) * 40503u);
    std::string tail;
    for (size_t i = 0; i < kTempTail; ++i, v /= 36) tail += "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
    const std::string named = path + kTempMark + tail;
    const int linked = t.folder >= 0
                           ? linkat(AT_FDCWD, t.name.c_str(), t.folder, NameOf(named).c_str(), AT_SYMLINK_FOLLOW)
                           : linkat(AT_FDCWD, t.name.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
    if (linked == 0) {
      t.name = named;
      t.unnamed = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Puts the temporary on disk and in place, then makes it the user's ordinary file (0644, not
// the temporary's 0600): until the rename it stays private, so that a writer killed at any point
// leaves what the sweeps know for its own. On failure it is removed and the target stays as it
// was.
bool Commit(Temp& t, const std::string& path) {
  bool ok = fsync(t.fd) == 0;
  if (ok && t.unnamed) ok = NameTemp(path, t);
  if (ok && g_before_temp_renames) g_before_temp_renames(t.name.c_str());
  const bool renamed = ok && (t.folder >= 0 ? renameat(t.folder, NameOf(t.name).c_str(), t.folder, NameOf(path).c_str())
                                            : std::rename(t.name.c_str(), path.c_str())) == 0;
  if (renamed) {
    // The file is in place whatever this says: a 0600 one is still the user's to read.
    (void)fchmod(t.fd, 0644);
    SyncFolder(t, path);
    close(t.fd);
    CloseFolder(t);
    t = Temp();
    return true;
  }
  Discard(t);
  return false;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  Temp t;
  if (!OpenTemp(path, true, &t)) return false;
  if (!WriteAll(t.fd, data, size)) {
    Discard(t);
    return false;
  }
  return Commit(t, path);
}

bool WriteFileAtomically(const std::string& path, const std::string& data) {
  return WriteFileAtomically(path, data.data(), data.size());
}

std::string MakeTempFileBeside(const std::string& path, int* handle) {
  Temp t;
  if (!OpenTemp(path, true, &t)) return std::string();
  if (handle) *handle = t.fd;
  TempTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.open[t.name] = t;
  return t.name;
}

bool CommitTempFile(const std::string& temp, const std::string& path) {
  Temp t;
  {
    TempTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.open.find(temp);
    if (it != table.open.end()) {
      t = it->second;
      table.open.erase(it);
    }
  }
  if (t.fd < 0) {
    errno = ENOENT;
    return false;
  }
  return Commit(t, path);
}

void DiscardTempFile(const std::string& temp) {
  Temp t;
  {
    TempTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.open.find(temp);
    if (it == table.open.end()) return;
    t = it->second;
    table.open.erase(it);
  }
  Discard(t);
}

void SweepStaleTempFilesOf(const std::string& folder, const std::vector<std::string>& stores) {
  std::vector<std::vector<std::string>> split;
  for (const std::string& store : stores) {
    std::vector<std::string> parts;
    for (size_t begin = 0; begin <= store.size();) {
      const size_t slash = std::min(store.find('/', begin), store.size());
      if (slash > begin) parts.push_back(store.substr(begin, slash - begin));
      begin = slash + 1;
    }
    if (!parts.empty()) split.push_back(std::move(parts));
  }
  std::vector<const std::vector<std::string>*> all;
  for (const auto& parts : split) all.push_back(&parts);
  if (all.empty()) return;
  const int dir = OpenPlayerFolder(folder);
  if (dir < 0) return;
  SweepStoresIn(dir, all, 0);
  close(dir);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void SetUnnamedTempFilesAllowed(bool allowed) { g_unnamed_allowed.store(allowed); }

void SetBeforeSweepRemovesForTests(void (*hook)(int dir, const char* name)) { g_before_sweep_removes = hook; }

void SetBeforeTempFileRenamesForTests(void (*hook)(const char* temp)) { g_before_temp_renames = hook; }

std::string SignalSafeTempNameFor(const std::string& path) { return path + kTempMark + std::string(kTempTail, 'X'); }

void SignalSafeTempTail(uint64_t seed, unsigned attempt, char* tail) {
  uint64_t v = seed ^ (uint64_t{attempt} * 0x9E3779B97F4A7C15u);
  for (size_t i = 0; i < kTempTail; ++i, v /= 36) tail[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
}

void SetSignalSafeTempSeedForTests(uint64_t seed) { g_signal_temp_seed.store(seed); }

int CreateTempFileForSignal(char* temp) {
  const size_t length = std::strlen(temp);
  if (length < kTempTail) {
    errno = EINVAL;
    return -1;
  }
  char* tail = temp + length - kTempTail;
  // Names nobody can foresee are not needed: the file is made only where none is, never
  // through a link, so a name that is taken only costs an attempt.
  uint64_t seed = g_signal_temp_seed.load();
  if (seed == 0) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    seed = (static_cast<uint64_t>(getpid()) << 40) ^ static_cast<uint64_t>(now.tv_nsec) ^
           (static_cast<uint64_t>(now.tv_sec) << 20);
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    SignalSafeTempTail(seed, attempt, tail);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);  // the start sweep of a copy started meanwhile leaves it to its writer
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// As Commit: private until the rename, the user's ordinary file from then on.
bool FinishTempFileForSignal(int fd, const char* temp, const char* path, bool ok) {
  ok = ok && fsync(fd) == 0;
  if (ok && g_before_temp_renames) g_before_temp_renames(temp);
  const bool renamed = ok && rename(temp, path) == 0;
  const int error = errno;  // the failed step's, for the caller's message
  if (renamed) (void)fchmod(fd, 0644);
  close(fd);  // what it was to write is on disk already
  if (!renamed) unlink(temp);
  errno = error;
  return renamed;
}

int OpenForReading(const std::string& path) {
  struct stat st;
  return OpenForReading(path, st);
}

int OpenForReading(const std::string& path, struct stat& st) {
  // A store of the player's is read at start: what killed saves of it left goes now, not at
  // its next save, which may never come. The program names its stores by its homes' names,
  // which rules out the installation's files (most of what is read) without a look at the disk.
  if (IsNamedInPlayerFolders(path)) SweepStaleTemps(path);
  // Opened without waiting: a FIFO would otherwise hold the open until some writer came. The
  // flag stays: it changes nothing for the regular file that alone is handed on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  st = {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int OpenNamedForReading(const std::string& name, struct stat& st) {
  const std::string slashed = ToSlashes(name);
  const int fd = OpenForReading(slashed, st);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string path = ResolveFileName(slashed);
  if (path == slashed) {
    errno = ENOENT;
    return -1;
  }
  return OpenForReading(path, st);
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  struct stat st;
  const int fd = OpenForReading(path, st);
  if (fd < 0) return false;
  auto fail = [&](int error) {
    out.clear();
    close(fd);
    errno = error;
    return false;
  };
  if (static_cast<uintmax_t>(st.st_size) > limit) return fail(EFBIG);
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    // A file that grows is cut off at the limit all the same.
    if (static_cast<size_t>(n) > limit - out.size()) return fail(EFBIG);
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace plat
