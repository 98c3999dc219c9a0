#pragma once
// The font of floating points: "+N" pictures rising from scored cells, shot vindels, found
// pairs and paid buyers. Each user keeps a holder of its own; the font is the skin's.
//
//   FloatPointsFont font;
//   submit_strings.add_float_string(font.make_image(25), start, nullptr);
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Kite {
class Font;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class FloatPointsFont {
 public:
  // The skin's "root/float_points/font"; throws the skin's error when the resources lack it.
  FloatPointsFont();

  // "+" and the number in opaque white; a negative number keeps the plus before its minus
  // ("+-5").
  boost::shared_ptr<Kite::MemoryImage> make_image(int32_t points) const;

 private:
  Kite::Font* font_;  // the skin's
};

}  // namespace vindels
}  // namespace dravo
