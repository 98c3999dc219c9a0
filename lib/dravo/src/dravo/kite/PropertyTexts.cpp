/*
 * Turns integer pairs and colours into semicolon-separated text and back: (3, 7) becomes "3; 7". A
 * text the parsers refuse gives a fixed fallback, so callers cannot tell it from one that really
 * holds (0, 0) or black.
 */
#include "dravo/kite/PropertyTexts.h"

#include "dravo/kite/ValueParsers.h"

namespace dravo {
namespace kite {

std::string pair_text(const IntPair& pair) { return std::to_string(pair.first) + "; " + std::to_string(pair.second); }

IntPair pair_from_text(const std::string& text) {
  int first = 0, second = 0;
  return parse_int_pair(text, first, second) ? IntPair(first, second) : IntPair(0, 0);
}

std::string color_text(const Kite::Color& color) {
  return std::to_string(color.mRed) + "; " + std::to_string(color.mGreen) + "; " + std::to_string(color.mBlue) + "; " +
         std::to_string(color.mAlpha);
}

Kite::Color color_from_text(const std::string& text) {
  Kite::Color color = Kite::Color::Black;
  return parse_color_exact(text, color) ? color : Kite::Color::Black;
}

}  // namespace kite
}  // namespace dravo
