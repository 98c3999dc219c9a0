/*
 * Checks a link's scheme and passes an accepted link either to an installed launcher or to
 * xdg-open. The launcher is shared by all threads and guarded by one lock, which is held only
 * while it is copied or replaced.
 */
#include "platform/base/LinkLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <thread>

extern char** environ;

namespace plat {

namespace {

std::mutex& LauncherLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: used during exit
  return *lock;
}

std::function<bool(const std::string&)>& Launcher() {
  static auto* launcher = new std::function<bool(const std::string&)>;
  return *launcher;
}

// Only the text is lowered, so the prefix must be given in lower case: "HTTP:" matches "http:".
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// True means that the program started, not that the link opened.
bool RunXdgOpen(const std::string& link) {
  std::string program = "xdg-open";
  std::string argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The handler may run for long; a thread of its own waits for it so no zombie stays.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool IsLaunchableLink(const std::string& link) {
  return StartsWithNoCase(link, "http:") || StartsWithNoCase(link, "https:") || StartsWithNoCase(link, "mailto:");
}

bool LaunchLink(const std::string& link) {
  if (!IsLaunchableLink(link)) return false;
  std::function<bool(const std::string&)> launcher;
  {
    std::lock_guard<std::mutex> guard(LauncherLock());
    // Called from a copy with the lock released, so a launcher may itself call SetLinkLauncher.
    launcher = Launcher();
  }
  return launcher ? launcher(link) : RunXdgOpen(link);
}

void SetLinkLauncher(std::function<bool(const std::string&)> launcher) {
  std::lock_guard<std::mutex> guard(LauncherLock());
  Launcher() = std::move(launcher);
}

}  // namespace plat
