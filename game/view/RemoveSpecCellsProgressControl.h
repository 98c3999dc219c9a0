#pragma once
// The progress column of the levels that remove special cells (clear web, clear weed, fairy),
// and its filler on find-pairs, puzzle and survival levels. It stands where the gathered
// vindels panel would and uses that panel's images ("root/gathered_vindels_control/fill",
// "/gag") and live properties ("position", "dimensions", "vindels_dim" of the panel, "position"
// of "/p0" to "/p7"). The maximum is shared out over as many slots as it allows, eight at most,
// in slot order: each shows the empty slot ("gag"), the picture (a cover of the cell skin) on
// it, and a fill rising as its share of the cells is removed, one slot after the other, so the
// whole column reads how far the level has gone; the slots stand in the panel's tray ("/tray")
// when the skin has one. With a maximum of 0 the column draws nothing.
//
// Throws the skin's error when one of its images is missing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/Control.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class PropertyControlHolder;
}  // namespace kite

namespace vindels {

class CellSkin;
class PointRectPropHolder;

class RemoveSpecCellsProgressControl : public kite::Control, public ProgressPanel {
 public:
  // Named by the key ("root/remove_spec_cell_progress"). The level's cell skin, borrowed, gives
  // the pictures of the covers; without one the seam's cover pictures are none.
  explicit RemoveSpecCellsProgressControl(const std::string& key, const CellSkin* skin = nullptr);
  ~RemoveSpecCellsProgressControl() override;

  // Borrowed; null shows the empty slots alone.
  void set_image(Kite::Image* picture);
  Kite::Image* image() const { return picture_; }
  int32_t maximum() const { return maximum_; }
  int32_t count() const { return count_; }

  // The seam's side.
  void set_total(int32_t total) override;
  void set_count(int32_t count) override;
  void increment() override;
  // The centre of the slot that fills now (the last one once all are full; the first without
  // a maximum), in the panel's coordinates.
  ScreenPoint target_point() const override;
  // The slots the maximum is shared over: eight at most, none without a maximum.
  int32_t used_slots() const;
  // Absolute.
  ScreenPoint position() const override;
  ScreenSize piece_size() const override;
  void set_cover_picture(int32_t cover) override;
  // The text beside the cover's picture on a dark ground, in the hint frame.
  void set_hint(const std::string& text, int32_t cover) override;

  void draw(Kite::Graphics* g) override;

 private:
  struct Slot;

  Kite::Image* cover_(int32_t cover) const;
  // The slot that the next removed cell fills.
  int32_t filling_slot_() const;

  const CellSkin* skin_;
  Kite::Image* picture_ = nullptr;
  int32_t maximum_ = 0;
  int32_t count_ = 0;
  Kite::Image* fill_;
  Kite::Image* gag_;
  Kite::Image* tray_;
  math::Dimensions2<int> picture_size_;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace vindels
}  // namespace dravo
