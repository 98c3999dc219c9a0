#pragma once
// The celebration of a won level: the play screen darkens, two lines of text slide in from the
// left and right edges until they meet at the skin's "root/level_complete_text" position, in
// front of the salutes that go up in turns, a pair from the lower corners, then one from the bottom centre, a
// second apart, each shot bursting where it ends. The level reads it as over two seconds after
// the start; it keeps playing for as long as the play screen shows it.
//
// Made hidden with the level's controls; shown by start, never hidden again.
#include <boost/shared_ptr.hpp>
#include <list>
#include <memory>

#include "dravo/kite/ParticleSystem.h"
#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/StringSpot.h"
#include "dravo/math/Point2.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace kite {
class ParticleEmitter;
}  // namespace kite

namespace vindels {

class SoundPlayer;

class LevelCompleteEffectControl : public kite::Control, public LevelCompleteEffect {
 public:
  // A rising shot that bursts once at its end; alive while it has particles.
  class Salute {
   public:
    Salute(const math::Point2<int>& start, const math::Point2<int>& target, SoundPlayer& sounds);
    void update(float dt);
    void draw(Kite::Graphics& g) { particles_.draw(g); }
    bool is_alive() const { return particles_.is_active(); }
    bool has_exploded() const { return progress_ >= 1.0f; }
    math::Point2<int> target() const;

   private:
    math::Point2<int> start_;
    math::Point2<float> delta_;
    float progress_ = 0.0f;
    kite::ParticleSystem particles_;
    std::weak_ptr<kite::ParticleEmitter> shot_;
    SoundPlayer& sounds_;
  };

  // Unnamed, under the parent (borrowed) at (0, 0) with its size; the texts in
  // "root/level_complete_text/font", white. The sounds are borrowed and outlive the control.
  LevelCompleteEffectControl(kite::Control* parent, SoundPlayer& sounds);

  // LevelCompleteEffect.
  void start() override;
  bool is_running() const override { return running_; }
  void update(float dt) override;
  bool is_over() const override { return remaining_ <= 0.0f; }

  void draw(Kite::Graphics* g) override;

  const std::list<boost::shared_ptr<Salute>>& salutes() const { return salutes_; }
  bool texts_moving() const { return texts_moving_; }
  const kite::StringSpot& first_text() const { return first_; }
  const kite::StringSpot& second_text() const { return second_; }

 private:
  void fire_pair();
  void fire_single();
  void move_texts();
  void update_salutes(float dt);

  SoundPlayer& sounds_;
  kite::StringSpot first_;
  kite::StringSpot second_;
  math::Point2<int> text_position_;
  bool texts_moving_ = false;
  float start_delay_ = 2.5f;
  int text_offset_ = 0;
  bool running_ = false;
  float remaining_ = 2.0f;
  std::list<boost::shared_ptr<Salute>> salutes_;
  float single_timer_ = 0.0f;
  float pair_timer_ = 0.0f;
  float darkening_ = 0.0f;
};

}  // namespace vindels
}  // namespace dravo
