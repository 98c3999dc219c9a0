/*
 * Tests three small helpers that do not depend on each other: the random number generator,
 * compared with std::mt19937; the reduction of fractions; and the lock, tried from a second
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "framework/common/CriticalSection.h"
#include "framework/common/Fraction.h"
#include "framework/common/MersenneTwister.h"

namespace Kite {
namespace {

TEST(MersenneTwister, FirstOutputsForSeed4357) {
  // Fixed numbers, and the standard library's engine as a second witness.
  MersenneTwister mt;
  mt.Seed(4357);
  std::mt19937 reference(4357);
  // The braces guarantee that the calls run from left to right, so first[0] is the first output.
  const uint32_t first[] = {mt.Next(), mt.Next(), mt.Next()};
  EXPECT_EQ(first[0], 4293858116u);
  EXPECT_EQ(first[1], 699692587u);
  EXPECT_EQ(first[2], 1213834231u);
  for (uint32_t value : first) EXPECT_EQ(value, reference());
  // The generator makes its numbers in blocks of 624, so 2000 more pass through several refills.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.Next(), reference()) << i;  // across regenerations
}

TEST(MersenneTwister, SeedZeroMeans4357AndTheGlobalStartsThere) {
  MersenneTwister zero;
  zero.Seed(0);
  MersenneTwister fresh;
  std::mt19937 reference(4357);
  const uint32_t expected = reference();
  EXPECT_EQ(zero.Next(), expected);
  EXPECT_EQ(fresh.Next(), expected);
  SeedRandom(12345);
  EXPECT_EQ(gMersenneTwister.Next(), std::mt19937(12345)());
}

TEST(Fraction, ReducesByTheGreatestCommonDivisor) {
  // The sign ends up in the numerator: 4/-6 becomes -2/3. A single zero is no special case, as the
  // divisor is then the other number: 5/0 becomes 1/0.
  const struct {
    int32_t n, d, rn, rd;
  } cases[] = {{640, 480, 4, 3}, {0, 5, 0, 1}, {5, 0, 1, 0}, {-4, 6, -2, 3}, {4, -6, -2, 3}, {7, 7, 1, 1}};
  for (const auto& c : cases) {
    Fraction f;
    f.Set(c.n, c.d);
    EXPECT_EQ(f.numerator(), c.rn) << c.n << "/" << c.d;
    EXPECT_EQ(f.denominator(), c.rd) << c.n << "/" << c.d;
  }
  Fraction f;
  EXPECT_EQ(f.numerator(), 1);
  EXPECT_EQ(f.denominator(), 1);
  f.Set(0, 0);  // no divisor: unchanged
  EXPECT_EQ(f.numerator(), 1);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CriticalSection cs;
  AutoCrit outer(cs);
  {
    AutoCrit inner(cs);  // must not deadlock
  }
  // Starts as true, so only a failed TryEnter() in the other thread can make the check pass.
  std::atomic<bool> other_got_it{true};
  std::thread([&] {
    other_got_it = cs.TryEnter();
    if (other_got_it) cs.Leave();
  }).join();
  EXPECT_FALSE(other_got_it);
}

}  // namespace
}  // namespace Kite
