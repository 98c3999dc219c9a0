#pragma once
// A button with a text label whose look comes from properties, so it can be tuned live: the
// button's property set (its skin key) holds "position", "dimensions" and "button_style", the
// path of a style set with "normal_font", "active_font", "disabled_font" (font ids),
// "normal_color", "active_color", "disabled_color" and "on_select_scale". Missing properties are
// created with their defaults (the control's rectangle, the default style path, empty fonts,
// opaque white, 0.95). "dimensions" is the button's box: the whole box takes the clicks and the
// label is centred in it. The label is laid out lazily; a label larger than the box widens the
// box to the label, and the laid-out size is written to "dimensions". A style's "plate" (a
// skin key, empty by default) names the plate drawn under the label across the whole box, in
// the look of the button's state (ButtonPlate).
//
//   StringButton play(&screen.control(), "root/main_menu/play", "root/button_styles/normal");
//   play.set_text(skin.text("play"));
//   play.set_callback([&] { start_game(); });
#include <boost/shared_ptr.hpp>
#include <string>

#include "dravo/kite/RectanglePropertyHolder.h"
#include "dravo/kite/gui/ButtonLabel.h"
#include "dravo/kite/gui/ButtonPlate.h"
#include "dravo/kite/gui/StateImagesButton.h"

namespace dravo {
namespace kite {

class StringButton;

// How a string button gets its fonts from the style's texts.
class StringButtonFontLoader {
 public:
  virtual ~StringButtonFontLoader() = default;
  virtual void normal_font(StringButton& button, const std::string& text) = 0;
  virtual void active_font(StringButton& button, const std::string& text) = 0;
  virtual void disabled_font(StringButton& button, const std::string& text) = 0;
};

// The texts are the skin's font ids; an unknown id gives no font.
class ResourceFontLoader : public StringButtonFontLoader {
 public:
  void normal_font(StringButton& button, const std::string& text) override;
  void active_font(StringButton& button, const std::string& text) override;
  void disabled_font(StringButton& button, const std::string& text) override;
};

class StringButton : public StateImagesButton, public RectanglePropertyHolder {
 public:
  // Without a loader the fonts come from the skin (ResourceFontLoader).
  StringButton(Control* parent, const std::string& key, const std::string& default_style_path,
               const boost::shared_ptr<StringButtonFontLoader>& loader = boost::shared_ptr<StringButtonFontLoader>());
  ~StringButton() override;

  // Flags the layout stale.
  void set_text(const std::string& text);
  const std::string& text() const { return look_.text; }
  // Fonts are borrowed; each flags the layout stale.
  void set_normal_font(Kite::Font* font);
  void set_active_font(Kite::Font* font);
  void set_disabled_font(Kite::Font* font);
  const ButtonLabelLook& look() const { return look_; }
  const ButtonPlate& plate() const { return plate_; }
  // Renders the label images, centres them in the box and writes "dimensions".
  void layout();
  bool is_layout_valid() const { return layout_valid_; }

  // Moves the control and writes "position".
  void set_position(const math::Point2<int>& position);
  // The control's absolute position (Control::position is the one in the parent).
  math::Point2<int> position() override;
  // Visible and on the top screen.
  bool is_shown() override;

  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;
  void draw(Kite::Graphics* g) override;

 private:
  void ensure_layout_();
  void read_style_();
  void stale_() { layout_valid_ = false; }
  ButtonPlate::State plate_state_();

  ButtonLabelLook look_;
  ButtonLabel label_;
  ButtonPlate plate_;
  bool layout_valid_ = false;
  boost::shared_ptr<StringButtonFontLoader> loader_;
  boost::shared_ptr<KitePropertyHolder> style_;
  math::Dimensions2<int> box_;
};

}  // namespace kite
}  // namespace dravo
