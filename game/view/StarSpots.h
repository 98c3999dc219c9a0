#pragma once
// The little animated stars of the menus and the map: one of four variants "<prefix>0" to
// "<prefix>3" of the skin, chosen with the C runtime's rand, each an animation spot set up from
// its key ("position", image, "play_time", "loop", "additive") and started.
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

namespace dravo {
namespace kite {
class AnimationSpot;
}

namespace vindels {

constexpr int kStarVariants = 4;

// Draws one rand() for the variant; throws as the skin does for a missing image.
boost::shared_ptr<kite::AnimationSpot> make_star(const std::string& prefix);
// make_star for a trail that sows a star at every update: each variant is set up from the skin
// once, at its first star, and copied for the stars after it until forget.
class StarMaker {
 public:
  explicit StarMaker(std::string prefix);
  ~StarMaker();
  boost::shared_ptr<kite::AnimationSpot> make();
  // The skin the set-ups came from may change or go.
  void forget();

 private:
  std::string prefix_;
  std::unique_ptr<kite::AnimationSpot> setups_[kStarVariants];
};

// Puts the middle of the spot's frame on the point (the frame's halves truncated).
void centre_star(kite::AnimationSpot& spot, float x, float y);

}  // namespace vindels
}  // namespace dravo
