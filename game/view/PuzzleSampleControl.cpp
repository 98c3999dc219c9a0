/*
 * Draws a small copy of the target board and, on request, flies its pictures out to the real
 * board. The constructor fixes the scale from the control's size, and for_each_target_() turns
 * target cells into pictures and miniature positions for both the still drawing and the zoom.
 * show_sample() records one flight per picture, update() advances the phase, and draw() shows the
 * miniature at phase 0 and the flights after that. The phase stays at 1 when the zoom ends, so the
 * pictures remain on their cells.
 */
#include "game/view/PuzzleSampleControl.h"

#include <algorithm>
#include <cmath>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/rules/Cell.h"
#include "game/view/AppWindow.h"
#include "game/view/CellSkin.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kLowestTarget = 1;
constexpr int32_t kHighestTarget = 8;

}  // namespace

PuzzleSampleControl::PuzzleSampleControl(const std::string& key, const BoardRecord& target, const CellSkin& skin)
    : kite::Control(key), target_(target), skin_(skin), back_(kite::Skin::instance()->find_image(key + "/back")) {
  if (back_) margin_ = std::max(0, kite::Skin::instance()->attribute_int(key + "/back", "margin"));
  const ScreenSize board = skin.board_size();
  const math::Dimensions2<int> own = kite::Control::size();
  // Guards the divisions below; for_each_target_() visits nothing without it.
  drawable_ = board.width > 0 && board.height > 0;
  if (drawable_) {
    // The card's margin is taken off both sides: a control 132 wide with a margin of 6 over a
    // board 480 wide gives 120 / 480 = 0.25.
    scale_x_ = static_cast<float>(own.width - 2 * margin_) / static_cast<float>(board.width);
    scale_y_ = static_cast<float>(own.height - 2 * margin_) / static_cast<float>(board.height);
  }
}

PuzzleSampleControl::~PuzzleSampleControl() = default;

template <class Visit>
void PuzzleSampleControl::for_each_target_(Visit visit) const {
  if (!drawable_) return;
  for (int32_t r = 0; r < target_.height; ++r) {
    for (int32_t c = 0; c < target_.width; ++c) {
      const int32_t value = flag_word(target_, c + r * target_.width);
      // Stored values are one above the picture's kind, so 1 to 8 become kinds 0 to 7 in the call
      // below.
      if (value < kLowestTarget || value > kHighestTarget) continue;
      Kite::Image* picture = skin_.image_for(value - 1, state_healthy);
      if (!picture) continue;
      const ScreenPoint p = skin_.cell_screen_position(c, r);
      visit(picture, c, r, round_pixel(static_cast<float>(p.x) * scale_x_) + offset_x_ + margin_,
            round_pixel(static_cast<float>(p.y) * scale_y_) + offset_y_ + margin_);
    }
  }
}

void PuzzleSampleControl::show_sample() {
  zooming_ = true;
  // Read before the control moves to 0, 0: the offsets keep the miniature where it stood. The
  // scales are not worked out again for the new size, so it keeps its size too.
  const math::Point2<int> at = kite::Control::position();
  offset_x_ = at.x;
  offset_y_ = at.y;
  set_position(math::Point2<int>(0, 0));
  set_size(app_window_size());
  phase_ = 0.0f;
  flights_.clear();
  const ScreenPoint origin = skin_.board_origin();
  for_each_target_([&](Kite::Image* picture, int32_t c, int32_t r, int32_t x, int32_t y) {
    const ScreenPoint p = skin_.cell_screen_position(c, r);
    flights_.push_back({picture, x, y, origin.x + p.x, origin.y + p.y});
  });
}

bool PuzzleSampleControl::update(float dt) {
  if (!zooming_) return false;
  // Asked for ahead of the end test, so that the last step, at phase 1, is drawn as well.
  request_redraw();
  phase_ += dt;
  if (phase_ < 1.0f) return true;
  phase_ = 1.0f;
  zooming_ = false;
  return false;
}

ScreenPoint PuzzleSampleControl::position() const {
  const math::Point2<int> at = absolute_position();
  return {at.x, at.y};
}

ScreenSize PuzzleSampleControl::size() const {
  const math::Dimensions2<int> own = kite::Control::size();
  return {own.width, own.height};
}

void PuzzleSampleControl::draw(Kite::Graphics* g) {
  if (phase_ <= 0.0f) {
    // Once zooming, the control is as large as the window, and the card would be stretched over
    // all of it.
    if (back_ && !zooming_) {
      const math::Dimensions2<int> own = kite::Control::size();
      g->DrawImageStretched(back_, 0, 0, own.width, own.height);
    }
    for_each_target_([&](Kite::Image* picture, int32_t, int32_t, int32_t x, int32_t y) {
      g->DrawImageStretched(picture, x, y, round_pixel(static_cast<float>(picture->mWidth) * scale_x_),
                            round_pixel(static_cast<float>(picture->mHeight) * scale_y_));
    });
    return;
  }
  // The scale runs from the miniature's to 1: from 0.25 it is 0.625 at phase 0.5, where a picture
  // 40 wide is drawn 25 wide.
  const float grow_x = scale_x_ + (1.0f - scale_x_) * phase_;
  const float grow_y = scale_y_ + (1.0f - scale_y_) * phase_;
  for (const Flight& f : flights_) {
    g->DrawImageStretched(f.picture, round_pixel(f.start_x + static_cast<float>(f.end_x - f.start_x) * phase_),
                          round_pixel(f.start_y + static_cast<float>(f.end_y - f.start_y) * phase_),
                          round_pixel(static_cast<float>(f.picture->mWidth) * grow_x),
                          round_pixel(static_cast<float>(f.picture->mHeight) * grow_y));
  }
}

}  // namespace vindels
}  // namespace dravo
