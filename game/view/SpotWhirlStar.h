#pragma once
// A star of the whirl's shower: the animation "root/bonuses/whirl_star" of the skin, playing
// from the moment it is made. The level's view makes them for the whirl (game/rules/
// WhirlEffect.h), which moves and draws them.
#include <boost/shared_ptr.hpp>

#include "game/rules/WhirlEffect.h"

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

class SpotWhirlStar : public WhirlStar {
 public:
  // Throws as the skin does when the animation's image is missing.
  SpotWhirlStar();

  void update(float dt) override;
  bool is_playing() const override;
  ScreenSize frame_size() const override;
  void set_position(float x, float y) override;
  void draw(Kite::Graphics& g) override;

  const kite::AnimationSpot& spot() const { return *spot_; }

 private:
  boost::shared_ptr<kite::AnimationSpot> spot_;
};

}  // namespace vindels
}  // namespace dravo
