/*
 * Checks the particle simulation from effect description to pixels: emission, lifetimes, fixed
 * steps, colour packing, maths helpers, the binary record and the drawn pictures. Most tests take
 * the plain effect from endless(), change a few fields, add it to a system, update, and then read
 * counts, ages or a canvas. The random generator is global state, so it is seeded before anything
 * depends on its numbers, and a changed number or order of draws alters the pictures. Emitters
 * belong to their system, and callers get weak handles that expire when an emitter is dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleInfo.h"
#include "dravo/kite/ParticleMath.h"
#include "dravo/kite/ParticleSystem.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/DrawerTable.h"
#include "support/GoldenImage.h"

namespace dravo {
namespace kite {
namespace {

// The negative lifetime keeps the emitter from ever finishing, and a particle life of 100 lasts
// far longer than any test runs, so unless a test shortens it the particle count equals the number
// emitted.
ParticleInfo endless(int32_t emission) {
  ParticleInfo info;
  info.emission = emission;
  info.lifetime = -1.0f;
  info.life_min = info.life_max = 100.0f;
  info.size_start = info.size_end = 1.0f;
  for (float& c : info.colour_start) c = 1.0f;
  for (float& c : info.colour_end) c = 1.0f;
  return info;
}

class ParticlesTest : public ::testing::Test {
 protected:
  ParticlesTest() { seed_random(12345); }
};

TEST_F(ParticlesTest, EmissionCarriesTheFractionOfEachStep) {
  ParticleSystem system(0.0f);
  // The lock keeps the emitter alive for reading. Tests that watch an emitter being dropped keep
  // the weak handle instead, because a locked one would never expire.
  auto emitter = system.add_emitter(nullptr, endless(50), 10.0f, 10.0f).lock();
  ASSERT_TRUE(emitter);
  std::vector<int32_t> counts;
  for (int i = 0; i < 100; ++i) {
    system.update(0.01f);
    counts.push_back(emitter->particle_count());
  }
  // Half a particle a step: none in the first, one in the second, and so on.
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  // 50 a second over 100 steps of 0.01 gives exactly 50, so no fraction is lost on the way.
  EXPECT_EQ(counts[99], 50);
  // The 500-particle cap holds however much is asked for.
  auto flood = system.add_emitter(nullptr, endless(1000000), 0.0f, 0.0f).lock();
  system.update(0.05f);
  EXPECT_EQ(flood->particle_count(), ParticleEmitter::kMaxParticles);
}

TEST_F(ParticlesTest, SystemHoldsAHundredEmittersAndDropsFinishedOnes) {
  ParticleSystem system(0.0f);
  // Its lifetime of 0.02 ends within the single update of 0.05 below, while the endless emitters
  // that fill the other slots stay.
  ParticleInfo short_lived = endless(0);
  short_lived.lifetime = 0.02f;
  auto first = system.add_emitter(nullptr, short_lived, 0.0f, 0.0f);
  for (int i = 1; i < ParticleSystem::kMaxEmitters; ++i) {
    ASSERT_FALSE(system.add_emitter(nullptr, endless(0), 0.0f, 0.0f).expired());
  }
  // A full system refuses by returning a handle that is already expired, so callers must test the
  // handle before using it.
  EXPECT_TRUE(system.add_emitter(nullptr, endless(0), 0.0f, 0.0f).expired());
  system.update(0.05f);
  // The stopped emitter is gone, and a handle to it reaches nothing.
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(system.emitter_count(), ParticleSystem::kMaxEmitters - 1);
  // The slot of the finished emitter can be used again.
  EXPECT_FALSE(system.add_emitter(nullptr, endless(0), 0.0f, 0.0f).expired());
}

TEST_F(ParticlesTest, StepsAreFixedWithAOneSecondBacklog) {
  ParticleInfo timed = endless(0);
  timed.lifetime = 1000.0f;
  ParticleSystem system(0.0f);
  auto emitter = system.add_emitter(nullptr, timed, 0.0f, 0.0f).lock();
  // Five seconds arrive at once but only one second is simulated, as 100 steps of 0.01. The rest
  // is dropped, so a long pause does not lead to a long catch-up.
  system.update(5.0f);
  EXPECT_NEAR(emitter->age(), 1.0f, 0.001f);  // 100 steps, not 99
  ParticleSystem small(0.0f);
  auto other = small.add_emitter(nullptr, timed, 0.0f, 0.0f).lock();
  // 0.004 is less than one step, so the age stays exactly 0. The remainder is kept, and 0.004 +
  // 0.006 completes one step of 0.01.
  small.update(0.004f);
  EXPECT_EQ(other->age(), 0.0f);
  small.update(0.006f);
  EXPECT_NEAR(other->age(), 0.01f, 1e-6f);
}

TEST_F(ParticlesTest, MissingFileEmitsNothingAndStopsAtOnce) {
  const ParticleInfo info = load_particle_info("no/such/effect.psi");
  EXPECT_EQ(info.emission, 0);
  EXPECT_EQ(info.lifetime, 0.0f);
  ParticleSystem system(0.0f);
  auto emitter = system.add_emitter(nullptr, info, 5.0f, 5.0f);
  // An effect with zero lifetime is still accepted and counts as active until the first step
  // removes it.
  EXPECT_TRUE(system.is_active());
  system.update(0.01f);
  EXPECT_TRUE(emitter.expired());
  EXPECT_FALSE(system.is_active());
}

TEST_F(ParticlesTest, ColourPacksIntoOneWordAndWraps) {
  struct Case {
    float r, g, b, a;
    int32_t red, green, blue, alpha;
  } cases[] = {
      {1.0f, 0.5f, 0.0f, 1.0f, 255, 127, 0, 255},
      {0.0f, 0.0f, 0.0f, 1.004f, 0, 0, 0, 0},          // alpha just above 1 wraps away
      {1.004f, 0.0f, 0.0f, 0.5f, 0, 0, 0, 128},        // a red carry lands in alpha
      {NAN, 1e30f, -1e30f, 1.0f, 0, 0, 0, 255},        // no integer holds these
      {0.0f, 0.0f, -0.01f, 1.0f, 255, 255, 254, 254},  // a negative borrows from above
  };
  for (const Case& c : cases) {
    Particle p{};
    p.colour[0] = c.r;
    p.colour[1] = c.g;
    p.colour[2] = c.b;
    p.colour[3] = c.a;
    const Kite::Color colour = particle_colour(p);
    EXPECT_EQ(colour.mRed, c.red) << c.r;
    EXPECT_EQ(colour.mGreen, c.green) << c.g;
    EXPECT_EQ(colour.mBlue, c.blue) << c.b;
    EXPECT_EQ(colour.mAlpha, c.alpha) << c.a;
  }
}

TEST(ParticleMathTest, HelpersFollowTheirFormulas) {
  seed_random(1);
  // state = 1 x 214013 + 2531011 = 2745024; its high half is 41.
  EXPECT_FLOAT_EQ(random_in_range(2.0f, 4.0f), 2.0f + 2.0f * 41.0f * (65537.0f / 4294967296.0f));
  // The second draw continues from the first state, so both the update of the state and its
  // unsigned wrap-around are checked.
  const uint32_t next = 2745024u * 214013u + 2531011u;
  EXPECT_FLOAT_EQ(random_in_range(0.0f, 1.0f), static_cast<float>(next >> 16) * (65537.0f / 4294967296.0f));
  for (float x : {1.0f, 4.0f, 0.01f, 12345.0f}) {
    // The product with the true root should be 1, which makes the tolerance a relative error of
    // 0.2 percent for small and large inputs alike.
    EXPECT_NEAR(fast_inverse_sqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
  }
  // 0x3F800000 is the bit pattern of 1.0f. The first guess comes out near 0.9662, and the single
  // refinement below brings it to about 0.9984.
  const uint32_t guess_bits = 0x5F3759DFu - (0x3F800000u >> 1);
  float guess;
  std::memcpy(&guess, &guess_bits, sizeof guess);
  // The factor 0.4999 is part of the expected result: using 0.5 would shift the answer by about
  // 0.0001, more than this comparison allows.
  EXPECT_FLOAT_EQ(fast_inverse_sqrt(1.0f), guess * (1.5f - 0.4999f * guess * guess));
  EXPECT_NEAR(vector_angle(math::Vector2<float>(0.0f, 1.0f)), 1.5707964f, 1e-6f);
  // The vectors have lengths 3 and 2, so the angle must not depend on length.
  EXPECT_NEAR(vector_angle(math::Vector2<float>(3.0f, 0.0f), math::Vector2<float>(0.0f, 2.0f)), 1.5707964f, 0.01f);
}

TEST(ParticleInfoTest, DecodesTheRecordSafely) {
  ParticleInfo info = endless(40);
  info.flags = ParticleInfo::kNormalDrawing;
  info.speed_max = 2.5f;
  info.relative = true;
  info.colour_end[3] = 0.25f;
  auto bytes = encode_particle_info(info);
  const ParticleInfo back = decode_particle_info(bytes.data(), bytes.size());
  EXPECT_EQ(back.flags, info.flags);
  EXPECT_EQ(back.emission, 40);
  EXPECT_FLOAT_EQ(back.speed_max, 2.5f);
  EXPECT_TRUE(back.relative);
  EXPECT_EQ(back.colour_end[3], 0.25f);
  // A negative lifetime survives decoding, unlike a negative emission, because it marks an endless
  // emitter.
  EXPECT_EQ(back.lifetime, -1.0f);
  // The stored speed is the file value x 0.01.
  float stored;
  // The offsets used here and below are fixed positions in the record, so moving a field breaks
  // this test: speed_max sits at byte 36, emission at 4, lifetime at 8 and gravity_min at 40.
  std::memcpy(&stored, bytes.data() + 36, sizeof stored);
  EXPECT_FLOAT_EQ(stored, 250.0f);

  // Negative emission and non-finite floats read as 0; a short record is padded with 0.
  const uint32_t inf = 0x7F800000u, nan = 0x7FC00000u;
  // Four bytes of 0xFF read as the integer -1.
  bytes[4] = 0xFF, bytes[5] = 0xFF, bytes[6] = 0xFF, bytes[7] = 0xFF;
  std::memcpy(bytes.data() + 8, &inf, 4);
  std::memcpy(bytes.data() + 40, &nan, 4);
  // Only the first 100 bytes are offered. life_min lies within them and keeps its value of 100.
  const ParticleInfo bad = decode_particle_info(bytes.data(), 100);
  EXPECT_EQ(bad.emission, 0);
  EXPECT_EQ(bad.lifetime, 0.0f);
  EXPECT_EQ(bad.gravity_min, 0.0f);
  EXPECT_EQ(bad.colour_variation, 0.0f);
  EXPECT_EQ(bad.life_min, 100.0f);
}

// A hash of the picture a seeded emitter leaves after fixed steps: any change of the
// simulation or of the drawing shows here.
uint32_t draw_hash() {
  // Seeding here instead of relying on earlier tests makes the hash independent of the order in
  // which tests run.
  seed_random(777);
  Kite::MemoryImage sprite(nullptr);
  std::vector<uint32_t> dot(16 * 16, 0xFFFFFFFF);
  sprite.SetPixels(dot.data(), 16, 16, true);
  ParticleInfo info = endless(300);
  // 300 a second for 0.25 emits about 75 particles, and a shortest life of 0.2 lets some of them
  // die before the picture is taken, so removal affects the hash too.
  info.life_min = 0.2f;
  info.flags = ParticleInfo::kNormalDrawing;
  info.life_max = 0.6f;
  info.spread = 6.0f;
  info.speed_min = 0.5f;
  info.speed_max = 2.0f;
  info.gravity_min = info.gravity_max = 1.0f;
  info.size_start = 0.5f;
  info.size_end = 1.5f;
  info.spin_start = 1.0f;
  info.spin_end = 3.0f;
  info.colour_start[1] = 0.2f;
  info.colour_end[0] = 0.1f;
  info.colour_end[3] = 0.0f;
  ParticleSystem system(0.0f);
  auto emitter = system.add_emitter(&sprite, info, 32.0f, 32.0f).lock();
  system.update(0.25f);
  Kite::MemoryImage canvas(nullptr);
  canvas.Create(64, 64);
  canvas.Clear();
  Kite::Graphics g(&canvas);
  emitter->draw(g, false);  // the rotated path
  uint32_t hash = 2166136261u;
  int painted = 0;
  const uint32_t* bits = canvas.GetPixels();
  for (int i = 0; i < 64 * 64; ++i) {
    // Each step mixes the pixel into the running value before multiplying, so the result depends
    // on where a pixel stands and not only on which pixels occur.
    hash = (hash ^ bits[i]) * 16777619u;
    painted += bits[i] != 0;
  }
  EXPECT_GT(emitter->particle_count(), 20);
  // An empty canvas would also hash to a stable number; these counts make sure that something was
  // really drawn.
  EXPECT_GT(painted, 200);
  // Drawing must hand the graphics back in draw mode 0, or whatever is drawn next would blend
  // differently.
  EXPECT_EQ(g.GetDrawMode(), 0);
  return hash;
}

// The expected number belongs to this seed, effect and step count; a deliberate change to any of
// them, or to the drawing, needs a new number.
TEST(ParticleDrawTest, SeededEmitterGivesTheSamePicture) { EXPECT_EQ(draw_hash(), 1684250801u); }

// The picture of two seeded emitters, one drawn normally and one additively, on a dark ground
// after fixed steps, through one drawing path.
std::vector<uint32_t> draw_emitters(bool transformed) {
  Kite::InitTriangleRasterisers();  // the application main fills the software drawers
  seed_random(4242);
  Kite::MemoryImage sprite(nullptr);
  std::vector<uint32_t> dot(8 * 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // d is even and runs from 2 at the four middle pixels to 14 at the corners. The middle gets
      // alpha 255 - 36 = 219, d = 12 gets 39, and the corners are forced to 0 where the formula
      // would still give 3.
      const int d = std::abs(2 * x - 7) + std::abs(2 * y - 7);  // a soft-edged diamond
      const uint32_t alpha = d >= 14 ? 0 : static_cast<uint32_t>(255 - d * 18);
      dot[static_cast<size_t>(y * 8 + x)] = (alpha << 24) | 0xFFFFFF;
    }
  }
  sprite.SetPixels(dot.data(), 8, 8, true);
  ParticleInfo info = endless(120);
  info.life_min = 0.3f;
  info.life_max = 0.8f;
  info.spread = 1.5f;
  info.speed_min = 0.3f;
  info.speed_max = 0.9f;
  info.gravity_min = info.gravity_max = 0.6f;
  info.size_start = 0.6f;
  info.size_end = 1.8f;
  info.spin_start = 2.0f;
  info.spin_end = 5.0f;
  info.colour_start[2] = 0.3f;
  info.colour_end[0] = 0.2f;
  info.colour_end[3] = 0.1f;
  ParticleSystem system(0.0f);
  info.flags = ParticleInfo::kNormalDrawing;
  auto normal = system.add_emitter(&sprite, info, 24.0f, 40.0f).lock();
  info.flags = 0;  // additive
  auto additive = system.add_emitter(&sprite, info, 72.0f, 40.0f).lock();
  // One update moves both emitters for 0.6, long enough for about 72 particles each and for the
  // shortest-lived, at 0.3, to disappear.
  system.update(0.6f);
  Kite::MemoryImage canvas(nullptr);
  canvas.Create(96, 64);
  Kite::Graphics g(&canvas);
  // The ground is dark but not black, so normal and additive blending both leave traces that can
  // be told apart.
  g.SetColor(Kite::Color(24, 28, 56));
  g.FillRect(0, 0, 96, 64);
  normal->draw(g, transformed);
  additive->draw(g, transformed);
  EXPECT_GT(normal->particle_count(), 30);
  EXPECT_TRUE(additive->is_additive());
  return std::vector<uint32_t>(canvas.GetPixels(), canvas.GetPixels() + 96 * 64);
}

TEST(ParticleDrawTest, GoldenPicturesInBothDrawingPaths) {
  // Both calls reseed and rebuild everything, so the two simulations match and only the drawing
  // path can make the pictures differ.
  const std::vector<uint32_t> rotated = draw_emitters(false);
  const std::vector<uint32_t> transformed = draw_emitters(true);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "particles_rotated", rotated.data(), 96, 64));
  EXPECT_TRUE(
      kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "particles_transformed", transformed.data(), 96, 64));
  EXPECT_NE(rotated, transformed) << "the paths scale differently: one of them was not taken";
}

}  // namespace
}  // namespace kite
}  // namespace dravo
