#include "framework/graphics/FitText.h"

#include "framework/graphics/Font.h"

namespace Kite {
namespace {

constexpr char kEllipsis = '\x85';

// The longest start of the text whose width, with `tail` after it, is within `width`.
std::string LongestStart(Font& font, const std::string& text, const std::string& tail, int width) {
  // Widths grow with the length, but a font may kern: each length is measured whole.
  for (size_t length = text.size(); length > 0; --length) {
    const std::string start = text.substr(0, length);
    if (font.StringWidth(start + tail) <= width) return start + tail;
  }
  return font.StringWidth(tail) <= width ? tail : std::string();
}

}  // namespace

std::string FitText(Font& font, const std::string& text, int width) {
  if (font.StringWidth(text) <= width) return text;
  const std::string ellipsis = font.CharWidth(kEllipsis) > 0 ? std::string(1, kEllipsis) : std::string("...");
  if (font.StringWidth(ellipsis) > width) return LongestStart(font, text, std::string(), width);
  return LongestStart(font, text, ellipsis, width);
}

}  // namespace Kite
