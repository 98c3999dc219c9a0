#pragma once
// Reads a folder's entry names through a small buffer on the stack. The C library's folder
// stream takes 32 KiB from the heap at every opening, and name lookups and the sweeps before
// each save open folders all the time.
#include <dirent.h>
#include <sys/types.h>

namespace plat {

// Calls visit(name) for each entry of the open folder fd, "." and ".." included, until visit
// returns false or the entries end. A read error ends the listing as its end would.
template <typename Visit>
void ForEachEntryName(int fd, Visit&& visit) {
  alignas(struct dirent64) char buffer[4096];
  for (;;) {
    const ssize_t filled = getdents64(fd, buffer, sizeof buffer);
    if (filled <= 0) return;
    for (ssize_t at = 0; at < filled;) {
      const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      if (!visit(static_cast<const char*>(entry->d_name))) return;
      at += entry->d_reclen;
    }
  }
}

}  // namespace plat
