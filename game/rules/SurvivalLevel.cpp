/*
 * Plays a level against a countdown that advances only while the board is in place. The clock does
 * the counting and time_left_ mirrors it: the value goes into the clock when the controls are
 * created and comes back after each advance, so saving and loading touch only the float.
 */
#include "game/rules/SurvivalLevel.h"

#include "game/rules/Game.h"
#include "game/rules/LevelSave.h"

namespace dravo {
namespace vindels {

SurvivalLevel::SurvivalLevel(Game& game, const LevelRecord& record)
    : Level(game, record),
      generator_(record),
      initer_(record, generator_),
      clock_(view().make_clock("root/levels/survival/time")),
      time_left_(game.levels_description().survival_time()) {}

SurvivalLevel::~SurvivalLevel() { detach_controls(); }

LossReason SurvivalLevel::loss_reason() {
  // A clock at its end is reported ahead of whatever the base class finds.
  return clock_->is_time_out() ? LossReason::out_of_time : Level::loss_reason();
}

void SurvivalLevel::update_kind(float dt) {
  if (clock_->is_time_out() || !board_in_place()) return;
  clock_->advance(dt);
  time_left_ = clock_->time_left();
}

void SurvivalLevel::create_kind_controls() {
  clock_->set_time(time_left_);
  clock_->show(true);
  progress_ = view().make_progress("root/remove_spec_cell_progress");
}

void SurvivalLevel::destroy_kind_controls() {
  progress_.reset();
  clock_->show(false);
}

void SurvivalLevel::play_end_effect(bool) {
  progress_.reset();
  clock_->stop();
  clock_->show(false);
}

void SurvivalLevel::save_kind(io::OStream& out) {
  generator_.write(out);
  out.write_float(time_left_);
  out.write_float(time_factor_);
}

void SurvivalLevel::load_kind(io::IStream& in) {
  generator_.read(in);
  // The factor is read only after the time was, in the order save_kind writes them.
  if (read_finite_float(in, time_left_)) read_finite_float(in, time_factor_);
}

}  // namespace vindels
}  // namespace dravo
