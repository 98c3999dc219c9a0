#pragma once
// The puzzle level's target beside the board: a miniature of the target map drawn from the
// cell skin's healthy pictures, scaled by the control's size against the board's. At the end of
// the level it zooms: the control spreads over the whole screen and every target picture flies
// from its place in the miniature to its cell on the board, growing to full size, in one second
// of updates.
//
// The target holds the target kind + 1 per cell, row by row; any other value is an empty
// cell, and a list shorter than width x height reads as empty cells past its end. A board of
// size 0 draws nothing. Under the miniature lies the skin image "<key>/back" when the skin has
// one (a card the small pictures read on), stretched over the control, and the miniature then
// keeps the card's "margin" (a skin attribute of "<key>/back", in pixels) clear on every side;
// the zoom leaves the card behind. The cell skin is borrowed and outlives the control.
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "game/rules/LevelRecord.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace vindels {

class CellSkin;

class PuzzleSampleControl : public kite::Control, public PuzzleSample {
 public:
  PuzzleSampleControl(const std::string& key, const BoardRecord& target, const CellSkin& skin);
  ~PuzzleSampleControl() override;

  void show_sample() override;
  // True while the zoom runs; false before it starts and from the update that ends it.
  bool update(float dt) override;
  ScreenPoint position() const override;
  ScreenSize size() const override;

  bool is_zooming() const { return zooming_; }
  float phase() const { return phase_; }

  void draw(Kite::Graphics* g) override;

 private:
  struct Flight {
    Kite::Image* picture;
    int32_t start_x, start_y, end_x, end_y;
  };

  // Calls back with the picture and the miniature position of every drawn target cell, in
  // row order.
  template <class Visit>
  void for_each_target_(Visit visit) const;

  BoardRecord target_;
  const CellSkin& skin_;
  Kite::Image* back_;
  int32_t margin_ = 0;
  float scale_x_ = 0.0f;
  float scale_y_ = 0.0f;
  bool drawable_ = false;
  int32_t offset_x_ = 0;
  int32_t offset_y_ = 0;
  bool zooming_ = false;
  std::vector<Flight> flights_;
  float phase_ = 0.0f;
};

}  // namespace vindels
}  // namespace dravo
