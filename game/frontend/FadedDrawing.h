#pragma once
// Pictures drawn at a part of their opacity, as the screens fade them in and out.
namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

// A fraction of full opacity (0 to 1) as a colour's alpha: fraction x 255, rounded half up.
int alpha_of(float fraction);
// The whole image with its top-left corner at the point, its colour modulated by white of the
// alpha (0 to 255); the context's colour is kept.
void draw_faded(Kite::Graphics* g, Kite::Image* image, int x, int y, int alpha);

}  // namespace vindels
}  // namespace dravo
