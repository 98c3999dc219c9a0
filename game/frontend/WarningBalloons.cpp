/*
 * Turns each warning text into a wrapped, framed tooltip under the root control and times it.
 * Whether balloon_ is set decides the path: queue() shows a text at once when it is empty and
 * otherwise appends to waiting_, while update() replaces an expired balloon with the front text.
 * time_left_ counts only while a balloon exists, and show_() restarts it.
 */
#include "game/frontend/WarningBalloons.h"

#include <algorithm>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/Tooltip.h"
#include "game/view/TooltipWithDagger.h"

namespace dravo {
namespace vindels {
namespace {

const char kFrame[] = "root/tooltips/warning_baloon";
const char kFont[] = "root/tooltips/tooltip/font";
const char kProperties[] = "root/warning_baloon";
constexpr int32_t kDefaultCentreX = 400;
// Wrapped this narrow, the balloon stands between the points in the top left corner and the
// buyers in the top right one.
constexpr int kTextWidth = 460;

}  // namespace

WarningBalloons::WarningBalloons(kite::Control& root) : root_(root) {}

WarningBalloons::~WarningBalloons() = default;

void WarningBalloons::queue(const std::string& text) {
  if (!balloon_) {
    show_(text);
    return;
  }
  waiting_.push_back(text);
  // A text that joins the queue can shorten the current balloon but never lengthen it: 40 seconds
  // left become 15, while 8 stay 8.
  time_left_ = std::min(time_left_, kQueuedDisplaySeconds);
}

void WarningBalloons::show_(const std::string& text) {
  kite::KitePropertyHolder holder(kProperties);
  const int32_t centre_x = holder.get_int("center_x", kDefaultCentreX);
  boost::shared_ptr<kite::StaticText> content(new kite::StaticText());
  content->spot().set_centered(true);
  if (const kite::Skin* skin = kite::Skin::instance()) content->set_font(skin->font(kFont));
  content->set_color(Kite::Color(0, 0, 0));
  content->set_text(text);
  content->set_size(math::Dimensions2<int>(kTextWidth, 0));
  content->fit_text();
  balloon_.reset(new TooltipWithDagger(kFrame, content, "", boost::function<void()>(), boost::function<void()>()));
  kite::Tooltip& tooltip = *balloon_->tooltip;
  root_.add_child(tooltip);
  const math::Dimensions2<int> size = tooltip.size();
  // Half the width is taken off to centre it: a tooltip 500 wide around 400 starts at x = 150.
  tooltip.set_position(math::Point2<int>(centre_x - size.width / 2, 0));
  time_left_ = kDisplaySeconds;
}

void WarningBalloons::update(float dt) {
  if (!balloon_) return;
  time_left_ -= dt;
  if (time_left_ > 0) return;
  balloon_.reset();
  if (waiting_.empty()) return;
  // Copied first, because pop_front() destroys the string that show_() would otherwise still be
  // reading.
  const std::string next = waiting_.front();
  waiting_.pop_front();
  show_(next);
}

void WarningBalloons::drop() { balloon_.reset(); }

void WarningBalloons::clear() {
  balloon_.reset();
  waiting_.clear();
}

math::Point2<int> WarningBalloons::position() const {
  return balloon_ ? balloon_->tooltip->position() : math::Point2<int>();
}

}  // namespace vindels
}  // namespace dravo
