#pragma once
// The floating words of the board's local bonuses ("lightning_bolt", "bomb", "sota"), the x2
// picture and the butterfly's prize, each made on first use and kept for the level.
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>

#include "game/rules/BoardPresentation.h"

namespace Kite {
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class BonusTextImages {
 public:
  // The skin's word "root/bonus_float_string/@" + name in the bonus's own font and colour;
  // empty for any other name. Throws the skin's error when the font is missing.
  boost::shared_ptr<Kite::MemoryImage> bonus_word(const std::string& name);
  // "root/bonus_float_string/@x2" in "root/x2_float_string/font", light blue.
  boost::shared_ptr<Kite::MemoryImage> x2_picture();
  // The text "root/bonus_float_string/@butterfly" with %points%, centred in its font and
  // colour (black unless the text gives three or four numbers); a 1 x 1 transparent image
  // when the skin has no such font. Made again when the prize changes.
  boost::shared_ptr<Kite::MemoryImage> prize(const PrizeText& prize);

 private:
  std::map<std::string, boost::shared_ptr<Kite::MemoryImage>> words_;
  boost::shared_ptr<Kite::MemoryImage> x2_;
  boost::shared_ptr<Kite::MemoryImage> prize_;
  PrizeText prize_of_;
};

}  // namespace vindels
}  // namespace dravo
