/*
 * Draws numbers from a table of state words: Seed fills it and marks it used up, Generate renews
 * it whole, and Next hands out one mixed word per call.
 */
#include "framework/common/MersenneTwister.h"

namespace Kite {

MersenneTwister gMersenneTwister;

void SeedRandom(uint32_t seed) { gMersenneTwister.Seed(seed); }

void MersenneTwister::Seed(uint32_t seed) {
  state_[0] = seed != 0 ? seed : 4357u;
  for (int i = 1; i < kStateSize; ++i) {
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
  index_ = kStateSize;
}

void MersenneTwister::Generate() {
  constexpr int kShift = 397;
  constexpr uint32_t kMatrix = 0x9908B0DFu;
  // Works in place, so the order counts: from i = 227 on, the shifted index wraps to words already
  // renewed in this pass.
  for (int i = 0; i < kStateSize; ++i) {
    const uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % kStateSize] & 0x7FFFFFFFu);
    state_[i] = state_[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  index_ = 0;
}

uint32_t MersenneTwister::Next() {
  if (index_ >= kStateSize) Generate();
  uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace Kite
