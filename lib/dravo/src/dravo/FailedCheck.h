#pragma once
// Failed checks and error reports. Every throw of the library is first reported here: the
// failure is logged on the channel "exception"; the "Assertion failed!" box is shown only
// while the process-wide dialog switch is on, and nothing in this program turns it on.
#include <exception>

#include "dravo/SourceLocation.h"
#include "platform/base/Win32Types.h"

namespace dravo {

// Decisions of the failed-check dialog.
enum AssertionDecision : int { assertion_retry = 0, assertion_ignore = 1, assertion_abort = 2 };

// Button sets and answers of `report_error`, as bits; the answer 0 is OK.
enum ReportButtons : unsigned { report_abort = 1, report_retry = 2, report_ignore = 4 };

void set_failed_check_dialog(bool on);
bool failed_check_dialog();

// Logs the failure; true asks the thrower to stop in the debugger. The abort decision ends
// the process.
bool report_failed_check(const SourceLocation& location, const std::exception& failure);

// Shows the "Assertion failed!" box (unless one is already up on this thread) and returns an
// AssertionDecision.
int show_assertion_message(const SourceLocation& location, const char* message);

// A topmost error box with the text, the most recent lines of the log file and the details;
// returns a ReportButtons answer. Text and details may be null.
int report_error(const char* text, const char* caption, unsigned buttons, w32::HWND owner, const char* details);

}  // namespace dravo
