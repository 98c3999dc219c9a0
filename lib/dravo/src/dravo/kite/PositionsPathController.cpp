/*
 * Advances a point along a path by time and speed. start puts it on the first or last point and
 * measures the whole path; each update then adds its step to the time spent on the current segment
 * and carries time left at a segment's end into the next one. Until start has succeeded once, the
 * controller counts as finished and update does nothing.
 */
#include "dravo/kite/PositionsPathController.h"

#include <cmath>

namespace dravo {
namespace kite {

namespace {

math::Point2<float> to_float(const PositionsPath::Point& p) {
  return math::Point2<float>(static_cast<float>(p.x), static_cast<float>(p.y));
}

}  // namespace

void PositionsPathController::start(bool reversed) {
  reversed_ = reversed;
  index_ = reversed ? path_->size() - 1 : 0;
  current_ = to_float(path_->position(index_));
  // Measured once here, while next_segment reads the path live: points appended during a run are
  // walked but not counted in the length.
  total_length_ = measure_path();
  travelled_ = 0.0f;
  segment_ = math::Vector2<float>();
  segment_time_ = 0.0f;
  segment_active_ = false;
  finished_ = false;
}

float PositionsPathController::measure_path() const {
  float total = 0.0f;
  for (int32_t i = 1; i < path_->size(); ++i) {
    const math::Vector2<int> d = path_->position(i) - path_->position(i - 1);
    total += std::sqrt(static_cast<float>(d.x) * static_cast<float>(d.x) +
                       static_cast<float>(d.y) * static_cast<float>(d.y));
  }
  return total;
}

// Fails when there is no point beyond index_. Of three points, a forward run has segments from 0
// and 1, a reversed one from 2 and 1.
bool PositionsPathController::next_segment() {
  const int32_t end = reversed_ ? index_ - 1 : index_ + 1;
  if (index_ < 0 || index_ >= path_->size() || end < 0 || end >= path_->size()) return false;
  segment_start_ = to_float(path_->position(index_));
  const math::Point2<float> stop = to_float(path_->position(end));
  segment_ = stop - segment_start_;
  segment_length_ = std::sqrt(segment_.x * segment_.x + segment_.y * segment_.y);
  segment_active_ = true;
  return true;
}

float PositionsPathController::move_on_segment() {
  const float distance = segment_time_ * speed_;
  // Two equal points in a row make a segment of no length: it is crossed at once and the whole
  // time carries on (dividing by its length would put the point at NaN).
  if (segment_length_ <= 0.0f) {
    current_ = segment_start_;
    return segment_time_;
  }
  float fraction = distance / segment_length_;
  float left_over = 0.0f;
  // At speed 10, 0.5 s on a segment of length 4 covers 5, so the point stops at the end and 1 / 10
  // = 0.1 s is left. Speed cannot be zero here, because the distance exceeded a positive length.
  if (fraction > 1.0f) {
    fraction = 1.0f;
    left_over = (distance - segment_length_) / speed_;
  }
  current_ = math::Point2<float>(segment_start_.x + segment_.x * fraction, segment_start_.y + segment_.y * fraction);
  return left_over;
}

// Setting the full length makes progress exactly 1, whatever rounding the added steps gathered.
void PositionsPathController::finish() {
  travelled_ = total_length_;
  finished_ = true;
}

void PositionsPathController::update(float step) {
  if (finished_) return;
  if (!segment_active_ && !next_segment()) {
    finish();
    return;
  }
  segment_time_ += step;
  for (;;) {
    const float left_over = move_on_segment();
    if (left_over == 0.0f) {
      // The whole step is counted once, however many segments it crossed.
      travelled_ += step * speed_;
      return;
    }
    index_ += reversed_ ? -1 : 1;
    if (!next_segment()) {
      finish();
      return;
    }
    segment_time_ = left_over;
  }
}

}  // namespace kite
}  // namespace dravo
