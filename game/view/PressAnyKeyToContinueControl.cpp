/*
 * Shows a line of text whose colour swings between two ends until the player presses something.
 * Each update() moves a phase between 0 and 1, turning the sign of the speed at the ends, and
 * paint_() turns that phase into the text's colour. The property holder feeds font, colours and
 * speed in, at construction and again through updaters, so a changed colour is painted at once.
 * Input only raises a flag, which the owner has to poll.
 */
#include "game/view/PressAnyKeyToContinueControl.h"

#include <cmath>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "game/view/AppWindow.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {
namespace {

using properties::make_property_value_updater;

// Both ends become floats before the subtraction, so it cannot overflow as integers could. From
// 255 to 0 at phase 0.25 gives 191.25, which rounds to 191.
int32_t blend(int32_t from, int32_t to, float phase) {
  return round_pixel(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * phase);
}

}  // namespace

const char PressAnyKeyToContinueControl::kPropertyPath[] = "root/game/press_any_key_to_continue";

PressAnyKeyToContinueControl::PressAnyKeyToContinueControl(kite::Control& root)
    : kite::Control(&root, std::string()), start_(255, 255, 255), end_(0, 0, 0) {
  set_position(math::Point2<int>(0, 0));
  set_size(root.size());
  text_.set_centered(true);
  text_.set_size(app_window_size());
  text_.set_text(kite::Skin::instance()->text("root/level_fin/@press_any_key"));
  // The holder has to exist before the font is asked for, since set_font_() reads and writes the
  // text's box through it.
  holder_.reset(new kite::PropertySpotHolder(text_, *this, kPropertyPath));
  (void)holder_->get_string("text_font", "",
                            make_property_value_updater<std::string>([this](const std::string& id) { set_font_(id); }));
  start_ = holder_->get_color("start_color", start_, make_property_value_updater<Kite::Color>([this](const Kite::Color& c) {
                                start_ = c;
                                paint_();
                              }));
  end_ = holder_->get_color("end_color", end_, make_property_value_updater<Kite::Color>([this](const Kite::Color& c) {
                              end_ = c;
                              paint_();
                            }));
  speed_ = holder_->get_float("dp", speed_, make_property_value_updater<float>([this](const float& dp) { speed_ = dp; }));
  paint_();
}

// Defined here, where the holder's type is complete, as the unique_ptr needs to delete it. The
// holder is the last member declared and so goes first, while the text and colours its updaters
// write to are still alive.
PressAnyKeyToContinueControl::~PressAnyKeyToContinueControl() = default;

void PressAnyKeyToContinueControl::set_font_(const std::string& id) {
  Kite::Font* font = kite::Skin::instance()->find_font(id);
  if (!font) return;
  // The line keeps the middle of the box the properties give it, whatever the font's width.
  const int32_t middle = holder_->stored_position().x + holder_->dimensions().width / 2;
  // The layout starts from the window's size again, not from the box that the font before left
  // behind.
  text_.set_size(app_window_size());
  text_.set_font(font);
  text_.layout();
  const math::Dimensions2<int> laid_out = text_.size();
  holder_->set_dimensions(laid_out);
  // A box at x 300 and 200 wide has its middle at 400; a new text 240 wide then starts at 400 -
  // 120 = 280. The height on the screen stays as stored.
  holder_->set_position(math::Point2<int>(middle - laid_out.width / 2, holder_->stored_position().y));
}

void PressAnyKeyToContinueControl::update(float dt) {
  phase_ += dt * speed_;
  // A runaway speed or step would leave the colours undefined; start the swing again.
  if (!std::isfinite(phase_)) phase_ = 0.0f;
  // What overshoots an end is dropped: phase 0.9 with a step of 0.2 stops at 1, and the next such
  // step leads back to 0.8.
  if (phase_ >= 1.0f) {
    phase_ = 1.0f;
    speed_ = -speed_;
  }
  if (phase_ <= 0.0f) {
    phase_ = 0.0f;
    speed_ = -speed_;
  }
  paint_();
  request_redraw();
}

void PressAnyKeyToContinueControl::paint_() {
  text_.set_color(Kite::Color(blend(start_.mRed, end_.mRed, phase_), blend(start_.mGreen, end_.mGreen, phase_),
                              blend(start_.mBlue, end_.mBlue, phase_), blend(start_.mAlpha, end_.mAlpha, phase_)));
}

kite::EventResult PressAnyKeyToContinueControl::wants(kite::events::Event& event) {
  return dynamic_cast<kite::SelectPressEvent*>(&event) || dynamic_cast<kite::KeyPressEvent*>(&event);
}

kite::EventResult PressAnyKeyToContinueControl::handle(kite::events::Event& event) {
  if (wants(event)) pressed_ = true;
  return false;
}

void PressAnyKeyToContinueControl::draw(Kite::Graphics* g) { text_.draw_spot(g); }

}  // namespace vindels
}  // namespace dravo
