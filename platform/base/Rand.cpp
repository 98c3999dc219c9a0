/*
 * Advances one shared 32-bit state, wrapping modulo 2^32, and returns its bits 16 to 30.
 */
#include "platform/base/Rand.h"

#include <atomic>

namespace crt {
namespace {
std::atomic<uint32_t> g_state{1};
}

int rand() {
  uint32_t state = g_state.load(std::memory_order_relaxed);
  // From state 1 this gives 2745024, and 2745024 >> 16 is 41, the first draw.
  state = state * 214013u + 2531011u;
  g_state.store(state, std::memory_order_relaxed);
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

void srand(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

uint32_t rand_state() { return g_state.load(std::memory_order_relaxed); }

void set_rand_state(uint32_t state) { g_state.store(state, std::memory_order_relaxed); }

}  // namespace crt
