/*
 * Builds a tooltip with a dagger, mirrors its frame and works out where it stands from an anchor
 * point. Mirroring has to come before placing, since the position is computed from the flips and
 * the borders. The tooltip stays out of the widget manager until show() adds it, and the
 * destructor takes it out again.
 */
#include "game/frontend/TutorialBalloon.h"

#include <stdexcept>

#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/WidgetManager.h"
#include "game/view/AppWindow.h"
#include "game/view/TooltipWithDagger.h"

namespace dravo {
namespace vindels {

math::Point2<int> tutorial_balloon_position(const kite::Tooltip& balloon, ScreenPoint anchor) {
  const math::Dimensions2<int> size = balloon.size();
  // With right border 21, size 200 by 100 and anchor (300, 250), an unmirrored frame gets x = 300
  // + 10 - 200 = 110 and y = 250 - 100 = 150.
  const int32_t x = balloon.is_flipped_horizontally() ? anchor.x - balloon.borders().left / 2
                                                      : anchor.x + balloon.borders().right / 2 - size.width;
  const int32_t y = balloon.is_flipped_vertically() ? anchor.y : anchor.y - size.height;
  return math::Point2<int>(x, y);
}

void place_tutorial_balloon(kite::Tooltip& balloon, ScreenPoint anchor) {
  if (balloon.is_flipped_vertically()) throw std::runtime_error("Cant place tutorial baloon");
  math::Point2<int> at = tutorial_balloon_position(balloon, anchor);
  balloon.set_position(at);
  const math::Dimensions2<int> size = balloon.size();
  const math::Dimensions2<int> window = app_window_size();
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  // The far edges are checked last and so win: at x 650 a balloon 200 wide in a window 800 wide
  // moves to 600, while one wider than the window ends with a negative x.
  if (at.x + size.width > window.width) at.x = window.width - size.width;
  if (at.y + size.height > window.height) at.y = window.height - size.height;
  balloon.set_position(at);
}

TutorialBalloon::TutorialBalloon(Kite::WidgetManager* widgets, const std::string& text, bool mirror_left_right,
                                 bool mirror_top_bottom, const boost::function<void()>& dagger,
                                 const boost::function<void()>& click)
    : widgets_(widgets) {
  // The dagger is always there; without a callback of its own it is a click on the balloon.
  const boost::function<void()> on_dagger = dagger ? dagger : click ? click : boost::function<void()>([] {});
  balloon_.reset(new TooltipWithDagger("root/tooltips/baloon", make_exclamation_content(text), "root/dagger",
                                       on_dagger, click));
  if (mirror_left_right) balloon_->tooltip->flip_horizontally();
  if (mirror_top_bottom) balloon_->tooltip->flip_vertically();
}

TutorialBalloon::~TutorialBalloon() {
  // shown_ is set only after a real add, so a null manager is never used here; balloon_ is
  // released after this body, so the tooltip still exists.
  if (shown_) widgets_->RemoveWidget(&balloon_->tooltip->widget());
}

void TutorialBalloon::show() {
  if (shown_ || !widgets_) return;
  widgets_->AddWidget(&balloon_->tooltip->widget());
  shown_ = true;
}

kite::Tooltip& TutorialBalloon::tooltip() const { return *balloon_->tooltip; }

kite::Control& TutorialBalloon::content() const { return *balloon_->tooltip->content(); }

bool TutorialBalloon::content_contains(int x, int y) const { return content().contains(math::Point2<int>(x, y)); }

}  // namespace vindels
}  // namespace dravo
