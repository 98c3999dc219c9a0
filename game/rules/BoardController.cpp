/*
 * Runs the board as a chain of animations. A rotation, fall, arrival or removal locks its cells in
 * the view and raises a counter; its done callback lowers the counter, unlocks the cells and
 * updates the board or the view. Falls, arrivals and removals then let further cells move in,
 * mostly through settle(), until no open hole can be filled. Cells that have come to rest go to
 * finder_, and update() calls submit() and reports when the board becomes idle. The callbacks
 * reach the controller through a weak pointer to self_, so one that runs late does nothing.
 */
#include "game/rules/BoardController.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "game/rules/Board.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int kMaxArrivalRedraws = 20;

}  // namespace

// The submit display is made before the grade word starter, which is built on it. The listeners
// registered here are removed in the destructor through level_, so the level must outlive the
// controller.
BoardController::BoardController(BoardLevel& level)
    : level_(level),
      view_(level.presentation().make_board_view(level.board())),
      finder_(level.board()),
      self_(boost::make_shared<BoardController*>(this)) {
  submit_strings_ = level.presentation().make_submit_display();
  add_controller(level.controllers(), submit_strings_);
  grade_word_starter_ = level.presentation().make_grade_word_starter(submit_strings_);
  if (grade_word_starter_) level.game().events().add_listener(grade_word_starter_.get());
  level.game().events().add_listener(&no_more_moves_);
}

BoardController::~BoardController() {
  level_.game().events().remove_listener(&no_more_moves_);
  if (grade_word_starter_) level_.game().events().remove_listener(grade_word_starter_.get());
  // Reset before the animations are finished: a done callback that runs from finish() then fails
  // to lock its weak pointer and leaves the board alone.
  self_.reset();
  // The animations hold the view this controller owns: they must never update again.
  for (const boost::weak_ptr<Controller>& weak : animations_) {
    if (const boost::shared_ptr<Controller> animation = weak.lock()) animation->finish();
  }
  if (submit_strings_) submit_strings_->finish();
  if (float_points_) float_points_->finish();
}

Board& BoardController::board() { return level_.board(); }

void BoardController::play(const char* key) { level_.game().sounds().play_sound(sound_name(key)); }

void BoardController::start(const boost::shared_ptr<Controller>& animation) {
  // Only weak pointers are kept, and expired ones are dropped at each start, so the list does not
  // grow with every animation of the level.
  animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                   [](const boost::weak_ptr<Controller>& weak) { return weak.expired(); }),
                    animations_.end());
  animations_.push_back(animation);
  add_controller(level_.controllers(), animation);
}

void BoardController::attach() {
  const Board& b = board();
  // Every cell is offered to the finder once, so runs already present in the starting grid are
  // found without a move.
  for (int32_t c = 0; c < b.width(); ++c) {
    for (int32_t r = 0; r < b.height(); ++r) finder_.add({c, r});
  }
  settle();
}

void BoardController::update() {
  submit();
  const bool idle_now = is_idle();
  // Fires only on the change from busy to idle, not at each idle update. The state is read after
  // submit(), so work begun there already counts.
  if (idle_now && !idle_) level_.game().events().fire_board_idle(*this);
  idle_ = idle_now;
}

void BoardController::rotate(const PositionList& positions) {
  if (positions.empty()) return;
  // Whoever asks, cells the rules keep still (weed, ice, empty, busy) are never turned.
  for (const Position& p : positions) {
    // One refused cell cancels the whole turn, before any sound, move count or lock.
    if (!level_.cell_rules().can_rotate(*view_, p)) return;
  }
  play("/board/rotate");
  level_.statistics().count_move();
  chain_counter_ = 0;
  for (const Position& p : positions) view_->lock(p);
  // Counts cells, not turns: a turn of three adds 3, and rotation_done() takes the same 3 off.
  rotating_ += static_cast<int32_t>(positions.size());
  const Self self = self_;
  start(level_.presentation().animations().make_swap(*view_, positions, [self](const PositionList& done) {
    if (const auto alive = self.lock()) (*alive)->rotation_done(done);
  }));
}

void BoardController::rotation_done(const PositionList& positions) {
  rotating_ -= static_cast<int32_t>(positions.size());
  Board& b = board();
  const Cell last = b.at(positions.back());
  // Shifts the cells one place along the list, from the back so that each source is read before it
  // is overwritten: A, B, C holding a, b, c end up holding c, a, b.
  for (std::size_t i = positions.size() - 1; i > 0; --i) place_cell(positions[i], b.at(positions[i - 1]));
  place_cell(positions.front(), last);
  for (const Position& p : positions) view_->unlock(p);
  GameEvents& events = level_.game().events();
  // A second loop, so that listeners and the finder see the board with the whole turn in place.
  for (const Position& p : positions) {
    events.fire_cell_moved(*this, p);
    finder_.add(p);
  }
  events.fire_rotation_done(*this, positions);
}

void BoardController::place_cell(const Position& p, const Cell& cell) {
  // The source may be a slot of this board: copy before the slot is overwritten.
  const Cell copy = cell;
  board().set(p.column, p.row, copy);
  view_->refresh_image(p);
  view_->refresh_position(p);
}

bool BoardController::fall(const Position& from, const Position& to) {
  if (!level_.cell_rules().can_fall(*view_, from, to)) return false;
  ++falling_;
  play("/board/fall_cell");
  view_->lock(from);
  // Both ends are locked, but only the source is marked as vacating. This tells the two apart when
  // fill_from_above() goes on at once to fill the source. The board itself stays unchanged until
  // fall_done().
  view_->set_vacating(from, true);
  view_->lock(to);
  const Self self = self_;
  start(level_.presentation().animations().make_fall(*view_, from, to, [self](const Position& f, const Position& t) {
    if (const auto alive = self.lock()) (*alive)->fall_done(f, t);
  }));
  return true;
}

void BoardController::fall_done(const Position& from, const Position& to) {
  --falling_;
  view_->unlock(from);
  view_->set_vacating(from, false);
  view_->unlock(to);
  // The two slots swap, so the hole moves up to the source. Falls stacked in a column must
  // therefore end lowest first: with x above a hole and y above x, x drops and leaves a hole, into
  // which y then drops.
  const Cell kept = board().at(from);
  place_cell(from, board().at(to));
  place_cell(to, kept);
  if (level_.is_arrival_position(from)) arrive(from.column, from.row);
  settle();
  finder_.add(to);
}

void BoardController::arrive(int32_t column, int32_t row) {
  const Position p(column, row);
  if (!level_.cell_rules().can_arrive(*view_, p)) return;
  if (arrival_limit_ != 0) {
    // A limit of 0 means no limit, so a used-up one is set to -1 rather than left to reach 0.
    // Starting from 3, two arrivals pass and the third call stops; from then on -1 refuses each
    // one. Positions refused by can_arrive() use nothing up.
    const int32_t before = arrival_limit_--;
    if (before <= 1) {
      arrival_limit_ = -1;
      return;
    }
  }
  ++arriving_;
  play("/board/arrive_cell");
  place_new_vindel(p);
  // Set after the redraws, since each of them replaces the whole cell, bonus name included.
  board().at(p).bonus_name = level_.game().generate_local_bonus();
  view_->refresh_image(p);
  view_->lock(p);
  const Self self = self_;
  start(level_.presentation().animations().make_arrive(*view_, p, [self](const Position& done) {
    if (const auto alive = self.lock()) (*alive)->arrive_done(done);
  }));
}

void BoardController::place_new_vindel(const Position& p) {
  Board& b = board();
  CellGenerator& generator = level_.cell_generator();
  b.set(p.column, p.row, generator.generate());
  // Only the new position is given to the local finder, so a run elsewhere causes no redraw. After
  // 20 redraws the last cell stays unchecked, which keeps the loop finite even when every draw
  // makes a run.
  for (int redraws = 0; redraws < kMaxArrivalRedraws; ++redraws) {
    MatchFinder local(b);
    local.add(p);
    GroupSet runs;
    if (!find_matches(local, runs, view_.get())) return;
    b.set(p.column, p.row, generator.generate());
  }
}

void BoardController::arrive_done(const Position& p) {
  --arriving_;
  view_->unlock(p);
  view_->set_scale(p, 1.0f);
  settle();
  finder_.add(p);
}

void BoardController::remove(int32_t column, int32_t row, int32_t remove_type) {
  const Position p(column, row);
  if (!level_.cell_rules().is_present(*view_, p)) return;
  ++removing_;
  view_->lock(p);
  // A locked position overrides the removal type the caller asked for.
  if (level_.is_position_locked(p)) remove_type = remove_wait;
  const Self self = self_;
  start(level_.presentation().animations().make_remove(*view_, p, remove_type, [self](const Position& done) {
    if (const auto alive = self.lock()) (*alive)->remove_done(done);
  }));
  // The cell is still whole here, as its kind is cleared only in remove_done(); the sound and the
  // bonus thus belong to the start of the removal.
  const int32_t cover = board().at(p).cover;
  if (cover == cover_ice) play("/board/dead_snowflake");
  if (cover == cover_born_ice) play("/board/dead_ice");
  pick_up_bonus(p);
}

void BoardController::pick_up_bonus(const Position& p) {
  const std::string name = board().at(p).bonus_name;
  GameServices& game = level_.game();
  if (!game.knows_bonus(name)) return;
  const bool has_icon = view_->refresh_bonus_icon(p);
  ScreenPoint button;
  if (!has_icon || !level_.select_bonus_button_position(name, button)) return;
  // The step is added by the callback, not here. It copies the name, which is a local, but refers
  // to the game services, so those must outlive the flight.
  submit_strings_->fly_bonus_icon(*view_, p, button, [&game, name] { game.add_bonus_step(name); });
}

void BoardController::remove_done(const Position& p) {
  --removing_;
  view_->unlock(p);
  board().at(p).kind = kind_none;
  view_->refresh_image(p);
  // Alpha is set per position, so it is restored for the next cell that takes this place.
  view_->set_alpha(p, 1.0f);
  level_.game().events().fire_cell_removed(*this, p);
  if (level_.is_arrival_position(p)) {
    arrive(p.column, p.row);
  } else {
    settle();
  }
}

void BoardController::settle() {
  const Board& b = board();
  const auto is_open_hole = [&](int32_t c, int32_t r) {
    // A hole being filled keeps kind_none on the board until its fall ends; the busy test keeps it
    // from being filled twice.
    return !view_->is_busy({c, r}) && b.at(c, r).kind == kind_none;
  };
  // Lower rows choose first, and row 0, which has nothing above it, is filled by arrivals at the
  // end.
  for (int32_t r = b.height() - 1; r >= 1; --r) {
    for (int32_t c = b.width() - 1; c >= 0; --c) {
      if (is_open_hole(c, r)) fill_from_above(c, r);
    }
  }
  if (b.height() == 0) return;
  for (int32_t c = b.width() - 1; c >= 0; --c) {
    if (is_open_hole(c, 0)) arrive(c, 0);
  }
}

void BoardController::fill_from_above(int32_t column, int32_t row) {
  if (row == 0) return;
  const Position to(column, row);
  Position source(column, row - 1);
  if (!fall(source, to)) {
    // The other upper neighbour: odd rows sit half a cell to the right.
    source = row % 2 ? Position(column + 1, row - 1) : Position(column - 1, row - 1);
    if (!board().contains(source) || !fall(source, to)) return;
  }
  // The source is about to become a hole, so the cells above it start falling in the same call.
  fill_from_above(source.column, source.row);
}

void BoardController::add_float_points(int32_t points, const Position& p) {
  const CellGeometry& geometry = level_.presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenPoint cell = geometry.cell_screen_position(p.column, p.row);
  const ScreenSize size = geometry.cell_size();
  const ScreenPoint point{origin.x + cell.x + size.width / 2, origin.y + cell.y + size.height / 2};
  // Points added while a display still runs join it; a finished one is replaced.
  if (!float_points_ || float_points_->is_finished()) {
    float_points_ = level_.presentation().make_float_points(submit_strings_);
    add_controller(level_.controllers(), float_points_);
  }
  float_points_->add_points(points, point, p);
}

ScreenPoint BoardController::view_centre(const Position& p) const {
  const ScreenPoint origin = level_.presentation().geometry().board_origin();
  // Takes the cell's present place in the view, so the result follows a moving cell, unlike the
  // fixed grid place used by add_float_points().
  const ScreenPoint at = view_->view_position(p);
  const ScreenSize size = view_->image_size(p);
  return {origin.x + at.x + size.width / 2, origin.y + at.y + size.height / 2};
}

ScreenPoint cells_centre(const BoardController& controller, const PositionList& positions) {
  const CellGeometry& geometry = const_cast<BoardController&>(controller).level().presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize size = geometry.cell_size();
  // The box starts inside out so that the first cell sets its bounds. An empty list leaves it so,
  // and the result is (400, 300).
  int32_t min_x = 800, min_y = 600, max_x = 0, max_y = 0;
  for (const Position& p : positions) {
    const ScreenPoint at = geometry.cell_screen_position(p.column, p.row);
    min_x = std::min(min_x, origin.x + at.x);
    min_y = std::min(min_y, origin.y + at.y);
    max_x = std::max(max_x, origin.x + at.x + size.width);
    max_y = std::max(max_y, origin.y + at.y + size.height);
  }
  return {min_x + (max_x - min_x) / 2, min_y + (max_y - min_y) / 2};
}

}  // namespace vindels
}  // namespace dravo
