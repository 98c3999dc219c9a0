#pragma once
// A level's cell pictures and board geometry, read from the skin once when the level is made:
// the image of every vindel kind in every state, grass, the five covers, the selection frames
// (plain, and for the armed bonuses "cut" and "whirl") with their offsets, the board's origin
// and size, the cell size and the spacing between cells. Everything under "root/cell_skin/"
// + the vindel set (kind pictures) or + the size set (sizes, frames, covers).
//
// Images belong to the resource manager: the skin keeps borrowed pointers, valid while the
// resources stay loaded. The red and dark overlays of highlighted ill and dead vindels are
// made from the kind pictures on first use and owned by the skin. Not copyable: it owns its
// image set.
//
//   CellSkin skin("summer", "simple", {150, 55}, {425, 500});
//   Kite::Image* ill = skin.image_for(3, state_ill);
//   ScreenPoint at = skin.cell_screen_position(2, 1);  // relative to skin.board_origin()
#include <cstdint>
#include <memory>
#include <string>

#include "game/rules/BoardPresentation.h"

namespace Kite {
class Image;
}  // namespace Kite

namespace dravo {
namespace vindels {

class Cell;

class CellSkin : public CellGeometry {
 public:
  // Throws the resource manager's exception when one of the images is missing; missing
  // "dimensions" and "offset" attributes read 0, 0.
  CellSkin(const std::string& vindels_set, const std::string& size_set, ScreenPoint board_position,
           ScreenSize board_dimensions);
  ~CellSkin() override;
  CellSkin(const CellSkin&) = delete;
  CellSkin& operator=(const CellSkin&) = delete;

  ScreenPoint board_origin() const override;
  ScreenSize board_size() const override;
  ScreenSize cell_size() const override;
  ScreenSize cell_spacing() const override;
  // Relative to the board origin: odd rows are pushed right by half a cell, truncated.
  ScreenPoint cell_screen_position(int32_t column, int32_t row) const override;
  int32_t half_cell_width() const;

  // Kinds 0..7 in states healthy, ill and dead, and grass (kind 10) in state 0; null for any
  // other kind or state.
  Kite::Image* image_for(int32_t kind, int32_t state) const;
  Kite::Image* image_for_cell(const Cell& cell) const;
  // The picture of a cover (weed, web, ice, born ice, butterfly); null for none and unknown ones.
  Kite::Image* cover_image(int32_t cover) const;
  Kite::Image* weed_image() const;
  Kite::Image* web_image() const;
  Kite::Image* ice_image() const;
  Kite::Image* born_ice_image() const;
  Kite::Image* butterfly_image() const;

  // Directions selection_up, selection_down and selection_ring: the frame (null for any other
  // value) and its draw offset (any other value throws std::runtime_error "Unknown selection
  // dir"). The direction_ names are the selection's own names of the same two.
  Kite::Image* selection_frame(int32_t direction) const;
  ScreenPoint selection_offset(int32_t direction) const;
  Kite::Image* direction_image(int32_t direction) const { return selection_frame(direction); }
  ScreenPoint direction_offset(int32_t direction) const { return selection_offset(direction); }
  // The frame of an armed bonus ("cut", "whirl"); null when the direction or the name is unknown.
  Kite::Image* selection_image(int32_t direction, const std::string& bonus_name) const;

  // Drawn over a highlighted ill (red, a third of the picture's alpha) or dead (black, alpha
  // 127) vindel where its picture's alpha exceeds 127, clear elsewhere; null for a healthy cell
  // or one without a picture. Made once per kind and state.
  Kite::Image* state_overlay(const Cell& cell) const;

  // The presentation's answers for the rules: the picture of a kind in a state, and the skin's
  // "root/combs" "scale" of comb pictures against the cells.
  Kite::Image* cell_image(int32_t kind, int32_t state) const { return image_for(kind, state); }
  float comb_image_scale() const;

 private:
  struct ImageSet;
  std::unique_ptr<ImageSet> images_;
};

}  // namespace vindels
}  // namespace dravo
