/*
 * Wraps one static text from the skin in a tooltip frame. The constructor gives the text its
 * position, words, font and colour before the first layout_, and both setters run layout_ again,
 * so the frame follows every change made through them.
 */
#include "dravo/kite/gui/TextTooltip.h"

#include <exception>

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticText.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/SysFont.h"

namespace dravo {
namespace kite {

const char TextTooltip::kFallbackFontFace[] = "SansSerif";

TextTooltip::TextTooltip(const std::string& key) : Tooltip(key), text_(new StaticText()) {
  const Skin& skin = *Skin::instance();
  text_->set_position(math::Point2<int>(paddings().left, paddings().top));
  text_->set_text(skin.text(key + "/text"));
  Kite::Font* font = nullptr;
  // Any standard exception from the lookup leads to a font of the tooltip's own; fallback_font_
  // owns it, as the text is given only a raw pointer.
  try {
    font = skin.font(key + "/font");
  } catch (const std::exception&) {
    fallback_font_.reset(new Kite::SysFont(kFallbackFontFace, kFallbackFontSize));
    font = fallback_font_.get();
  }
  text_->set_font(font);
  text_->set_color(skin.color(key + "/text"));
  layout_();
}

TextTooltip::~TextTooltip() = default;

boost::shared_ptr<TextTooltip> TextTooltip::create(const std::string& key) {
  return boost::shared_ptr<TextTooltip>(new TextTooltip(key));
}

void TextTooltip::set_text(const std::string& text) {
  text_->set_text(text);
  layout_();
}

void TextTooltip::set_max_width(int width) {
  max_width_ = width;
  layout_();
}

void TextTooltip::layout_() {
  int width = max_width_;
  // An application 800 wide wraps the text at 200.
  if (width == 0) width = (Kite::gApp ? Kite::gApp->mWidth : Skin::screen_size().width) / 4;
  text_->set_size(math::Dimensions2<int>(width, 0));
  text_->fit_text();
  // Setting the same content again makes the base class size the frame around the newly fitted
  // text.
  set_content(text_);
}

}  // namespace kite
}  // namespace dravo
