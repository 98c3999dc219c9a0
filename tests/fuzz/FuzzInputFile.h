#pragma once
// The readers under fuzzing read files by name, so each input is first written to one
// in-memory file of this process (a memfd, named through /proc/self/fd), which keeps the runs
// off the disk; the temporary folder serves where memfd is missing.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/FolderEntries.h"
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

// A private folder for the files a reader writes, in memory (/dev/shm) where it can be:
// `empty` removes what an input left, so every input starts from the same empty folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string base = access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm/") : plat::TempFolder();
    std::string pattern = base + "kite-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~ScratchFolder() {
    empty();
    if (!path_.empty()) rmdir(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The files directly in the folder go (the readers here make no folders).
  void empty() const {
    const int dir = path_.empty() ? -1 : open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    plat::ForEachEntryName(dir, [dir](const char* name) {
      if (name[0] != '.' || (name[1] && (name[1] != '.' || name[2]))) unlinkat(dir, name, 0);
      return true;
    });
    close(dir);
  }

 private:
  std::string path_;
};

}  // namespace kite_fuzz
