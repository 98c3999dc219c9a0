/*
 * Covers the screen with a layer that forwards drawing to the highlighter and is hidden from the
 * framework's mouse.
 */
#include "game/view/DrawHighlightLocationsControl.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/app/Widget.h"

namespace dravo {
namespace vindels {

DrawHighlightLocationsControl::DrawHighlightLocationsControl() {
  set_size(kite::Skin::screen_size());
  widget().mMouseVisible = false;
}

void DrawHighlightLocationsControl::draw(Kite::Graphics* g) { highlighter_.draw(g); }

}  // namespace vindels
}  // namespace dravo
