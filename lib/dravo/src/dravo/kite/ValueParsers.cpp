#include "dravo/kite/ValueParsers.h"

#include "dravo/ParseNumbers.h"

namespace dravo {
namespace kite {

bool parse_int_pair(const std::string& text, int& first, int& second) {
  // One more than wanted, so that a third number is seen and refused.
  const std::vector<int32_t> n = parse_numbers(text, 3);
  if (n.size() != 2) return false;
  first = n[0];
  second = n[1];
  return true;
}

bool parse_color_exact(const std::string& text, Kite::Color& color) {
  const std::vector<int32_t> n = parse_numbers(text, 5);
  if (n.size() != 3 && n.size() != 4) return false;
  color = Kite::Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 255);
  return true;
}

bool parse_color_loose(const std::string& text, Kite::Color& color) {
  const std::vector<int32_t> n = parse_numbers(text, 4);
  if (n.size() < 3) return false;
  color = Kite::Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 255);
  return true;
}

}  // namespace kite
}  // namespace dravo
