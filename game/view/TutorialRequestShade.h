#pragma once
// The shade of a one-balloon tutorial as the level's request describes it: the window darkened,
// with holes over the skin image named, the controls named (the board control stands for the
// sliding board), the cells named and the buyer named (its balloon and its picture).
#include <boost/shared_ptr.hpp>
#include <vector>

#include "game/rules/LevelView.h"

namespace Kite {
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Level;

// An image of the size, shaded and cut as the request says. A hole whose thing is not there
// (no such buyer, a control that is not the game's, a board without the game's views) is left
// out. With `lit`, the box of each hole is added to it (what the balloon must not cover).
// Throws the skin's error when the hole image's key has no image.
boost::shared_ptr<Kite::MemoryImage> make_request_shade(Level& level, const TutorialRequest& request, ScreenSize size,
                                                        std::vector<ScreenBox>* lit = nullptr);

}  // namespace vindels
}  // namespace dravo
