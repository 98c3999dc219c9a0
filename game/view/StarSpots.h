#pragma once
// The little animated stars of the menus and the map: one of four variants "<prefix>0" to
// "<prefix>3" of the skin, chosen with the C runtime's rand, each an animation spot set up from
// its key ("position", image, "play_time", "loop", "additive") and started.
#include <boost/shared_ptr.hpp>
#include <string>

namespace dravo {
namespace kite {
class AnimationSpot;
}

namespace vindels {

constexpr int kStarVariants = 4;

// Draws one rand() for the variant; throws as the skin does for a missing image.
boost::shared_ptr<kite::AnimationSpot> make_star(const std::string& prefix);
// Puts the middle of the spot's frame on the point (the frame's halves truncated).
void centre_star(kite::AnimationSpot& spot, float x, float y);

}  // namespace vindels
}  // namespace dravo
