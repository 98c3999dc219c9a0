// CTest gives each test program a home and XDG folders of its own, but a program started by
// hand, or a fuzzer run by a script, inherits the user's: before anything runs, a run under the
// user's real home moves to the program's own test home in the build tree (KITE_TEST_HOME).
// Any other home, such as the fresh one a test gives its child, is left alone.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool UnderTheRealHome() {
  const char* home = std::getenv("HOME");
  const passwd* entry = getpwuid(getuid());
  return home && entry && entry->pw_dir && std::string(home) == entry->pw_dir;
}

const bool kMovedToTestHome = [] {
  if (!UnderTheRealHome()) return false;
  const std::string home = KITE_TEST_HOME;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  return true;
}();

}  // namespace
