#pragma once
// The clock of the timed levels (fairy, shoot, survival): the time left as "m:ss" over an
// optional background picture, counting down. Its look is the live property set of its key
// ("root/levels/survival/time"): "position" and "dimensions" of the panel,
// "time_text_color", "time_text_font" (a font id), "time_text_position" and "back_image" (an
// image id; none when empty or unknown), each applied at once when it changes.
//
// The text follows the truncated seconds: from 300 it shows 5:00 only at exactly 300 and 4:59
// after the first step. It is rebuilt (and redrawn) only when the shown minutes or seconds
// change. Stopping is for good; set_time still works after it.
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/StringSpot.h"
#include "game/rules/LevelView.h"

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class PropertyControlHolder;
}  // namespace kite

namespace vindels {

// Whole minutes, a colon and two-digit seconds of a time left ("0:05", "12:30"); a time that
// is not a number or below zero shows 0:00.
std::string clock_text(float seconds);

class TimeControl : public kite::Control, public LevelClock {
 public:
  explicit TimeControl(const std::string& key);
  ~TimeControl() override;

  // A time that is not a number counts as 0.
  void set_time(float seconds) override;
  // Nothing once stopped; otherwise down by dt, not below 0.
  void advance(float dt) override;
  float time_left() const override { return seconds_; }
  bool is_time_out() const override { return seconds_ <= 0.0f; }
  void stop() override { stopped_ = true; }
  void show(bool visible) override { set_visible(visible); }

  const kite::StringSpot& text() const { return text_; }
  Kite::Image* back_image() const { return back_; }

  void draw(Kite::Graphics* g) override;

 private:
  void refresh_text_();
  void fit_text_();

  bool stopped_ = false;
  float seconds_ = 0.0f;
  kite::StringSpot text_;
  int32_t shown_minutes_ = -1;
  int32_t shown_seconds_ = -1;
  Kite::Image* back_ = nullptr;
  std::unique_ptr<kite::PropertyControlHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
