/*
 * Supplies small helpers for dialogs: skin text lookup, ready-made buttons and a text box shrunk
 * around its centre.
 */
#include "game/frontend/DialogParts.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"

namespace dravo {
namespace vindels {

const char kNormalButtonStyle[] = "root/button_styles/normal";

std::string skin_text(const std::string& id) {
  const kite::Skin* skin = kite::Skin::instance();
  return skin ? skin->text(id) : id;
}

std::unique_ptr<kite::StringButton> make_dialog_button(kite::Control& parent, const std::string& key,
                                                       const std::string& label_id, boost::function<void()> clicked) {
  std::unique_ptr<kite::StringButton> button(new kite::StringButton(&parent, key, kNormalButtonStyle));
  button->set_callback(clicked);
  button->set_text(skin_text(label_id));
  return button;
}

void fit_centred(kite::StaticText& text) {
  // Position and width are taken before fit_text changes the size, as the shift needs the old box.
  const math::Point2<int> old_position = text.position();
  const int old_width = text.size().width;
  text.fit_text();
  // Half the lost width goes to the left: a box at x 100 shrinking from 300 to 201 moves by 99 / 2
  // = 49, to 149.
  text.set_position(math::Point2<int>(old_position.x + (old_width - text.size().width) / 2, old_position.y));
}

}  // namespace vindels
}  // namespace dravo
