#pragma once
// A file that cannot be read is never deleted and never silently replaced by the next save:
// its reader moves it aside under a name nothing else writes, reports where it went, and
// starts from what it could use.
#include <cstddef>
#include <string>

namespace plat {

struct KeptAside {
  std::string path;  // the file's new name; empty when it could not be moved
  int error = 0;     // errno of the failure, when path is empty

  explicit operator bool() const { return !path.empty(); }
  // "kept as <path>", or "could not be kept aside (<reason>)", for the caller's report.
  std::string Describe() const;
};

// Renames the damaged file at `path` to "<path>.damaged", or to "<path>.damaged.1", ".2", ...
// when that name is taken, so an earlier damaged copy is never overwritten. On failure the file
// stays where it was.
[[nodiscard]] KeptAside KeepAside(const std::string& path);

// The same for a signal handler, without allocating: the new name goes into `aside` (room for
// `size` characters). Answers 0, or the errno of the failure (ENAMETOOLONG when the name does
// not fit).
int KeepAsideForSignal(const char* path, char* aside, size_t size);

}  // namespace plat
