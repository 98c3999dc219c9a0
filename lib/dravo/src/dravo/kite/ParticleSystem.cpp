#include "dravo/kite/ParticleSystem.h"

#include <cmath>

namespace dravo {
namespace kite {

std::weak_ptr<ParticleEmitter> ParticleSystem::add_emitter(Kite::Image* image, const ParticleInfo& info, float x,
                                                           float y) {
  if (emitter_count() >= kMaxEmitters) return {};
  auto emitter = std::make_shared<ParticleEmitter>(info, rate_);
  emitter->set_image(image);
  emitter->fire_at(x, y);
  emitter->set_draw_offset(offset_x_, offset_y_);
  emitters_.push_back(emitter);
  return emitter;
}

void ParticleSystem::update(float seconds) {
  // A non-finite step would leave the accumulator stuck at NaN for good.
  if (!std::isfinite(seconds)) return;
  accumulator_ += seconds;
  if (accumulator_ > 1.0f) accumulator_ = 1.0f;
  // The accumulator stays a 32-bit float: a second of backlog must run exactly 100 steps.
  while (accumulator_ >= kStep) {
    accumulator_ -= kStep;
    for (size_t i = 0; i < emitters_.size();) {
      ParticleEmitter& emitter = *emitters_[i];
      emitter.update(kStep);
      if (emitter.age() == ParticleEmitter::kStopped && emitter.particle_count() == 0) {
        emitters_[i] = std::move(emitters_.back());
        emitters_.pop_back();
        continue;
      }
      ++i;
    }
  }
}

void ParticleSystem::draw(Kite::Graphics& g) {
  for (const auto& emitter : emitters_) emitter->draw(g);
}

}  // namespace kite
}  // namespace dravo
