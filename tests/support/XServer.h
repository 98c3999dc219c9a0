#pragma once
// A private X server for the tests and benchmarks that need a real display: Xvfb on a display
// number it picks itself ("-displayfd": free at that moment, so runs side by side never meet),
// optionally with openbox managing its windows. Both are ended, and waited for, when the object
// goes, and sent SIGTERM when the program ends otherwise (even by SIGKILL); Xvfb removes its
// socket and lock file as it ends. Openbox gets a home of its own, so that nothing it keeps
// lands in the caller's.
//
//   kite_test::XServer x(1920, 1080, /*window_manager=*/true);
//   if (!x.running()) ... x.error() says why;  DISPLAY=x.display();  x.stop() ends it early
// Header only: test programs and benchmarks include it from tests/.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace kite_test {

// Whether a program of this name lies on the PATH.
inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a command line through the shell with DISPLAY set and answers what it printed on stdout
// (stderr is dropped); `status` gets its exit code.
inline std::string RunOnDisplay(const std::string& display, const std::string& command, int* status = nullptr) {
  const std::string line = "DISPLAY='" + display + "' " + command + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int code = pclose(pipe);
  if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

// In a child just forked from `parent` (by a thread that lives as long as the parent: the kernel
// counts the thread that forked): the child is sent `signal` when the parent ends, even by
// SIGKILL, so that it never outlives the program that started it; it ends at once when the
// parent is gone already. The signal stays across exec.
inline void EndWithParent(pid_t parent, int signal = SIGTERM) {
  prctl(PR_SET_PDEATHSIG, signal);
  if (getppid() != parent) _exit(126);
}

class XServer {
 public:
  XServer(int width, int height, bool window_manager) {
    if (!OnPath("Xvfb")) {
      error_ = "Xvfb is not installed (Debian's package xvfb)";
      return;
    }
    if (window_manager && !OnPath("openbox")) {
      error_ = "openbox is not installed (Debian's package openbox)";
      return;
    }
    if (!StartServer(width, height)) return;
    if (window_manager && !StartManager()) return;
    running_ = true;
  }
  ~XServer() {
    Stop(manager_);
    Stop(server_);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return running_; }
  // Ends the server (and its window manager) now, as a logout or a crash would.
  void stop() {
    Stop(manager_);
    Stop(server_);
    running_ = false;
  }
  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr auto kStartLimit = std::chrono::seconds(30);

  bool StartServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return Fail("no pipe for Xvfb's display number");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::fflush(stdout);
    const pid_t parent = getpid();
    server_ = fork();
    if (server_ == 0) {
      EndWithParent(parent);
      close(fds[0]);
      Quiet();
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    pollfd wait{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      if (poll(&wait, 1, 200) <= 0) continue;
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) return Fail("Xvfb did not start");
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  // Openbox is ready once it has claimed the screen: the root window then names its check window.
  bool StartManager() {
    std::fflush(stdout);
    const pid_t parent = getpid();
    manager_ = fork();
    if (manager_ == 0) {
      EndWithParent(parent);
      Quiet();
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("HOME", manager_home_.path().c_str(), 1);
      for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        setenv(xdg, (manager_home_.path() + "/" + xdg).c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
      if (RunOnDisplay(display_, "xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos)
        return true;
      if (waitpid(manager_, nullptr, WNOHANG) == manager_) {
        manager_ = -1;
        return Fail("openbox ended at its start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Fail("openbox did not take the screen");
  }

  static void Quiet() {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) return;
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
  }

  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
  }

  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  TempDir manager_home_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
  std::string error_;
  bool running_ = false;
};

}  // namespace kite_test
