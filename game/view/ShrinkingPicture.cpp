/*
 * Draws a picture at a size between its own and a final one, checking each coordinate and side
 * before it becomes an integer.
 */
#include "game/view/ShrinkingPicture.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kLargestSide = 8192.0f;
constexpr float kFarthest = 1.0e6f;

// Truncated after + 0.5; false when the value is no sensible pixel coordinate.
bool to_pixel(float value, int& out) {
  const float shifted = value + 0.5f;
  // Written as a negated range so that NaN fails too. It must precede the cast, which is undefined
  // for values an int cannot hold.
  if (!(shifted > -kFarthest && shifted < kFarthest)) return false;
  out = static_cast<int>(shifted);
  return true;
}

bool side(int own, int final_side, float progress, int& out) {
  // From 100 to 20 at progress 0.25: 0.75 x 80 + 20 + 0.5 = 80.5, so 80 pixels.
  const float size = (1.0f - progress) * static_cast<float>(own - final_side) + static_cast<float>(final_side) + 0.5f;
  if (!(size >= 1.0f && size <= kLargestSide)) return false;
  out = static_cast<int>(size);
  return true;
}

}  // namespace

void draw_shrinking(Kite::Graphics& g, Kite::Image* image, const math::Point2<float>& position,
                    const math::Dimensions2<int>& final_size, float progress) {
  if (!image) return;
  int x = 0, y = 0, width = 0, height = 0;
  if (!to_pixel(position.x, x) || !to_pixel(position.y, y)) return;
  if (!side(image->GetWidth(), final_size.width, progress, width)) return;
  if (!side(image->GetHeight(), final_size.height, progress, height)) return;
  g.DrawImageStretched(image, x, y, width, height);
}

}  // namespace vindels
}  // namespace dravo
