/*
 * Draws the navigator's bar and keeps a row of points on it, one child control per name. The
 * constructor takes pictures, fonts and colours from the skin, then binds live properties whose
 * callbacks store the locations area and lay the row out again. `add_point` gives each point a
 * copy of the label style and also lays out the whole row. The cursor reaches a point through its
 * base class, which calls the enter, leave and press hooks. Nothing pushes a new points total
 * here: `draw` compares it with the number last shown.
 */
#include "game/view/MapNavigatorControl.h"

#include <algorithm>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/rules/GameStat.h"
#include "game/view/MapScroller.h"

namespace dravo {
namespace vindels {
namespace {

using properties::make_property_value_updater;

// The picture's size, shrunk to the height (keeping its proportions, width rounded) when it is
// taller.
math::Dimensions2<int> fit_height(const Kite::Image& image, int height) {
  // The test for a height of 0 or less also keeps the division below from dividing by zero. A 55 x
  // 60 picture fitted to 40 gives 36.67 + 0.5, cut to 37, so 37 x 40.
  if (image.mHeight <= height || image.mHeight <= 0) return math::Dimensions2<int>(image.mWidth, image.mHeight);
  const int width = static_cast<int>(static_cast<float>(image.mWidth) * height / image.mHeight + 0.5f);
  return math::Dimensions2<int>(width, height);
}

// A missing font or an empty text measures 0 in both helpers, so callers can add up the results
// without testing for either.
int width_of(Kite::Font* font, const std::string& text) { return font && !text.empty() ? font->StringWidth(text) : 0; }
int height_of(Kite::Font* font, const std::string& text) { return font && !text.empty() ? font->GetHeight() : 0; }

// The skin's colour of the key, else the given one.
Kite::Color color_of(const kite::Skin& skin, const std::string& key, const Kite::Color& otherwise) {
  return skin.has_attribute(key, "color") ? skin.color(key) : otherwise;
}

kite::IntPair pair_of(const math::Point2<int>& p) { return kite::IntPair(p.x, p.y); }
kite::IntPair pair_of(const math::Dimensions2<int>& d) { return kite::IntPair(d.width, d.height); }

// Applies the property's value at once and at every change. Without a property store the
// holder only answers the default, which is applied all the same.
template <class T>
void bind_pair(kite::KitePropertyHolder& holder, const char* name, const T& default_value,
               const boost::function<void(const T&)>& apply) {
  // The updater carries `apply` into the holder, so whatever `apply` captures has to outlive the
  // holder.
  const kite::IntPair pair = holder.get_int_pair(name, pair_of(default_value), make_property_value_updater<T>(apply));
  apply(T(pair.first, pair.second));
}

}  // namespace

// `key` picks both the picture and, through the base class, the tooltip's text, while `name` is
// what a press reports.
MapNavigatorControl::PointControl::PointControl(kite::Control* parent, MapScroller& scroller, SelectFunction on_select,
                                                const std::string& name, const std::string& key,
                                                const math::Point2<int>& map_point, boost::function<void()> on_enter,
                                                boost::function<void()> on_leave, Label label, const LabelStyle& style)
    : MapSpotControl(parent, "", key),
      scroller_(scroller),
      on_select_(std::move(on_select)),
      on_enter_(std::move(on_enter)),
      on_leave_(std::move(on_leave)),
      name_(name),
      map_point_(map_point),
      image_(kite::Skin::instance()->image(kPointImages + key)),
      label_(std::move(label)),
      style_(style) {
  // The picture's own height leaves it unshrunk. This has to wait for the body, since the width
  // also depends on the label and the style.
  fit(image_->mHeight);
}

int MapNavigatorControl::PointControl::label_width_() const {
  // The title decides: without it or its font the action is not shown either. With a title 80 wide
  // and an action 110 wide the result is 6 + 110 = 116.
  if (!style_.title_font || label_.title.empty()) return 0;
  return kLabelGap + std::max(width_of(style_.title_font, label_.title), width_of(style_.action_font, label_.action));
}

// Works from the original picture each time, so a point shrunk for a low area grows back when the
// area gets taller. Only the picture sets the height; the words are neither scaled nor counted in
// it.
void MapNavigatorControl::PointControl::fit(int height) {
  picture_ = fit_height(*image_, height);
  set_size(math::Dimensions2<int>(picture_.width + label_width_(), picture_.height));
}

// This only starts the glide, replacing one still running; the map moves in the scroller's
// updates. The redraw is needed because the words change colour with the hovering state, which the
// base class has already switched.
void MapNavigatorControl::PointControl::on_enter() {
  scroller_.scroll_to(map_point_);
  if (on_enter_) on_enter_();
  request_redraw();
}

// The glide is not stopped here: it goes on to its target after the cursor has left.
void MapNavigatorControl::PointControl::on_leave() {
  if (on_leave_) on_leave_();
  request_redraw();
}

void MapNavigatorControl::PointControl::on_press() {
  if (on_select_) on_select_(name_);
}

void MapNavigatorControl::PointControl::draw(Kite::Graphics* g) {
  g->DrawImageStretched(image_, 0, 0, picture_.width, picture_.height);
  if (label_width_() == 0) return;
  const Kite::Color& color = is_hovering() ? style_.active_color : style_.color;
  const int x = picture_.width + kLabelGap;
  // Both lines are centred as one block: in a point 40 high, a title of 14 and an action of 12
  // start at (40 - 26) / 2 = 7. Adding the ascent turns the top of a line into its baseline.
  const int title = height_of(style_.title_font, label_.title), action = height_of(style_.action_font, label_.action);
  const int top = (size().height - title - action) / 2;
  style_.title_font->DrawString(g, x, top + style_.title_font->GetAscent(), label_.title, color, g->GetClipRect());
  // A height above 0 also proves that the action has a font, so the pointer is not used when it is
  // null.
  if (action > 0)
    style_.action_font->DrawString(g, x, top + title + style_.action_font->GetAscent(), label_.action, color,
                                   g->GetClipRect());
}

MapNavigatorControl::MapNavigatorControl(const std::string& path, MapScroller& scroller, SelectFunction on_select,
                                         const GameStat& stat)
    : kite::Control(path),
      path_(path),
      scroller_(scroller),
      on_select_(std::move(on_select)),
      stat_(stat),
      bar_(kite::Skin::instance()->image(path + "/bar")),
      plate_(kite::Skin::instance()->find_image(path + "/plate")),
      tooltip_area_(this, path + "/points_tooltip_area") {
  const kite::Skin& skin = *kite::Skin::instance();
  // Points copy this style when they are made, so it must be complete before the first
  // `add_point`.
  label_style_.title_font = kite::named_text_font(skin, path + "/label/font");
  label_style_.action_font = kite::named_text_font(skin, path + "/action/font");
  label_style_.color = color_of(skin, path + "/label", Kite::Color(24, 18, 36, 255));
  label_style_.active_color = color_of(skin, path + "/label/active", Kite::Color(120, 16, 36, 255));
  set_up_points_text_();
  holder_.reset(new kite::PropertyControlHolder(*this, path));
  // Each bind applies its value at once, so `layout_` already runs during construction, over a row
  // that is still empty.
  bind_pair<math::Point2<int>>(*holder_, "loc_pos", skin.position(path + "/locations"),
                               [this](const math::Point2<int>& p) {
                                 area_position_ = p;
                                 layout_();
                               });
  bind_pair<math::Dimensions2<int>>(*holder_, "loc_dim", skin.dimensions(path + "/locations"),
                                    [this](const math::Dimensions2<int>& d) {
                                      area_size_ = d;
                                      layout_();
                                    });
  // The tooltip area's present position and size are the defaults, so it stays where it was built
  // unless the properties say otherwise.
  bind_pair<math::Point2<int>>(*holder_, "points_toolotip_pos", tooltip_area_.position(),
                               [this](const math::Point2<int>& p) { tooltip_area_.set_position(p); });
  bind_pair<math::Dimensions2<int>>(*holder_, "points_toolotip_dim", tooltip_area_.size(),
                                    [this](const math::Dimensions2<int>& d) { tooltip_area_.set_size(d); });
}

MapNavigatorControl::~MapNavigatorControl() {
  // The holder first: its updaters point into this control.
  holder_.reset();
  // The points have this control as their parent, so they go while it is still whole.
  points_.clear();
}

void MapNavigatorControl::add_point(const std::string& name, const std::string& key, const math::Point2<int>& map_point,
                                    boost::function<void()> on_enter, boost::function<void()> on_leave, Label label) {
  // The new point is built before `reset` lets go of the old one, and it starts out not hovered.
  points_[name].reset(new PointControl(this, scroller_, on_select_, name, key, map_point, std::move(on_enter),
                                       std::move(on_leave), std::move(label), label_style_));
  // The map is sorted by name, so a new point can land in the middle and push the later ones to
  // the right.
  layout_();
  // The first place brings the plate.
  request_redraw();
}

// The pointer is borrowed and holds until a point of the same name replaces this one or the
// navigator is destroyed.
MapNavigatorControl::PointControl* MapNavigatorControl::point(const std::string& name) const {
  const auto found = points_.find(name);
  return found == points_.end() ? nullptr : found->second.get();
}

// Walks from the area's left edge: with the edge at 20 and points 50 and 116 wide, they stand at
// 20 and 82, and a third would stand at 210. Only the area's height is used, so a long row runs on
// past its width. A point lower than the area is centred in it.
void MapNavigatorControl::layout_() {
  int x = area_position_.x;
  for (const auto& entry : points_) {
    PointControl& point = *entry.second;
    point.fit(area_size_.height);
    const math::Dimensions2<int> size = point.size();
    point.set_position(math::Point2<int>(x, area_position_.y + (area_size_.height - size.height) / 2));
    x += size.width + kPointGap;
  }
}

void MapNavigatorControl::set_up_points_text_() {
  const kite::Skin& skin = *kite::Skin::instance();
  const std::string key = path_ + "/points";
  points_text_.set_font(kite::named_text_font(skin, key + "/font"));
  points_text_.set_color(skin.has_attribute(key, "color") ? skin.color(key) : Kite::Color::White);
  // The size depends on the font, and the position on the size, so the order matters. A number 31
  // wide centred on 200 starts at 200 - 15 = 185.
  points_text_.set_size(points_text_.text_size());
  const math::Point2<int> centre = skin.position(key);
  points_text_.set_position(math::Point2<int>(centre.x - points_text_.size().width / 2, centre.y));
}

void MapNavigatorControl::show_points_(int32_t points) {
  shown_points_ = points;
  points_text_.set_text(std::to_string(points));
  // Runs again after the text is set, because a number of another width has to be centred anew.
  set_up_points_text_();
  TextSubstitutions substitutions;
  substitutions.set_int("%points%", points);
  boost::shared_ptr<kite::TextTooltip> tip = kite::TextTooltip::create(MapSpotControl::kTooltipFrame);
  tip->set_text(kite::Skin::instance()->format_text(kPointsHint, substitutions));
  tooltip_area_.set_tooltip(tip);
}

void MapNavigatorControl::draw(Kite::Graphics* g) {
  // The shown number starts at -1, so even a first total of 0 counts as a change and gets its text
  // and tooltip.
  if (stat_.points() != shown_points_) show_points_(stat_.points());
  g->DrawImage(bar_, 0, 0);
  // An empty plate would look like a place left out: none is drawn without a place on it.
  if (plate_ && !points_.empty())
    g->DrawImage(plate_, area_position_.x - kPlateMargin, area_position_.y - kPlateMargin);
  points_text_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
