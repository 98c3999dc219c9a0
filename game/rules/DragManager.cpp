/*
 * Turns presses, moves and releases into a selection of registered objects and a shared drag. A
 * press looks for an object under the cursor; with one found, a move shifts the whole selection,
 * otherwise it stretches the band and selects afresh. The release toggles an object pressed
 * without a move and resets the gesture. The lists hold bare pointers, kept valid by the
 * constructor and destructor of DragObject, and the spot objects take their position from the skin
 * and write it back there.
 */
#include "game/rules/DragManager.h"

#include <algorithm>

#include "game/rules/FindPairsSkin.h"

namespace dravo {
namespace vindels {
namespace {

void erase(std::vector<DragObject*>& list, DragObject* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

}  // namespace

DragObject::DragObject() { DragManager::instance().register_object(this); }

DragObject::~DragObject() { DragManager::instance().unregister_object(this); }

DragManager& DragManager::instance() {
  static DragManager* manager = new DragManager;
  return *manager;
}

void DragManager::register_object(DragObject* object) {
  erase(registered_, object);
  registered_.push_back(object);
}

void DragManager::unregister_object(DragObject* object) {
  // An object may go in the middle of a drag; move and release would then use a dead pointer.
  if (grabbed_ == object) grabbed_ = nullptr;
  erase(registered_, object);
  erase(selected_, object);
}

DragObject* DragManager::object_at(int32_t x, int32_t y) const {
  // Searched from the back, so where objects overlap the latest registered wins.
  for (auto it = registered_.rbegin(); it != registered_.rend(); ++it)
    if ((*it)->hit(x, y)) return *it;
  return nullptr;
}

void DragManager::select(DragObject* object) {
  // Listed twice, an object would be moved twice per step.
  erase(selected_, object);
  selected_.push_back(object);
  object->selected = true;
}

void DragManager::deselect(DragObject* object) {
  erase(selected_, object);
  object->selected = false;
}

void DragManager::clear_selection() {
  for (DragObject* object : selected_) object->selected = false;
  selected_.clear();
}

void DragManager::press(int32_t x, int32_t y) {
  pressed_ = true;
  press_x_ = x;
  press_y_ = y;
  // The cursor is where it pressed: a release without a move toggles what was pressed, and
  // the first move goes from here.
  current_x_ = x;
  current_y_ = y;
  grabbed_ = object_at(x, y);
  // Pressing a selected object keeps the group, so that a drag moves all of it.
  if (!grabbed_ || !grabbed_->selected) clear_selection();
}

void DragManager::move(int32_t x, int32_t y) {
  previous_x_ = current_x_;
  previous_y_ = current_y_;
  current_x_ = x;
  current_y_ = y;
  if (grabbed_) {
    moved_ = true;
    if (!grabbed_->selected) select(grabbed_);
    // move_by may not change the selection, but walk a copy all the same.
    const std::vector<DragObject*> moving = selected_;
    for (DragObject* object : moving) object->move_by(current_x_ - previous_x_, current_y_ - previous_y_);
  } else if (pressed_) {
    band_shown_ = true;
    // Ordered whichever way the cursor goes: a press at x 50 and a move to 20 give left 20 and
    // right 50.
    band_.left = std::min(press_x_, current_x_);
    band_.right = std::max(press_x_, current_x_);
    band_.top = std::min(press_y_, current_y_);
    band_.bottom = std::max(press_y_, current_y_);
    clear_selection();
    for (DragObject* object : registered_)
      if (object->inside(band_)) select(object);
  }
}

void DragManager::release() {
  if (pressed_ && grabbed_ && !moved_ && object_at(current_x_, current_y_) == grabbed_) {
    if (grabbed_->selected)
      deselect(grabbed_);
    else
      select(grabbed_);
  }
  band_shown_ = false;
  pressed_ = false;
  moved_ = false;
  grabbed_ = nullptr;
}

bool DragManager::drag_rectangle(DragRect& out) const {
  if (!band_shown_) return false;
  out = band_;
  return true;
}

void FindPairsSpotDragObject::move_by(int32_t dx, int32_t dy) {
  SpotPoint p = skin_.spot_position(column_, row_);
  p.x += dx;
  p.y += dy;
  skin_.set_position(column_, row_, p);
}

bool FindPairsSpotDragObject::hit(int32_t x, int32_t y) const {
  const SpotPoint p = skin_.spot_position(column_, row_);
  // Right and bottom edges are excluded: a spot at x 200, 60 wide, is hit from 200 to 259, and a
  // neighbour at 260 takes the next point.
  return p.x <= x && x < p.x + skin_.spot_width() && p.y <= y && y < p.y + skin_.spot_height();
}

bool FindPairsSpotDragObject::inside(const DragRect& rect) const {
  const SpotPoint p = skin_.spot_position(column_, row_);
  return p.x + skin_.spot_width() >= rect.left && p.x <= rect.right && p.y + skin_.spot_height() >= rect.top &&
         p.y <= rect.bottom;
}

}  // namespace vindels
}  // namespace dravo
