#pragma once
// The tutorial screens' balloon: the exclamation sign beside the text in the frame
// "root/tooltips/baloon", the dagger "root/dagger" in the content's top right corner, shown over
// every screen in window coordinates. Where it stands is given by an anchor point and the
// frame's mirroring: unmirrored it stands above the anchor and to its left with the frame's
// pointer at the anchor; mirrored left-right it opens to the anchor's right, mirrored
// top-bottom below it.
//
//   TutorialBalloon balloon(widgets, text, false, false, make_move, nullptr);
//   place_tutorial_balloon(balloon.tooltip(), anchor);
//   balloon.show();
//   // destroyed: it leaves the screen
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/math/Point2.h"
#include "game/rules/BoardPresentation.h"

namespace Kite {
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {
class Control;
class Tooltip;
}  // namespace kite

namespace vindels {

struct TooltipWithDagger;

using Callback = boost::function<void()>;

// The balloon's top-left corner for the anchor by its mirroring (halvings truncate), not
// clamped: none (A.x + right border / 2 - w, A.y - h); left-right (A.x - left border / 2,
// A.y - h); top-bottom (A.x + right border / 2 - w, A.y); both (A.x - left border / 2, A.y).
math::Point2<int> tutorial_balloon_position(const kite::Tooltip& balloon, ScreenPoint anchor);

// The first tutorial's placement: the position above, then moved back inside the window
// (800 by 600) on each side it leaves. A balloon mirrored top-bottom cannot be placed so:
// throws std::runtime_error("Cant place tutorial baloon").
void place_tutorial_balloon(kite::Tooltip& balloon, ScreenPoint anchor);

class TutorialBalloon {
 public:
  // The frame is mirrored as asked. The dagger calls `dagger` when clicked (without one,
  // `click`; without both it does nothing); with `click`, a left press on the content calls it
  // and is taken. The widget manager is borrowed (null: the balloon is never shown) and
  // outlives the balloon.
  TutorialBalloon(Kite::WidgetManager* widgets, const std::string& text, bool mirror_left_right,
                  bool mirror_top_bottom, const boost::function<void()>& dagger,
                  const boost::function<void()>& click);
  // Leaves the widget manager.
  ~TutorialBalloon();
  TutorialBalloon(const TutorialBalloon&) = delete;
  TutorialBalloon& operator=(const TutorialBalloon&) = delete;

  // Adds it to the widget manager, above every screen.
  void show();
  kite::Tooltip& tooltip() const;
  kite::Control& content() const;
  // Whether the screen point lies on the content (the dagger included).
  bool content_contains(int x, int y) const;

 private:
  Kite::WidgetManager* widgets_;
  boost::shared_ptr<TooltipWithDagger> balloon_;
  bool shown_ = false;
};

}  // namespace vindels
}  // namespace dravo
