/*
 * Draws a button whose label images are rendered from a text and a set of live style properties.
 * Changes to the text, fonts, colours or scale are stored in the look and only mark the layout
 * stale. The next mouse event or draw then renders the label, hands its images to
 * StateImagesButton and writes the resulting size to "dimensions". The requested box is kept apart
 * from the control's size, so a box widened by a long label can shrink again when the text gets
 * shorter.
 */
#include "dravo/kite/gui/StringButton.h"

#include <algorithm>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/TopScreen.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

// Gives no font when there is no skin, as for an unknown id.
Kite::Font* skin_font(const std::string& id) {
  const Skin* skin = Skin::instance();
  return skin ? skin->find_font(id) : nullptr;
}

const Kite::Color kDefaultLabelColor(255, 255, 255, 255);
constexpr float kDefaultSelectScale = 0.95f;

}  // namespace

void ResourceFontLoader::normal_font(StringButton& button, const std::string& text) {
  button.set_normal_font(skin_font(text));
}
void ResourceFontLoader::active_font(StringButton& button, const std::string& text) {
  button.set_active_font(skin_font(text));
}
void ResourceFontLoader::disabled_font(StringButton& button, const std::string& text) {
  button.set_disabled_font(skin_font(text));
}

// StateImagesButton is the first base, so the control's position and size are already there when
// RectanglePropertyHolder is given them.
StringButton::StringButton(Control* parent, const std::string& key, const std::string& default_style_path,
                           const boost::shared_ptr<StringButtonFontLoader>& loader)
    : StateImagesButton(parent, key, false),
      RectanglePropertyHolder(key, Control::position(), Control::size()),
      loader_(loader) {
  using properties::make_property_value_updater;
  // The label shown until set_text is called.
  look_.text = "no_text";
  // Must come before read_style_, whose font updaters use the loader without a null check.
  if (!loader_) loader_.reset(new ResourceFontLoader());
  // Qualified because this class's own position() is absolute, while the property holds the
  // position in the parent.
  const math::Point2<int> at = Control::position();
  (void)get_int_pair(
      "position", IntPair(at.x, at.y),
      make_property_value_updater<math::Point2<int>>([this](const math::Point2<int>& p) { Control::set_position(p); }));
  // The layout writes the size it took: only other sizes are new boxes.
  const IntPair box =
      get_int_pair("dimensions", IntPair(size().width, size().height),
                   make_property_value_updater<math::Dimensions2<int>>([this](const math::Dimensions2<int>& d) {
                     if (d == size()) return;
                     // Stored as requested; the control has exactly this size until the next
                     // layout, which may widen it for the label.
                     box_ = d;
                     Control::set_size(d);
                     stale_();
                   }));
  // The property may already hold a box that differs from the control's size, so the box starts
  // from the value read.
  box_ = math::Dimensions2<int>(box.first, box.second);
  style_ = make_linked_holder("button_style", default_style_path);
  read_style_();
}

StringButton::~StringButton() = default;

// Fonts pass through the loader as text, while colours and the scale go straight into the look.
// The values returned here fill the look now, and the updaters carry later changes.
void StringButton::read_style_() {
  using properties::make_property_value_updater;
  using properties::make_value_updater;
  if (!style_) return;
  (void)style_->get_string("normal_font", "", make_property_value_updater<std::string>([this](const std::string& t) {
                             loader_->normal_font(*this, t);
                           }));
  (void)style_->get_string("active_font", "", make_property_value_updater<std::string>([this](const std::string& t) {
                             loader_->active_font(*this, t);
                           }));
  (void)style_->get_string("disabled_font", "", make_property_value_updater<std::string>([this](const std::string& t) {
                             loader_->disabled_font(*this, t);
                           }));
  // The target is a field of look_: the updater writes the new value there, then the callback
  // marks the layout stale.
  const auto color_updater = [this](Kite::Color* target) {
    return make_value_updater<Kite::Color>(target, [this] { stale_(); });
  };
  look_.normal_color = style_->get_color("normal_color", kDefaultLabelColor, color_updater(&look_.normal_color));
  look_.active_color = style_->get_color("active_color", kDefaultLabelColor, color_updater(&look_.active_color));
  look_.disabled_color = style_->get_color("disabled_color", kDefaultLabelColor, color_updater(&look_.disabled_color));
  look_.select_scale = style_->get_float("on_select_scale", kDefaultSelectScale,
                                         make_value_updater<float>(&look_.select_scale, [this] { stale_(); }));
  (void)style_->get_string("plate", "", make_property_value_updater<std::string>([this](const std::string& key) {
                             // The plate is no part of the label images, so a redraw is enough and
                             // the layout stays valid.
                             plate_.load(key);
                             request_redraw();
                           }));
}

// Nothing is rendered here, so several changes before the next draw cost a single layout.
void StringButton::set_text(const std::string& text) {
  look_.text = text;
  stale_();
}

void StringButton::set_normal_font(Kite::Font* font) {
  look_.normal_font = font;
  stale_();
}

void StringButton::set_active_font(Kite::Font* font) {
  look_.active_font = font;
  stale_();
}

void StringButton::set_disabled_font(Kite::Font* font) {
  look_.disabled_font = font;
  stale_();
}

void StringButton::layout() {
  label_.render(look_);
  // Set before the size is written below, so a stale mark made by an updater during that write is
  // not lost.
  layout_valid_ = true;
  set_images(Images{label_.normal(), label_.active(), label_.pressed(), label_.disabled()});
  // Without a normal image there is nothing to measure, and the size and "dimensions" stay as they
  // were.
  if (!label_.normal()) return;
  // The whole box is the button and the label stands in its middle; a label longer than the
  // box widens it.
  const math::Dimensions2<int> label_size(label_.normal()->mWidth, label_.normal()->mHeight);
  // A 100 x 30 box with a 140 x 20 label gives 140 x 30 and the origin (0, 5). With a 60 x 20
  // label the same box gives 100 x 30 and (20, 5), since box_ itself was not widened.
  const math::Dimensions2<int> size(std::max(box_.width, label_size.width), std::max(box_.height, label_size.height));
  set_image_origin(math::Point2<int>((size.width - label_size.width) / 2, (size.height - label_size.height) / 2));
  // The control's size goes first: the "dimensions" updater then sees an equal size and returns,
  // instead of taking the widened size for a new box.
  Control::set_size(size);
  set_dimensions(size);
}

void StringButton::ensure_layout_() {
  if (!layout_valid_) layout();
}

// Both calls are needed: the first writes the property, the second moves the control within its
// parent.
void StringButton::set_position(const math::Point2<int>& position) {
  RectanglePropertyHolder::set_position(position);
  Control::set_position(position);
}

math::Point2<int> StringButton::position() { return absolute_position(); }

bool StringButton::is_shown() { return is_visible() && is_on_top_screen(*this); }

// The layout comes first in this and the other mouse handlers because it resets the shown image to
// normal. Left until the next draw, it would undo the image the handler picks.
void StringButton::on_selected() {
  ensure_layout_();
  StateImagesButton::on_selected();
}

void StringButton::on_deselected() {
  ensure_layout_();
  StateImagesButton::on_deselected();
}

void StringButton::on_activated() {
  ensure_layout_();
  StateImagesButton::on_activated();
}

void StringButton::on_deactivated() {
  ensure_layout_();
  StateImagesButton::on_deactivated();
}

// The plate follows the label's images: pressed while the mouse holds it over the button.
ButtonPlate::State StringButton::plate_state_() {
  if (!is_enabled()) return ButtonPlate::disabled;
  // Tested before is_pressed: a button held while the mouse has slid off gets the normal plate,
  // matching the normal label set by on_deactivated.
  if (!is_mouse_over()) return ButtonPlate::normal;
  return is_pressed() ? ButtonPlate::pressed : ButtonPlate::active;
}

void StringButton::draw(Kite::Graphics* g) {
  // The layout can change size(), which the plate is drawn across, so it must be settled first.
  ensure_layout_();
  // Drawn before the label so that the label lies on top.
  plate_.draw(g, plate_state_(), size());
  StateImagesButton::draw(g);
}

}  // namespace kite
}  // namespace dravo
