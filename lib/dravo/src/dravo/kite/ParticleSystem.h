#pragma once
// Up to 100 particle emitters stepped together in fixed steps of 0.01 s (at most one second of
// backlog) and drawn with their images. The system owns its emitters; callers hold weak
// handles, so an emitter the system has deleted can no longer be reached through them.
#include <cstdint>
#include <memory>
#include <vector>

#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleInfo.h"

namespace dravo {
namespace kite {

class ParticleSystem {
 public:
  static constexpr int32_t kMaxEmitters = 100;
  static constexpr float kStep = 0.01f;

  explicit ParticleSystem(float rate) : rate_(rate) {}

  // An expired handle when the system is full.
  std::weak_ptr<ParticleEmitter> add_emitter(Kite::Image* image, const ParticleInfo& info, float x, float y);
  void update(float seconds);
  void draw(Kite::Graphics& g);
  bool is_active() const { return !emitters_.empty(); }
  int32_t emitter_count() const { return static_cast<int32_t>(emitters_.size()); }

  void set_draw_offset(float x, float y) {
    offset_x_ = x;
    offset_y_ = y;
  }

 private:
  float accumulator_ = 0.0f;
  float rate_;
  float offset_x_ = 0.0f;
  float offset_y_ = 0.0f;
  std::vector<std::shared_ptr<ParticleEmitter>> emitters_;
};

}  // namespace kite
}  // namespace dravo
