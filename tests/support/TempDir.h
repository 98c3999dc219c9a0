#pragma once
// A fresh folder under the temporary folder, removed with everything in it at the end of the
// test (without following symbolic links, not even to open up their modes).
#include <cerrno>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kite_test {

class TempDir {
 public:
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    // The program's name and process in the folder's tell whose folder a run left behind.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kite-test-" + program_invocation_short_name +
                          "-" + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    nftw(
        path_.c_str(),
        [](const char* p, const struct stat* st, int, struct FTW*) {
          // Each entry is opened up so that it can be removed, but not a link: chmod would change
          // what it leads to (the build's main.pak, which then no other user's run could read).
          if (!S_ISLNK(st->st_mode)) chmod(p, 0700);
          return remove(p);
        },
        16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kite_test
