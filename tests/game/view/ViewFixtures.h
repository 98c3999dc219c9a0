#pragma once
// What the presentation's tests share: a block font that records what it drew, and a skin
// over a resource table written by the test (tests/dravo/kite/gui/GuiFixtures.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/gui/GuiFixtures.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace view_test {

// Every character is a solid block of the colour, 6 wide and 10 high with the baseline at 8;
// each call of DrawString is kept with its point (before the context's translation).
class BlockFont : public Kite::Font {
 public:
  struct Drawn {
    int x;
    int y;
    std::string text;
    Kite::Color color;
  };
  BlockFont() {
    mAscent = 8;
    mHeight = 10;
  }
  int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  void DrawString(Kite::Graphics* g, int x, int y, const std::string& text, const Kite::Color& color,
                  const Kite::Rect&) override {
    drawn.push_back({x, y, text, color});
    const Kite::Color old = g->GetColor();
    g->SetColor(color);
    g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
    g->SetColor(old);
  }
  Kite::Font* Clone() override { return new BlockFont(*this); }

  std::vector<Drawn> drawn;
};

}  // namespace view_test
