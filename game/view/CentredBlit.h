#pragma once
// How the floating pictures are drawn: centred on a point of the screen, faded by an alpha,
// clipped to the 800 x 600 screen (not the context's clip), so that a picture rising from the
// board may cross the controls' edges; but only inside the part of the picture being drawn,
// or it would paint over controls that part does not draw again.
#include "framework/graphics/Rect.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

// The image with its top-left at (x + the context's translation - width / 2, y + translation -
// height / 2), the halves truncated, in white with alpha x 255 + 0.5 (truncated; clamped to
// 0..255). Nothing for an image without width or height. The clip is also cut to the
// destination, so a smaller destination is never written past its end.
void blit_centred(Kite::Graphics& g, Kite::Image& image, float x, float y, float alpha);

// Where a picture free to cross the controls' edges may draw (destination coordinates): the
// screen, the destination image and the part of it being drawn (`Kite::Graphics::GetDrawArea`).
Kite::Rect free_drawing_clip(const Kite::Graphics& g);

// An alpha of 0..1 as a colour's alpha: x 255 + 0.5, truncated, 0 for anything not above 0.
int alpha_byte(float alpha);

}  // namespace vindels
}  // namespace dravo
