#include "platform/base/MemoryUse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// A picture freed and made again, as screens come and go, leaves no free room behind in the
// heap: left to its defaults, the library keeps the second one's room after the first free.
TEST(MemoryUse, FreedPicturesLeaveTheHeap) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "no C library settings here";
#else
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for the library's";
  plat::ReturnLargeBlocksToSystem();
  constexpr size_t kPicture = 800 * 600 * 4;
  const size_t free_before = mallinfo2().fordblks;
  for (int round = 0; round < 3; ++round) {
    // Through a volatile pointer, so the compiler cannot leave the block out.
    void* volatile picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    std::memset(picture, round, kPicture);
    std::free(picture);
  }
  EXPECT_LT(mallinfo2().fordblks, free_before + kPicture / 4);
#endif
}

#if defined(__linux__)
// Resident pages of a mapping, as the system counts them.
size_t ResidentPages(void* start, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(start, bytes, resident.data()) != 0) return 0;
  size_t count = 0;
  for (unsigned char r : resident) count += r & 1;
  return count;
}
#endif

// A large block's pages are all mapped by the one call, what it held kept; a small block is left
// to its faults.
TEST(MemoryUse, LargeBlocksAreMappedForWritingAtOnce) {
#if !defined(__linux__)
  GTEST_SKIP() << "no such call here";
#else
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = 64 * page;
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* block = static_cast<unsigned char*>(mapped);
  block[3 * page + 5] = 42;
  ASSERT_EQ(ResidentPages(block, bytes), 1u);
  EXPECT_FALSE(plat::MapPagesForWriting(block, 16 * page)) << "under 128 KiB";
  EXPECT_EQ(ResidentPages(block, bytes), 1u);
  if (!plat::MapPagesForWriting(block, bytes)) {
    munmap(mapped, bytes);
    GTEST_SKIP() << "this kernel cannot map pages for writing ahead (before 5.14)";
  }
  EXPECT_EQ(ResidentPages(block, bytes), 64u);
  EXPECT_EQ(block[3 * page + 5], 42);
  EXPECT_EQ(block[0], 0);
  // Only whole pages inside the block: an unaligned block leaves its partial pages alone.
  munmap(mapped, bytes);
  mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  block = static_cast<unsigned char*>(mapped);
  EXPECT_TRUE(plat::MapPagesForWriting(block + 1, bytes - 2));
  EXPECT_EQ(ResidentPages(block, bytes), 62u);
  munmap(mapped, bytes);
#endif
}

}  // namespace
