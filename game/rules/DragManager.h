#pragma once
// A small mouse tool for moving things on the screen (the find-pairs boards' layout tool):
// draggable objects register with the one DragManager, which turns presses, moves and releases
// into selecting (by clicking, or by a rubber band dragged over empty space) and moving the
// selected objects together.
//
//   DragManager& drag = DragManager::instance();
//   drag.press(x, y); drag.move(x + 10, y + 5); drag.release();
#include <cstdint>
#include <vector>

namespace dravo {
namespace vindels {

class FindPairsSkin;

struct DragRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class DragObject {
 public:
  // Registers with the manager; the destructor unregisters.
  DragObject();
  virtual ~DragObject();
  DragObject(const DragObject&) = delete;
  DragObject& operator=(const DragObject&) = delete;

  virtual void move_by(int32_t dx, int32_t dy) = 0;
  virtual bool hit(int32_t x, int32_t y) const = 0;
  // The object's box touches or overlaps the rectangle.
  virtual bool inside(const DragRect& rect) const = 0;

  // Set and cleared by the manager only.
  bool selected = false;
};

class DragManager {
 public:
  // Made on first use and never destroyed: drag objects unregister during exit.
  static DragManager& instance();

  void register_object(DragObject* object);
  void unregister_object(DragObject* object);

  void press(int32_t x, int32_t y);
  void move(int32_t x, int32_t y);
  void release();
  // False unless the rubber band is shown.
  bool drag_rectangle(DragRect& out) const;

  const std::vector<DragObject*>& selection() const { return selected_; }

 private:
  DragManager() = default;
  DragObject* object_at(int32_t x, int32_t y) const;
  void select(DragObject* object);
  void deselect(DragObject* object);
  void clear_selection();

  std::vector<DragObject*> registered_;
  std::vector<DragObject*> selected_;
  bool band_shown_ = false;
  DragRect band_;
  bool pressed_ = false;
  int32_t press_x_ = 0, press_y_ = 0;
  DragObject* grabbed_ = nullptr;
  bool moved_ = false;
  int32_t current_x_ = 0, current_y_ = 0;
  int32_t previous_x_ = 0, previous_y_ = 0;
};

// One spot of a find-pairs board: moving it moves the spot's position in the skin, which then
// writes the board's positions file when it goes.
class FindPairsSpotDragObject : public DragObject {
 public:
  // The skin is borrowed and outlives the object.
  FindPairsSpotDragObject(int32_t column, int32_t row, FindPairsSkin& skin) : column_(column), row_(row), skin_(skin) {}

  void move_by(int32_t dx, int32_t dy) override;
  bool hit(int32_t x, int32_t y) const override;
  bool inside(const DragRect& rect) const override;

 private:
  int32_t column_;
  int32_t row_;
  FindPairsSkin& skin_;
};

}  // namespace vindels
}  // namespace dravo
