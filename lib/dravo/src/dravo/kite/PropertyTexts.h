#pragma once
// The text forms the property holders write and read: a pair is "x; y", a colour
// "r; g; b; a". Reading goes through the one number-list reader (dravo/ParseNumbers.h).
#include <cstdint>
#include <string>
#include <utility>

#include "framework/graphics/Color.h"

namespace dravo {
namespace kite {

using IntPair = std::pair<int32_t, int32_t>;

std::string pair_text(const IntPair& pair);
// Exactly two numbers give the pair; any other count gives (0, 0).
IntPair pair_from_text(const std::string& text);

std::string color_text(const Kite::Color& color);
// Three numbers give an opaque colour, four set the alpha too; any other count gives opaque
// black.
Kite::Color color_from_text(const std::string& text);

}  // namespace kite
}  // namespace dravo
