#include "platform/base/MemoryUse.h"

#include <cstdlib>  // names the C library

#if defined(__GLIBC__)
#include <malloc.h>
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

}  // namespace plat
