#pragma once
// Writing small files and working inside a temporary folder that is the current folder for
// the life of the fixture (the file layer resolves relative names against it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"

namespace kite_test {

// The deepest folder first: mostly it alone is missing, and the folders above it are there.
inline void MakeDirs(const std::string& path) {
  if (path.empty() || mkdir(path.c_str(), 0755) == 0 || errno != ENOENT) return;
  const size_t slash = path.find_last_of('/', path.size() - 2);
  if (slash == std::string::npos || slash == 0) return;
  MakeDirs(path.substr(0, slash));
  mkdir(path.c_str(), 0755);
}

// Both straight through a descriptor in whole-file calls: the fuzz targets call these for
// every input, and a sanitizer's heap makes a C stream's allocations dear.
inline bool WriteFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const size_t slash = path.rfind('/');
  if (fd < 0 && errno == ENOENT && slash != std::string::npos && slash > 0) {
    MakeDirs(path.substr(0, slash));
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0 || (n < 0 && errno == EINTR);
    if (n > 0) done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && ok;
}

// What a writer of the program killed before its rename leaves: a private file (0600), as
// every writer's temporary is until the rename. A player's copy is what WriteFile makes.
inline bool WriteLeftTemporary(const std::string& path, const std::string& bytes) {
  return WriteFile(path, bytes) && chmod(path.c_str(), 0600) == 0;
}

// The whole file, or nothing when it cannot be opened.
inline std::string ReadFileBytes(const std::string& path) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fd);
  return out;
}

class InTempFolder {
 public:
  InTempFolder() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    if (chdir(dir_.path().c_str()) != 0) std::perror("chdir");
  }
  ~InTempFolder() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) std::perror("chdir");
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string old_;
};

}  // namespace kite_test
