/*
 * Turns cursor events into moves, bonus uses or shots, and draws the board with its selection
 * frames. Cursor moves feed the selection, which calls back through show() and buzz_towards(); a
 * press then reads the selected cells and passes them to the bonus or to submit_selection(). In
 * shooting mode the press goes to the rain controller instead. The buzz and the rain sit in the
 * level's controller list and share the redraw link, so the destructor has to cut the link and
 * finish them.
 */
#include "game/view/BoardControl.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/Events.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/Bonus.h"
#include "game/rules/GameEvents.h"
#include "game/view/BoardView.h"
#include "game/view/BuzzControllers.h"
#include "game/view/CellSkin.h"
#include "game/view/ShootControllers.h"

namespace dravo {
namespace vindels {
namespace {

// Relies on the selection directions being consecutive values from selection_up to selection_ring;
// a direction added outside that range would show no frame.
bool known_direction(int32_t direction) { return direction >= selection_up && direction <= selection_ring; }

}  // namespace

float gui_step_seconds() {
  if (const auto* app = dynamic_cast<const kite::App*>(Kite::gApp)) return static_cast<float>(app->update_step_ms()) * 0.001f;
  // Whole milliseconds, cut down and then raised by one: a default of 0.0125 s would give 12 + 1 =
  // 13 ms, so 0.013.
  return static_cast<float>(static_cast<int>(kite::App::kDefaultDt * 1000.0f) + 1) * 0.001f;
}

bool any_cell_ill(BoardController& controller, const PositionList& positions) {
  const Board& board = controller.board();
  return std::any_of(positions.begin(), positions.end(),
                     [&board](const Position& p) { return board.at(p).state == state_ill; });
}

BoardControl::BoardControl(BoardController& controller, const CellSkin& skin)
    : controller_(controller),
      skin_(skin),
      board_view_(dynamic_cast<BoardView*>(&controller.board_view())),
      link_(boost::make_shared<RedrawLink>(this)),
      selection_(controller, *this),
      buzz_(boost::make_shared<BuzzToSelController>(link_)) {
  // buzz_ is built from link_, so link_ must stay declared before it in the class: members are
  // initialised in declaration order.
  add_controller(controller.level().controllers(), buzz_);
}

BoardControl::~BoardControl() {
  // The level's list outlives this control: what it holds of ours must never run again.
  link_->set(nullptr);
  // Comes after the link is cut, so a redraw asked for while clearing or finishing does not reach
  // this half-destroyed control.
  buzz_->clear();
  buzz_->finish();
  if (shoot_) shoot_->finish_all();
}

kite::EventResult BoardControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::events::CursorEvent*>(&event) != nullptr;
}

kite::EventResult BoardControl::handle(kite::events::Event& event) {
  if (event.handler()) return false;
  if (auto* moved = dynamic_cast<kite::PositionEvent*>(&event)) {
    const math::Point2<int> at = moved->position();
    // Stored in every mode, before on_cursor_moved() may return early, because shoot() aims at
    // this point and not at the press's own position.
    last_cursor_ = {at.x, at.y};
    on_cursor_moved(last_cursor_);
  } else if (dynamic_cast<kite::SelectPressEvent*>(&event)) {
    on_select_press();
  } else if (dynamic_cast<kite::ContextPressEvent*>(&event)) {
    on_context_press();
  }
  return false;
}

void BoardControl::draw(Kite::Graphics* g) {
  if (mode_ != moves) return;
  if (board_view_) board_view_->draw(*g);
  if (frame_) g->DrawImage(frame_, frame_at_.x, frame_at_.y);
  if (bonus_frame_) g->DrawImage(bonus_frame_, frame_at_.x, frame_at_.y);
}

void BoardControl::buzz_towards(const Position& cell, ScreenPoint target) {
  if (board_view_) buzz_->add_cell(board_view_->cell_view(cell), target);
}

void BoardControl::show(int32_t direction, ScreenPoint anchor, const std::string& bonus_name) {
  // Both pictures are cleared first, so an unknown direction hides the frame, and a call without a
  // bonus name drops the earlier bonus picture.
  frame_ = bonus_frame_ = nullptr;
  if (!known_direction(direction)) return;
  frame_ = skin_.selection_frame(direction);
  if (!bonus_name.empty()) bonus_frame_ = skin_.selection_image(direction, bonus_name);
  const ScreenPoint offset = skin_.selection_offset(direction);
  // An anchor of (100, 60) with an offset of (-8, 4) puts the frame at (92, 64).
  frame_at_ = {anchor.x + offset.x, anchor.y + offset.y};
}

void BoardControl::update_views(float dt) {
  if (board_view_ && board_view_->update(dt)) request_redraw();
}

void BoardControl::submit_selection(const PositionList& positions) {
  // The rules are asked first, so the before-move check is not bothered with a move that would be
  // refused anyway.
  if (!can_rotate_cells(controller_.level(), positions)) return;
  if (before_move_ && any_cell_ill(controller_, positions) && !before_move_(controller_, positions)) return;
  controller_.rotate(positions);
}

void BoardControl::arm_bonus(const boost::shared_ptr<Bonus>& bonus, boost::function<void()> done) {
  bonus_ = bonus;
  bonus_done_ = std::move(done);
  // An empty name, as when disarming, takes the bonus picture off the selection.
  selection_.set_bonus_image(bonus ? bonus->name() : std::string());
}

void BoardControl::start_shooting(ShotCheck gathered) {
  mode_ = shooting;
  gathered_ = std::move(gathered);
  // Rain from an earlier start is still in the level's controller list, so it is finished before
  // the pointer to it is replaced.
  if (shoot_) shoot_->finish_all();
  shoot_ = boost::make_shared<ArriveCellForShootController>(controller_.level(), skin_, link_, gui_step_seconds());
  add_controller(controller_.level().controllers(), shoot_);
}

void BoardControl::on_cursor_moved(ScreenPoint point) {
  if (mode_ != moves) return;
  // Leaving the board drops the selection and redraws at once; inside it, a redraw is asked for
  // only when follow_cursor() reports a change.
  if (!contains(math::Point2<int>(point.x, point.y))) {
    selection_.reset();
    request_redraw();
  } else if (selection_.follow_cursor(point)) {
    request_redraw();
  }
}

void BoardControl::on_select_press() {
  if (mode_ == shooting) {
    shoot();
    return;
  }
  PositionList cells;
  if (mode_ != moves || !selection_.current_cells(cells)) return;
  if (!bonus_) {
    submit_selection(cells);
    return;
  }
  // A bonus that refuses these cells stays armed for the next press, and its callback does not
  // run.
  if (!bonus_->apply_to_selection(controller_, cells)) return;
  // Called through a copy, since the callback may itself call arm_bonus() and replace bonus_done_
  // while it runs. The bonus is disarmed after the callback returns.
  const boost::function<void()> done = bonus_done_;
  if (done) done();
  arm_bonus(boost::shared_ptr<Bonus>(), boost::function<void()>());
}

void BoardControl::on_context_press() {
  PositionList cells;
  if (mode_ != moves || !selection_.current_cells(cells)) return;
  // With a bonus armed the right press cancels it without running its callback and makes no move.
  if (bonus_) {
    arm_bonus(boost::shared_ptr<Bonus>(), boost::function<void()>());
    request_redraw();
    return;
  }
  // The order of the positions gives the turning direction: {A, B, C} submitted as {C, B, A} turns
  // the same cells the other way.
  std::reverse(cells.begin(), cells.end());
  submit_selection(cells);
}

void BoardControl::shoot() {
  const ShootFlightPtr flight = shoot_ ? shoot_->flight_at(last_cursor_) : ShootFlightPtr();
  // A shot that hits no flight resets the hits and ends here, so no game event is fired for it.
  if (!flight) {
    if (shoot_) shoot_->reset_hits();
    play("/board/shoot_vindels/empty_shot");
    return;
  }
  // The fall is ended before the shot is judged and reported. Without a gathered_ check the shot
  // counts as not gathered and resets the hits.
  flight->fall->finish();
  const bool gathered = gathered_ && gathered_(flight->cell->kind);
  if (gathered) {
    shoot_->shoot(*flight);
  } else {
    shoot_->reset_hits();
  }
  controller_.level().game().events().fire_cell_shot(controller_, *flight->view, *flight);
  play(gathered ? "/board/shoot_vindels/shot_and_gather" : "/board/shoot_vindels/shot_not_gather");
}

void BoardControl::play(const char* key) { controller_.level().game().sounds().play_sound(sound_name(key)); }

}  // namespace vindels
}  // namespace dravo
