#pragma once
// The pause screen, "root/pause_screen": a text over the dimmed level, shown at once (no push
// effect). The first key press that no other control of the screen took, or any left press,
// closes it; Escape and Enter are key presses like any other.
//
// Properties of "root/pause_screen": "dimensions" (the root's size; by default the background's,
// else 800 by 600), "text_font" (a skin font id; one the skin lacks keeps the font) and
// "text_color" (white); "root/pause_screen/text" places the text box, whose lines are centred.
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/BasicScreen.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/TextSpot.h"

namespace dravo {
namespace vindels {

class PauseScreen : public kite::BasicScreen {
 public:
  // Closes the top screen on a key press no one took or on a left press.
  class InputHandler : public kite::Control {
   public:
    InputHandler(kite::Control* parent, kite::ScreenSystem& screens) : Control(parent, ""), screens_(screens) {}
    kite::EventResult wants(kite::events::Event& event) override;
    kite::EventResult handle(kite::events::Event& event) override;

   private:
    kite::ScreenSystem& screens_;
  };

  explicit PauseScreen(kite::ScreenSystem& screens);
  ~PauseScreen() override;

  void draw(Kite::Graphics* g) override;

  const kite::TextSpot& text() const { return text_; }

 private:
  void set_font_(const std::string& font_id);

  boost::shared_ptr<InputHandler> input_;
  kite::TextSpot text_;
  kite::KitePropertyHolder holder_;
  std::unique_ptr<kite::PropertySpotHolder> spot_holder_;
};

}  // namespace vindels
}  // namespace dravo
