/*
 * Carries out the player's tools on a board. apply_to_selection is the checked way in: it tests
 * the selection, plays the sound and hands over to the kind's own apply. Cutting and whirling act
 * within that call, while the two heals only start an animation there, and heal_cell does the
 * curing later, one position at a time.
 */
#include "game/rules/Bonus.h"

#include <boost/make_shared.hpp>

#include "dravo/BoostRegistry.h"
#include "dravo/stream.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/GameEvents.h"

namespace dravo {
namespace vindels {
namespace {

// The callback keeps a plain pointer to the controller, so the controller must outlive the buzz
// animation. dead_too is copied, as this call has returned by the time a buzz ends.
void start_heal(BoardController& controller, bool dead_too) {
  BoardController* engine = &controller;
  BoardLevel& level = controller.level();
  add_controller(level.controllers(), level.presentation().animations().make_buzz_all(
                                          controller.board_view(),
                                          [engine, dead_too](const Position& p) { heal_cell(*engine, p, dead_too); }));
}

}  // namespace

Bonus::~Bonus() = default;

void Bonus::save(io::OStream& out) const {
  out.write_int32(0);
  out.write_int32(0);
  out.write_string(name_);
}

void Bonus::load(io::IStream& in) {
  int32_t ignored = 0;
  in.read_int32(ignored);
  in.read_int32(ignored);
  // Read into a local first, so a failed read leaves the present name.
  std::string name;
  if (in.read_string(name)) name_ = name;
}

void write_bonus_ref(io::OStream& out, const boost::shared_ptr<Bonus>& bonus) { io::write_ref_ptr(out, bonus); }

void read_bonus_ref(io::IStream& in, boost::shared_ptr<Bonus>& bonus) { io::read_ref_ptr(in, bonus); }

bool Bonus::apply_to_selection(BoardController& controller, const PositionList& positions) {
  // The whole selection is tested before anything happens, so one busy cell refuses all and no
  // tool is half applied.
  for (const Position& p : positions) {
    if (controller.board_view().is_busy(p) || controller.board().at(p).flags == 0) return false;
  }
  controller.level().game().sounds().play_sound("data/sounds/bonuses/" + name());
  apply(controller, positions);
  return true;
}

// Copying *this instead of building a new one keeps a name changed by set_name or load.
boost::shared_ptr<Bonus> CutBonus::clone() const { return boost::make_shared<CutBonus>(*this); }

void CutBonus::apply(BoardController& controller, const PositionList& positions) {
  for (const Position& p : positions) {
    // Reported before the removal, while the cell is still on the board.
    controller.level().game().events().fire_chain_submitted(controller, PositionSet{p});
    controller.remove(p.column, p.row, remove_fade);
  }
}

boost::shared_ptr<Bonus> HealAllBonus::clone() const { return boost::make_shared<HealAllBonus>(*this); }

void HealAllBonus::apply(BoardController& controller, const PositionList&) { start_heal(controller, true); }

boost::shared_ptr<Bonus> HealAllIllBonus::clone() const { return boost::make_shared<HealAllIllBonus>(*this); }

void HealAllIllBonus::apply(BoardController& controller, const PositionList&) { start_heal(controller, false); }

boost::shared_ptr<Bonus> WhirlBonus::clone() const { return boost::make_shared<WhirlBonus>(*this); }

void WhirlBonus::apply(BoardController& controller, const PositionList& positions) {
  controller.level().start_whirl(cells_centre(controller, positions));
}

void heal_cell(BoardController& controller, const Position& p, bool dead_too) {
  Cell& cell = controller.board().at(p);
  // Remembered now, because the state is overwritten before the level is told.
  const bool was_dead = cell.state == state_dead;
  if (was_dead && !dead_too) return;
  // Comes before the healthy test, so healthy vindels get their age reset too; a dead one that is
  // not to be healed keeps its age.
  cell.age = 0;
  if (cell.state == state_healthy) return;
  cell.state = state_healthy;
  controller.board_view().refresh_image(p);
  if (was_dead) controller.level().on_dead_cell_healed();
}

}  // namespace vindels
}  // namespace dravo
