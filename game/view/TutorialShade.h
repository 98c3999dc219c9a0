#pragma once
// The tutorials' shade: a darkened copy of the window with clear holes where the tutorial
// talks about something (cells, a panel, a buyer's balloon). A hole takes the shape of the
// opaque part of a picture: where the picture is opaque the shade is clear, where it is half
// transparent the shade keeps part of its darkness.
//
//   Kite::MemoryImage shade;
//   shade.Create(800, 600);
//   shade_image(shade);
//   cut_shade_hole(shade, {0, 110}, *skin.image("root/tutorial/gather_ctrl_fader"));
//   cut_shade_hole_at_cell(shade, controller, cell_skin, Position(4, 7));
#include <cstdint>

#include "game/rules/BoardPresentation.h"
#include "game/rules/Position.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {
class Control;
}  // namespace kite

namespace vindels {

class BoardController;
class CellSkin;

// The shade's alpha where nothing was cut.
constexpr uint32_t kShadeAlpha = 125;

// Every pixel black of alpha 125, over the image's whole size.
void shade_image(Kite::MemoryImage& shade);
// Where the picture, its top-left corner at the point, covers the shade, each shade pixel
// keeps its colour and gets the alpha shade alpha x (255 - picture alpha) / 255, rounded half
// up. The part of the picture outside the shade is left out.
void cut_shade_hole(Kite::MemoryImage& shade, ScreenPoint point, Kite::Image& picture);
// The cell's picture as its view shows it now, at the cell's screen place (the skin's board
// origin plus the view's position). Nothing for a view without a picture or a board whose
// views are not the game's.
void cut_shade_hole_at_cell(Kite::MemoryImage& shade, BoardController& controller, const CellSkin& skin,
                            const Position& cell);
// The control as it draws now (its children too) at its absolute position.
void cut_shade_hole_of_control(Kite::MemoryImage& shade, kite::Control& control);
// The box of the pixels the picture draws (alpha above 0), in its own coordinates, grown by a
// pixel on each side within the picture; empty (right <= left) when it draws none.
ScreenBox drawn_box(Kite::Image& picture);

}  // namespace vindels
}  // namespace dravo
