/*
 * Builds the board's backing picture once, in the constructor, and afterwards only draws it.
 * render_board_back makes it in two layers: frame pieces merged into the image cell by cell, then
 * a texture whose alpha is masked by centre pieces stamped for the same cells. The pixel helpers
 * work on raw 32-bit pixels with alpha in the top byte, so the frame and texture pictures are
 * first copied into memory images.
 */
#include "game/view/BackBoardControl.h"

#include <algorithm>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/Board.h"
#include "game/view/CellSkin.h"
#include "platform/base/Rand.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kPieceVariants = 4;
constexpr int32_t kTextureVariants = 2;
// Pieces and texture stand this far up and left of the cells.
constexpr int32_t kMargin = 5;

// A picture as plain pixels, exactly (drawn into a clear image when it is not held in memory).
void copy_picture(Kite::Image& picture, Kite::MemoryImage& out) {
  if (auto* memory = dynamic_cast<Kite::MemoryImage*>(&picture)) {
    out.SetPixels(memory->GetPixels(), memory->mWidth, memory->mHeight, true);
    return;
  }
  out.Create(picture.mWidth, picture.mHeight);
  out.Clear();
  Kite::Graphics g(&out);
  g.DrawImage(&picture, 0, 0);
}

bool present(const Board& board, int32_t column, int32_t row) { return board.at(column, row).flags != 0; }

// Each row is searched only left of the best column so far: after a hit at column 12, later rows
// look at columns 0 to 11.
int32_t first_painted_column(Kite::MemoryImage& image) {
  const uint32_t* pixels = image.GetPixels();
  int32_t first = image.mWidth;
  for (int32_t r = 0; r < image.mHeight; ++r) {
    const uint32_t* row = pixels + static_cast<std::size_t>(r) * image.mWidth;
    for (int32_t c = 0; c < first; ++c) {
      if (row[c] >> 24) {
        first = c;
        break;
      }
    }
  }
  return first;
}

}  // namespace

BackBoardControl::BackBoardControl(const Board& board, const CellSkin& skin, const std::string& node)
    : kite::Control(node) {
  const math::Dimensions2<int> size = this->size();
  // The image must have its size before the render, which clips to it, and be rendered before its
  // pixels are searched.
  image_.Create(size.width, size.height);
  render_board_back(image_, board, skin);
  painted_left_ = first_painted_column(image_);
}

void BackBoardControl::draw(Kite::Graphics* g) { g->DrawImage(&image_, 0, 0); }

void blend_image_max_alpha(Kite::MemoryImage& target, Kite::MemoryImage& source, int32_t x, int32_t y) {
  // The bounds are in source columns and rows: a source 20 wide at x = 90 in a target 100 wide
  // gives columns 0 to 9, and at x = -5 it starts at column 5.
  const int32_t first_column = std::max(0, -x), first_row = std::max(0, -y);
  const int32_t last_column = std::min(source.mWidth, target.mWidth - x);
  const int32_t last_row = std::min(source.mHeight, target.mHeight - y);
  const uint32_t* from = source.GetPixels();
  uint32_t* to = target.GetPixels();
  for (int32_t r = first_row; r < last_row; ++r) {
    const uint32_t* s = from + static_cast<std::size_t>(r) * source.mWidth;
    uint32_t* d = to + static_cast<std::size_t>(r + y) * target.mWidth + x;
    for (int32_t c = first_column; c < last_column; ++c) {
      // On equal alpha the target's pixel stays, and overlapping shadows do not add up to a darker
      // one.
      if ((d[c] >> 24) < (s[c] >> 24)) d[c] = s[c];
    }
  }
  target.SignalBitsChanged();
}

void mask_image_alpha(Kite::MemoryImage& target, Kite::MemoryImage& mask) {
  const int32_t width = std::min(target.mWidth, mask.mWidth), height = std::min(target.mHeight, mask.mHeight);
  const uint32_t* m = mask.GetPixels();
  uint32_t* t = target.GetPixels();
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      uint32_t& pixel = t[static_cast<std::size_t>(r) * target.mWidth + c];
      // Setting the mask's colour bits to ones lets the AND change alpha only. It is bitwise, not
      // a product: 0xFF with 0x80 gives 0x80, and so does 0xC0 with 0x80.
      pixel &= m[static_cast<std::size_t>(r) * mask.mWidth + c] | 0x00FFFFFFu;
    }
  }
  target.SignalBitsChanged();
}

void render_board_back(Kite::MemoryImage& image, const Board& board, const CellSkin& skin) {
  const kite::Skin& s = *kite::Skin::instance();
  // One number serves both frame and centre, so the two pieces come from the same pair.
  const std::string v = std::to_string(crt::rand() % kPieceVariants);
  const std::string w = std::to_string(crt::rand() % kTextureVariants);
  Kite::Image* frame = s.image("root/border_and_shadow_" + v);
  Kite::Image* centre = s.image("root/center_" + v);
  Kite::Image* texture = s.image("root/board_back_" + w);

  Kite::MemoryImage frame_copy;
  copy_picture(*frame, frame_copy);
  image.Clear();
  const ScreenPoint origin = skin.board_origin();
  for (int32_t r = 0; r < board.height(); ++r) {
    for (int32_t c = 0; c < board.width(); ++c) {
      if (!present(board, c, r)) continue;
      const ScreenPoint at = skin.cell_screen_position(c, r);
      blend_image_max_alpha(image, frame_copy, origin.x + at.x - kMargin, origin.y + at.y - kMargin);
    }
  }

  Kite::MemoryImage shape;
  copy_picture(*texture, shape);
  Kite::MemoryImage centres;
  centres.Create(shape.mWidth, shape.mHeight);
  centres.Clear();
  {
    Kite::Graphics g(&centres);
    for (int32_t r = 0; r < board.height(); ++r) {
      for (int32_t c = 0; c < board.width(); ++c) {
        if (!present(board, c, r)) continue;
        const ScreenPoint at = skin.cell_screen_position(c, r);
        // No origin or margin here: the finished shape is drawn at the origin less the margin,
        // which puts each centre where its frame piece lies.
        g.DrawImage(centre, at.x, at.y);
      }
    }
  }
  mask_image_alpha(shape, centres);
  Kite::Graphics g(&image);
  g.DrawImage(&shape, origin.x - kMargin, origin.y - kMargin);
}

}  // namespace vindels
}  // namespace dravo
