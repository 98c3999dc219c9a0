/*
 * Draws images at partial opacity by tinting them with translucent white.
 */
#include "game/frontend/FadedDrawing.h"

#include "framework/graphics/Graphics.h"

namespace dravo {
namespace vindels {

// Half opacity gives 127.5 + 0.5, so 128.
int alpha_of(float fraction) { return static_cast<int>(fraction * 255 + 0.5f); }

void draw_faded(Kite::Graphics* g, Kite::Image* image, int x, int y, int alpha) {
  g->PushState();
  g->SetColor(Kite::Color(255, 255, 255, alpha));
  g->SetTintImages(true);
  g->DrawImage(image, x, y);
  g->PopState();
}

}  // namespace vindels
}  // namespace dravo
