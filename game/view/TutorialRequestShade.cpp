#include "game/view/TutorialRequestShade.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/Level.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/BouquetsControl.h"
#include "game/view/SlidingBoardControls.h"
#include "game/view/TutorialShade.h"

namespace dravo {
namespace vindels {
namespace {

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

void cut_buyer(Kite::MemoryImage& shade, Level& level, const TutorialRequest& request) {
  const auto* panel = dynamic_cast<const BouquetsControl*>(level.bouquets_control());
  BuyerSight sight;
  if (!panel || !find_buyer(*panel, request, sight)) return;
  // Drawing the balloon into the hole changes nothing of it.
  if (sight.balloon) cut_shade_hole_of_control(shade, const_cast<kite::Tooltip&>(*sight.balloon));
  if (sight.picture) cut_shade_hole(shade, {sight.position.x, sight.position.y}, *sight.picture);
}

void cut_cells(Kite::MemoryImage& shade, Level& level, const PositionList& cells) {
  BoardController* controller = level.board_controller();
  const auto* views = controller ? dynamic_cast<const BoardView*>(&controller->board_view()) : nullptr;
  if (!views) return;
  for (const Position& cell : cells) cut_shade_hole_at_cell(shade, *controller, views->skin(), cell);
}

}  // namespace

boost::shared_ptr<Kite::MemoryImage> make_request_shade(Level& level, const TutorialRequest& request,
                                                        ScreenSize size) {
  boost::shared_ptr<Kite::MemoryImage> shade(new Kite::MemoryImage);
  shade->Create(size.width, size.height);
  shade_image(*shade);
  if (!request.hole_image.empty()) {
    cut_shade_hole(*shade, request.hole_image_point, *kite::Skin::instance()->image(request.hole_image));
  }
  for (const LevelControl* control : request.hole_controls) {
    if (kite::Control* drawn = control_of(control)) cut_shade_hole_of_control(*shade, *drawn);
  }
  cut_cells(*shade, level, request.hole_cells);
  cut_buyer(*shade, level, request);
  return shade;
}

}  // namespace vindels
}  // namespace dravo
