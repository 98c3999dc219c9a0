// Every benchmark program links this file: whatever the program leaves in the temporary folder,
// and whatever it starts, ends with it.
//
// Before anything else runs, the program gets one temporary folder of its own under $TMPDIR or
// /tmp, named as the tests' folders are with the process's start time after its id:
//   kite-test-[<run>-]<program>-<pid>-<start>-XXXXXX
// (<start>: field 22 of /proc/<pid>/stat; the pair names this process alone, however soon its
// id is used again), and TMPDIR points into it, so that the folders its cases make
// (kite_test::TempDir), the programs it starts and their helpers all write in there. When the
// program ends, by returning or exit() or by SIGINT, SIGTERM or SIGHUP, the processes it started
// are ended first (SIGTERM, as at a log-out, then SIGKILL after a grace) and waited for (each
// wait bounded), so that none outlives it nor writes into the folder after it went; then the
// folder goes, and a signal ends the program as it would have. They are found by the parent each
// names in /proc/<pid>/stat, and the program is its descendants' subreaper: a grandchild whose
// parent ended is still its own to end and wait for. A signal the program was started ignoring
// stays ignored.
//
// SIGKILL (a timeout's, the out-of-memory killer's) lets the program do nothing. What it started
// ends with it all the same, as each program it starts is told to at its start (PR_SET_PDEATHSIG,
// kite_test::EndWithParent: the game and kite_smoke by SIGKILL, the X server and its window
// manager by SIGTERM, on which they remove their sockets from /tmp; their own helpers, short-lived,
// end by themselves). Its folder alone stays, until the next benchmark program starts: each first
// removes the folders of this naming, its user's, whose process has ended (or whose id another
// process bears by now).
//
// The handler does only what a signal handler may (no allocation, no stdio): it walks /proc and
// the folder with raw system calls into fixed buffers.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/FolderEntries.h"
#include "support/TempDir.h"

namespace {

// How long the started processes get to close before they are killed, and how long those killed
// are waited for (one the kernel cannot end, stuck in a device, is not waited for).
constexpr long kGraceMs = 5000;
constexpr long kKilledMs = 2000;
// The most descendants one walk of /proc finds (a benchmark starts a game, a window manager and
// an X server at most).
constexpr int kMaxProcesses = 256;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kPrefix[] = "kite-test-";
constexpr char kProgramPrefix[] = "bench_";

char g_folder[PATH_MAX];
pid_t g_owner = 0;

// The decimal digits of n after `prefix` into `out` (which holds PATH_MAX), then `suffix`.
void PathOf(char* out, const char* prefix, long n, const char* suffix) {
  char digits[24];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 23);
  size_t at = strlen(prefix);
  memcpy(out, prefix, at);
  while (len > 0) out[at++] = digits[--len];
  const size_t tail = strlen(suffix);
  memcpy(out + at, suffix, tail + 1);
}

// The number `text` (its first `length` characters) spells; -1 when it is not one.
long long ParseNumber(const char* text, size_t length) {
  if (length == 0 || length > 18) return -1;
  long long n = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// The number the digits at `text` spell, up to the first other character.
unsigned long long LeadingNumber(const char* text) {
  unsigned long long n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + static_cast<unsigned long long>(*text - '0');
  return n;
}

bool IsDots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

struct ProcessStat {
  char state = '\0';
  pid_t parent = 0;
  unsigned long long start = 0;  // clock ticks after boot
};

// What /proc/<pid>/stat says of the process; false when it is gone.
bool ReadStat(pid_t pid, ProcessStat* stat) {
  char path[PATH_MAX];
  PathOf(path, "/proc/", pid, "/stat");
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char text[1024];
  const ssize_t n = read(file, text, sizeof text - 1);
  close(file);
  if (n <= 0) return false;
  text[n] = '\0';
  // The name, in parentheses, may hold anything: the fields are counted after its end.
  const char* at = strrchr(text, ')');
  if (!at) return false;
  int field = 2;
  for (const char* c = at + 1; *c; ++c) {
    if (*c != ' ') continue;
    ++field;
    const char* value = c + 1;
    if (field == 3) stat->state = *value;
    if (field == 4) stat->parent = static_cast<pid_t>(LeadingNumber(value));
    if (field == 22) {
      stat->start = LeadingNumber(value);
      return true;
    }
  }
  return false;
}

bool IsGone(const ProcessStat& stat) { return stat.state == 'Z' || stat.state == 'X' || stat.state == 'x'; }

bool Holds(const pid_t* list, int count, pid_t pid) {
  for (int i = 0; i < count; ++i)
    if (list[i] == pid) return true;
  return false;
}

// Every live process below this one, the children's children as well, into `list`: those whose
// parent (in /proc/*/stat) is this one or one found already, walk after walk until one finds no
// more.
int Descendants(pid_t* list) {
  const pid_t self = getpid();
  int count = 0;
  for (bool more = true; more;) {
    more = false;
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) break;
    plat::ForEachEntryName(proc, [&](const char* name) {
      const long long id = ParseNumber(name, strlen(name));
      ProcessStat stat;
      if (id <= 0 || Holds(list, count, static_cast<pid_t>(id)) || !ReadStat(static_cast<pid_t>(id), &stat) ||
          IsGone(stat))
        return true;
      if (stat.parent == self || Holds(list, count, stat.parent)) {
        list[count++] = static_cast<pid_t>(id);
        more = true;
      }
      return count < kMaxProcesses;
    });
    close(proc);
    if (count == kMaxProcesses) break;
  }
  return count;
}

// Sends the signal to every process below this one; whether there was any.
bool SignalDescendants(int sig) {
  pid_t list[kMaxProcesses];
  const int count = Descendants(list);
  for (int i = 0; i < count; ++i) {
    kill(list[i], sig);
    // A stopped process takes SIGTERM only once it goes on.
    kill(list[i], SIGCONT);
  }
  return count > 0;
}

long ElapsedMs(const timespec& since) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

// Takes away the children that ended, until none is left or `limit_ms` has passed.
void ReapChildren(long limit_ms) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    const pid_t ended = waitpid(-1, nullptr, WNOHANG);
    if (ended > 0 || (ended < 0 && errno == EINTR)) continue;
    if (ended < 0 || ElapsedMs(start) > limit_ms) return;
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

// Ends every process this one started and waits for them all (as their subreaper, for the
// orphans among their own children too), each wait bounded.
void EndStartedProcesses() {
  if (SignalDescendants(SIGTERM)) ReapChildren(kGraceMs);
  if (SignalDescendants(SIGKILL)) ReapChildren(kKilledMs);
  ReapChildren(0);
}

// Removes what the open folder holds; a folder below is opened up first (a case may have closed
// it), a link is removed, never followed.
void EmptyFolder(int folder) {
  // Entries removed while the folder is read may hide others from that reading: a second look.
  for (int pass = 0; pass < 2; ++pass) {
    plat::ForEachEntryName(folder, [folder](const char* name) {
      struct stat st;
      if (IsDots(name)) return true;
      if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        fchmodat(folder, name, 0700, 0);
        const int below = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (below >= 0) {
          EmptyFolder(below);
          close(below);
        }
        unlinkat(folder, name, AT_REMOVEDIR);
      } else {
        unlinkat(folder, name, 0);
      }
      return true;
    });
    lseek(folder, 0, SEEK_SET);
  }
}

void RemoveFolder() {
  if (g_folder[0] == '\0') return;
  chmod(g_folder, 0700);
  const int folder = open(g_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    EmptyFolder(folder);
    close(folder);
  }
  rmdir(g_folder);
  g_folder[0] = '\0';
}

// Whether `name` is a benchmark program's folder (kite-test-[<run>-]bench_<name>-<pid>-<start>-
// XXXXXX) whose process has ended, or is another by now.
bool IsEndedRunsFolder(const char* name) {
  const size_t length = strlen(name);
  const size_t prefix = sizeof kPrefix - 1;
  if (length <= prefix || strncmp(name, kPrefix, prefix) != 0) return false;
  // From the end: the six characters mkdtemp chose, the start time, the process id.
  const char* end = name + length;
  const char* fields[3];
  for (const char*& field : fields) {
    const char* dash = end;
    while (dash > name + prefix && dash[-1] != '-') --dash;
    if (dash == name + prefix) return false;
    field = dash;
    end = dash - 1;
  }
  if (name + length - fields[0] != 6) return false;
  const long long start = ParseNumber(fields[1], static_cast<size_t>(fields[0] - 1 - fields[1]));
  const long long pid = ParseNumber(fields[2], static_cast<size_t>(fields[1] - 1 - fields[2]));
  if (start < 0 || pid <= 0 || pid > INT_MAX) return false;
  // What is left: the program's name, after the run's id (letters and digits) if there is one.
  const char* program = name + prefix;
  const char* program_end = fields[2] - 1;
  const char* dash = static_cast<const char*>(memchr(program, '-', static_cast<size_t>(program_end - program)));
  if (dash) {
    for (const char* c = program; c < dash; ++c)
      if (!isalnum(static_cast<unsigned char>(*c))) return false;
    program = dash + 1;
    if (memchr(program, '-', static_cast<size_t>(program_end - program))) return false;
  }
  const size_t program_prefix = sizeof kProgramPrefix - 1;
  if (static_cast<size_t>(program_end - program) <= program_prefix ||
      strncmp(program, kProgramPrefix, program_prefix) != 0)
    return false;
  ProcessStat stat;
  return !ReadStat(static_cast<pid_t>(pid), &stat) || IsGone(stat) ||
         stat.start != static_cast<unsigned long long>(start);
}

// Removes from the temporary folder the folders of earlier benchmark runs that ended without a
// word (SIGKILL), this user's alone, never following a link.
void RemoveEndedRunsFolders(const char* parent) {
  const int folder = open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  plat::ForEachEntryName(folder, [folder](const char* name) {
    struct stat st;
    if (!IsEndedRunsFolder(name) || fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
      return true;
    const int ended = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (ended < 0) return true;
    struct stat opened;
    // Still the folder looked at, not one put in its place since.
    if (fstat(ended, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) {
      fchmod(ended, 0700);
      EmptyFolder(ended);
      unlinkat(folder, name, AT_REMOVEDIR);
    }
    close(ended);
    return true;
  });
  close(folder);
}

void OnSignal(int sig) {
  // A child between its fork and its exec holds this handler too: the folder is not its own.
  if (getpid() == g_owner) {
    const int saved = errno;
    EndStartedProcesses();
    RemoveFolder();
    errno = saved;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

class ProgramFolder {
 public:
  ProgramFolder() {
    g_owner = getpid();
    ProcessStat self;
    if (!ReadStat(g_owner, &self)) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    RemoveEndedRunsFolders(parent.c_str());
    std::string pattern = parent + "/" + kPrefix + kite_test::TempDir::RunId() + program_invocation_short_name + "-" +
                          std::to_string(g_owner) + "-" + std::to_string(self.start) + "-XXXXXX";
    if (pattern.size() >= sizeof g_folder || !mkdtemp(&pattern[0])) return;
    memcpy(g_folder, pattern.c_str(), pattern.size() + 1);
    setenv("TMPDIR", g_folder, 1);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A second signal waits until the first has cleaned up.
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    for (int s : kSignals) {
      struct sigaction before {};
      if (sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
    }
  }
  ~ProgramFolder() {
    // A child that forked and called exit() leaves the folder to the program.
    if (getpid() != g_owner) return;
    EndStartedProcesses();
    RemoveFolder();
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
};

// Made before any other static object of the program (which may already make a folder), so
// destroyed after them all.
__attribute__((init_priority(101))) ProgramFolder g_program_folder;

}  // namespace
