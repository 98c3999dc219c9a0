/*
 * Simulates one emitter's particles in a fixed array whose first count_ entries are the live ones.
 * An update becomes at most one step, which ages the emitter, moves or removes particles and then
 * emits new ones along the path travelled since the last step. The age is also the state: 0 or
 * more counts towards the lifetime, kEndless never runs out and kStopped emits nothing, though
 * particles in flight live on. A new emitter is stopped until fire_at is called.
 */
#include "dravo/kite/ParticleEmitter.h"

#include <cmath>

#include "dravo/kite/ParticleMath.h"
#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageHost.h"

namespace dravo {
namespace kite {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
// Particles further out than this cannot be drawn: their pixel positions would not fit an int.
constexpr float kDrawLimit = 1.0e8f;

// One colour component x 255 truncated; values outside 0..1 wrap in the packed word as they
// always have, but a value no integer can hold counts as 0.
uint32_t component(float value) {
  const float scaled = value * 255.0f;
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
  if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

}  // namespace

Kite::Color particle_colour(const Particle& p) {
  // The parts are added unmasked, so an excess spills into the next higher byte: red 1.01 becomes
  // 257, which leaves red at 1 and raises alpha by 1.
  const uint32_t packed = (component(p.colour[3]) << 24) + (component(p.colour[0]) << 16) +
                          (component(p.colour[1]) << 8) + component(p.colour[2]);
  return Kite::Color(static_cast<int32_t>((packed >> 16) & 0xFF), static_cast<int32_t>((packed >> 8) & 0xFF),
                     static_cast<int32_t>(packed & 0xFF), static_cast<int32_t>(packed >> 24));
}

ParticleEmitter::ParticleEmitter(const ParticleInfo& info, float rate)
    : info_(info),
      additive_((info.flags & ParticleInfo::kNormalDrawing) == 0),
      period_(rate != 0.0f ? 1.0f / rate : 0.0f) {
  // Seeds only if nobody has yet; seeding for each emitter would restart the shared sequence.
  if (!is_random_seeded()) seed_random(0);
}

void ParticleEmitter::fire_at(float x, float y) {
  // Previous and current position start equal, so the first particles are not strewn along a line
  // from the old place.
  previous_x_ = x_ = x;
  previous_y_ = y_ = y;
  age_ = info_.lifetime == -1.0f ? kEndless : 0.0f;
  accumulated_ = 0.0f;
}

void ParticleEmitter::move_to(float x, float y, bool move_particles) {
  // Shifting the particles and the previous point alike keeps the whole picture rigid: the jump
  // itself leaves no trail of new particles.
  if (move_particles) {
    const float dx = x - x_;
    const float dy = y - y_;
    for (int32_t i = 0; i < count_; ++i) {
      particles_[static_cast<size_t>(i)].x += dx;
      particles_[static_cast<size_t>(i)].y += dy;
    }
    previous_x_ += dx;
    previous_y_ += dy;
  } else if (age_ == kStopped) {
    previous_x_ = x;
    previous_y_ = y;
  } else {
    // The next step spreads its new particles from here to the new position; with several moves
    // between two steps, only the last stretch counts.
    previous_x_ = x_;
    previous_y_ = y_;
  }
  x_ = x;
  y_ = y;
}

void ParticleEmitter::update(float seconds) {
  if (period_ == 0.0f) {
    step(seconds);
    return;
  }
  accumulated_ += seconds;
  // With a period of 0.01, an update of 0.035 runs one step of 0.01 and keeps 0.005.
  if (accumulated_ >= period_) {
    step(period_);
    // Periods missed are dropped, not caught up.
    accumulated_ = std::fmod(accumulated_, period_);
  }
}

void ParticleEmitter::step(float dt) {
  // Both special ages are negative and so never advance. Expiry is tested before emission, so a
  // lifetime of 0 stops the emitter without a single particle.
  if (age_ >= 0.0f) {
    age_ += dt;
    if (age_ >= info_.lifetime) age_ = kStopped;
  }
  for (int32_t i = 0; i < count_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle fills the gap, and i stays put so that the moved one is still
      // processed in this step. The order of particles is not kept.
      p = particles_[static_cast<size_t>(--count_)];
      continue;
    }
    float dx = p.x - x_;
    float dy = p.y - y_;
    const float inverse = fast_inverse_sqrt(dx * dx + dy * dy);
    dx *= inverse;
    dy *= inverse;
    // (dx, dy) points away from the emitter and (-dy, dx) at right angles to it: positive radial
    // values push outwards, tangential ones around the emitter.
    p.velocity_x += (dx * p.radial - dy * p.tangential) * dt;
    p.velocity_y += (dy * p.radial + dx * p.tangential) * dt;
    p.velocity_y += p.gravity * dt;
    // Velocity is distance per step, not per second, so it is not multiplied by dt.
    p.x += p.velocity_x;
    p.y += p.velocity_y;
    p.spin += p.spin_change * dt;
    p.size += p.size_change * dt;
    for (int c = 0; c < 4; ++c) p.colour[c] += p.colour_change[c] * dt;
    ++i;
  }
  if (age_ != kStopped) emit(dt);
  previous_x_ = x_;
  previous_y_ = y_;
}

void ParticleEmitter::emit(float dt) {
  // The fraction carries over: 30 particles a second at steps of 0.01 add 0.3 each time, so the
  // fourth step reaches 1.2, emits one and keeps 0.2.
  const float needed = static_cast<float>(info_.emission) * dt + residue_;
  int32_t n = 0;
  // This is the largest float below 2^31; converting anything greater to int32_t would be
  // undefined.
  if (needed >= 2147483520.0f) {
    n = 2147483520;
  } else if (needed >= 1.0f) {
    n = static_cast<int32_t>(needed);
  }
  residue_ = needed - static_cast<float>(n);
  // Particles that find the array full are dropped for good, as the residue no longer counts them.
  for (int32_t k = 0; k < n && count_ < kMaxParticles; ++k) {
    Particle& p = particles_[static_cast<size_t>(count_++)];
    p.age = 0.0f;
    p.life = random_in_range(info_.life_min, info_.life_max);
    // One random value serves both axes, which puts the point on the line between the two
    // positions.
    const float r = random_in_range(0.0f, 1.0f);
    p.x = previous_x_ + (x_ - previous_x_) * r;
    p.y = previous_y_ + (y_ - previous_y_) * r;
    p.x += random_in_range(-2.0f, 2.0f);
    p.y += random_in_range(-2.0f, 2.0f);
    // Subtracting a quarter turn makes direction 0 point up, and the spread is centred: a spread
    // of 1 gives -0.5 to 0.5 around the direction.
    float angle = info_.direction - kHalfPi + random_in_range(0.0f, info_.spread) - info_.spread / 2;
    if (info_.relative) {
      // The vector runs from the new position back to the previous one, and the quarter turn
      // cancels the one above, so direction 0 trails behind the movement.
      angle += vector_angle(math::Vector2<float>(previous_x_ - x_, previous_y_ - y_)) + kHalfPi;
    }
    const float speed = random_in_range(info_.speed_min, info_.speed_max);
    p.velocity_x = std::cos(angle) * speed;
    p.velocity_y = std::sin(angle) * speed;
    p.gravity = random_in_range(info_.gravity_min, info_.gravity_max);
    p.radial = random_in_range(info_.radial_min, info_.radial_max);
    p.tangential = random_in_range(info_.tangential_min, info_.tangential_max);
    p.size = random_in_range(info_.size_start,
                             info_.size_start + (info_.size_end - info_.size_start) * info_.size_variation);
    // The rate per second that reaches the end value just as life runs out: from 1 to 3 over 2
    // seconds is 1. Spin and colour work the same way.
    p.size_change = (info_.size_end - p.size) / p.life;
    p.spin = random_in_range(info_.spin_start,
                             info_.spin_start + (info_.spin_end - info_.spin_start) * info_.spin_variation);
    p.spin_change = (info_.spin_end - p.spin) / p.life;
    for (int c = 0; c < 3; ++c) {
      p.colour[c] =
          random_in_range(info_.colour_start[c], info_.colour_start[c] + (info_.colour_end[c] - info_.colour_start[c]) *
                                                                             info_.colour_variation);
    }
    p.colour[3] =
        random_in_range(info_.colour_start[3],
                        info_.colour_start[3] + (info_.colour_end[3] - info_.colour_start[3]) * info_.alpha_variation);
    const float inverse_life = 1.0f / p.life;
    for (int c = 0; c < 4; ++c) p.colour_change[c] = (info_.colour_end[c] - p.colour[c]) * inverse_life;
  }
}

void ParticleEmitter::draw(Kite::Graphics& g) {
  const Kite::ImageHost* host = Kite::GetImageHost();
  draw(g, host != nullptr && host->Is3DAccelerated());
}

void ParticleEmitter::draw(Kite::Graphics& g, bool transformed) {
  if (image_ == nullptr) return;
  const int mode = g.GetDrawMode();
  const Kite::Color colour = g.GetColor();
  g.SetDrawMode(additive_ ? 1 : 0);
  g.SetTintImages(true);
  const float width = static_cast<float>(image_->GetWidth());
  const int half = static_cast<int>(width * 0.5f);
  for (int32_t i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<size_t>(i)];
    g.SetColor(particle_colour(p));
    const float x = p.x + offset_x_;
    const float y = p.y + offset_y_;
    const float angle = p.spin * p.age;
    // The negated test also skips NaN positions, which must not reach the int conversion below.
    if (!(std::fabs(x) < kDrawLimit && std::fabs(y) < kDrawLimit && std::isfinite(angle))) continue;
    if (transformed) {
      if (!std::isfinite(p.size)) continue;
      Kite::AffineTransform2D transform;
      transform.Rotate(angle);
      transform.Scale(p.size, p.size);
      g.DrawImageTransformAt(image_, transform, x, y);
    } else {
      // Converts the centre to a top-left corner: a 32-pixel image at x 100 starts at 84 and turns
      // about 16. This path does not use the particle's size.
      g.DrawImageRotated(image_, static_cast<int>(x - width * 0.5f), static_cast<int>(y - width * 0.5f), angle, half,
                         half);
    }
  }
  g.SetColor(colour);
  g.SetTintImages(false);
  g.SetDrawMode(mode);
}

}  // namespace kite
}  // namespace dravo
