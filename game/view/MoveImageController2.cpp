/*
 * Moves a picture along a straight line while scaling and fading it. One progress value drives
 * everything: update() derives it from the distance already covered, places the picture by it and
 * has rebuild_image() make the matching scaled copy, while alpha() is worked out from it on
 * demand. draw() takes its picture from current_image(), which chooses between source and copy by
 * the flag that rebuild_image() left.
 */
#include "game/view/MoveImageController2.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/CentredBlit.h"

namespace dravo {
namespace vindels {
namespace {

float distance(const math::Point2<float>& a, const math::Point2<float>& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// A scaled side as a whole number of pixels; sides that are not positive or absurdly large
// (a scale run away on a backward move) give 0, which is never drawn.
int scaled_side(int side, float scale) {
  // Adding a half makes the later cast round to the nearest pixel: a side of 33 at scale 0.5 gives
  // 16.5 + 0.5 = 17.
  const float scaled = static_cast<float>(side) * scale + 0.5f;
  constexpr float kLargest = 8192.0f;
  // The range test is negated so that NaN, which fails both comparisons, also gives 0 and never
  // reaches the cast.
  if (!(scaled >= 1.0f && scaled <= kLargest)) return 0;
  return static_cast<int>(scaled);
}

}  // namespace

MoveImageController2::MoveImageController2(const boost::shared_ptr<Kite::Image>& image, const math::Point2<int>& start,
                                           const math::Point2<int>& end)
    : source_(image),
      start_(static_cast<float>(start.x), static_cast<float>(start.y)),
      end_(static_cast<float>(end.x), static_cast<float>(end.y)),
      position_(start_) {}

void MoveImageController2::set_scale_from(float scale) {
  scale_from_ = scale;
  rebuild_image();
}

void MoveImageController2::set_scale_to(float scale) {
  scale_to_ = scale;
  rebuild_image();
}

boost::shared_ptr<Kite::Image> MoveImageController2::current_image() const {
  if (draws_scaled_) return scaled_;
  return source_;
}

void MoveImageController2::update(float dt) {
  if (progress_ >= 1.0f) {
    finish();
    return;
  }
  const float length = distance(start_, end_);
  // No way to go: the move is over at once rather than 0 / 0.
  progress_ = length > 0.0f ? (distance(start_, position_) + dt * speed_) / length : 1.0f;
  if (progress_ > 1.0f) progress_ = 1.0f;
  // The step above used the old speed; the acceleration counts from the next update on.
  speed_ += dt * acceleration_;
  position_ =
      math::Point2<float>(start_.x + (end_.x - start_.x) * progress_, start_.y + (end_.y - start_.y) * progress_);
  rebuild_image();
}

void MoveImageController2::rebuild_image() {
  const float scale = scale_from_ + (scale_to_ - scale_from_) * progress_;
  draws_scaled_ = scale != 1.0f;
  if (!draws_scaled_ || !source_) return;
  const int width = scaled_side(source_->GetWidth(), scale);
  const int height = scaled_side(source_->GetHeight(), scale);
  // A new image each time, because a caller of current_image() may still hold the last one and
  // must not see it change.
  scaled_ = boost::make_shared<Kite::MemoryImage>();
  if (width == 0 || height == 0) return;
  scaled_->Create(width, height);
  scaled_->Clear();
  Kite::Graphics g(scaled_.get());
  g.DrawImageStretched(source_.get(), 0, 0, width, height);
}

void MoveImageController2::draw(Kite::Graphics* g) {
  const boost::shared_ptr<Kite::Image> image = current_image();
  if (image) blit_centred(*g, *image, position_.x, position_.y, alpha());
}

}  // namespace vindels
}  // namespace dravo
