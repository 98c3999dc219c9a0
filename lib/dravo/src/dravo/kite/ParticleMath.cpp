/*
 * Supplies the emitters' vector math and random numbers. All draws advance one shared state, so
 * the same seed repeats a run only if the calls come in the same order.
 */
#include "dravo/kite/ParticleMath.h"

#include <cmath>
#include <cstring>

#include "framework/app/KiteAppBase.h"
#include "platform/base/Clock.h"

namespace dravo {
namespace kite {

namespace {

uint32_t g_state = 0;
bool g_seeded = false;

}  // namespace

float fast_inverse_sqrt(float x) {
  int32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Halving the bits of a float roughly halves its exponent, so this subtraction yields a first
  // estimate of 1/sqrt(x).
  const uint32_t guess = 0x5F3759DFu - static_cast<uint32_t>(bits >> 1);
  float y;
  std::memcpy(&y, &guess, sizeof y);
  // One Newton step refines the estimate. For x = 0 the result is large but finite, so a zero
  // vector scaled by it stays zero instead of becoming NaN.
  return y * (1.5f - 0.4999f * y * y * x);
}

float vector_angle(const math::Vector2<float>& v) { return std::atan2(v.y, v.x); }

float vector_angle(const math::Vector2<float>& v, const math::Vector2<float>& w) {
  const float nv = fast_inverse_sqrt(v.x * v.x + v.y * v.y);
  const float nw = fast_inverse_sqrt(w.x * w.x + w.y * w.y);
  return std::acos(v.x * nv * w.x * nw + v.y * nv * w.y * nw);
}

void seed_random(uint32_t s) {
  if (s == 0) {
    s = static_cast<uint32_t>(w32::GetTickCount());
    // A tick-count seed differs between a recorded run and its replay: the demo keeps it.
    if (Kite::gApp && (Kite::gApp->IsRecordingDemo() || Kite::gApp->IsPlayingDemo())) {
      Kite::Buffer seed;
      seed.WriteInt32(static_cast<int32_t>(s));
      Kite::gApp->DemoSyncBuffer(&seed);
      seed.Rewind();
      s = static_cast<uint32_t>(seed.ReadInt32());
    }
  }
  g_state = s;
  g_seeded = true;
}

bool is_random_seeded() { return g_seeded; }

float random_in_range(float a, float b) {
  g_state = g_state * 214013u + 2531011u;
  constexpr float kInverse = 65537.0f / 4294967296.0f;
  // Only the upper 16 bits are used: 0 gives a, and 65535 x 65537 / 2^32 is almost exactly 1,
  // which gives b.
  return a + (b - a) * static_cast<float>(g_state >> 16) * kInverse;
}

}  // namespace kite
}  // namespace dravo
