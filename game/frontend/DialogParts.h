#pragma once
// What the front end's dialogs share: texts of the skin that tolerate a run without one, the
// dialog buttons in their normal style with a skin label, and the question text fitted to its
// box and kept centred on it.
//
//   auto ok = make_dialog_button(control(), "root/options/ok", "root/buttons/ok/@label", [this] { ... });
#include <boost/function.hpp>
#include <memory>
#include <string>

namespace dravo {
namespace kite {
class Control;
class StaticText;
class StringButton;
}  // namespace kite

namespace vindels {

// The style set of every dialog button unless its "button_style" property names another.
extern const char kNormalButtonStyle[];

// The skin's text of the id; the id itself when the text is missing or no skin exists.
std::string skin_text(const std::string& id);

// A string button under `parent` on the skin path `key`, labelled with the text `label_id`,
// calling `clicked`.
std::unique_ptr<kite::StringButton> make_dialog_button(kite::Control& parent, const std::string& key,
                                                       const std::string& label_id, boost::function<void()> clicked);

// The text (in its skin colour, which suits the dialog's picture under it) is wrapped in its
// control's width and the control shrinks to the text block, moved so that the block stays
// centred across the former box (integer halving; y unchanged).
void fit_centred(kite::StaticText& text);

}  // namespace vindels
}  // namespace dravo
