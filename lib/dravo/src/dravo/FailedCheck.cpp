/*
 * Turns a failure into a log entry and, when the dialog switch is on, a question to the user.
 * report_failed_check asks first through show_assertion_message, then logs whatever the answer
 * was, and only then continues, requests a debugger stop or aborts. show_assertion_message
 * describes the location and leaves the box to report_error, which adds the tail of the log file.
 * A lock and a nesting count allow one assertion box at a time: other threads wait, while a check
 * that fails on the thread showing the box is only logged and ignored.
 */
#include "dravo/FailedCheck.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <typeinfo>

#include "dravo/File.h"
#include "dravo/LogChannels.h"
#include "dravo/Throw.h"
#include "dravo/TypeName.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/MessageBox.h"

namespace dravo {
namespace {

std::atomic<bool> g_dialog{false};
// Starts at -1, so the first entry raises it to 0 and a nested one to 1.
int g_nesting = -1;  // guarded by the dialog lock

// The lock is never deleted, so a check that fails while static objects are being destroyed can
// still take it.
w32::CRITICAL_SECTION& dialog_lock() {
  static w32::CRITICAL_SECTION* cs = new w32::CRITICAL_SECTION;
  return *cs;
}

// Reads lines of at most 258 characters from a text file and keeps the last nine.
std::string recent_log_lines(const std::string& path) {
  constexpr int kLineMax = 258;
  constexpr int kKept = 9;
  QuietLogScope quiet;  // reading the log must not write into it
  File file;
  if (!file.open(path.c_str(), open_in)) return std::string();
  std::string ring[kKept];
  int count = 0;
  // Lives outside the read loop, so a line split between two chunks is joined.
  std::string line;
  char chunk[512];
  bool too_long = false;
  for (int32_t n; !too_long && (n = file.read(chunk, sizeof chunk)) > 0;) {
    for (int32_t i = 0; i < n; ++i) {
      if (chunk[i] == '\n') {
        ring[count++ % kKept] = line;
        line.clear();
      } else if (static_cast<int>(line.size()) == kLineMax) {
        too_long = true;  // a longer line ends the reading; the lines before it are shown
        break;
      } else {
        line += chunk[i];
      }
    }
  }
  // The last line may lack its line feed. After an overlong line the remainder is a fragment and
  // is left out.
  if (!too_long && !line.empty()) ring[count++ % kKept] = line;
  std::string text;
  // Oldest line first. After 11 lines the loop runs from 2 to 10, through slots 2 to 8 and then 0
  // and 1. Empty lines take up a slot but are not shown.
  for (int i = count > kKept ? count - kKept : 0; i < count; ++i) {
    const std::string& kept = ring[i % kKept];
    if (!kept.empty()) text += kept + "\n";
  }
  return text;
}

}  // namespace

void set_failed_check_dialog(bool on) { g_dialog.store(on); }

bool failed_check_dialog() { return g_dialog.load(); }

bool report_failed_check(const SourceLocation& location, const std::exception& failure) {
  // With the dialog off this decision stands: the failure is logged and the caller is told not to
  // stop.
  int decision = assertion_ignore;
  if (failed_check_dialog()) decision = show_assertion_message(location, failure.what());
  if (LogStatement s = exception_channel().open_statement()) {
    s << type_name(typeid(failure)) << "\n" << indent;
    s.write_location(location);
    s << "\n" << indent << failure.what() << std::endl;
  }
  if (decision == assertion_retry) return true;
  if (decision == assertion_ignore) return false;
  // Reached only for the abort decision. If a signal handler returns, the debugger break follows.
  std::raise(SIGABRT);
  debug_break();
  return true;
}

int show_assertion_message(const SourceLocation& location, const char* message) {
  w32::EnterCriticalSection(&dialog_lock());
  // A critical section lets its owner enter again, so the lock alone would not stop a second box
  // on the same thread, for example from a check that fails while the message box handles events.
  // The count catches that case, and this path must undo both the count and the lock.
  if (++g_nesting > 0) {
    if (LogStatement s = assertion_channel().open_statement()) {
      s << "Nested failed assertion: \n" << indent;
      s.write_location(location);
      s << (message ? message : "") << std::endl;
    }
    --g_nesting;
    w32::LeaveCriticalSection(&dialog_lock());
    return assertion_ignore;
  }
  try {
    std::string details;
    if (location.file && *location.file) details += std::string("File:     ") + location.file + "\n";
    if (location.line != 0) details += "Line:     " + std::to_string(location.line) + "\n";
    if (location.function) details += std::string("Function: ") + location.function + "\n";
    details +=
        "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug program\nPress 'Ignore' to "
        "continue program execution\n";
    // No window of this layer is ever active, so the box has no owner.
    const int answer = report_error(message, "Assertion failed!", report_abort | report_retry | report_ignore, nullptr,
                                    details.c_str());
    --g_nesting;
    w32::LeaveCriticalSection(&dialog_lock());
    // The two enums number their answers differently: report_abort is 1, which as an
    // AssertionDecision would mean ignore. An answer of 0, which a box that could not be shown
    // gives, falls through to abort.
    if (answer == report_ignore) return assertion_ignore;
    if (answer == report_retry) return assertion_retry;
    return assertion_abort;
  } catch (...) {
    if (LogStatement s = assertion_channel().open_statement()) {
      s << "\n" << indent;
      s.write_location(location);
      s << std::endl << indent << "Unexpected exception within d::show_assertion_message()" << std::endl;
    }
    return assertion_abort;
  }
}

int report_error(const char* text, const char* caption, unsigned buttons, w32::HWND owner, const char* details) {
  try {
    // Abort means something only beside another choice. Abort alone becomes 0 and gets a plain OK
    // box, as does a set matching neither test below.
    if ((buttons & (report_retry | report_ignore)) == 0) buttons &= ~static_cast<unsigned>(report_abort);
    w32::UINT type = w32::MB_OK;
    if (buttons == (report_abort | report_retry)) type = w32::MB_RETRYCANCEL;
    // The second button, Retry, is the default, so a stray Enter does not choose Abort.
    if (buttons == (report_abort | report_retry | report_ignore)) type = w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2;

    std::string message;
    if (text) message = std::string(text) + "\n\n";
    if (const char* name = info_channel().file_name()) {
      // The log may have gone to a fallback folder: read it where it was opened.
      std::string path = info_channel().opened_path();
      if (path.empty()) path = name;
      message += "Recent log entries (\"" + path + "\"):\n";
      message += recent_log_lines(path);
      message += "\n";
    }
    if (details) message += details;

    const int answer = w32::MessageBoxA(owner, message.c_str(), caption,
                                        type | w32::MB_TOPMOST | w32::MB_SETFOREGROUND | w32::MB_ICONERROR);
    switch (answer) {
      case w32::IDCANCEL:
      case w32::IDABORT:
        return report_abort;
      case w32::IDRETRY:
      case w32::IDTRYAGAIN:
        return report_retry;
      case w32::IDIGNORE:
      case w32::IDCONTINUE:
        return report_ignore;
      default:
        return 0;
    }
  } catch (const std::exception& e) {
    // A failure while building or showing the box is logged here and counts as abort, so the
    // caller sees no exception.
    error_channel().log("d::report_error() failed with std::exception: ") << e.what() << std::endl;
  } catch (...) {
    error_channel().log("d::report_error() failed") << std::endl;
  }
  return report_abort;
}

}  // namespace dravo
