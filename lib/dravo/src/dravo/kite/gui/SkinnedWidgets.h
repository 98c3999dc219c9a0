#pragma once
// What the skinned framework widgets (edit, slide, list and scroll bars) read from the skin.
#include <string>

namespace Kite {
class Widget;
}

namespace dravo {
namespace kite {

class Skin;

// The widget at the key's "position" with its "dimensions".
void place_from_skin(Kite::Widget& widget, const Skin& skin, const std::string& key);
// Colour `index` of the widget from the key's "color", when the key has one.
void skin_color(Kite::Widget& widget, const Skin& skin, const std::string& key, int index);

}  // namespace kite
}  // namespace dravo
