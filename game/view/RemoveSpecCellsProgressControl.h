#pragma once
// The progress column of the levels that remove special cells (clear web, clear weed, fairy),
// and its filler on find-pairs, puzzle and survival levels. It stands where the gathered
// vindels panel would and uses that panel's images ("root/gathered_vindels_control/fill",
// "/gag") and live properties ("position", "dimensions", "vindels_dim" of the panel, "position"
// of "/p0" to "/p7"): the first slot shows the picture (a cover of the cell skin) with a fill
// rising as cells are removed; the seven others, and the first when there is no picture, show
// the plain "gag" picture. No fill is drawn while the maximum is 0.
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

  // Borrowed; null shows the gag.
  void set_image(Kite::Image* picture);
  Kite::Image* image() const { return picture_; }
  int32_t maximum() const { return maximum_; }
  int32_t count() const { return count_; }

  // The seam's side.
  void set_total(int32_t total) override;
  void set_count(int32_t count) override;
  void increment() override;
  // The first slot's centre, in the panel's coordinates.
  ScreenPoint target_point() const override;
  // Absolute.
  ScreenPoint position() const override;
  ScreenSize piece_size() const override;
  void set_cover_picture(int32_t cover) override;
  // The text beside the cover's picture on a dark ground, in the hint frame.
  void set_hint(const std::string& text, int32_t cover) override;

  void draw(Kite::Graphics* g) override;

 private:
  struct CoverSlot;

  Kite::Image* cover_(int32_t cover) const;

  const CellSkin* skin_;
  Kite::Image* picture_ = nullptr;
  int32_t maximum_ = 0;
  int32_t count_ = 0;
  Kite::Image* fill_;
  Kite::Image* gag_;
  math::Point2<int> first_slot_;
  math::Dimensions2<int> picture_size_;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
  std::unique_ptr<PointRectPropHolder> first_holder_;
  std::vector<std::unique_ptr<CoverSlot>> cover_slots_;
};

}  // namespace vindels
}  // namespace dravo
