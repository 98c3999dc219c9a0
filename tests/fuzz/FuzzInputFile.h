#pragma once
// The readers under fuzzing read files by name, so each input is first written to one
// in-memory file of this process (a memfd, named through /proc/self/fd), which keeps the runs
// off the disk; the temporary folder serves where memfd is missing.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// A private folder for the files a reader writes, in memory (/dev/shm) where it can be, named
// `inner` inside a fresh one when asked (a reader that cares what its folder is called):
// `empty` removes what an input left, folders with what is in them, so every input starts from
// the same empty folder, which itself stays.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* inner = nullptr) {
    const std::string base = access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm/") : plat::TempFolder();
    std::string pattern = base + "kite-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) return;
    outer_ = pattern;
    path_ = inner ? outer_ + "/" + inner : outer_;
    if (inner && mkdir(path_.c_str(), 0700) != 0) return;
    // Kept open for the folder's life: emptying it after every input takes no opening.
    dir_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~ScratchFolder() {
    empty();
    if (dir_ >= 0) close(dir_);
    if (path_ != outer_) rmdir(path_.c_str());
    if (!outer_.empty()) rmdir(outer_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  void empty() const {
    if (dir_ < 0 || lseek(dir_, 0, SEEK_SET) != 0) return;
    empty_folder(dir_);
  }

 private:
  static bool is_dots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }
  static void empty_folder(int dir) {
    plat::ForEachEntryName(dir, [dir](const char* name) {
      if (is_dots(name) || unlinkat(dir, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return true;
      const int inner = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) {
        empty_folder(inner);
        close(inner);
      }
      unlinkat(dir, name, AT_REMOVEDIR);
      return true;
    });
  }

  std::string outer_;
  std::string path_;
  int dir_ = -1;
};

}  // namespace kite_fuzz
