#pragma once
// The white header of the score and user dialogs: a string spot with a skin font and text,
// sized to the text and centred on a skin point, then placed live by a property of the
// dialog.
#include <string>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/StringSpot.h"

namespace dravo {
namespace vindels {

// The spot's top left is the skin position of `key` moved left by half the text's width; the
// holder's `property` (created with that point) moves it at once and on every change. The
// font must exist in the skin (the skin throws otherwise); the spot must outlive the holder's
// bindings.
void place_header(kite::StringSpot& header, kite::KitePropertyHolder& holder, const std::string& font_id,
                  const std::string& text_id, const std::string& key, const std::string& property);

}  // namespace vindels
}  // namespace dravo
