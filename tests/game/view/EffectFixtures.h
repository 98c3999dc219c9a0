#pragma once
// What the effects' tests share: a block font that records what it drew, a sound log, a
// destination that records blits, and a skin over a resource table written by the test
// (tests/dravo/kite/gui/GuiFixtures.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravo/kite/gui/GuiFixtures.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/rules/BoardPresentation.h"
#include "support/RecordingFont.h"

namespace view_test {

// A recording font (tests/support/RecordingFont.h) whose characters are solid blocks of the
// colour, 6 wide and 10 high with the baseline at 8.
class BlockFont : public kite_test::RecordingFont {
 public:
  BlockFont() { mHeight = 10; }
  int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  void DrawString(Kite::Graphics* g, int x, int y, const std::string& text, const Kite::Color& color,
                  const Kite::Rect& clip) override {
    RecordingFont::DrawString(g, x, y, text, color, clip);
    const Kite::Color old = g->GetColor();
    g->SetColor(color);
    g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
    g->SetColor(old);
  }
  Kite::Font* Clone() override { return new BlockFont(*this); }
};

// Keeps the sounds played, after "data/sounds".
class SoundLog : public dravo::vindels::SoundPlayer {
 public:
  void play_sound(const std::string& name) override {
    const std::string prefix = "data/sounds";
    played.push_back(name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : "?" + name);
  }
  int count(const std::string& key) const { return static_cast<int>(std::count(played.begin(), played.end(), key)); }
  std::vector<std::string> played;
};

// A destination that keeps the fractional blits made onto it, drawing nothing.
class SpyImage : public Kite::Image {
 public:
  struct Blit {
    Kite::Image* source;
    float x;
    float y;
    Kite::Rect source_rect;
    Kite::Rect clip;
    Kite::Color color;
    int mode;
  };
  SpyImage(int width = 800, int height = 600) {
    mWidth = width;
    mHeight = height;
  }
  void BlitFloat(Kite::Image* source, float x, float y, const Kite::Rect& src, const Kite::Rect& clip,
                 const Kite::Color& color, int mode) override {
    blits.push_back({source, x, y, src, clip, color, mode});
  }
  std::vector<Blit> blits;
};

}  // namespace view_test
