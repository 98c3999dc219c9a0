#pragma once
// The pulsing "press any key" line over the whole play screen at the end of a level. Its text
// ("root/level_fin/@press_any_key") swings between two colours, one way per 1 / |dp| seconds;
// a key press or a left click sets the pressed flag, even one another control handled, and
// the event still goes on to the controls below.
//
// Live properties of "root/game/press_any_key_to_continue": "position" and "dimensions" of the
// text, "text_font" (a font id; an unknown or empty id changes nothing, a known one lays the
// text out again and writes its size into "dimensions"), "start_color", "end_color" and "dp".
// It never fails: everything has a default. The root control is borrowed.
//
//   PressAnyKeyToContinueControl press(screen.control());
//   press.update(dt);
//   if (press.was_pressed()) go_on();
#include <memory>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/TextSpot.h"
#include "framework/graphics/Color.h"

namespace dravo {
namespace kite {
class PropertySpotHolder;
}  // namespace kite

namespace vindels {

class PressAnyKeyToContinueControl : public kite::Control {
 public:
  static const char kPropertyPath[];

  explicit PressAnyKeyToContinueControl(kite::Control& root);
  ~PressAnyKeyToContinueControl() override;

  // One step of the pulse; asks for a redraw every time.
  void update(float dt);
  bool was_pressed() const { return pressed_; }
  float phase() const { return phase_; }
  const kite::TextSpot& text() const { return text_; }

  // Select presses and key presses.
  kite::EventResult wants(kite::events::Event& event) override;
  // Sets the pressed flag; never answers handled.
  kite::EventResult handle(kite::events::Event& event) override;
  void draw(Kite::Graphics* g) override;

 private:
  void set_font_(const std::string& id);
  void paint_();

  kite::TextSpot text_;
  bool pressed_ = false;
  float phase_ = 0.0f;
  float speed_ = 1.0f;
  Kite::Color start_;
  Kite::Color end_;
  std::unique_ptr<kite::PropertySpotHolder> holder_;
};

}  // namespace vindels
}  // namespace dravo
