/*
 * Breaks text into lines that fit the spot's width and draws them under two running counts,
 * visible and fading characters. Changing the text or font only empties lines_; an empty lines_ is
 * the sign that layout or draw must break the text again. draw passes both counts by reference
 * from line to line, so each line takes its share and leaves the rest to the next.
 */
#include "dravo/kite/gui/TextSpot.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {

// Each search starts again at the front, so `with` must not contain the escape itself, or the loop
// would not end.
std::string replace_escape(std::string text, char letter, const std::string& with) {
  const std::string escape = std::string("\\") + letter;
  for (size_t at = text.find(escape); at != std::string::npos; at = text.find(escape)) text.replace(at, 2, with);
  return text;
}

void TextSpot::set_text(const std::string& text) {
  text_ = replace_escape(replace_escape(text, 'n', "\n"), 't', " ");
  lines_.clear();
  visible_chars_ = static_cast<int>(text.size());
}

void TextSpot::set_font(Kite::Font* font) {
  font_ = font;
  lines_.clear();
}

void TextSpot::set_fading_chars(int count, float alpha_factor) {
  fading_chars_ = count;
  fading_alpha_ = alpha_factor;
}

// Walks the text once, growing a candidate line from start to i and breaking when it gets too
// wide. With characters 1 wide and a width of 5, "ab cd ef" breaks at its second blank into "ab
// cd" and "ef", and "ab/cdef" into "ab/" and "cdef".
void TextSpot::layout_lines_() {
  lines_.clear();
  if (!font_) return;
  const int width = size().width;
  const size_t n = text_.size();
  size_t start = 0;
  size_t consumed = 0;
  size_t last_blank = std::string::npos;
  // A path breaks after a slash rather than inside a folder's name.
  size_t last_slash = std::string::npos;
  for (size_t i = 0; i < n; ++i) {
    const char c = text_[i];
    if (c == '\n') {
      lines_.push_back(text_.substr(start, i - start));
      start = consumed = i + 1;
      last_blank = last_slash = std::string::npos;
      continue;
    }
    if (c == ' ') last_blank = i;
    const std::string candidate = text_.substr(start, i - start + 1);
    if (font_->StringWidth(candidate) > width) {
      // The later of the two marks wins. A slash stays at the end of its line, a blank is dropped,
      // and with neither mark the character at i opens the next line.
      if (last_slash != std::string::npos && (last_blank == std::string::npos || last_slash > last_blank)) {
        lines_.push_back(text_.substr(start, last_slash + 1 - start));
        start = consumed = last_slash + 1;
      } else if (last_blank != std::string::npos) {
        lines_.push_back(text_.substr(start, last_blank - start));
        start = consumed = last_blank + 1;
      } else {
        lines_.push_back(text_.substr(start, i - start));
        start = consumed = i;
      }
      // Because the later mark was taken, no other blank or slash lies between the new start and
      // i, so both can be forgotten. Only a slash at i itself has to be noted again.
      last_blank = last_slash = std::string::npos;
      if (c == '/' && start <= i) last_slash = i;
    } else if (i == n - 1) {
      lines_.push_back(candidate);
      consumed = n;
    } else if (c == '/') {
      last_slash = i;
    }
  }
  // Reached with text left over when the last character was the one that did not fit: the break
  // put it on a new line that no further step would add.
  if (consumed < n) lines_.push_back(text_.substr(consumed));
}

void TextSpot::layout() {
  if (!font_) return;
  if (lines_.empty()) layout_lines_();
  int width = 0;
  int height = 0;
  for (const std::string& line : lines_) {
    width = std::max(width, font_->StringWidth(line));
    height += font_->GetHeight() + font_->GetLineSpacingOffset();
  }
  // Spacing counts only between lines: three lines of height 20 with a spacing of 4 give 3 * 24 -
  // 4 = 68.
  if (!lines_.empty()) height -= font_->GetLineSpacingOffset();
  // The size is set last because a resize drops the lines measured above.
  set_size(math::Dimensions2<int>(width, height));
}

void TextSpot::draw(Kite::Graphics* g) {
  if (!font_ || text_.empty()) return;
  if (lines_.empty()) layout_lines_();
  int y = position().y + font_->GetAscent();
  int visible = visible_chars_;
  int fading = fading_chars_;
  for (const std::string& line : lines_) {
    if (visible == 0 && fading == 0) break;
    draw_line_(g, line, y, visible, fading);
    y += font_->GetHeight() + font_->GetLineSpacingOffset();
  }
}

// With the lines "Hello" and "world", 7 visible and 2 fading, the first line is drawn whole and
// leaves 2 visible; the second draws "wo" in full, "rl" faded, and no "d".
void TextSpot::draw_line_(Kite::Graphics* g, const std::string& line, int y, int& visible, int& fading) {
  const Kite::Rect clip(static_cast<int>(g->mTransX), static_cast<int>(g->mTransY), size().width, size().height);
  const int length = static_cast<int>(line.size());
  int x = position().x;
  if (centered_) x += (size().width - font_->StringWidth(line)) / 2;
  int drawn = 0;
  if (visible >= length) {
    font_->DrawString(g, x, y, line, color_, clip);
    visible -= length;
    drawn = length;
  } else if (visible > 0) {
    const std::string part = line.substr(0, static_cast<size_t>(visible));
    font_->DrawString(g, x, y, part, color_, clip);
    const char next = line[static_cast<size_t>(visible)];
    // The faded piece starts where its first character would stand in the unbroken string: if that
    // character is 11 wide alone but 10 after the last visible one, the start moves 1 to the left.
    x += font_->StringWidth(part) + font_->CharWidthAfter(next, part.back()) - font_->CharWidth(next);
    drawn = visible;
    visible = 0;
  }
  if (visible == 0 && fading > 0 && drawn < length) {
    const int count = std::min(fading, length - drawn);
    Kite::Color faded = color_;
    faded.mAlpha = static_cast<int32_t>(color_.mAlpha * fading_alpha_);
    font_->DrawString(g, x, y, line.substr(static_cast<size_t>(drawn), static_cast<size_t>(count)), faded, clip);
    fading -= count;
  }
}

}  // namespace kite
}  // namespace dravo
