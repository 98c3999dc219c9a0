/*
 * Answers what a cell may do by combining its animation state in the view with its kind, cover,
 * flags and health. The rules keep no state of their own, so an answer holds just for the moment
 * of the call.
 */
#include "game/rules/CellOperationRules.h"

#include "game/rules/BoardViewState.h"

namespace dravo {
namespace vindels {
namespace {

// Grass is not kind none, so it counts as occupying its cell here.
bool has_vindel(const BoardViewState& view, const Position& p) { return view.cell(p).kind != kind_none; }

}  // namespace

CellOperationRules::~CellOperationRules() = default;

bool SimpleCellOperationRules::can_fall(const BoardViewState& view, const Position& from, const Position& to) const {
  if (view.is_busy(from) || !has_vindel(view, from)) return false;
  // Vacating is tested first, so a target whose content is on its way out is free even while busy.
  const bool target_free = view.is_vacating(to) || (!view.is_busy(to) && !has_vindel(view, to));
  return target_free && (view.cell(from).flags & (flag_fairy | flag_ice | flag_born_ice_source)) == 0;
}

bool SimpleCellOperationRules::can_arrive(const BoardViewState& view, const Position& p) const {
  return !view.is_busy(p) && !has_vindel(view, p);
}

bool SimpleCellOperationRules::can_rotate(const BoardViewState& view, const Position& p) const {
  if (view.is_busy(p) || !has_vindel(view, p)) return false;
  const int32_t cover = view.cell(p).cover;
  return cover != cover_weed && cover != cover_ice && cover != cover_born_ice;
}

bool SimpleCellOperationRules::can_match(const BoardViewState& view, const Position& p) const {
  // An ill vindel can still be matched; a dead one cannot.
  return !view.is_busy(p) && has_vindel(view, p) && view.cell(p).state != state_dead;
}

bool SimpleCellOperationRules::is_present(const BoardViewState& view, const Position& p) const {
  return !view.is_busy(p) && has_vindel(view, p);
}

bool PuzzleCellOperationRules::can_match(const BoardViewState&, const Position&) const { return false; }

}  // namespace vindels
}  // namespace dravo
