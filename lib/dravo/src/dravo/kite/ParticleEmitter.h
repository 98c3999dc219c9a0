#pragma once
// One source of particles: emits them at its position as its info describes, moves them in
// fixed steps and draws them with one image, tinted by each particle's colour.
#include <array>
#include <cstdint>

#include "dravo/kite/ParticleInfo.h"
#include "framework/graphics/Color.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {

struct Particle {
  float x, y;
  float velocity_x, velocity_y;
  float gravity;
  float radial;
  float tangential;
  float spin, spin_change;
  float size, size_change;
  float colour[4];  // red, green, blue, alpha
  float colour_change[4];
  float age;
  float life;
};

// The tint a particle is drawn with: its components x 255 packed into one ARGB word, so a
// component outside 0..1 wraps (alpha just above 1 turns nearly transparent).
Kite::Color particle_colour(const Particle& p);

class ParticleEmitter {
 public:
  static constexpr int32_t kMaxParticles = 500;
  static constexpr float kStopped = -2.0f;
  static constexpr float kEndless = -1.0f;

  // The rate is the number of steps a second the emitter runs at most (0: every update).
  ParticleEmitter(const ParticleInfo& info, float rate);

  void set_image(Kite::Image* image) { image_ = image; }
  void set_draw_offset(float x, float y) {
    offset_x_ = x;
    offset_y_ = y;
  }
  void fire_at(float x, float y);
  void move_to(float x, float y, bool move_particles);
  void update(float seconds);
  // Draws through the transform path when the display is 3-D accelerated, else rotated.
  void draw(Kite::Graphics& g);
  void draw(Kite::Graphics& g, bool transformed);

  float age() const { return age_; }
  int32_t particle_count() const { return count_; }
  const Particle& particle(int32_t i) const { return particles_[static_cast<size_t>(i)]; }
  bool is_additive() const { return additive_; }

 private:
  void step(float dt);
  void emit(float dt);

  ParticleInfo info_;
  Kite::Image* image_ = nullptr;
  bool additive_ = false;
  float period_ = 0.0f;
  float accumulated_ = 0.0f;
  float age_ = kStopped;
  float residue_ = 0.0f;
  float previous_x_ = 0.0f, previous_y_ = 0.0f;
  float x_ = 0.0f, y_ = 0.0f;
  float offset_x_ = 0.0f, offset_y_ = 0.0f;
  int32_t count_ = 0;
  std::array<Particle, kMaxParticles> particles_{};
};

}  // namespace kite
}  // namespace dravo
