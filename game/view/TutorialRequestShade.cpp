/*
 * Builds a darkened image and cuts it in a fixed sequence: the named image, the controls, the
 * cells, then the buyer. Each helper finds its things on the screen, passes them to the cutting
 * functions and records a box from the same position, so the holes and the boxes agree. Positions
 * and pictures are read from the live views during the call, so the result is a snapshot that does
 * not follow later movement.
 */
#include "game/view/TutorialRequestShade.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/Level.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"
#include "game/view/BouquetsControl.h"
#include "game/view/SlidingBoardControls.h"
#include "game/view/TutorialShade.h"

namespace dravo {
namespace vindels {
namespace {

// The right and bottom edges lie one past the last pixel: a 10 by 20 picture at (5, 7) gives {5,
// 7, 15, 27}.
ScreenBox box_at(ScreenPoint at, int32_t width, int32_t height) { return {at.x, at.y, at.x + width, at.y + height}; }

ScreenBox box_of(const kite::Control& control) {
  const math::Point2<int> at = control.absolute_position();
  const math::Dimensions2<int> size = control.size();
  return box_at({at.x, at.y}, size.width, size.height);
}

// The request names controls by their level-side interface, so the drawable side is reached by a
// cast that gives null when the object is no kite::Control. The sliding board is tested first,
// since its inner board control stands for it. Constness is dropped because drawing needs a
// mutable control.
kite::Control* control_of(const LevelControl* control) {
  auto* level_control = const_cast<LevelControl*>(control);
  if (auto* board = dynamic_cast<SlidingBoardControls*>(level_control)) return &board->board_control();
  return dynamic_cast<kite::Control*>(level_control);
}

bool find_buyer(const BouquetsControl& panel, const TutorialRequest& request, BuyerSight& sight) {
  switch (request.buyer_hole) {
    case TutorialRequest::ordering_buyer:
      return panel.find_ordering_buyer(sight);
    case TutorialRequest::rewarding_buyer:
      return panel.find_buyer_with_reward(sight);
    case TutorialRequest::comb_buyer:
      return panel.find_buyer_for_comb(request.comb, sight);
    case TutorialRequest::no_buyer:
      break;
  }
  return false;
}

// A level without a bouquets control gives a null panel and so no hole. The balloon and the
// picture are cut separately, as either can be missing from the sight.
void cut_buyer(Kite::MemoryImage& shade, Level& level, const TutorialRequest& request, std::vector<ScreenBox>& lit) {
  const auto* panel = dynamic_cast<const BouquetsControl*>(level.bouquets_control());
  BuyerSight sight;
  if (!panel || !find_buyer(*panel, request, sight)) return;
  // Drawing the balloon into the hole changes nothing of it.
  if (sight.balloon) {
    cut_shade_hole_of_control(shade, const_cast<kite::Tooltip&>(*sight.balloon));
    lit.push_back(box_of(*sight.balloon));
  }
  if (sight.picture) {
    // The position is used without adding an origin, unlike that of a cell, so it has to be in
    // screen coordinates already.
    const ScreenPoint at{sight.position.x, sight.position.y};
    cut_shade_hole(shade, at, *sight.picture);
    lit.push_back(box_at(at, sight.picture->mWidth, sight.picture->mHeight));
  }
}

void cut_cells(Kite::MemoryImage& shade, Level& level, const PositionList& cells, std::vector<ScreenBox>& lit) {
  BoardController* controller = level.board_controller();
  const auto* views = controller ? dynamic_cast<const BoardView*>(&controller->board_view()) : nullptr;
  if (!views) return;
  const ScreenPoint origin = views->skin().board_origin();
  for (const Position& cell : cells) {
    cut_shade_hole_at_cell(shade, *controller, views->skin(), cell);
    const CellView& view = *views->cell_view(cell);
    // A view without a picture got no hole from the call above, so it adds no box either.
    if (!view.image()) continue;
    const ScreenPoint at = view.position();
    // View positions are relative to the board: with the origin at (100, 50), a view at (40, 80)
    // gives a box starting at (140, 130).
    lit.push_back(box_at({origin.x + at.x, origin.y + at.y}, view.image()->mWidth, view.image()->mHeight));
  }
}

}  // namespace

boost::shared_ptr<Kite::MemoryImage> make_request_shade(Level& level, const TutorialRequest& request, ScreenSize size,
                                                        std::vector<ScreenBox>* lit) {
  std::vector<ScreenBox> boxes;
  boost::shared_ptr<Kite::MemoryImage> shade(new Kite::MemoryImage);
  shade->Create(size.width, size.height);
  shade_image(*shade);
  if (!request.hole_image.empty()) {
    Kite::Image& image = *kite::Skin::instance()->image(request.hole_image);
    cut_shade_hole(*shade, request.hole_image_point, image);
    boxes.push_back(box_at(request.hole_image_point, image.mWidth, image.mHeight));
  }
  for (const LevelControl* control : request.hole_controls) {
    if (kite::Control* drawn = control_of(control)) {
      cut_shade_hole_of_control(*shade, *drawn);
      // The whole board lit is a backdrop to what the balloon explains; a balloon may stand
      // over it.
      if (!dynamic_cast<const SlidingBoardControls*>(control)) boxes.push_back(box_of(*drawn));
    }
  }
  cut_cells(*shade, level, request.hole_cells, boxes);
  cut_buyer(*shade, level, request, boxes);
  // Appended only after every cut is done, so an error thrown by the skin leaves the caller's list
  // untouched. Entries already in the list stay.
  if (lit) lit->insert(lit->end(), boxes.begin(), boxes.end());
  return shade;
}

}  // namespace vindels
}  // namespace dravo
