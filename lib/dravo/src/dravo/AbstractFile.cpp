/*
 * Provides the shared part of a file: tracking whether it is open and translating line ends, over
 * the raw operations a derived class supplies. The stored mode doubles as the open flag, so it is
 * set only after a successful open and cleared only after a successful close.
 */
#include "dravo/AbstractFile.h"

#include <unistd.h>

#include <atomic>

namespace dravo {
namespace {

std::atomic<int32_t> g_page_size{0};

}  // namespace

int32_t file_page_size() {
  int32_t size = g_page_size.load();
  if (size == 0) {
    const long system = sysconf(_SC_PAGESIZE);
    // A failed query (-1) or a size of 16 MiB or more falls back to 4096.
    size = system > 0 && system < (1 << 24) ? static_cast<int32_t>(system) : 4096;
    int32_t expected = 0;
    // When threads race on the first call, the first stored value wins and the others return it.
    if (!g_page_size.compare_exchange_strong(expected, size)) size = expected;
  }
  return size;
}

AbstractFile::AbstractFile() { file_page_size(); }

AbstractFile::~AbstractFile() = default;

bool AbstractFile::open(const char* name, int mode) {
  if (!do_open(name, mode)) return false;
  mode_ = mode;
  return true;
}

bool AbstractFile::close() {
  if (!is_open()) return false;
  if (!do_close()) return false;
  mode_ = 0;
  return true;
}

int32_t AbstractFile::write(const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  const char* in = static_cast<const char*>(bytes);
  if (!text_mode()) return write_raw(in, count);
  // A staging area of 8 bytes, with room for the carriage return of a final line feed.
  char area[9];
  int32_t consumed = 0;
  int32_t taken = 0;
  int used = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (in[i] == '\n') area[used++] = '\r';
    area[used++] = in[i];
    ++taken;
    if (used >= 8 || i + 1 == count) {
      // A short write drops its whole chunk from the count. On full success "ab\n" sends 4 bytes
      // but returns 3, the input length.
      if (write_raw(area, used) != used) return consumed;
      consumed += taken;
      taken = 0;
      used = 0;
    }
  }
  return consumed;
}

int32_t AbstractFile::external_length(const char* first, const char* last) const {
  int32_t n = static_cast<int32_t>(last - first);
  if (text_mode()) {
    for (const char* p = first; p != last; ++p) n += *p == '\n';
  }
  return n;
}

}  // namespace dravo
