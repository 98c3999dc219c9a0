#pragma once
// A fresh folder under the temporary folder, removed with everything in it at the end of the
// test (without following symbolic links, not even to open up their modes). Its name bears the
// id of the test run (KITE_RUN_ID, which tools/ctest-home.sh gives its tests; letters and digits
// only, else left out), the program's name and its process:
//   kite-test-<run>-<program>-<pid>-XXXXXX
// so that a run's leftovers in a shared temporary folder are told from other runs' folders.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace kite_test {

class TempDir {
 public:
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kite-test-" + RunId() +
                          program_invocation_short_name + "-" + std::to_string(getpid()) + "-XXXXXX";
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

  // "<run>-", or nothing outside a run that names itself.
  static std::string RunId() {
    const char* id = std::getenv("KITE_RUN_ID");
    if (!id || !*id) return std::string();
    for (const char* c = id; *c; ++c)
      if (!std::isalnum(static_cast<unsigned char>(*c))) return std::string();
    return std::string(id) + "-";
  }

 private:
  std::string path_;
};

}  // namespace kite_test
