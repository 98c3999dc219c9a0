// The particle emitter files: each is a whole 128-byte record of finite values with colours in
// 0..1, and its effect ends.
#include <cmath>
#include <cstring>

#include "DataFiles.h"
#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleInfo.h"
#include "platform/base/Rand.h"

namespace data_test {
namespace {

// Each name becomes data/particles/<name>.psi; an emitter file left out of this list is not
// checked here.
const char* const kParticles[] = {
    "bomb_bonus", "sota_bonus", "gathered_vindels_shlafe", "gathered_vindel_arrived", "salute_shoot", "salute_explosion",
};

TEST(Particles, EveryEmitterIsAWholeFiniteRecordThatEnds) {
  for (const char* name : kParticles) {
    const std::string file = std::string("data/particles/") + name + ".psi";
    std::string bytes;
    ASSERT_TRUE(ReadData(file, bytes)) << file << " is missing";
    // Fatal on purpose: the loop below copies four bytes at a time and needs a whole record. A
    // failure here also ends the test, leaving the later names unchecked.
    ASSERT_EQ(bytes.size(), dravo::kite::ParticleInfo::kFileSize) << file;
    // Every field but the flags, the emission and the relative byte is a float.
    for (size_t at = 8; at < bytes.size(); at += 4) {
      // The word at 28 holds the relative byte, so its bits need not form a finite float.
      if (at == 28) continue;
      float value = 0;
      std::memcpy(&value, bytes.data() + at, 4);
      EXPECT_TRUE(std::isfinite(value)) << file << " at " << at;
    }
    const auto info = dravo::kite::decode_particle_info(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_GT(info.emission, 0) << file;
    EXPECT_GT(info.lifetime, 0.0f) << file << ": an endless emitter never ends its effect";
    EXPECT_LE(info.life_min, info.life_max) << file;
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(info.colour_start[i], 0.0f) << file;
      EXPECT_LE(info.colour_start[i], 1.0f) << file;
      EXPECT_GE(info.colour_end[i], 0.0f) << file;
      EXPECT_LE(info.colour_end[i], 1.0f) << file;
    }

    // A fixed seed makes the emitter's random draws repeat from run to run.
    crt::srand(1);
    dravo::kite::ParticleEmitter emitter(info, 0.0f);
    emitter.fire_at(100, 100);
    int32_t most = 0;
    // A particle born at the very end of the emission may still live life_max, so both times are
    // added. With lifetime 0.5 and life_max 1.0 that gives 150 steps, plus 10 to absorb rounding.
    const int steps = static_cast<int>((info.lifetime + info.life_max) / 0.01f) + 10;
    for (int i = 0; i < steps; ++i) {
      emitter.update(0.01f);
      // The peak is kept because a final count of 0 would also pass for an emitter that never made
      // a particle.
      most = std::max(most, emitter.particle_count());
    }
    EXPECT_GT(most, 0) << file << " shows nothing";
    EXPECT_EQ(emitter.particle_count(), 0) << file << " is still going after its lifetime";
  }
}

}  // namespace
}  // namespace data_test
