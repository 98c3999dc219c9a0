/*
 * Blits an image centred on a point straight to the destination image, working out the
 * translation, fade and clip here instead of leaving them to the context.
 */
#include "game/view/CentredBlit.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {

Kite::Rect free_drawing_clip(const Kite::Graphics& g) {
  const Kite::Image& dest = *g.GetDestImage();
  return Kite::Rect(0, 0, std::min(kScreenWidth, dest.mWidth), std::min(kScreenHeight, dest.mHeight))
      .Intersection(g.GetDrawArea());
}

int alpha_byte(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<int>(alpha * 255.0f + 0.5f);
}

void blit_centred(Kite::Graphics& g, Kite::Image& image, float x, float y, float alpha) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  if (width <= 0 || height <= 0) return;
  // The blit goes past the context, so its translation is added by hand; a width of 5 shifts the
  // image left by 2.
  g.GetDestImage()->BlitFloat(&image, x + g.mTransX - static_cast<float>(width / 2),
                              y + g.mTransY - static_cast<float>(height / 2), Kite::Rect(0, 0, width, height),
                              free_drawing_clip(g), Kite::Color(255, 255, 255, alpha_byte(alpha)),
                              Kite::Graphics::DRAWMODE_NORMAL);
}

}  // namespace vindels
}  // namespace dravo
