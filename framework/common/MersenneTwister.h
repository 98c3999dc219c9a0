#pragma once
// MT19937, the framework's own random generator. Nothing in the game draws from it, but the
// application seeds it (with the tick count, or with a demo's stored seed) so the state is
// part of a recorded run.
#include <cstdint>

namespace Kite {

class MersenneTwister {
 public:
  static constexpr int kStateSize = 624;

  MersenneTwister() { Seed(4357); }
  // A seed of 0 counts as 4357.
  void Seed(uint32_t seed);
  uint32_t Next();

 private:
  void Generate();

  uint32_t state_[kStateSize];
  int index_;
};

// Seeded with 4357 when the process starts.
extern MersenneTwister gMersenneTwister;

void SeedRandom(uint32_t seed);

}  // namespace Kite
