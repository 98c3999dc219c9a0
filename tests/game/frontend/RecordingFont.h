#pragma once
// A font for the screens' tests: ten pixels a character, ascent 8, height 12; it remembers every
// string it is asked to draw with its baseline point and colour, and draws nothing.
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"

namespace frontend_test {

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
      if (d.color == color) out.push_back(std::to_string(d.x) + "," + std::to_string(d.y) + " " + d.text);
    }
    return out;
  }

  std::vector<Draw> draws;
};

}  // namespace frontend_test
