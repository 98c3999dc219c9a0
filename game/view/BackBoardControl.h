#pragma once
// The panel under the board: a frame with a drop shadow that follows the board's outline, filled
// with a texture cut to the board's shape. Boards have holes and ragged edges, so the panel is
// stamped together once from per-cell pieces (one of four frame and centre pairs, one of two
// textures, chosen with the C runtime's rand) and kept as one image; drawing it is one draw.
// It follows the board's shape, not its contents: removed vindels change nothing.
//
// Pieces lie 5 pixels up and left of their cells, in the control's coordinates (the board
// origin plus the cell's position); whatever falls outside the control's image is cut off.
//
//   BackBoardControl back(board, skin, "root/back_board");
//   play_screen.add_child(back);  // before the board control, so it lies beneath
#include <cstdint>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace vindels {

class Board;
class CellSkin;

class BackBoardControl : public kite::Control {
 public:
  // Placed and sized by the skin node; the pieces are skin images ("root/border_and_shadow_",
  // "root/center_", "root/board_back_" + a number) and missing ones throw the skin's error.
  BackBoardControl(const Board& board, const CellSkin& skin, const std::string& node);

  void draw(Kite::Graphics* g) override;
  Kite::MemoryImage& image() { return image_; }
  // The first column of the image that shows anything (its width when none does).
  int32_t painted_left() const { return painted_left_; }

 private:
  Kite::MemoryImage image_;
  int32_t painted_left_ = 0;
};

// Stamps the panel into the image (cleared first): frame pieces merged by the larger alpha at
// every present cell, then the texture, its alpha cut to the centre pieces.
void render_board_back(Kite::MemoryImage& image, const Board& board, const CellSkin& skin);

// Each source pixel replaces the target pixel at (x + column, y + row) whose alpha is lower;
// pixels outside the target are skipped.
void blend_image_max_alpha(Kite::MemoryImage& target, Kite::MemoryImage& source, int32_t x, int32_t y);

// The target's alpha AND the mask's, pixel by pixel; colours stay. Over the part both images
// share when their sizes differ.
void mask_image_alpha(Kite::MemoryImage& target, Kite::MemoryImage& mask);

}  // namespace vindels
}  // namespace dravo
