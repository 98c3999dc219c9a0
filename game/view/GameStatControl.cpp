/*
 * Shows the points as a centred number with a matching hint. The points watcher and the property
 * updaters only store values and ask for a redraw; draw() then compares and calls refresh_() when
 * the text is out of date, so several changes between two draws cost one layout.
 */
#include "game/view/GameStatControl.h"

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "framework/graphics/Graphics.h"
#include "game/rules/GameStat.h"
#include "game/view/HintTooltips.h"

namespace dravo {
namespace vindels {
namespace {

using properties::make_property_value_updater;

}  // namespace

GameStatControl::GameStatControl(const std::string& key, GameStat& stat)
    : kite::Control(key), key_(key), stat_(stat), tooltip_area_(this, key + "/points_tooltip_area") {
  holder_.reset(new kite::PropertyControlHolder(*this, key));
  stat_.watch_points([this] { request_redraw(); });
  // A new look is laid out at the next draw, as a new number would be.
  (void)holder_->get_string("points_font", "", make_property_value_updater<Kite::Font*>([this](Kite::Font* const& f) {
                              text_.set_font(f);
                              // A font changes the width of the number and so its centring; the
                              // colour and the back image do not, and need only a redraw.
                              stale_ = true;
                              request_redraw();
                            }));
  (void)holder_->get_color("points_color", Kite::Color(255, 255, 255),
                           make_property_value_updater<Kite::Color>([this](const Kite::Color& c) {
                             text_.set_color(c);
                             request_redraw();
                           }));
  (void)holder_->get_string("back_image", "", make_property_value_updater<Kite::Image*>([this](Kite::Image* const& i) {
                              back_ = i;
                              request_redraw();
                            }));
}

// The watcher captures this control and the statistics outlive it, so it must be removed here.
GameStatControl::~GameStatControl() { stat_.watch_points(nullptr); }

void GameStatControl::refresh_() {
  shown_points_ = stat_.points();
  stale_ = false;
  const std::string points = std::to_string(shown_points_);
  text_.set_text(points);
  // Sized before it is placed, because the centring reads the width: at x 200 a text 31 wide
  // starts at 200 - 15 = 185.
  text_.set_size(text_.text_size());
  const math::Point2<int> at = kite::Skin::instance()->position(key_ + "/points_text");
  text_.set_position(math::Point2<int>(at.x - text_.size().width / 2, at.y));
  TextSubstitutions substitutions;
  substitutions.set("%points%", points.c_str());
  tooltip_area_.set_tooltip(make_text_hint(kite::Skin::instance()->format_text("root/tooltips/@points_hint", substitutions)));
}

void GameStatControl::draw(Kite::Graphics* g) {
  // The flag catches a new font while the points stay the same.
  if (stale_ || stat_.points() != shown_points_) refresh_();
  if (back_) g->DrawImage(back_, 0, 0);
  text_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
