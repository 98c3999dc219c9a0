#pragma once
// Runs a piece of a test in a child process with every log channel switched on, and returns
// the text of the error and warning lines, which a stand-in debugger receives (the log file
// itself goes to a temporary folder). The parent's log rules and streams are left as they
// were.
#include <climits>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "dravo/LogChannels.h"
#include "dravo/LogRule.h"
#include "dravo/LogStream.h"
#include "platform/base/Process.h"
#include "support/TempDir.h"

namespace kite_test {

inline std::string CaptureLog(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text;
    plat::SetDebuggerAttachedOverride(1);
    plat::SetDebugOutputSink([&text](const std::string& line) { text += line; });
    const TempDir folder;
    const std::string file = folder.path() + "/capture.log";
    dravo::log_stream()->buffer().set_file(file.c_str(), dravo::open_out | dravo::open_truncate);
    for (const char* rule : {"!", "*", "dravo.io"}) dravo::get_log_rule(rule).raise_limit(dravo::log_all_kinds, INT_MAX);
    try {
      body();
    } catch (...) {
    }
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    unlink(file.c_str());
    rmdir(folder.path().c_str());
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

}  // namespace kite_test
