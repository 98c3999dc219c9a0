/*
 * Holds two replaceable hooks, one for ending the process and one for debug text, behind one
 * mutex, and routes the w32 calls through them. A caller copies its hook under the lock and runs
 * the copy after releasing it, so a hook may install another without deadlock. The debugger
 * question is answered from /proc afresh on each call, unless an override is set.
 */
#include "platform/base/Process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace {

struct Hooks {
  std::mutex lock;
  std::function<void(int)> exit_handler;
  std::function<void(const std::string&)> debug_sink;
};

Hooks& TheHooks() {
  static Hooks* h = new Hooks;  // never destroyed: used during exit
  return *h;
}

// A negative value means no override; 0 forces "not attached" and a positive value forces
// "attached".
std::atomic<int> g_debugger_override{-1};

}  // namespace

void SetExitHandler(std::function<void(int)> handler) {
  std::lock_guard<std::mutex> lock(TheHooks().lock);
  TheHooks().exit_handler = std::move(handler);
}

void Exit(int code) {
  std::function<void(int)> handler;
  {
    std::lock_guard<std::mutex> lock(TheHooks().lock);
    handler = TheHooks().exit_handler;
  }
  // A handler that returns falls through to std::exit, which keeps the [[noreturn]] promise; one
  // that throws never gets there.
  if (handler) handler(code);
  std::exit(code);
}

bool IsDebuggerAttached() {
  const int forced = g_debugger_override.load();
  if (forced >= 0) return forced != 0;
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, f)) {
    // The prefix is ten characters long; atoi skips the blank after it, and a tracer id of 0 means
    // that nobody is tracing.
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return attached;
}

void SetDebuggerAttachedOverride(int attached) { g_debugger_override.store(attached); }

void SetDebugOutputSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(TheHooks().lock);
  TheHooks().debug_sink = std::move(sink);
}

}  // namespace plat

namespace w32 {

void ExitProcess(UINT code) { plat::Exit(static_cast<int>(code)); }

BOOL IsDebuggerPresent() { return plat::IsDebuggerAttached() ? TRUE : FALSE; }

void OutputDebugStringA(const char* text) {
  if (!text) return;
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(plat::TheHooks().lock);
    sink = plat::TheHooks().debug_sink;
  }
  if (sink) {
    sink(text);
  } else if (plat::IsDebuggerAttached()) {
    std::fputs(text, stderr);
  }
}

void DebugBreak() { std::raise(SIGTRAP); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

}  // namespace w32
