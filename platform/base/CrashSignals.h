#pragma once
// The process's fault catcher: the signals of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) and an uncaught C++ exception reach one handler, with the Windows exception code
// that names them (access violation 0xC0000005, stack overflow 0xC00000FD, in-page error
// 0xC0000006, illegal instruction 0xC000001D, integer divide by zero 0xC0000094, uncaught
// exception 0xE06D7363, ...). The handler runs on an alternate stack, so a stack overflow is
// reported too, in the faulting thread, once per process: a fault of any kind in another
// thread (heap damage often faults several at once) waits for the report to end it. In the
// reporting thread the crash signals stay blocked: a second fault there ends the process, and
// one sent from outside waits, unless the report runs the part that may fault or hang guarded
// (RunGuarded), which the fault, or the part's time limit, then leaves. When the handler
// returns, the process dies of the crash's own signal as it would have without the catcher.
// The handler may hold other threads where they stand (HoldThread), so that nothing of the
// crashed program goes on while the report is dealt with.
//
// Inside the handler only async-signal-safe calls are sound; SignalSafeText below formats text
// without allocating, and CodeLocation.h names code without the dynamic loader (whose lock
// may be held). backtrace() is warmed at installation, so calling it later loads nothing.
//
//   plat::InstallCrashSignals(&OnCrash);
//   std::thread worker([] { plat::PrepareThreadForCrashes(); ... });
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace plat {

struct CrashInfo {
  uint32_t code = 0;              // the Windows exception code
  int signal = 0;                 // 0 for an uncaught exception
  uintptr_t address = 0;          // the faulting instruction (for an exception: the thrower's caller)
  uintptr_t faultAddress = 0;     // the address that was touched (faults of memory)
  const void* context = nullptr;  // the thread's ucontext_t at the fault; null for an exception
  pid_t thread = 0;
};

using CrashHandler = void (*)(const CrashInfo& info);

// Installs the handler for the whole process and gives the calling thread its alternate stack.
void InstallCrashSignals(CrashHandler handler);
// Puts the previous signal actions and terminate handler back.
void RestoreCrashSignals();
// Gives the calling thread an alternate signal stack (kept until the thread ends), so that its
// stack overflow can be reported.
void PrepareThreadForCrashes();

// Ends the process by SIGALRM after the given seconds unless armed again first (0 disarms):
// the watchdog of work in the handler that may hang, such as allocating when the fault came
// under the heap's lock. Async-signal-safe.
void ArmCrashWatchdog(unsigned seconds);

// In the thread that reports a crash (inside the handler), runs `work(argument)`: a part of the
// report that may fault (the crash left the heap or the stack damaged) or wait for ever (on a
// lock the crash left held). A fault of any kind in this thread while it runs, an exception it
// lets out, or a run past `limitMs` leaves it where it stood and answers false, with the signal
// that stopped it in `stoppedBy` (0 for the time limit, SIGABRT for an exception); true once it
// returned. Whatever it held stays held: after a false only async-signal-safe calls are sound,
// and whatever it was building is half-built. A crash signal sent to the thread from outside
// while it reported unguarded stops the next guarded part at once. A limit of 0 runs nothing
// and answers false. One guarded part at a time; async-signal-safe.
bool RunGuarded(void (*work)(void*), void* argument, unsigned limitMs, int* stoppedBy = nullptr);

// Stops another thread of this process where it stands, for the rest of the process's life:
// answers true once it has stopped, false when it has not within `limitMs` (it has ended, or
// it blocks the real-time signal that stops it). Async-signal-safe: for the crash handler.
bool HoldThread(pid_t thread, unsigned limitMs);

// The Windows code of a signal: its si_code and whether the touched address lies at the
// thread's stack pointer (a stack overflow).
uint32_t CrashCodeFor(int signal, int signalCode, bool atStackPointer);

// The stack pointer of a context; 0 where the machine's context is not known.
uintptr_t ContextStackPointer(const void* context);

pid_t CurrentThreadId();

// Text built in a fixed buffer with no allocation; too long a text is cut.
class SignalSafeText {
 public:
  SignalSafeText& Add(const char* text);
  SignalSafeText& Add(const char* text, size_t length);
  // Hexadecimal of at least `digits` digits, upper or lower case.
  SignalSafeText& Hex(uint64_t value, int digits = 1, bool upper = true);
  SignalSafeText& Decimal(uint64_t value);
  const char* Data() const { return mText; }
  size_t Size() const { return mSize; }
  void Clear() { mSize = 0; }
  // Writes the text to the descriptor; false when a write failed.
  bool WriteTo(int fd) const;

 private:
  char mText[4096];
  size_t mSize = 0;
};

// Appends the register lines of the context (x86-64; nothing elsewhere).
void AddRegisterLines(const void* context, SignalSafeText* text);

}  // namespace plat
