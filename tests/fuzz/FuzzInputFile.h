#pragma once
// The readers under fuzzing read files by name, so each input is first written to one
// in-memory file of this process (a memfd, named through /proc/self/fd), which keeps the runs
// off the disk; the temporary folder serves where memfd is missing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Paths.h"

namespace kite_fuzz {

inline std::string WriteInputFile(const uint8_t* data, size_t size, const char* extension) {
  static const int fd = memfd_create("kite-fuzz", MFD_CLOEXEC);
  if (fd >= 0 && ftruncate(fd, 0) == 0 && (size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size))) {
    return "/proc/self/fd/" + std::to_string(fd);
  }
  const std::string path = plat::TempFolder() + "kite-fuzz-" + std::to_string(getpid()) + extension;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace kite_fuzz
