/*
 * Builds the hint balloons from the skin. Both kinds use the frame key kHintFrame. A plain text
 * goes straight into a text tooltip, while a picture hint first makes a text spot, joins it with
 * the picture in one control and wraps that control in a general tooltip.
 */
#include "game/view/HintTooltips.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/TextSpot.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "game/view/ImageWithTextControl.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kWrapWidth = 200;
constexpr int32_t kPictureGap = 5;

}  // namespace

const char kHintFrame[] = "root/tooltips/tooltip";

boost::shared_ptr<kite::TextSpot> make_balloon_text(const std::string& text) {
  const kite::Skin& skin = *kite::Skin::instance();
  boost::shared_ptr<kite::TextSpot> spot(new kite::TextSpot);
  // Only the width counts here, as the place where lines wrap; the height comes from the later
  // layout.
  spot->set_size(math::Dimensions2<int>(kWrapWidth, 0));
  spot->set_font(skin.font(std::string(kHintFrame) + "/font"));
  spot->set_color(skin.color(std::string(kHintFrame) + "/text"));
  spot->set_text(text);
  return spot;
}

boost::shared_ptr<kite::TextTooltip> make_text_hint(const std::string& text) {
  const boost::shared_ptr<kite::TextTooltip> tip = kite::TextTooltip::create(kHintFrame);
  tip->set_text(text);
  return tip;
}

boost::shared_ptr<kite::Tooltip> make_picture_hint(Kite::Image* picture, float scale, const std::string& text) {
  const boost::shared_ptr<kite::Control> content(
      new ImageWithTextControl(picture, scale, make_balloon_text(text), kPictureGap));
  return boost::shared_ptr<kite::Tooltip>(new kite::Tooltip(kHintFrame, content));
}

}  // namespace vindels
}  // namespace dravo
