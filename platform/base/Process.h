#pragma once
// Ending the process, and the debugger. Tests replace the exit handler so that a fatal path
// can be observed without the test program ending, and the debugger output sink so that what
// the program sends to a debugger can be read.
#include <functional>
#include <string>

#include "platform/base/Win32Types.h"

namespace plat {

// Called by Exit; the default ends the process with std::exit. A handler may throw to unwind
// a test instead of ending the process.
void SetExitHandler(std::function<void(int)> handler);
[[noreturn]] void Exit(int code);

// True when a tracer (a debugger) is attached: /proc/self/status TracerPid.
bool IsDebuggerAttached();
// A test can force the answer; -1 returns to the real test.
void SetDebuggerAttachedOverride(int attached);

// Receives OutputDebugStringA's text. The default writes to stderr while a debugger is attached.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);

}  // namespace plat

namespace w32 {

[[noreturn]] void ExitProcess(UINT code);
BOOL IsDebuggerPresent();
void OutputDebugStringA(const char* text);
// Stops in the debugger (SIGTRAP).
void DebugBreak();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

}  // namespace w32
