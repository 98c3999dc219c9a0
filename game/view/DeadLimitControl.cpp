/*
 * Shows how many more deaths a level allows, as a number on a picture and as a tooltip. The
 * constructor binds skin properties to the number and the tooltip area, and each change of the
 * count goes through one refresh that rebuilds both texts. Drawing only paints what that refresh
 * prepared.
 */
#include "game/view/DeadLimitControl.h"

#include <limits>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "framework/graphics/Graphics.h"
#include "game/view/HintTooltips.h"

namespace dravo {
namespace vindels {
namespace {

using properties::make_property_value_updater;

}  // namespace

DeadLimitControl::DeadLimitControl(const std::string& key, int32_t limit, int32_t count)
    : kite::Control(key),
      tooltip_area_(this, key + "/tooltip_area"),
      spider_(kite::Skin::instance()->image(key + "/spider")),
      limit_(limit),
      count_(count) {
  number_.set_font(kite::Skin::instance()->font(key + "/font"));
  number_.set_centered();
  holder_.reset(new kite::PropertyControlHolder(*this, key));
  // Bound once: every later change of a property applies through these.
  (void)holder_->get_int_pair("tooltip_pos", kite::IntPair(0, 0),
                              make_property_value_updater<math::Point2<int>>(
                                  [this](const math::Point2<int>& p) { tooltip_area_.set_position(p); }));
  (void)holder_->get_int_pair("tooltip_dim", kite::IntPair(0, 0),
                              make_property_value_updater<math::Dimensions2<int>>(
                                  [this](const math::Dimensions2<int>& d) { tooltip_area_.set_size(d); }));
  (void)holder_->get_int_pair("numbers_pos", kite::IntPair(0, 0),
                              make_property_value_updater<math::Point2<int>>([this](const math::Point2<int>& p) {
                                number_.set_position(p);
                                request_redraw();
                              }));
  (void)holder_->get_color("numbers_color", Kite::Color(255, 255, 255),
                           make_property_value_updater<Kite::Color>([this](const Kite::Color& c) {
                             number_.set_color(c);
                             request_redraw();
                           }));
  // The clamp comes before the first refresh, so the number cannot start negative: limit 10 with
  // count 12 shows 0.
  if (count_ > limit_) count_ = limit_;
  refresh_();
}

DeadLimitControl::~DeadLimitControl() = default;

void DeadLimitControl::add_dead() {
  // is_full compares for equality, so a count that stepped past the limit would stop reading as
  // full.
  if (count_ < limit_) ++count_;
  refresh_();
  request_redraw();
}

void DeadLimitControl::remove_dead() {
  // The guard keeps the decrement from overflowing; at the lowest int32 the count stays where it
  // is.
  if (count_ > std::numeric_limits<int32_t>::min()) --count_;
  refresh_();
  request_redraw();
}

void DeadLimitControl::refresh_() {
  // In 64 bits: a damaged save's count far below zero must not wrap the difference.
  const int64_t left = static_cast<int64_t>(limit_) - count_;
  // The difference can exceed an int32: limit 10 with count -2147483648 gives 2147483658.
  number_.set_text(std::to_string(left));
  // The spot is resized for each new text, since 10 and 9 differ in width.
  number_.set_size(number_.text_size());
  TextSubstitutions counts;
  counts.set_int("%total%", limit_);
  counts.set_int("%current%", count_);
  counts.set("%left%", std::to_string(left).c_str());
  // The hint is built anew each time because the counts are already substituted into its text.
  tooltip_area_.set_tooltip(make_text_hint(kite::Skin::instance()->format_text("root/tooltips/@dead_limit_hint", counts)));
}

void DeadLimitControl::draw(Kite::Graphics* g) {
  g->DrawImage(spider_, 0, 0);
  number_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
