#pragma once
// The small math the particle emitters use: a fast inverse square root, vector angles and the
// emitters' own random generator (a linear congruential one, shared by the process).
#include <cstdint>

#include "dravo/math/Vector2.h"

namespace dravo {
namespace kite {

float fast_inverse_sqrt(float x);
// The direction of v, atan2(v.y, v.x).
float vector_angle(const math::Vector2<float>& v);
// The angle between v and w.
float vector_angle(const math::Vector2<float>& v, const math::Vector2<float>& w);

// The generator's state becomes s, or the tick count when s is 0.
void seed_random(uint32_t s);
// Whether the generator was seeded yet (emitters seed it from the clock on first use).
bool is_random_seeded();
float random_in_range(float a, float b);

}  // namespace kite
}  // namespace dravo
