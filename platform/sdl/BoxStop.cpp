#include "platform/sdl/BoxStop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace plat {
namespace detail {
namespace {

constexpr int kMaxChildren = 64;

std::atomic<bool> g_stopped{false};
std::atomic<bool> g_open{false};
std::atomic<int> g_exit_code{0};
std::atomic<pid_t> g_thread{0};
// The showing thread's children from before the box: whatever else it has then is the box's.
pid_t g_earlier[kMaxChildren];
std::atomic<int> g_earlier_count{0};

// Appends the decimal digits of `n` at `out`; answers the end. No formatting library here: the
// signal handler uses it.
char* AppendNumber(char* out, long n) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 24);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Calls `each` for every child process of the thread `tid` (the kernel's list of them); only
// system calls, so the signal handler may use it.
template <class Each>
void ForEachChild(pid_t tid, Each each) {
  char path[64] = "/proc/self/task/";
  char* end = AppendNumber(path + 16, tid);
  const char kChildren[] = "/children";
  for (const char* c = kChildren; *c;) *end++ = *c++;
  *end = '\0';
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[1024];
  long pid = 0;
  bool digits = false;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        pid = pid * 10 + (buffer[i] - '0');
        digits = true;
      } else if (digits) {
        each(static_cast<pid_t>(pid));
        pid = 0;
        digits = false;
      }
    }
  }
  if (digits) each(static_cast<pid_t>(pid));
  close(fd);
}

[[noreturn]] void EndAtBox() {
  const int count = g_earlier_count.load();
  ForEachChild(g_thread.load(), [count](pid_t child) {
    for (int i = 0; i < count; ++i) {
      if (g_earlier[i] == child) return;
    }
    kill(child, SIGKILL);
  });
  _exit(g_exit_code.load());
}

}  // namespace

OpenBox::OpenBox(int exit_code) {
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  int count = 0;
  ForEachChild(tid, [&count](pid_t child) {
    if (count < kMaxChildren) g_earlier[count++] = child;
  });
  g_earlier_count.store(count);
  g_thread.store(tid);
  g_exit_code.store(exit_code);
  g_open.store(true);
  if (g_stopped.load()) EndAtBox();
}

OpenBox::~OpenBox() { g_open.store(false); }

void StopAtOpenBox() {
  g_stopped.store(true);
  if (g_open.load()) EndAtBox();
}

void ForgetStopSignal() { g_stopped.store(false); }

}  // namespace detail
}  // namespace plat
