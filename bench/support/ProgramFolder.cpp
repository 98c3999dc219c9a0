// Every benchmark program links this file: whatever the program leaves in the temporary folder,
// and whatever it starts, ends with it, however it ends.
//
// Before anything else runs, the program gets one temporary folder of its own (named as the
// tests' folders are: kite-test-[<run>-]<program>-<pid>-XXXXXX under $TMPDIR or /tmp) and TMPDIR
// points into it, so that the folders its cases make (kite_test::TempDir), the programs it starts
// and their helpers all write in there. When the program ends, by returning or exit() or by
// SIGINT, SIGTERM or SIGHUP, the processes it started are ended first (SIGTERM, as at a log-out,
// then SIGKILL after a grace) and waited for, so that none outlives it nor writes into the folder
// after it went; then the folder goes, and a signal ends the program as it would have. The
// program is its descendants' subreaper: a grandchild whose parent ended is still its own to end
// and wait for. A signal the program was started ignoring stays ignored.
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

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/base/FolderEntries.h"
#include "support/TempDir.h"

namespace {

// How long the started processes get to close before they are killed.
constexpr long kGraceMs = 5000;
// The most descendants one walk of /proc finds (a benchmark starts a game, a window manager and
// an X server at most).
constexpr int kMaxProcesses = 256;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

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

long ParseNumber(const char* text) {
  long n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
  return *text == '\0' ? n : -1;
}

bool IsDots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Adds the children of pid (of every thread of it) to the list, from /proc/<pid>/task/*/children.
void AddChildren(pid_t pid, pid_t* list, int* count) {
  char path[PATH_MAX];
  PathOf(path, "/proc/", pid, "/task");
  const int tasks = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return;
  plat::ForEachEntryName(tasks, [&](const char* tid) {
    const long id = ParseNumber(tid);
    if (id <= 0) return true;
    PathOf(path, "/proc/", pid, "/task/");
    const size_t at = strlen(path);
    PathOf(path + at, "", id, "/children");
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return true;
    char text[4096];
    const ssize_t n = read(file, text, sizeof text - 1);
    close(file);
    long value = 0;
    bool digits = false;
    for (ssize_t i = 0; i < n; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        digits = true;
      } else if (digits) {
        if (*count < kMaxProcesses) list[(*count)++] = static_cast<pid_t>(value);
        value = 0;
        digits = false;
      }
    }
    return true;
  });
  close(tasks);
}

// Sends the signal to every process below this one, the children's children as well.
void SignalDescendants(int sig) {
  pid_t list[kMaxProcesses];
  int count = 0;
  AddChildren(getpid(), list, &count);
  for (int i = 0; i < count; ++i) AddChildren(list[i], list, &count);
  for (int i = 0; i < count; ++i) kill(list[i], sig);
}

long ElapsedMs(const timespec& since) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

// Ends every process this one started and waits for them all (as their subreaper, for the
// orphans among their own children too).
void EndStartedProcesses() {
  SignalDescendants(SIGTERM);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    const pid_t ended = waitpid(-1, nullptr, WNOHANG);
    if (ended > 0 || (ended < 0 && errno == EINTR)) continue;
    if (ended < 0 || ElapsedMs(start) > kGraceMs) break;
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  SignalDescendants(SIGKILL);
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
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
    // Made through the tests' helper, so that it is named as their folders are. Never destroyed:
    // a child that forked and called exit() would remove it from under the program; the
    // owner's end removes it here.
    const auto* made = new kite_test::TempDir;
    if (made->path().empty() || made->path().size() >= sizeof g_folder) return;
    memcpy(g_folder, made->path().c_str(), made->path().size() + 1);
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
