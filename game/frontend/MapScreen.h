#pragma once
// The adventure map screen as the game context drives it. The map screen itself is built with
// the other screens and reached through the front end's factory (FrontEnd.h); the context owns
// the one it made last.
#include <string>

#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/math/Point2.h"

namespace dravo {
namespace vindels {

class MapScreen : public kite::BasicScreen {
 public:
  using kite::BasicScreen::BasicScreen;

  // The map position at the centre of the view; kept with the game when it is saved.
  virtual math::Point2<int> view_centre() const = 0;
  // Shows the map centred on the position (clamped to the map).
  virtual void scroll_to(const math::Point2<int>& centre) = 0;
  // The location to start once the screen is shown (a new adventure's first).
  virtual void set_pending_location(const std::string& location) = 0;
  // A mode the player has just unlocked, to be announced.
  virtual void set_enabled_mode(const std::string& mode) = 0;
};

}  // namespace vindels
}  // namespace dravo
