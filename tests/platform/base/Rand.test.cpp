/*
 * Pins the generator's output for two seeds and its range over 100000 draws; the generator keeps
 * its state between calls, so each test seeds it first.
 */
#include "platform/base/Rand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(uint32_t seed, int count) {
  crt::srand(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(crt::rand());
  return out;
}

TEST(Rand, FollowsTheClassicSequence) {
  EXPECT_EQ(Draw(1, 10), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
  EXPECT_EQ(Draw(12345, 10),
            (std::vector<int>{7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413, 29072, 23404}));
}

TEST(Rand, StaysInRangeAndResumesFromItsState) {
  crt::srand(99);
  for (int i = 0; i < 100000; ++i) {
    const int r = crt::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, crt::kRandMax);
  }
  // The state is taken before the draw, so restoring it must repeat that same draw.
  const uint32_t state = crt::rand_state();
  const int a = crt::rand();
  crt::set_rand_state(state);
  EXPECT_EQ(crt::rand(), a);
}

}  // namespace
