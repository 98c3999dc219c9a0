/*
 * Carries one level from the opening of its controls to its closing action. Controls have to be
 * attached before update, which advances slides, panels and effects by one step in a fixed order.
 * Board events drive the ageing and the dead count, and the gauge created from that count decides
 * the base class's loss. poll_end turns a reached goal or a loss into finish, which stores an
 * action for a later update to run. complete stores a second action, which waits for both the end
 * effect and the slide out.
 */
#include "game/rules/Level.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "game/rules/BuyerRecord.h"
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {
namespace {

// The first three are distances per update call, not scaled by dt, so how long a slide lasts
// depends on how often update runs.
constexpr int32_t kSlideInStep = 100;
constexpr int32_t kSlideOutStep = 50;
constexpr int32_t kBouquetsSlideSpeed = 10;
constexpr int32_t kBouquetsGoneX = 800;

}  // namespace

// Members are built in the order the header declares them, so make_level_view receives a level
// whose arrival mask, managers and whirl do not exist yet. It must not read them at that point.
Level::Level(Game& game, const LevelRecord& record)
    : record_(record),
      game_(game),
      view_(game.presentation().make_level_view(*this)),
      arrival_mask_(record.board),
      location_name_(record.location),
      index_(record.index),
      turns_to_ill_(record.turns_to_ill),
      dec_turns_(record.dec_turns),
      dead_limit_(record.dead_limit),
      comb_set_(record.comb_set),
      butterflies_(game, record.butterfly),
      combs_manager_(game.events(), record.combs),
      born_ice_(*this),
      whirl_(*this) {
  game.events().add_listener(this);
  game.events().add_listener(&born_ice_);
}

Level::~Level() {
  // Unregistering comes first so that an event fired during the teardown cannot reach a
  // half-destroyed level.
  game_.events().remove_listener(&born_ice_);
  game_.events().remove_listener(this);
  // The controls refer to the board controller, and it to the board and the controllers.
  select_bonus_.reset();
  dead_limit_control_.reset();
  game_stat_control_.reset();
  bouquets_.reset();
  board_control_.reset();
  level_complete_effect_.reset();
  whirl_drawing_.reset();
  whirl_visualizer_.reset();
  board_controller_.reset();
  // The animations may hold parts of the view, which goes before the list would.
  controllers_.clear();
  // The controller list shared ownership of the flights, so this drops the level's last hold on
  // them while the members used by their landing callbacks still exist.
  fly_comb_.reset();
}

GameServices& Level::game() { return game_; }

BoardPresentation& Level::presentation() { return view_->board_presentation(); }

bool Level::is_arrival_position(const Position& p) const { return arrival_mask_.at(p.column, p.row); }

void Level::start() {
  count_goal_cells();
  born_ice_.collect_sources();
}

void Level::attach_controls() {
  if (controls_attached_) return;
  controls_attached_ = true;
  board_in_place_ = false;
  create_dead_limit_control();
  level_complete_effect_ = view_->make_complete_effect();
  // make_board takes a reference to this controller, so it is built before the board control and,
  // in detach_controls, dropped after it.
  board_controller_ = std::make_unique<BoardController>(*this);
  board_control_ = view_->make_board(*board_controller_, record_.large_selection, has_back_board());
  // Puts the board's x exactly at the screen width: with a width of 800 and a position of 150 it
  // moves by 650.
  board_control_->move_by(view_->screen_width() - board_control_->position().x, 0);
  create_bouquets_control();
  create_game_stat_control();
  create_select_bonus_control();
  board_controller_->attach();
  create_kind_controls();
}

void Level::detach_controls() {
  if (!controls_attached_) return;
  controls_attached_ = false;
  destroy_kind_controls();
  destroy_select_bonus_control();
  destroy_game_stat_control();
  destroy_bouquets_control();
  destroy_dead_limit_control();
  level_complete_effect_.reset();
  whirl_drawing_.reset();
  whirl_visualizer_.reset();
  board_control_.reset();
  board_controller_.reset();
}

// Passing the current count lets a gauge made for a loaded or reattached level start with the
// vindels that are already dead.
void Level::create_dead_limit_control() { dead_limit_control_ = view_->make_dead_limit(dead_limit_, dead_count_); }

void Level::create_bouquets_control() {
  // Combs read from a saved game come without their pictures.
  combs_manager_.rebuild_images();
  // Saved buyers need a panel to return to even when no comb can be added. With no panel, poll_end
  // can accept the goal as soon as it is reached.
  if (!combs_manager_.can_add() && !saved_buyers_) return;
  gold_effect_ = view_->make_gold_effect();
  bouquets_ = view_->make_bouquets(*this);
}

void Level::create_game_stat_control() { game_stat_control_ = view_->make_game_stat(game_.game_stat()); }

void Level::create_select_bonus_control() {
  if (game_.bonus_catalog().any_enabled()) select_bonus_ = view_->make_select_bonus();
}

void Level::attach_visualizers() {
  whirl_visualizer_ = boost::make_shared<WhirlVisualizer>(whirl_);
  whirl_drawing_ = view_->add_drawing(whirl_visualizer_);
  // Without the panel no comb flights are made, and on_comb_submitted then does nothing.
  if (!bouquets_) return;
  fly_comb_ = view_->make_comb_flights();
  if (fly_comb_) add_controller(controllers_, fly_comb_);
  if (!gold_effect_) return;
  add_controller(controllers_, gold_effect_);
  view_->attach_gold_effect(gold_effect_);
}

void Level::play_board_arrive() {
  game_.sounds().play_sound(sound_name("/board/board_arrive"));
  slide_in_running_ = true;
  board_control_->show();
}

void Level::update(float dt) {
  run_pending_action(dt);
  tick_controllers(controllers_, dt);
  board_controller_->update();
  const bool whirling = whirl_.is_active();
  whirl_.update(dt);
  // The stars move at every step of the whirl, and the last ones go with the step that ends it.
  if (whirling && whirl_drawing_) whirl_drawing_->drawing_changed();
  board_control_->update_views(dt);
  update_bouquets(dt);
  if (level_complete_effect_ && level_complete_effect_->is_running()) level_complete_effect_->update(dt);
  update_kind(dt);
  update_slide_in();
  update_select_bonus();
  if (select_bonus_) select_bonus_->slide_out(dt);
  if (select_bonus_ && select_bonus_->is_gone()) select_bonus_.reset();
  update_slide_out();
}

void Level::run_pending_action(float dt) {
  if (pending_action_.empty() || vetoes_pending_action(dt)) return;
  LevelAction action;
  // The stored action is emptied before the call, so it runs only once and may itself store a new
  // action without that one being wiped afterwards.
  action.swap(pending_action_);
  action();
}

void Level::update_bouquets(float dt) {
  if (!bouquets_) return;
  if (bouquets_slide_speed_ > 0) bouquets_->move_by(bouquets_slide_speed_);
  bouquets_->update(dt);
  // A closing panel at x 600 moves 10 per update and is dropped on the 20th, at 800, unless it
  // reports being done earlier. Its removal is also what lets poll_end accept the goal.
  if (bouquets_->is_done() || bouquets_->position().x >= kBouquetsGoneX) {
    bouquets_slide_speed_ = 0;
    bouquets_.reset();
  }
}

void Level::update_slide_in() {
  if (!slide_in_running_) return;
  board_control_->move_by(-kSlideInStep, 0);
  // With the board starting at 800 and an origin of 150, seven steps bring it to 100, which is
  // past the origin, and place_at_rest deals with the overshoot. A level without a slide in comes
  // here on its first step.
  if (!slides_in_ || board_control_->position().x < presentation().geometry().board_origin().x) {
    slide_in_running_ = false;
    board_in_place_ = true;
    board_control_->place_at_rest();
    // Buyers are restored before the ready event, so its listeners find the panel filled. Clearing
    // the saved list afterwards keeps a later slide in from restoring them again.
    if (bouquets_ && saved_buyers_) bouquets_->restore_buyers(*saved_buyers_);
    saved_buyers_.reset();
    game_.events().fire_board_ready(*board_controller_);
  }
  on_panel_slide(board_control_->position());
}

void Level::update_select_bonus() {
  // Uses the same two conditions as a win in poll_end, so the bonus panel stays open while
  // bouquets are still being served.
  if (select_bonus_ && is_goal_reached() && !bouquets_) select_bonus_->close();
}

void Level::update_slide_out() {
  if (complete_action_.empty()) return;
  if (!slide_out_done_) {
    board_control_->move_by(kSlideOutStep, 0);
    slide_out_done_ = board_control_->left_edge() >= view_->screen_width();
    on_panel_slide(board_control_->position());
  }
  // The board has to be off the screen and the effect over, whichever comes last. The flag is
  // cleared for the next use, and the action is emptied before its call as in run_pending_action.
  if (slide_out_done_ && level_complete_effect_ && level_complete_effect_->is_over()) {
    slide_out_done_ = false;
    LevelAction action;
    action.swap(complete_action_);
    action();
  }
}

void Level::finish(LevelAction action, bool lost) {
  if (bouquets_) {
    bouquets_slide_speed_ = kBouquetsSlideSpeed;
    bouquets_->close();
  }
  if (select_bonus_) {
    // A loss removes the bonus panel at once, while a win lets it close and slide out over the
    // following updates.
    if (lost) {
      select_bonus_.reset();
    } else {
      select_bonus_->close();
    }
  }
  // From here the base loss_reason answers none because the gauge is gone. poll_end has stored its
  // reason in lost_by_ before calling finish.
  dead_limit_control_.reset();
  game_stat_control_.reset();
  pending_action_ = std::move(action);
  play_end_effect(lost);
}

void Level::complete(LevelAction action) {
  if (bouquets_) {
    bouquets_slide_speed_ = kBouquetsSlideSpeed;
    bouquets_->close();
  }
  complete_action_ = std::move(action);
  if (level_complete_effect_) level_complete_effect_->start();
  // Marking the slide as done up front makes update_slide_out skip the movement and wait for the
  // effect alone.
  if (!slides_out_) slide_out_done_ = true;
}

bool Level::poll_end(const LevelAction& won_action, const LevelAction& lost_action) {
  if (finished_) return false;
  // A goal reached while the bouquets panel is still there falls through to the loss check, so the
  // level can still be lost in that time.
  if (is_goal_reached() && has_no_bouquets_control()) {
    finished_ = true;
    won_ = true;
    finish(won_action, false);
  } else if ((lost_by_ = loss_reason()) != LossReason::none) {
    finished_ = true;
    finish(lost_action, true);
  }
  return finished_;
}

void Level::end_now(const LevelAction& action, bool lost) {
  if (finished_) return;
  finished_ = true;
  won_ = !lost;
  finish(action, lost);
}

LossReason Level::loss_reason() {
  return dead_limit_control_ && dead_limit_control_->is_full() ? LossReason::dead_limit : LossReason::none;
}

bool Level::select_bonus_button_position(const std::string& name, ScreenPoint& out) const {
  return select_bonus_ && select_bonus_->bonus_button_position(name, out);
}

void Level::find_formed_combs(const BoardViewState& view, std::vector<FormedComb>& out) {
  combs_manager_.find_formed_combs(board_, view, out);
}

void Level::on_dead_cell_healed() {
  // The count is kept up even with no gauge, since the next gauge is created from it.
  --dead_count_;
  if (dead_limit_control_) dead_limit_control_->remove_dead();
}

void Level::on_cell_moved(BoardController& source, const Position& position) {
  // With dec_turns_ at 5, every fifth move lowers turns_to_ill_ by one, never below 1. Zero turns
  // this speeding up off.
  if (dec_turns_ != 0 && ++turn_counter_ == dec_turns_) {
    turn_counter_ = 0;
    turns_to_ill_ = std::max(1, turns_to_ill_ - 1);
  }
  Cell& cell = board_.at(position);
  // Dead cells and grass do not age, but their moves have already counted towards dec_turns_.
  if (cell.state == state_dead || cell.kind == kind_grass) return;
  ++cell.age;
  // With turns_to_ill_ at 3, a healthy cell of age 2 reaches 3 on this move and falls ill. The
  // else branch keeps it from also dying in the same move.
  if (cell.state == state_healthy && cell.age >= turns_to_ill_) {
    cell.state = state_ill;
    game_.sounds().play_sound(sound_name("/board/ill"));
    source.board_view().refresh_image(position);
    ill_tutorial_pending_ = true;
    ill_tutorial_position_ = position;
  } else if (cell.state == state_ill && cell.age >= turns_to_ill_) {
    cell.state = state_dead;
    ++dead_count_;
    dead_tutorial_pending_ = true;
    if (dead_limit_control_) dead_limit_control_->add_dead();
    game_.sounds().play_sound(sound_name("/board/dead"));
    source.board_view().refresh_image(position);
  }
}

void Level::on_cell_removed(BoardController& source, const Position& position) {
  if (source.board_view().cell(position).state != state_dead) return;
  --dead_count_;
  if (dead_limit_control_) dead_limit_control_->remove_dead();
}

void Level::on_comb_submitted(BoardController& source, const boost::shared_ptr<Comb>& comb, const PositionList& cells) {
  if (!fly_comb_) return;
  start_comb_flight(comb, cells);
  first_comb_cells_ = cells;
  first_comb_ = comb;
  combs_manager_.remove_comb(comb);
}

void Level::start_comb_flight(const boost::shared_ptr<Comb>& comb, const PositionList& cells) {
  // The box is relative to the board, so the origin is added to get a screen point: a left edge of
  // 120 with an origin of 200 starts the flight at 320.
  const ScreenBox box = views_box(board_controller_->board_view(), cells, {10000, 10000, 0, 0});
  const ScreenPoint origin = presentation().geometry().board_origin();
  const ScreenPoint from{box.left + origin.x, box.top + origin.y};
  const ScreenPoint to = bouquets_ ? bouquets_->buyer_point_for_comb(comb) : ScreenPoint();
  // The callback holds the comb by shared pointer, so it outlives its removal from the manager.
  // The panel is checked again on landing because it may have gone during the flight.
  fly_comb_->start_flight(comb, cells, from, to, [this, comb] {
    if (bouquets_) bouquets_->deliver(comb);
  });
}

void Level::on_butterfly_arrived(BoardController&, const Position& position) {
  butterfly_tutorial_pending_ = true;
  butterfly_tutorial_position_ = position;
}

}  // namespace vindels
}  // namespace dravo
