#pragma once
// The throw protocol: build the exception, report it with the throw site's location (it is
// logged on the channel "exception"), stop in the debugger when the report asks for it, then
// throw a second exception built from the same inputs.
#include "dravo/FailedCheck.h"
#include "dravo/SourceLocation.h"

namespace dravo {

// Stops in the debugger; continuing goes on with the throw.
void debug_break();

template <class E, class... Args>
[[noreturn]] void throw_reported(const SourceLocation& location, const Args&... args) {
  {
    const E reported(args...);
    if (report_failed_check(location, reported)) debug_break();
  }
  throw E(args...);
}

// Throws E (std::logic_error, std::domain_error or std::runtime_error) with the text, by the
// throw protocol.
template <class E>
[[noreturn]] void throw_with_location(const SourceLocation& location, const char* message);

// Throws a dravo::Exception with the text at once, without the report.
[[noreturn]] void throw_exception(const char* text);

}  // namespace dravo
