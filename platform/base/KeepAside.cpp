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
int RenameNoReplace(const char* from, const char* to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // File systems without the no-replace rename: a hard link fails on a taken name as well.
  if (link(from, to) == 0) {
    unlink(from);
    return 0;
  }
  return errno;
}

// "<path>.damaged", or "<path>.damaged.<n>" from 1 on; false when it does not fit.
bool AsideName(const char* path, int n, char* out, size_t size) {
  char number[16];
  size_t digits = 0;
  for (int rest = n; rest > 0; rest /= 10) number[digits++] = static_cast<char>('0' + rest % 10);
  const size_t length = std::strlen(path);
  const char suffix[] = ".damaged";
  const size_t needed = length + sizeof suffix - 1 + (digits ? digits + 1 : 0);
  if (needed >= size) return false;
  std::memcpy(out, path, length);
  std::memcpy(out + length, suffix, sizeof suffix - 1);
  char* at = out + length + sizeof suffix - 1;
  if (digits) *at++ = '.';
  while (digits > 0) *at++ = number[--digits];
  *at = 0;
  return true;
}

}  // namespace

std::string KeptAside::Describe() const {
  if (!path.empty()) return "kept as " + path;
  return std::string("could not be kept aside (") + std::strerror(error) + ")";
}

int KeepAsideForSignal(const char* path, char* aside, size_t size) {
  for (int n = 0; n < kMostCopies; ++n) {
    if (!AsideName(path, n, aside, size)) return ENAMETOOLONG;
    const int err = RenameNoReplace(path, aside);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

KeptAside KeepAside(const std::string& path) {
  KeptAside kept;
  std::string aside(path.size() + 32, '\0');
  kept.error = KeepAsideForSignal(path.c_str(), &aside[0], aside.size());
  if (kept.error == 0) kept.path = aside.c_str();
  return kept;
}

}  // namespace plat
