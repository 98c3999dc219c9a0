#pragma once
// The hint balloons of the play screen's panels, all in the frame "root/tooltips/tooltip":
// a plain text, or a picture beside a text wrapped at 200 pixels. Their text is drawn in the
// font "root/tooltips/tooltip/font" and the colour of "root/tooltips/tooltip/text". Each
// throws the skin's error when the frame or the font is missing.
#include <boost/shared_ptr.hpp>
#include <string>

namespace Kite {
class Image;
}

namespace dravo {
namespace kite {
class TextSpot;
class TextTooltip;
class Tooltip;
}  // namespace kite

namespace vindels {

// The frame of every panel hint.
extern const char kHintFrame[];

// A text spot 200 pixels wide (its wrap width) in the balloon font and colour.
boost::shared_ptr<kite::TextSpot> make_balloon_text(const std::string& text);
boost::shared_ptr<kite::TextTooltip> make_text_hint(const std::string& text);
// The picture (borrowed) at `scale` beside the text, 5 pixels apart.
boost::shared_ptr<kite::Tooltip> make_picture_hint(Kite::Image* picture, float scale, const std::string& text);

}  // namespace vindels
}  // namespace dravo
