/*
 * Fills a text spot from a skin key and passes sizes between the spot and the control.
 */
#include "dravo/kite/gui/StaticText.h"

#include <exception>

#include "dravo/kite/gui/Skin.h"

namespace dravo {
namespace kite {

// A font the skin cannot give leaves the text without one.
Kite::Font* named_text_font(const Skin& skin, const std::string& key) {
  try {
    // An empty id gives null and falls through to the key's own font; an unknown id throws and
    // ends with no font.
    if (Kite::Font* font = skin.font_by_id(key)) return font;
    return skin.find_font(key);
  } catch (const std::exception&) {
    return nullptr;
  }
}

StaticText::StaticText(Control* parent, const std::string& key) : BasicStatic(parent, key) {
  const Skin* skin = Skin::instance();
  if (key.empty() || !skin) return;
  spot_.set_size(size());
  spot_.set_text(skin->text(key));
  spot_.set_font(named_text_font(*skin, key + "/font"));
  spot_.set_color(skin->color(key));
  spot_.layout();
}

void StaticText::set_text(const std::string& text) {
  spot_.set_text(text);
  if (!typing_) return;
  // Hides the new text from its first character but keeps the fading alpha already set.
  spot_.set_visible_chars(0);
  spot_.set_fading_chars(0, spot_.fading_alpha());
}

// The control's size must reach the spot before layout, which wraps to it; only then is the spot's
// size the text block's.
void StaticText::fit_text() {
  spot_.set_size(size());
  spot_.layout();
  set_size(spot_.size());
}

}  // namespace kite
}  // namespace dravo
