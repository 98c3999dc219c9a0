/*
 * Puts a labelled button with a tooltip on a background picture; this control paints only the
 * picture, and clicks go to the child button's callback.
 */
#include "game/view/MenuButton.h"

#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace vindels {

// The picture is looked up first, so when it is missing the error comes before a button exists.
MenuButton::MenuButton(kite::Control* parent, const std::string& key)
    : kite::Control(parent, std::string()), back_(kite::Skin::instance()->image(key + "/menu_back")) {
  const kite::Skin& skin = *kite::Skin::instance();
  button_.reset(new kite::StringButton(this, key + "/menu", "root/button_styles/normal"));
  button_->set_text(skin.text("root/buttons/menu/@label"));
  button_->enable_hand_cursor();
  const boost::shared_ptr<kite::TextTooltip> tip = kite::TextTooltip::create("root/tooltips/tooltip");
  tip->set_text(skin.text("root/tooltips/@game_menu_button"));
  button_->set_tooltip(tip);
  holder_.reset(new kite::PropertyControlHolder(*this, key));
}

// Defined here because the owned button and holder are only forward-declared in the header, and
// `unique_ptr` needs their full types to delete them.
MenuButton::~MenuButton() = default;

void MenuButton::set_press_callback(const boost::function<void()>& callback) { button_->set_callback(callback); }

void MenuButton::draw(Kite::Graphics* g) { g->DrawImage(back_, 0, 0); }

}  // namespace vindels
}  // namespace dravo
