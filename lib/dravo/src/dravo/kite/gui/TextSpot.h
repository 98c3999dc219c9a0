#pragma once
// Word-wrapped text of several lines, optionally centred line by line, with a typing effect:
// only the first `visible` characters are drawn in the text colour and the next `fading` ones
// after them at a fraction of its alpha. Characters are counted over the laid-out lines (line
// feeds and the blanks dropped at breaks do not count).
//
// The text's two-character escapes backslash-n and backslash-t become a line feed and one
// blank; a real tab is kept. Lines break at the last blank that keeps them within the spot's
// width, or before the character that does not fit; blanks at a line's start are kept, a text
// ending in a line feed gets no empty last line. The layout is made lazily, at `layout` or the
// next draw after a change; a resize drops it. The font is borrowed.
//
//   TextSpot text;
//   text.set_font(font);
//   text.set_size(math::Dimensions2<int>(200, 0));
//   text.set_text("Two\\nlines");
//   text.layout();  // the spot now has the size of the text block
#include <string>
#include <vector>

#include "dravo/kite/gui/BasicSpot.h"
#include "framework/graphics/Color.h"

namespace Kite {
class Font;
}

namespace dravo {
namespace kite {

class TextSpot : public BasicSpot {
 public:
  // Replaces the escapes, drops the layout, and makes the whole text visible (the count is
  // the length of the text as given, escapes included).
  void set_text(const std::string& text);
  void set_font(Kite::Font* font);
  void set_color(const Kite::Color& color) { color_ = color; }
  void set_centered(bool centered) { centered_ = centered; }
  void set_visible_chars(int count) { visible_chars_ = count; }
  // `count` characters after the visible ones, with the alpha multiplied by `alpha_factor`.
  void set_fading_chars(int count, float alpha_factor);
  // Lays the lines out when there are none and sizes the spot to the text block: the widest
  // line by the lines' heights and the spacing between them. Nothing without a font.
  void layout();

  const std::string& text() const { return text_; }
  Kite::Font* font() const { return font_; }
  const Kite::Color& color() const { return color_; }
  int visible_chars() const { return visible_chars_; }
  int fading_chars() const { return fading_chars_; }
  float fading_alpha() const { return fading_alpha_; }
  // Empty until laid out.
  const std::vector<std::string>& lines() const { return lines_; }

  void draw(Kite::Graphics* g) override;
  void on_resized() override { lines_.clear(); }

 private:
  void layout_lines_();
  // Draws as much of the line as the counts allow and takes it off them.
  void draw_line_(Kite::Graphics* g, const std::string& line, int y, int& visible, int& fading);

  std::string text_;
  Kite::Font* font_ = nullptr;
  Kite::Color color_;
  bool centered_ = false;
  int visible_chars_ = 0;
  int fading_chars_ = 0;
  float fading_alpha_ = 0.5f;
  std::vector<std::string> lines_;
};

// Every backslash followed by `letter` replaced by `with`, from the front until none is left.
std::string replace_escape(std::string text, char letter, const std::string& with);

}  // namespace kite
}  // namespace dravo
