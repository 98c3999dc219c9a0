#pragma once
// Bursts of animated stars thrown outwards from a point over the whole play screen: the small
// bursts where a gathered piece lands and the big one of a won gather-type level. A star
// covers its distance at the burst's speed (spread by a random factor) and stays where it got
// until its animation ends.
//
//   StarExplosionControl stars(&screen, "root/explosion/t", 4);
//   stars.add_explosion({400, 300}, 100, 300, 0.0f, 800);
//   every step: stars.update_explosions(dt);
#include <boost/shared_ptr.hpp>
#include <list>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/math/Point2.h"
#include "game/rules/LevelView.h"

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

class StarExplosionControl : public kite::Control, public StarBursts {
 public:
  // Unnamed, under the parent (borrowed) at (0, 0), the size of the application's window. The
  // stars are "<prefix>0" .. "<prefix>(variants - 1)"; with no variant no star is made.
  StarExplosionControl(kite::Control* parent, const std::string& prefix, int32_t variants);

  // `count` stars from the point (the control's coordinates), each with three crt::rand draws:
  // its speed factor between 1 - spread / 2 and 1 + spread / 2, its direction over a whole
  // turn, its variant. None for a count of 0 or less. Throws as the skin does for a variant
  // whose image is missing.
  void add_explosion(const math::Point2<int>& point, int32_t count, int32_t speed, float spread, int32_t distance);
  // StarBursts: the magnitude is the speed, the fourth value the distance.
  void add_explosion(ScreenPoint point, int32_t stars, float magnitude, float spread, float fourth) override;
  // False, asking for nothing, when no star flies; otherwise a redraw, every star moved on and
  // the ones whose animation has ended dropped; true.
  bool update_explosions(float dt) override;

  void draw(Kite::Graphics* g) override;

  size_t star_count() const { return stars_.size(); }

 private:
  struct Star {
    boost::shared_ptr<kite::AnimationSpot> spot;
    math::Point2<int> start;
    math::Point2<float> direction;
    float progress;
    float rate;
  };

  std::string prefix_;
  int32_t variants_;
  std::list<Star> stars_;
};

}  // namespace vindels
}  // namespace dravo
