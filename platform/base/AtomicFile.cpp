#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmpXXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // mkstemp makes the file private; saved files are the user's ordinary files.
  ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  const int saved_errno = errno;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int err = ok ? errno : saved_errno;
  unlink(temp.c_str());
  errno = err;
  return false;
}

bool WriteFileAtomically(const std::string& path, const std::string& data) {
  return WriteFileAtomically(path, data.data(), data.size());
}

std::string MakeTempFileBeside(const std::string& path) {
  std::string temp = path + ".tmpXXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) return std::string();
  close(fd);
  return temp;
}

bool CommitTempFile(const std::string& temp, const std::string& path) {
  if (chmod(temp.c_str(), 0644) == 0 && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int err = errno;
  unlink(temp.c_str());
  errno = err;
  return false;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace plat
