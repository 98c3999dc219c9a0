/*
 * Counts a time down and shows it as minutes and seconds over an optional picture. set_time and
 * advance change the float time, and refresh_text_ rebuilds the string only when the visible
 * digits differ. Skin properties feed the colour, font, position and picture through callbacks
 * that store the value and ask for a redraw.
 */
#include "game/view/TimeControl.h"

#include <cmath>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "framework/graphics/Graphics.h"
#include "game/view/Pixels.h"

namespace dravo {
namespace vindels {
namespace {

using properties::make_property_value_updater;

// The single-precision sixtieth the clock has always divided by.
constexpr float kPerMinute = 0.016666668f;

struct MinutesSeconds {
  int32_t minutes;
  int32_t seconds;
};

MinutesSeconds split(float seconds) {
  const int32_t minutes = truncate_pixel(seconds * kPerMinute);
  return {minutes, truncate_pixel(seconds - static_cast<float>(minutes) * 60.0f)};
}

std::string format(MinutesSeconds t) {
  return std::to_string(t.minutes) + ":" + (t.seconds < 10 ? "0" : "") + std::to_string(t.seconds);
}

}  // namespace

std::string clock_text(float seconds) {
  // NaN needs its own test, because comparing it with 0 is false.
  return format(split(std::isnan(seconds) || seconds < 0.0f ? 0.0f : seconds));
}

TimeControl::TimeControl(const std::string& key) : kite::Control(key) {
  // The callbacks below capture this and write text_ and back_. holder_ is the last member
  // declared, so it is destroyed first, while those are still alive.
  holder_.reset(new kite::PropertyControlHolder(*this, key));
  (void)holder_->get_color("time_text_color", Kite::Color(0, 0, 0),
                           make_property_value_updater<Kite::Color>([this](const Kite::Color& c) {
                             text_.set_color(c);
                             request_redraw();
                           }));
  (void)holder_->get_string("time_text_font", "", make_property_value_updater<Kite::Font*>([this](Kite::Font* const& f) {
                              text_.set_font(f);
                              // A new font changes the measured size of the same text, so the spot
                              // is refitted, which also asks for the redraw.
                              fit_text_();
                            }));
  (void)holder_->get_int_pair("time_text_position", kite::IntPair(0, 0),
                              make_property_value_updater<math::Point2<int>>([this](const math::Point2<int>& p) {
                                text_.set_position(p);
                                request_redraw();
                              }));
  (void)holder_->get_string("back_image", "", make_property_value_updater<Kite::Image*>([this](Kite::Image* const& i) {
                              back_ = i;
                              request_redraw();
                            }));
}

TimeControl::~TimeControl() = default;

void TimeControl::set_time(float seconds) {
  // A negative time is kept as it is and counts as run out; only the shown text is held at 0:00.
  seconds_ = std::isnan(seconds) ? 0.0f : seconds;
  refresh_text_();
}

void TimeControl::advance(float dt) {
  if (stopped_) return;
  seconds_ -= dt;
  // The negated test catches NaN as well as values below zero.
  if (!(seconds_ >= 0.0f)) seconds_ = 0.0f;
  refresh_text_();
}

void TimeControl::refresh_text_() {
  const MinutesSeconds shown = split(seconds_ < 0.0f ? 0.0f : seconds_);
  // Both shown values start at -1, which no split time gives, so the first refresh sets the text
  // even for 0:00.
  if (shown.minutes == shown_minutes_ && shown.seconds == shown_seconds_) return;
  shown_minutes_ = shown.minutes;
  shown_seconds_ = shown.seconds;
  text_.set_text(format(shown));
  fit_text_();
}

void TimeControl::fit_text_() {
  text_.set_size(text_.text_size());
  request_redraw();
}

void TimeControl::draw(Kite::Graphics* g) {
  if (back_) g->DrawImage(back_, 0, 0);
  text_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
