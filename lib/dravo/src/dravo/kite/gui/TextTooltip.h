#pragma once
// A tooltip whose content is a static text: "<key>/text" gives its text (a text id) and
// colour, "<key>/font" its font, or a "SansSerif" 14 system font of its own when the skin has
// none. The text wraps at the set width, or at a quarter of the application's width.
//
//   control.set_tooltip(TextTooltip::create("root/tooltip"));
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Tooltip.h"

namespace Kite {
class Font;
}

namespace dravo {
namespace kite {

class StaticText;

class TextTooltip : public Tooltip {
 public:
  static constexpr int kFallbackFontSize = 14;
  static const char kFallbackFontFace[];

  explicit TextTooltip(const std::string& key);
  ~TextTooltip() override;
  static boost::shared_ptr<TextTooltip> create(const std::string& key);

  // Then lays the text out again.
  void set_text(const std::string& text);
  // 0 wraps at a quarter of the application's width.
  void set_max_width(int width);
  StaticText& text() const { return *text_; }

 private:
  void layout_();

  boost::shared_ptr<StaticText> text_;
  std::unique_ptr<Kite::Font> fallback_font_;
  int max_width_ = 0;
};

}  // namespace kite
}  // namespace dravo
