#pragma once
// Moves a point along a PositionsPath at a speed, forward or backward, segment by segment.
#include <cstdint>

#include "dravo/kite/PositionsPath.h"
#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"

namespace dravo {
namespace kite {

class PositionsPathController {
 public:
  // The path is not owned and must outlive the controller.
  explicit PositionsPathController(const PositionsPath& path) : path_(&path) {}
  // A temporary path would be gone before the first update.
  explicit PositionsPathController(PositionsPath&&) = delete;

  void set_speed(float speed) { speed_ = speed; }
  float speed() const { return speed_; }
  // Throws std::runtime_error on an empty path.
  void start(bool reversed);
  void update(float step);

  math::Point2<float> position() const { return current_; }
  bool is_finished() const { return finished_; }
  // A path without length counts as done once finished, not as 0 / 0.
  float progress() const {
    if (total_length_ <= 0.0f) return finished_ ? 1.0f : 0.0f;
    return travelled_ / total_length_;
  }

 private:
  bool next_segment();
  // The time left over after the point reached the segment's end, or 0.
  float move_on_segment();
  void finish();
  float measure_path() const;

  const PositionsPath* path_;
  float speed_ = 1.0f;
  float segment_time_ = 0.0f;
  int32_t index_ = 0;
  math::Point2<float> segment_start_;
  math::Vector2<float> segment_;
  float segment_length_ = 0.0f;
  math::Point2<float> current_;
  bool segment_active_ = false;
  bool finished_ = true;
  bool reversed_ = false;
  float travelled_ = 0.0f;
  float total_length_ = 0.0f;
};

}  // namespace kite
}  // namespace dravo
