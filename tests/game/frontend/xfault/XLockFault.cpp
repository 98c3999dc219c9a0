// Preloaded into the game by its X test, never built into it: stands in front of the Xlib calls
// SDL makes on the game's main thread (XSync after each present, XPending when input came).
// Once the file that KITE_X_FAULT_TRIGGER names appears, the main thread takes it away (so that
// the crash reporter, which inherits the environment, does not fault too), takes the display's
// lock and faults while holding it, as a crash inside an X call does.
#include <X11/Xlibint.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void FaultWhenTriggered(Display* display) {
  const char* trigger = std::getenv("KITE_X_FAULT_TRIGGER");
  if (!trigger || syscall(SYS_gettid) != getpid() || unlink(trigger) != 0) return;
  LockDisplay(display);
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int XSync(Display* display, Bool discard) {
  static const auto real = Real<int (*)(Display*, Bool)>("XSync");
  FaultWhenTriggered(display);
  return real ? real(display, discard) : 0;
}

extern "C" int XPending(Display* display) {
  static const auto real = Real<int (*)(Display*)>("XPending");
  FaultWhenTriggered(display);
  return real ? real(display) : 0;
}
