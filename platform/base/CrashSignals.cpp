#include "platform/base/CrashSignals.h"

#include <execinfo.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAltStackSize = 256 * 1024;  // the full report runs on it
// A touched address this near the stack pointer is the stack's guard page.
constexpr uintptr_t kStackGuardReach = 64 * 1024;

constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kFloatDivideByZero = 0xC000008E;
constexpr uint32_t kFloatInvalid = 0xC0000090;
constexpr uint32_t kFloatOverflow = 0xC0000091;
constexpr uint32_t kFloatUnderflow = 0xC0000093;
constexpr uint32_t kFloatInexact = 0xC000008F;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kIntegerOverflow = 0xC0000095;
constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kFatalAppExit = 0x40000015;  // abort()
constexpr uint32_t kCppException = 0xE06D7363;

CrashHandler gHandler = nullptr;
struct sigaction gPrevious[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
std::atomic<pid_t> gReporter{0};  // the thread reporting a crash, once one began
std::atomic<pid_t> gHeld{0};      // the thread HoldThread stopped, once it has stopped
// The thread's alternate stack, taken down and freed when the thread ends.
struct AltStack {
  void* memory = nullptr;
  ~AltStack() {
    if (!memory) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    std::free(memory);
  }
};
thread_local AltStack tAltStack;

sigset_t CrashSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// Lets the one signal through to the calling thread.
void UnblockSignal(int signal) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

// The process dies of the signal now. The other crash signals are ignored first: one sent from
// outside and still waiting would otherwise end the process in its own name.
void EndWithSignal(int signal) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const int other : kSignals) {
    action.sa_handler = other == signal ? SIG_DFL : SIG_IGN;
    sigaction(other, &action, nullptr);
  }
  UnblockSignal(signal);
  raise(signal);
}

// The guarded part of a report under way: its thread, and where its run is left for.
struct Guard {
  std::atomic<pid_t> thread{0};
  sigjmp_buf jump;
};
Guard gGuard;

// The signal of the guarded part's time limit: one nothing else of the program or its libraries
// uses (HoldThread's is the one above it).
int GuardLimitSignal() { return SIGRTMAX - 2; }

// Leaves the guarded part when the calling thread runs one; returns otherwise.
void LeaveGuardedPart(int signal) {
  if (gGuard.thread.load() != CurrentThreadId()) return;
  gGuard.thread.store(0);
  siglongjmp(gGuard.jump, signal);
}

void OnGuardLimit(int) { LeaveGuardedPart(-1); }

// True for the first crash of the process; a later one in the reporting thread ends the
// process at once, one in another thread (of any signal: heap damage often faults several
// threads at once) waits for the report to end it.
bool BeginReport(int signal) {
  const pid_t self = CurrentThreadId();
  pid_t none = 0;
  if (gReporter.compare_exchange_strong(none, self)) return true;
  if (none == self) {
    EndWithSignal(signal ? signal : SIGABRT);
    return false;
  }
  for (;;) pause();
}

void OnSignal(int signal, siginfo_t* info, void* context) {
  LeaveGuardedPart(signal);
  if (!BeginReport(signal)) return;
  CrashInfo crash;
  crash.signal = signal;
  crash.context = context;
  crash.thread = CurrentThreadId();
  crash.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  crash.address = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  crash.address = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#else
  (void)uc;
  crash.address = crash.faultAddress;
#endif
  const uintptr_t sp = ContextStackPointer(context);
  const bool atStack =
      sp != 0 && crash.faultAddress + kStackGuardReach >= sp && crash.faultAddress <= sp + kStackGuardReach;
  crash.code = CrashCodeFor(signal, info->si_code, atStack);
  if (gHandler) gHandler(crash);
  EndWithSignal(signal);
}

[[noreturn]] void OnTerminate() {
  LeaveGuardedPart(SIGABRT);
  // As in a signal's handler, the crash signals wait while the report is written.
  const sigset_t crashSignals = CrashSignalSet();
  pthread_sigmask(SIG_BLOCK, &crashSignals, nullptr);
  if (BeginReport(0)) {
    CrashInfo crash;
    crash.code = kCppException;
    crash.thread = CurrentThreadId();
    crash.address = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    if (gHandler) gHandler(crash);
  }
  EndWithSignal(SIGABRT);
  std::_Exit(134);
}

// Every other signal stays blocked here: the held thread runs no handler of the program's again.
void OnHold(int) {
  gHeld.store(CurrentThreadId());
  for (;;) pause();
}

}  // namespace

bool RunGuarded(void (*work)(void*), void* argument, unsigned limitMs, int* stoppedBy) {
  if (stoppedBy) *stoppedBy = 0;
  if (limitMs == 0 || gGuard.thread.load() != 0) return false;
  const pid_t self = CurrentThreadId();
  struct sigaction limit {};
  limit.sa_handler = &OnGuardLimit;
  limit.sa_flags = SA_ONSTACK;
  sigemptyset(&limit.sa_mask);
  if (sigaction(GuardLimitSignal(), &limit, nullptr) != 0) return false;
  // A timer of the kernel's own, aimed at this thread: glibc's timer_create may allocate.
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = GuardLimitSignal();
#ifdef sigev_notify_thread_id
  event.sigev_notify_thread_id = self;
#else
  event._sigev_un._tid = self;
#endif
  int timer = -1;
  if (syscall(SYS_timer_create, CLOCK_MONOTONIC, &event, &timer) != 0) return false;
  // The thread's signal mask comes back with the jump.
  const int left = sigsetjmp(gGuard.jump, 1);
  if (left != 0) {
    syscall(SYS_timer_delete, timer);
    if (stoppedBy) *stoppedBy = left < 0 ? 0 : left;
    return false;
  }
  gGuard.thread.store(self);
  // A fault must reach the handler, not end the process as a blocked one would.
  sigset_t letThrough = CrashSignalSet(), before;
  sigaddset(&letThrough, GuardLimitSignal());
  pthread_sigmask(SIG_UNBLOCK, &letThrough, &before);
  itimerspec after{};
  after.it_value.tv_sec = static_cast<time_t>(limitMs / 1000);
  after.it_value.tv_nsec = static_cast<long>(limitMs % 1000) * 1000 * 1000;
  syscall(SYS_timer_settime, timer, 0, &after, nullptr);
  bool returned = true;
  try {
    work(argument);
  } catch (...) {
    returned = false;
  }
  gGuard.thread.store(0);
  // A limit that comes now finds no guarded part and is let be.
  syscall(SYS_timer_delete, timer);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!returned && stoppedBy) *stoppedBy = SIGABRT;
  return returned;
}

bool HoldThread(pid_t thread, unsigned limitMs) {
  // A signal nothing else of the program or its libraries uses; its action is set only now.
  const int signal = SIGRTMAX - 1;
  struct sigaction hold {};
  hold.sa_handler = &OnHold;
  hold.sa_flags = SA_ONSTACK;  // a thread at the end of its stack stops too
  sigfillset(&hold.sa_mask);
  if (sigaction(signal, &hold, nullptr) != 0) return false;
  if (syscall(SYS_tgkill, getpid(), thread, signal) != 0) return false;
  for (unsigned waited = 0; gHeld.load() != thread; ++waited) {
    if (waited >= limitMs) return false;
    const timespec millisecond{0, 1000 * 1000};
    nanosleep(&millisecond, nullptr);
  }
  return true;
}

uint32_t CrashCodeFor(int signal, int signalCode, bool atStackPointer) {
  switch (signal) {
    case SIGSEGV:
      return atStackPointer ? kStackOverflow : kAccessViolation;
    case SIGBUS:
      return kInPageError;
    case SIGILL:
      return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kPrivilegedInstruction : kIllegalInstruction;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV:
          return kIntegerDivideByZero;
        case FPE_INTOVF:
          return kIntegerOverflow;
        case FPE_FLTDIV:
          return kFloatDivideByZero;
        case FPE_FLTOVF:
          return kFloatOverflow;
        case FPE_FLTUND:
          return kFloatUnderflow;
        case FPE_FLTRES:
          return kFloatInexact;
        default:
          return kFloatInvalid;
      }
    case SIGABRT:
      return kFatalAppExit;
    default:
      return kAccessViolation;
  }
}

void ArmCrashWatchdog(unsigned seconds) {
  if (seconds > 0) {
    // Whatever the program made of SIGALRM, the watchdog's ends the process.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGALRM, &plain, nullptr);
    UnblockSignal(SIGALRM);
  }
  alarm(seconds);
}

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

uintptr_t ContextStackPointer(const void* context) {
  if (!context) return 0;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
#else
  (void)uc;
  return 0;
#endif
}

void PrepareThreadForCrashes() {
  if (tAltStack.memory) return;
  void* memory = std::malloc(kAltStackSize);
  if (!memory) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) == 0)
    tAltStack.memory = memory;
  else
    std::free(memory);
}

void InstallCrashSignals(CrashHandler handler) {
  gHandler = handler;
  gReporter.store(0);
  PrepareThreadForCrashes();
  // The first backtrace loads the unwinder (dlopen, under the loader's lock); do it now, not in
  // the handler. Later ones find the frames' tables through _dl_find_object, which takes no lock.
  void* frames[4];
  (void)backtrace(frames, 4);
  struct sigaction action {};
  action.sa_sigaction = &OnSignal;
  // The action stays for the whole report: a second thread's fault of the same signal must
  // reach the handler and wait there, not end the process by the default action. In the
  // handler's own thread every crash signal is blocked: a fault there ends the process all the
  // same, unless it comes in a guarded part, which lets them through.
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  action.sa_mask = CrashSignalSet();
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
  gPreviousTerminate = std::set_terminate(&OnTerminate);
}

void RestoreCrashSignals() {
  if (!gHandler) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  std::set_terminate(gPreviousTerminate);
  gHandler = nullptr;
}

SignalSafeText& SignalSafeText::Add(const char* text) { return Add(text, std::strlen(text)); }

SignalSafeText& SignalSafeText::Add(const char* text, size_t length) {
  const size_t room = sizeof(mText) - mSize;
  if (length > room) length = room;
  std::memcpy(mText + mSize, text, length);
  mSize += length;
  return *this;
}

SignalSafeText& SignalSafeText::Hex(uint64_t value, int digits, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[16];
  int n = 0;
  do {
    reversed[n++] = set[value & 15];
    value >>= 4;
  } while (value != 0 && n < 16);
  while (n < digits && n < 16) reversed[n++] = '0';
  char text[16];
  for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
  return Add(text, static_cast<size_t>(n));
}

SignalSafeText& SignalSafeText::Decimal(uint64_t value) {
  char reversed[20];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[20];
  for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
  return Add(text, static_cast<size_t>(n));
}

bool SignalSafeText::WriteTo(int fd) const {
  size_t done = 0;
  while (done < mSize) {
    const ssize_t n = write(fd, mText + done, mSize - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void AddRegisterLines(const void* context, SignalSafeText* t) {
  if (!context) return;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  const greg_t* r = uc->uc_mcontext.gregs;
  auto reg = [&](const char* name, int index, const char* after) {
    t->Add(name).Add(":").Hex(static_cast<uint64_t>(r[index]), 16).Add(after);
  };
  reg("RAX", REG_RAX, " ");
  reg("RBX", REG_RBX, " ");
  reg("RCX", REG_RCX, " ");
  reg("RDX", REG_RDX, " ");
  reg("RSI", REG_RSI, " ");
  reg("RDI", REG_RDI, "\r\n");
  reg("RIP", REG_RIP, " ");
  reg("RSP", REG_RSP, "  ");
  reg("RBP", REG_RBP, "\r\n");
  const uint64_t segments = static_cast<uint64_t>(r[REG_CSGSFS]);
  t->Add("CS:").Hex(segments & 0xFFFF, 4).Add(" GS:").Hex((segments >> 16) & 0xFFFF, 4);
  t->Add(" FS:").Hex((segments >> 32) & 0xFFFF, 4).Add("\r\n");
  t->Add("Flags:").Hex(static_cast<uint64_t>(r[REG_EFL]), 8).Add("\r\n");
#else
  (void)uc;
  (void)t;
#endif
}

}  // namespace plat
