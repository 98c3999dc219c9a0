#pragma once
// The layer of the adventure map that draws the sparkles of its open locations: it covers the
// map screen above the location layer and owns the highlighter. It takes no mouse input of its
// own, so the locations under it keep their cursor and clicks.
//
//   DrawHighlightLocationsControl sparkles;          // the screen's size at (0, 0)
//   screen.control().add_child(sparkles);
//   sparkles.highlighter().add_control(location);
#include "dravo/kite/gui/Control.h"
#include "game/view/LocationHighlighter.h"

namespace dravo {
namespace vindels {

class DrawHighlightLocationsControl : public kite::Control {
 public:
  // Placed at (0, 0) with the screen's size.
  DrawHighlightLocationsControl();

  LocationHighlighter& highlighter() { return highlighter_; }
  void draw(Kite::Graphics* g) override;

 private:
  LocationHighlighter highlighter_;
};

}  // namespace vindels
}  // namespace dravo
