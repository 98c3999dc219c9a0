#include "platform/base/MemoryUse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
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

}  // namespace
