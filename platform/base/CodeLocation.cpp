#include "platform/base/CodeLocation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/ElfFile.h"

namespace plat {
namespace {

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct MapsLine {
  uintptr_t start = 0;
  uintptr_t end = 0;
  uint64_t offset = 0;
  const char* path = "";
};

// Hexadecimal digits from `*at`; false when there are none.
bool ReadHex(const char** at, const char* end, uint64_t* value) {
  const char* p = *at;
  uint64_t v = 0;
  for (; p < end; ++p) {
    const char c = *p;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    v = v << 4 | static_cast<uint64_t>(digit);
  }
  if (p == *at) return false;
  *at = p;
  *value = v;
  return true;
}

void SkipField(const char** at, const char* end) {
  while (*at < end && **at != ' ') ++*at;
  while (*at < end && **at == ' ') ++*at;
}

// `line` ends with NUL in place of its line feed.
bool ParseMapsLine(char* line, size_t length, MapsLine* out) {
  const char* p = line;
  const char* end = line + length;
  uint64_t start = 0, stop = 0, offset = 0;
  if (!ReadHex(&p, end, &start) || p == end || *p++ != '-' || !ReadHex(&p, end, &stop)) return false;
  SkipField(&p, end);  // the blank after the range
  SkipField(&p, end);  // permissions
  if (!ReadHex(&p, end, &offset)) return false;
  SkipField(&p, end);
  SkipField(&p, end);  // device
  SkipField(&p, end);  // inode
  out->start = static_cast<uintptr_t>(start);
  out->end = static_cast<uintptr_t>(stop);
  out->offset = offset;
  out->path = p;
  return true;
}

// The mapping that holds the address: its path copied out, and the file offset of the address.
bool FindMapping(uintptr_t address, char* path, size_t pathSize, uint64_t* fileOffset) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char chunk[4096];
  static char line[1024];
  size_t used = 0;
  bool found = false;
  for (bool more = true; more && !found;) {
    const ssize_t n = read(fd, chunk, sizeof(chunk));
    more = n > 0;
    for (ssize_t i = 0; i < n && !found; ++i) {
      if (chunk[i] != '\n') {
        // A longer line keeps its start: its path is cut, which only makes the file unreadable.
        if (used < sizeof(line) - 1) line[used++] = chunk[i];
        continue;
      }
      line[used] = '\0';
      MapsLine m;
      if (ParseMapsLine(line, used, &m) && address >= m.start && address < m.end) {
        found = true;
        const size_t length = std::strlen(m.path) < pathSize - 1 ? std::strlen(m.path) : pathSize - 1;
        std::memcpy(path, m.path, length);
        path[length] = '\0';
        *fileOffset = m.offset + (address - m.start);
      }
      used = 0;
    }
  }
  close(fd);
  // Memory of no file (the heap, a stack, made code) holds no module; of the kernel's own
  // mappings only its shared library of system calls holds code.
  return found && (path[0] == '/' || std::strcmp(path, "[vdso]") == 0);
}

}  // namespace

const char* CodeLocation::BaseName() const {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool LocateCode(uintptr_t address, CodeLocation* out, bool withSymbol) {
  out->segment = 0;
  out->offset = 0;
  out->symbol[0] = '\0';
  out->symbolOffset = 0;
  uint64_t fileOffset = 0;
  if (!FindMapping(address, out->path, sizeof(out->path), &fileOffset)) {
    out->path[0] = '\0';
    return false;
  }
  if (out->path[0] != '/') return true;  // "[vdso]": no file to read
  const int fd = open(out->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  ElfSegmentPlace place;
  if (ElfPlaceOfFileOffset(fd, fileOffset, &place)) {
    out->segment = place.segment;
    out->offset = static_cast<uintptr_t>(place.offset);
    uint64_t start = 0;
    if (withSymbol && ElfFunctionAt(fd, place.linkAddress, out->symbol, sizeof(out->symbol), &start))
      out->symbolOffset = static_cast<uintptr_t>(place.linkAddress - start);
  }
  close(fd);
  return true;
}

}  // namespace plat
