/*
 * Moves, grows, fades and holds cell views over time, one controller per animation. Constructors
 * capture the views and their start places, so these must stand at rest then; update(dt) advances
 * the progress, asks for a redraw and, at the end, calls finish() before handing the positions to
 * the completion.
 */
#include "game/view/CellMoveControllers.h"

#include <algorithm>
#include <stdexcept>

#include "game/view/BoardView.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kSwapSpeed = 7.0f;
constexpr float kFallSpeed = 4.0f;
constexpr float kGrowSpeed = 5.0f;
constexpr float kFadeSpeed = 2.5f;
constexpr float kWaitSpeed = 5.0f;

// Linear from start at progress 0 to start + delta at 1; callers cap the progress at 1, so no view
// passes its target.
FloatPoint between(const FloatPoint& start, const FloatPoint& delta, float progress) {
  return {start.x + delta.x * progress, start.y + delta.y * progress};
}

FloatPoint difference(const FloatPoint& to, const FloatPoint& from) { return {to.x - from.x, to.y - from.y}; }

// Completions run once: taken out before they are called.
template <class Completion, class... Args>
void complete(Completion& done, const Args&... args) {
  // Swapping into a local empties the member first, so a nested call finds nothing to run, and
  // what the callback holds is released on return.
  Completion taken;
  taken.swap(done);
  if (taken) taken(args...);
}

}  // namespace

SwapCellController::SwapCellController(const BoardView& view, const PositionList& positions, RedrawLinkPtr redraw,
                                       MoveCompletion done)
    : positions_(positions), redraw_(std::move(redraw)), done_(std::move(done)) {
  const std::size_t n = positions.size();
  // Targets are read before anything moves; the modulo closes the ring, so with three positions
  // view 2 heads for the place of view 0.
  for (std::size_t i = 0; i < n; ++i) {
    Entry entry;
    entry.view = view.cell_view(positions[i]);
    entry.start = entry.view->float_position();
    entry.delta = difference(view.cell_view(positions[(i + 1) % n])->float_position(), entry.start);
    entries_.push_back(entry);
  }
}

void SwapCellController::update(float dt) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A finished entry is dropped one update late, after its end position was set. With dt 0.1 the
    // progress goes 0.7, 1.0, and the third update erases and completes.
    if (it->progress >= 1.0f) {
      it = entries_.erase(it);
      continue;
    }
    it->progress = std::min(it->progress + dt * kSwapSpeed, 1.0f);
    it->view->set_float_position(between(it->start, it->delta, it->progress));
    ++it;
  }
  redraw_->redraw();
  if (!entries_.empty()) return;
  finish();
  complete(done_, positions_);
}

FallCellController::FallCellController(const BoardView& view, const Position& from, const Position& to,
                                       RedrawLinkPtr redraw, FallCompletion done)
    : from_(from),
      to_(to),
      view_(view.cell_view(from)),
      start_(view_->float_position()),
      delta_(difference(view.cell_view(to)->float_position(), start_)),
      redraw_(std::move(redraw)),
      done_(std::move(done)) {}

void FallCellController::update(float dt) {
  progress_ = std::min(progress_ + dt * kFallSpeed, 1.0f);
  view_->set_float_position(between(start_, delta_, progress_));
  redraw_->redraw();
  if (progress_ < 1.0f) return;
  finish();
  complete(done_, from_, to_);
}

ArriveCellController::ArriveCellController(const BoardView& view, const Position& p, RedrawLinkPtr redraw,
                                           CellCompletion done)
    : position_(p), view_(view.cell_view(p)), redraw_(std::move(redraw)), done_(std::move(done)) {
  view_->set_scale(0.0f);
  view_->set_arriving(true);
}

void ArriveCellController::update(float dt) {
  // With dt 0.1 the scale goes 0.5, 1.0, 1.5 and the fourth update completes; the last growth step
  // is not capped at kFullScale.
  if (view_->scale() >= kFullScale) {
    finish();
    complete(done_, position_);
    view_->set_arriving(false);
  } else {
    view_->set_scale(view_->scale() + dt * kGrowSpeed);
  }
  redraw_->redraw();
}

RemoveCellController::RemoveCellController(const BoardView& view, const Position& p, int32_t type,
                                           RedrawLinkPtr redraw, CellCompletion done)
    : position_(p), type_(type), view_(view.cell_view(p)), redraw_(std::move(redraw)), done_(std::move(done)) {
  view_->set_removing(true);
}

bool RemoveCellController::step(float dt) {
  switch (type_) {
    case remove_fade:
      view_->set_alpha(view_->alpha() - dt * kFadeSpeed);
      // The exact comparison works because set_alpha clamps at 0. With dt 0.1 alpha falls by 0.25,
      // so the fourth step ends it.
      return view_->alpha() == 0.0f;
    case remove_wait:
      // delay_ counts down from 1 as a share of the wait, not in seconds.
      delay_ -= dt * kWaitSpeed;
      return delay_ <= 0.0f;
    case remove_at_once:
      return true;
    default:
      throw std::runtime_error("Unknown remove type");
  }
}

void RemoveCellController::update(float dt) {
  redraw_->redraw();
  if (!step(dt)) return;
  view_->set_removing(false);
  finish();
  complete(done_, position_);
}

}  // namespace vindels
}  // namespace dravo
