/*
 * Shakes cell views to and fro around their resting places, with BuzzEntry::swing as the shared
 * step. BuzzAllController gathers its cells once, locks them, starts them row by row and finishes
 * when the last has ended. BuzzToSelController takes cells at any time, locks none and drops a
 * view that becomes busy. Both put a view back at its rest when its shake ends or is cut short.
 */
#include "game/view/BuzzControllers.h"

#include <algorithm>

#include "game/rules/Cell.h"
#include "game/view/BoardView.h"

namespace dravo {
namespace vindels {
namespace {

constexpr float kRowDelay = 0.05f;
constexpr float kStartSpeed = 15.0f;

}  // namespace

// Phase runs from 0 to 1 and back, losing speed at both ends; each return shrinks the amplitude
// and flips the side. With the values of BuzzAllController the speed goes 15, -12, 9, -6 and the
// offset peaks at 3, then 1.5 on the other side, before the amplitude reaches 0 and false is
// returned.
bool BuzzEntry::swing(float dt) {
  // The sign of the speed tells a swing coming back from one just starting at phase 0.
  if (phase <= 0.0f && speed < 0.0f) {
    amplitude -= amplitude_step;
    if (amplitude <= 0.0f) return false;
    direction = {-direction.x, -direction.y};
    phase = 0.0f;
    speed = -speed - speed_loss;
  }
  if (phase >= 1.0f) speed = -(speed - speed_loss);
  phase = std::min(1.0f, std::max(0.0f, phase + dt * speed));
  view->set_float_position(static_cast<float>(rest.x) + phase * direction.x * amplitude,
                           static_cast<float>(rest.y) + phase * direction.y * amplitude);
  return true;
}

BuzzAllController::BuzzAllController(const BoardView& view, RedrawLinkPtr redraw, CellCompletion cell_done)
    : redraw_(std::move(redraw)), cell_done_(std::move(cell_done)) {
  for (int32_t r = 0; r < view.height(); ++r) {
    for (int32_t c = 0; c < view.width(); ++c) {
      if (view.cell_view(c, r)->cell().flags == 0) continue;
      BuzzEntry entry;
      entry.view = view.cell_view(c, r);
      entry.view->lock();
      entry.position = {c, r};
      entry.rest = entry.view->position();
      // Lower rows start later: row 4 waits 0.2 seconds.
      entry.delay = kRowDelay * static_cast<float>(r);
      entry.amplitude = 0.1f;
      entry.direction = {30.0f, 30.0f};
      entry.speed = kStartSpeed;
      entry.speed_loss = 3.0f;
      entry.amplitude_step = 0.05f;
      entries_.push_back(entry);
    }
  }
}

BuzzAllController::~BuzzAllController() {
  // Cut short (the level went): the views are let go, no one is told.
  for (BuzzEntry& entry : entries_) {
    // Update has already unlocked the entries it erased, so each lock gets one unlock.
    entry.view->unlock();
    entry.view->set_position(entry.rest);
  }
}

void BuzzAllController::update(float dt) {
  if (!entries_.empty()) redraw_->redraw();
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->delay > 0.0f) {
      it->delay -= dt;
      if (it->delay > 0.0f) {
        ++it;
        continue;
      }
    }
    if (it->swing(dt)) {
      ++it;
      continue;
    }
    // Copied because erase destroys the entry. The view is unlocked and at rest before the
    // callback hears of it.
    const BuzzEntry ended = *it;
    it = entries_.erase(it);
    ended.view->unlock();
    ended.view->set_position(ended.rest);
    if (cell_done_) cell_done_(ended.position);
  }
  if (entries_.empty()) finish();
}

BuzzToSelController::BuzzToSelController(RedrawLinkPtr redraw) : redraw_(std::move(redraw)) {}

void BuzzToSelController::add_cell(const boost::shared_ptr<CellView>& view, ScreenPoint target) {
  const auto running = entries_.find(view.get());
  if (running != entries_.end()) {
    // Back to rest first, or the new entry would take a point in mid-swing as its rest and the
    // cell would drift.
    view->set_position(running->second.rest);
    entries_.erase(running);
  }
  BuzzEntry entry;
  entry.view = view;
  entry.rest = view->position();
  entry.amplitude = 0.01f;
  // The whole way to the target, so amplitude 0.01 is a hundredth of it: a target 200 to the right
  // gives a peak of 2.
  entry.direction = {static_cast<float>(target.x - entry.rest.x), static_cast<float>(target.y - entry.rest.y)};
  entry.speed = kStartSpeed;
  entry.speed_loss = 4.0f;
  entry.amplitude_step = 0.005f;
  entries_[view.get()] = entry;
}

void BuzzToSelController::clear() {
  for (auto& entry : entries_) entry.second.view->set_position(entry.second.rest);
  entries_.clear();
}

void BuzzToSelController::update(float dt) {
  if (!entries_.empty()) redraw_->redraw();
  for (auto it = entries_.begin(); it != entries_.end();) {
    BuzzEntry& entry = it->second;
    // Busy is asked first, so swing does not move a view that something else is using.
    if (entry.view->is_busy() || !entry.swing(dt)) {
      entry.view->set_position(entry.rest);
      it = entries_.erase(it);
      continue;
    }
    ++it;
  }
}

}  // namespace vindels
}  // namespace dravo
