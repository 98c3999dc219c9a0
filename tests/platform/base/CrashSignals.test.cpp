// The fault catcher's own rules, in child processes (a held thread and the catcher's actions
// stay for the life of the process): what HoldThread stops, and what a second fault does while
// the first is reported.
#include "platform/base/CrashSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace {

void Sleep(long ms) {
  const timespec t{ms / 1000, (ms % 1000) * 1000 * 1000};
  nanosleep(&t, nullptr);
}

std::atomic<pid_t> gWorker{0};
std::atomic<uint64_t> gCount{0};

// A thread busy without pause, and one that blocks every signal: the first stops where it stands
// and never goes on; the second, and a thread that has ended, cannot be held.
int HoldThreads(const std::string&) {
  int failed = 0;
  std::thread busy([] {
    gWorker.store(plat::CurrentThreadId());
    for (;;) gCount.fetch_add(1, std::memory_order_relaxed);
  });
  busy.detach();
  while (gWorker.load() == 0 || gCount.load() == 0) Sleep(1);
  failed += child::check(plat::HoldThread(gWorker.load(), 5000), "the busy thread is held");
  const uint64_t held_at = gCount.load();
  Sleep(100);
  failed += child::check(gCount.load() == held_at, "the held thread counts no more");

  gWorker.store(0);
  std::atomic<bool> stop{false};
  std::thread blocking([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    gWorker.store(plat::CurrentThreadId());
    while (!stop.load()) Sleep(1);
  });
  while (gWorker.load() == 0) Sleep(1);
  failed += child::check(!plat::HoldThread(gWorker.load(), 200), "a thread that blocks every signal is not held");
  stop.store(true);
  blocking.join();
  failed += child::check(!plat::HoldThread(gWorker.load(), 200), "an ended thread is not held");
  return failed;
}

// Whether the thread's blocked signals hold `signal`: a thread in the catcher's handler of that
// signal has it blocked. System calls only, for the handler.
bool Blocks(pid_t thread, int signal) {
  static plat::SignalSafeText path;
  path.Clear();
  path.Add("/proc/self/task/").Decimal(static_cast<uint64_t>(thread)).Add("/status").Add("", 1);
  const int fd = open(path.Data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char text[4096];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  const char* at = std::strstr(text, "SigBlk:\t");
  if (!at) return false;
  uint64_t mask = 0;
  for (at += 8; (*at >= '0' && *at <= '9') || (*at >= 'a' && *at <= 'f'); ++at)
    mask = mask * 16 + static_cast<uint64_t>(*at <= '9' ? *at - '0' : *at - 'a' + 10);
  return (mask >> (signal - 1)) & 1;
}

int gSecondFault[2] = {-1, -1};
std::string* gMark = nullptr;
int gSecondSignal = SIGSEGV;

extern "C" __attribute__((noinline)) void FaultByNullWrite() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// The first fault's report: it sets the second thread off and waits until that one is in the
// handler too (its signal blocked there) before it leaves its mark. Were the second fault to end
// the process, no mark would be left.
void ReportWhileASecondFaults(const plat::CrashInfo&) {
  const char go = 1;
  if (write(gSecondFault[1], &go, 1) != 1) return;
  for (int waited = 0; waited < 20000 && !Blocks(gWorker.load(), gSecondSignal); ++waited) Sleep(1);
  const int fd = open(gMark->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const char* text = Blocks(gWorker.load(), gSecondSignal) ? "the second waited" : "the second never came";
  (void)!write(fd, text, std::strlen(text));
  close(fd);
}

int TwoFaults(const std::string& folder) {
  gMark = new std::string(folder + "/mark");
  gSecondSignal = std::atoi(std::getenv("KITE_SECOND_SIGNAL"));
  if (pipe(gSecondFault) != 0) return 1;
  plat::InstallCrashSignals(&ReportWhileASecondFaults);
  std::thread second([] {
    gWorker.store(plat::CurrentThreadId());
    char go = 0;
    if (read(gSecondFault[0], &go, 1) != 1) return;
    if (gSecondSignal == SIGSEGV) FaultByNullWrite();
    std::abort();
  });
  while (gWorker.load() == 0) Sleep(1);
  FaultByNullWrite();
  return 1;
}

void FaultInTheReport(const plat::CrashInfo&) { FaultByNullWrite(); }

int FaultInsideTheReport(const std::string&) {
  alarm(30);  // a process that waited for itself would end by this instead
  plat::InstallCrashSignals(&FaultInTheReport);
  FaultByNullWrite();
  return 1;
}

// The guarded parts' work: nothing, a fault of memory, an abort, a lock that never comes (the
// thread holds it already, as a crash inside Xlib or malloc leaves it), and a part that returns.
void DoNothing(void*) {}
void WriteThroughNull(void*) { FaultByNullWrite(); }
void Abort(void*) { std::abort(); }
void LockTwice(void*) {
  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&lock);
  pthread_mutex_lock(&lock);
}
void SetFlag(void* flag) { *static_cast<bool*>(flag) = true; }

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// The report runs its parts guarded, each noted as "returned" or "left" with the signal that
// left it (0: the time limit). An abort sent to the reporting thread while it reports unguarded
// waits, and leaves the first guarded part.
void ReportInGuardedParts(const plat::CrashInfo&) {
  syscall(SYS_tgkill, getpid(), plat::CurrentThreadId(), SIGABRT);
  static plat::SignalSafeText notes;
  notes.Clear();
  auto run = [](void (*work)(void*), void* argument, unsigned limitMs) {
    int by = -1;
    const bool returned = plat::RunGuarded(work, argument, limitMs, &by);
    notes.Add(returned ? "returned " : "left ").Decimal(static_cast<uint64_t>(by)).Add(";");
    return returned;
  };
  run(&DoNothing, nullptr, 5000);
  run(&WriteThroughNull, nullptr, 5000);
  run(&Abort, nullptr, 5000);
  const int64_t start = NowMs();
  run(&LockTwice, nullptr, 200);
  const int64_t waited = NowMs() - start;
  notes.Add(waited >= 200 && waited < 2000 ? "in time;" : "late;");
  bool flag = false;
  if (run(&SetFlag, &flag, 5000) && !flag) notes.Add("but did not run;");
  run(&SetFlag, nullptr, 0);
  const int fd = open(gMark->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  notes.WriteTo(fd);
  close(fd);
}

int GuardedParts(const std::string& folder) {
  alarm(30);  // a part that never ended would end the process by this instead
  gMark = new std::string(folder + "/mark");
  plat::InstallCrashSignals(&ReportInGuardedParts);
  FaultByNullWrite();
  return 1;
}

const int scenario_hook = child::serve({{"hold_threads", &HoldThreads},
                                        {"two_faults", &TwoFaults},
                                        {"fault_inside_the_report", &FaultInsideTheReport},
                                        {"guarded_parts", &GuardedParts}});

TEST(HoldThread, StopsABusyThreadForGoodAndAnswersFalseForOneItCannotReach) {
  kite_test::TempDir dir;
  const child::Result r = child::run("hold_threads", dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
}

// A second thread's fault, of the same signal or another, waits while the first is reported: the
// process ends by the first fault once its report is done. A fault in the report's own thread
// ends the process at once.
TEST(CrashSignals, ASecondFaultWaitsForTheReportButOneInsideTheReportEndsIt) {
  for (const int second : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(second));
    kite_test::TempDir dir;
    child::Options options;
    options.environment = {"KITE_SECOND_SIGNAL=" + std::to_string(second)};
    const child::Result r = child::run("two_faults", dir.path(), options);
    EXPECT_EQ(r.signal, SIGSEGV) << r.output;
    EXPECT_EQ(kite_test::ReadFileBytes(dir.path() + "/mark"), "the second waited");
  }
  kite_test::TempDir dir;
  const child::Result r = child::run("fault_inside_the_report", dir.path());
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
}

// A part of the report that faults, of either kind, or waits past its time is left, and the report
// goes on; a crash signal sent from outside waits for the first guarded part. The process dies
// of the first fault all the same.
TEST(CrashSignals, AGuardedPartOfTheReportIsLeftAtAFaultOrAtItsTimeLimit) {
  kite_test::TempDir dir;
  const child::Result r = child::run("guarded_parts", dir.path());
  EXPECT_EQ(r.signal, SIGSEGV) << r.output;
  EXPECT_EQ(kite_test::ReadFileBytes(dir.path() + "/mark"), "left 6;left 11;left 6;left 0;in time;returned 0;left 0;");
}

}  // namespace
