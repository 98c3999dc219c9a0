#include "platform/base/MemoryUse.h"

#include <cstdlib>  // names the C library

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace plat {

namespace {

// Below this size the blocks are many and short-lived (strings, nodes, draw commands), and
// mapping each of them would cost a system call and fresh pages every time.
constexpr int kMappedBlockBytes = 128 * 1024;

}  // namespace

void ReturnLargeBlocksToSystem() {
#if defined(__GLIBC__)
  // Setting either fixes both for good: the library no longer raises them as it sees frees.
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kMappedBlockBytes);
#endif
}

bool MapPagesForWriting(void* block, size_t bytes) {
#if defined(__linux__)
  // Linux 5.14's value, for C libraries whose headers predate it; older kernels refuse it.
  constexpr int kPopulateWrite = 23;
  if (!block || bytes < static_cast<size_t>(kMappedBlockBytes)) return false;
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return false;
  const uintptr_t page = static_cast<uintptr_t>(page_size);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  if (end <= start) return false;
  return madvise(reinterpret_cast<void*>(start), end - start, kPopulateWrite) == 0;
#else
  (void)block;
  (void)bytes;
  return false;
#endif
}

}  // namespace plat
