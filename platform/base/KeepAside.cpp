#include "platform/base/KeepAside.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

// More damaged copies than this of one file means something keeps breaking it; stop there
// rather than fill the folder.
constexpr int kMostCopies = 1000;

// Renames without replacing: 0, or the errno of the failure (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // File systems without the no-replace rename: a hard link fails on a taken name as well.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  return errno;
}

}  // namespace

std::string KeptAside::Describe() const {
  if (!path.empty()) return "kept as " + path;
  return std::string("could not be kept aside (") + std::strerror(error) + ")";
}

KeptAside KeepAside(const std::string& path) {
  KeptAside kept;
  for (int n = 0; n < kMostCopies; ++n) {
    const std::string aside = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
    const int err = RenameNoReplace(path, aside);
    if (err == 0) {
      kept.path = aside;
      return kept;
    }
    if (err != EEXIST) {
      kept.error = err;
      return kept;
    }
  }
  kept.error = EEXIST;
  return kept;
}

}  // namespace plat
