#pragma once
// A text shortened to a width by the font's own measure: whole when it fits, else as many of its
// first characters as fit with an ellipsis after them. The places that show a player's name
// (a line, a label, a table's column) fit it this way, so that the widest name the name entry
// takes stays inside its box, whatever the characters.
//
//   const std::string shown = Kite::FitText(*font, name, column_width);
#include <string>

namespace Kite {

class Font;

// The ellipsis is the font's "…" (windows-1251 0x85), or "..." when the font has none. When not
// even the ellipsis fits, the answer is the longest start of the text that does, perhaps "".
std::string FitText(Font& font, const std::string& text, int width);

}  // namespace Kite
