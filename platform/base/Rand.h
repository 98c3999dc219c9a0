#pragma once
// The C runtime's random numbers with the classic Windows sequence and range. Every random
// choice of the game draws from here, so formulas that divide by 32767 and recorded games
// replay the same way on every machine.
#include <cstdint>

namespace crt {

// Named apart from the C library's RAND_MAX macro, which is larger here.
constexpr int kRandMax = 0x7FFF;

// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF. The state starts at 1.
int rand();
void srand(uint32_t seed);

// The raw state, for recordings that must resume the sequence exactly.
uint32_t rand_state();
void set_rand_state(uint32_t state);

}  // namespace crt
