/*
 * Darkens an image and clears it again in the shape of pictures. A cut first renders its source
 * (an image, a cell's picture or a control) into a cleared scratch image, then scales the shade's
 * alpha down by the rendered alpha, pixel by pixel. The shade must have its size and be filled
 * before the first cut, because filling overwrites earlier holes. Cuts work on the alpha left by
 * previous ones, so overlapping holes only get clearer.
 */
#include "game/view/TutorialShade.h"

#include <algorithm>

#include "dravo/kite/gui/Control.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/BoardController.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"

namespace dravo {
namespace vindels {
namespace {

// A pixel is a 32-bit word with alpha in the top byte and the colour in the lower three.
constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kColourMask = 0x00FFFFFFu;

// The picture's pixels after drawing it into a cleared image of its size, so that any kind of
// image (a display image, a stretched one) gives its drawn alpha.
void cut_with_pixels(Kite::MemoryImage& shade, ScreenPoint point, Kite::MemoryImage& hole) {
  // The bounds are in the picture's own coordinates. On a shade 800 wide, a picture 50 wide at x =
  // -10 uses columns 10 to 49, and at x = 780 columns 0 to 19.
  const int32_t first_column = std::max(0, -point.x);
  const int32_t first_row = std::max(0, -point.y);
  const int32_t end_column = std::min(hole.mWidth, shade.mWidth - point.x);
  const int32_t end_row = std::min(hole.mHeight, shade.mHeight - point.y);
  if (first_column >= end_column || first_row >= end_row) return;
  const uint32_t* from = hole.GetPixels();
  uint32_t* to = shade.GetPixels();
  for (int32_t r = first_row; r < end_row; ++r) {
    for (int32_t c = first_column; c < end_column; ++c) {
      uint32_t& pixel = to[static_cast<size_t>(point.y + r) * shade.mWidth + (point.x + c)];
      const uint32_t hole_alpha = from[static_cast<size_t>(r) * hole.mWidth + c] >> kAlphaShift;
      // Adding 0.5 before the truncating cast does the rounding. A shade alpha of 125 becomes 0
      // under picture alpha 255, 62 under 128 (62.25 before rounding) and stays 125 under 0.
      const uint32_t alpha = static_cast<uint32_t>((pixel >> kAlphaShift) * (255.0f - hole_alpha) / 255.0f + 0.5f);
      pixel = (pixel & kColourMask) | (alpha << kAlphaShift);
    }
  }
  shade.SignalBitsChanged();
}

// The picture drawn into a cleared image of its size.
void draw_alone(Kite::Image& picture, Kite::MemoryImage* drawn) {
  drawn->Create(picture.mWidth, picture.mHeight);
  // Pixels the picture leaves undrawn must read alpha 0, so that a cut keeps the shade there and
  // drawn_box skips them.
  drawn->Clear();
  Kite::Graphics g(drawn);
  g.DrawImage(&picture, 0, 0);
}

}  // namespace

void shade_image(Kite::MemoryImage& shade) {
  shade.Clear();
  uint32_t* pixels = shade.GetPixels();
  std::fill(pixels, pixels + shade.PixelCount(), kShadeAlpha << kAlphaShift);
  shade.SignalBitsChanged();
}

void cut_shade_hole(Kite::MemoryImage& shade, ScreenPoint point, Kite::Image& picture) {
  Kite::MemoryImage hole;
  draw_alone(picture, &hole);
  cut_with_pixels(shade, point, hole);
}

ScreenBox drawn_box(Kite::Image& picture) {
  if (picture.mWidth <= 0 || picture.mHeight <= 0) return {0, 0, 0, 0};
  Kite::MemoryImage drawn;
  draw_alone(picture, &drawn);
  const uint32_t* pixels = drawn.GetPixels();
  // Starts inside out, so the first drawn pixel sets all four sides. If nothing is drawn, right
  // stays 0 and the check after the loops returns the empty box.
  ScreenBox box{drawn.mWidth, drawn.mHeight, 0, 0};
  for (int32_t r = 0; r < drawn.mHeight; ++r) {
    for (int32_t c = 0; c < drawn.mWidth; ++c) {
      if ((pixels[static_cast<size_t>(r) * drawn.mWidth + c] >> kAlphaShift) == 0) continue;
      box = {std::min(box.left, c), std::min(box.top, r), std::max(box.right, c + 1), std::max(box.bottom, r + 1)};
    }
  }
  if (box.right <= box.left) return {0, 0, 0, 0};
  // In a 10 by 10 picture where only pixel (3, 4) is drawn, {3, 4, 4, 5} grows to {2, 3, 5, 6}.
  return {std::max(0, box.left - 1), std::max(0, box.top - 1), std::min(drawn.mWidth, box.right + 1),
          std::min(drawn.mHeight, box.bottom + 1)};
}

void cut_shade_hole_at_cell(Kite::MemoryImage& shade, BoardController& controller, const CellSkin& skin,
                            const Position& cell) {
  auto* views = dynamic_cast<BoardView*>(&controller.board_view());
  if (!views) return;
  const CellView& view = *views->cell_view(cell);
  if (!view.image()) return;
  const ScreenPoint origin = skin.board_origin();
  const ScreenPoint at = view.position();
  cut_shade_hole(shade, {origin.x + at.x, origin.y + at.y}, *view.image());
}

void cut_shade_hole_of_control(Kite::MemoryImage& shade, kite::Control& control) {
  const math::Dimensions2<int> size = control.size();
  if (size.width <= 0 || size.height <= 0) return;
  Kite::MemoryImage hole;
  hole.Create(size.width, size.height);
  hole.Clear();
  Kite::Graphics g(&hole);
  // Drawn at the scratch image's corner; the screen position enters only with the cut below.
  control.draw_to(&g, 0, 0);
  const math::Point2<int> at = control.absolute_position();
  cut_with_pixels(shade, {at.x, at.y}, hole);
}

}  // namespace vindels
}  // namespace dravo
