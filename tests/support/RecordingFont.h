#pragma once
// A font that draws nothing: ten pixels a character, ascent 8, height 12; it remembers every
// string it is asked to draw with its baseline point and colour.
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"

namespace kite_test {

class RecordingFont : public Kite::Font {
 public:
  struct Draw {
    int x;
    int y;
    std::string text;
    Kite::Color color;
  };

  RecordingFont() {
    mAscent = 8;
    mHeight = 12;
  }
  int StringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Kite::Graphics*, int x, int y, const std::string& text, const Kite::Color& color,
                  const Kite::Rect&) override {
    draws.push_back(Draw{x, y, text, color});
  }
  Font* Clone() override { return new RecordingFont(*this); }

  // "x,y text" of each draw in `color`, in order.
  std::vector<std::string> drawn_in(const Kite::Color& color) const {
    std::vector<std::string> out;
    for (const Draw& d : draws) {
      if (d.color == color) out.push_back(point_text(d));
    }
    return out;
  }

  // "x,y text red" of each draw, in order.
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const Draw& d : draws) out.push_back(point_text(d) + " " + std::to_string(d.color.mRed));
    return out;
  }

  std::vector<Draw> draws;

 private:
  static std::string point_text(const Draw& d) { return std::to_string(d.x) + "," + std::to_string(d.y) + " " + d.text; }
};

}  // namespace kite_test
