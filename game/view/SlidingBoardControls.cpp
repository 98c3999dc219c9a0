/*
 * Builds the board control and, on request, a back board under one parent, both hidden, and then
 * moves the two as a pair. The constructor also links the board to the level's animations and
 * presentation, and the destructor withdraws the presentation's link. Sliding works by relative
 * steps, while coming to rest uses absolute places taken from the skin and from the back board's
 * first position. Calls about play, such as shooting and view updates, go to the board control
 * alone.
 */
#include "game/view/SlidingBoardControls.h"

#include <algorithm>

#include "dravo/kite/gui/Control.h"
#include "game/rules/BoardController.h"
#include "game/view/BackBoardControl.h"
#include "game/view/BoardAnimations.h"
#include "game/view/BoardControl.h"
#include "game/view/CellSkin.h"
#include "game/view/LevelBoardPresentation.h"

namespace dravo {
namespace vindels {
namespace {

const char kBackBoard[] = "root/back_board";

math::Point2<int> point(ScreenPoint p) { return math::Point2<int>(p.x, p.y); }

}  // namespace

SlidingBoardControls::SlidingBoardControls(kite::Control& parent, BoardController& controller, const CellSkin& skin,
                                           bool large_selection, bool back_board)
    : skin_(skin) {
  if (back_board) {
    back_ = std::make_unique<BackBoardControl>(controller.board(), skin, kBackBoard);
    // Read before anything can slide the back board, since place_at_rest returns it to exactly
    // this point.
    back_rest_ = back_->position();
    back_->hide();
    parent.add_child(*back_);
  }
  board_ = std::make_unique<BoardControl>(controller, skin);
  board_->selection().set_seven_cell_mode(large_selection);
  board_->set_position(point(skin.board_origin()));
  board_->set_size(math::Dimensions2<int>(skin.board_size().width, skin.board_size().height));
  board_->hide();
  parent.add_child(*board_);
  // The cast gives null for any other kind of animations, and then no redraw link is set.
  if (auto* animations = dynamic_cast<BoardAnimations*>(&controller.level().presentation().animations())) {
    animations->set_redraw_link(board_->redraw_link());
  }
  presentation_ = dynamic_cast<LevelBoardPresentation*>(&controller.level().presentation());
  if (presentation_) presentation_->set_board_control(board_.get());
}

SlidingBoardControls::~SlidingBoardControls() {
  // The presentation holds a bare pointer to the board, so it has to let go before the board is
  // freed. This needs the level's presentation to be alive still.
  if (presentation_) presentation_->set_board_control(nullptr);
  board_.reset();
  back_.reset();
}

ScreenPoint SlidingBoardControls::position() const {
  const math::Point2<int> at = board_->position();
  return {at.x, at.y};
}

int32_t SlidingBoardControls::left_edge() const {
  const int32_t board = board_->position().x;
  // painted_left is an offset inside the back board: with the board at x 200 and the back board at
  // 150 painting from 20, the edge is min(200, 170) = 170.
  return back_ ? std::min(board, back_->position().x + back_->painted_left()) : board;
}

void SlidingBoardControls::move_by(int32_t dx, int32_t dy) {
  const math::Vector2<int> by(dx, dy);
  board_->set_position(board_->position() + by);
  if (back_) back_->set_position(back_->position() + by);
}

void SlidingBoardControls::start_shooting(boost::function<bool(int32_t kind)> wanted) {
  board_->start_shooting(std::move(wanted));
}

void SlidingBoardControls::place_at_rest() {
  // Absolute places, so whatever move_by has added up, rounding by the caller included, is
  // dropped.
  board_->set_position(point(skin_.board_origin()));
  if (back_) back_->set_position(back_rest_);
}

void SlidingBoardControls::show() {
  board_->set_visible(true);
  if (back_) back_->set_visible(true);
}

void SlidingBoardControls::update_views(float dt) { board_->update_views(dt); }

void SlidingBoardControls::set_find_pairs_mode() { board_->set_find_pairs_mode(); }

}  // namespace vindels
}  // namespace dravo
