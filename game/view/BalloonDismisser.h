#pragma once
// What closes a balloon that waits for the player: a press of a mouse button anywhere, Enter or
// Escape. The dismisser takes the event, so the board, the buttons and the screen beneath never
// see the press that closed the balloon (no move is made by it, Escape opens no menu).
//
// A control without size, either a top-level widget of the widget manager (above every screen
// and balloon there) or a child of a control (it then comes before the controls added before it).
//
// The callback may delete the dismisser: it touches nothing of itself after calling it.
#include <boost/function.hpp>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BalloonDismisser : public kite::Control {
 public:
  // Added to the widget manager (borrowed, outlives it; null: nothing is caught).
  BalloonDismisser(Kite::WidgetManager* widgets, boost::function<void()> dismissed);
  // A child of the parent (borrowed, outlives it).
  BalloonDismisser(kite::Control& parent, boost::function<void()> dismissed);
  // Leaves the widget manager.
  ~BalloonDismisser() override;

  // A left press on the balloon (borrowed, outlives the dismisser; null: none) is left to it:
  // its dagger and its content close it themselves.
  void leave_presses_to(const kite::Control* balloon) { balloon_ = balloon; }

  kite::EventResult wants(kite::events::Event& event) override;
  kite::EventResult handle(kite::events::Event& event) override;

 private:
  Kite::WidgetManager* widgets_ = nullptr;
  boost::function<void()> dismissed_;
  const kite::Control* balloon_ = nullptr;
};

}  // namespace vindels
}  // namespace dravo
