#pragma once
// Process-wide state (the log rules, the log stream, the log file's place) is tested in fresh
// child processes: the test program starts itself again with a scenario name, and the
// scenario runs before main, in a process that nothing else has touched.
//
//   static const int hook = child::serve({{"scenario", &scenario_function}});
//   child::Result r = child::run("scenario", folder);
// Header only: test programs compile the .cpp files of their own folder.
#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace child {

// The scenario gets the folder the parent named and returns the number of failed checks.
using Scenario = int (*)(const std::string& folder);

struct Result {
  int status = -1;     // the exit code; -1 when the child did not exit normally
  int signal = 0;      // the signal the child died of; 0 when it exited
  std::string output;  // stdout and stderr
};

struct Options {
  std::vector<std::string> environment;  // NAME=value
  std::string working_folder;            // empty: the parent's
  std::string program;                   // empty: this test program
  std::vector<std::string> arguments;    // empty: the test program's "run no tests" filter
  bool as_other_user = false;            // when run by root: drop to nobody, so permissions hold
};

constexpr uid_t kNobody = 65534;

// In a child started `as_other_user` by root: becomes nobody; false when it cannot.
inline bool drop_when_asked() {
  if (!std::getenv("KITE_CHILD_DROP") || getuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// In a child started for one of these scenarios, runs it and ends the process with its result.
inline int serve(const std::map<std::string, Scenario>& scenarios) {
  const char* name = std::getenv("KITE_CHILD_SCENARIO");
  if (!name) return 0;
  const auto it = scenarios.find(name);
  if (it == scenarios.end()) return 0;
  const char* folder = std::getenv("KITE_CHILD_FOLDER");
  if (!drop_when_asked()) {
    std::printf("cannot drop to nobody\n");
    std::_Exit(100);
  }
  const int failures = it->second(folder ? folder : "");
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(failures > 99 ? 99 : failures);
}

// The environment of a child that opens windows with nobody watching: SDL's offscreen video
// without GL, the dummy audio, and HOME and the XDG folders inside `home`.
inline std::vector<std::string> headless_environment(const std::string& home) {
  return {"SDL_VIDEODRIVER=offscreen",        "SDL_AUDIODRIVER=dummy",
          "SDL_VIDEO_GL_DRIVER=none",         "SDL_VIDEO_EGL_DRIVER=none",
          "XDG_DATA_HOME=" + home + "/data",  "XDG_CONFIG_HOME=" + home + "/config",
          "XDG_RUNTIME_DIR=" + home + "/run", "HOME=" + home};
}

// In a scenario: reports a failed check on stdout and counts it.
inline int check(bool ok, const std::string& what) {
  if (!ok) std::printf("check failed: %s\n", what.c_str());
  return ok ? 0 : 1;
}

// Gives a folder tree to the user that `as_other_user` children run as.
inline void hand_over(const std::string& folder) {
  if (getuid() != 0) return;
  nftw(
      folder.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        return lchown(path, kNobody, kNobody) == 0 ? 0 : 1;
      },
      16, FTW_PHYS);
}

inline Result run(const std::string& scenario, const std::string& folder, const Options& options = Options()) {
  Result result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;
  const std::string program = options.program.empty() ? "/proc/self/exe" : options.program;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (!options.working_folder.empty() && chdir(options.working_folder.c_str()) != 0) std::_Exit(101);
    for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    setenv("KITE_CHILD_SCENARIO", scenario.c_str(), 1);
    setenv("KITE_CHILD_FOLDER", folder.c_str(), 1);
    setenv("KITE_TEST_CHILD", "1", 1);
    if (options.as_other_user) setenv("KITE_CHILD_DROP", "1", 1);
    std::vector<std::string> arguments = options.arguments;
    if (arguments.empty()) arguments.push_back("--gtest_filter=-*");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::_Exit(102);
  }
  close(pipe_fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  return result;
}

// Runs a scenario of this test program headless (`headless_environment`) in `folder`, which is
// its home and working folder.
inline Result run_headless(const std::string& scenario, const std::string& folder) {
  Options options;
  options.environment = headless_environment(folder);
  options.working_folder = folder;
  return run(scenario, folder, options);
}

}  // namespace child
