#pragma once
// What the GUI layer's widget tests share: images and an image font made by the test, a skin
// written from text over a resource table, and pictures compared with the goldens of this
// folder. Every fixture works in a temporary folder of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/gui/Skin.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetFlags.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"
#include "support/TableResources.h"

namespace kite_test {

inline std::unique_ptr<Kite::MemoryImage> SolidImage(int width, int height, uint32_t pixel) {
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// Left half `left`, right half `right`, in rows of `rows` bands darkening downwards, so that
// cuts, stretches and mirrors show.
inline std::unique_ptr<Kite::MemoryImage> BandedImage(int width, int height, uint32_t left, uint32_t right) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t base = x < width / 2 ? left : right;
      const uint32_t shade = static_cast<uint32_t>(y * 0x30 / (height > 1 ? height - 1 : 1));
      const uint32_t r = ((base >> 16) & 0xFF) > shade ? ((base >> 16) & 0xFF) - shade : 0;
      pixels[static_cast<size_t>(y) * width + x] = (base & 0xFF00FFFFu) | (r << 16);
    }
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// An image font of the letters, digits and blank: glyphs 5 x 7 of opaque white (each with a
// frame and a stripe of its own), advance 6, ascent 6; the blank draws nothing.
inline std::unique_ptr<Kite::ImageFont> MakeTestFont() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,";
  const int count = static_cast<int>(letters.size());
  const int w = 5, h = 7;
  std::vector<uint32_t> pixels(static_cast<size_t>(count) * w * h, 0);
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || (x + y + i) % 3 == 0)
          pixels[static_cast<size_t>(y) * count * w + i * w + x] = 0xFFFFFFFF;
  WriteArgbPng("glyphs.png", pixels.data(), count * w, h);
  std::string chars, spans, widths;
  for (char c : letters) {
    chars += std::string(" '") + c + "'";
    spans += " 5";
    widths += " 6";
  }
  std::string descriptor = "SetDefaultPointSize 10;\nDefine Chars (" + chars + " ' ');\n" +
                           "CreateHorzSpanRectList Rects (0 0 0 7) (" + spans + " 0);\n" +
                           "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n" +
                           "LayerSetImageMap Main Chars Rects;\nLayerSetCharWidths Main Chars (" + widths + " 6);\n" +
                           "LayerSetAscent Main 6;\n";
  WriteFile("testfont.txt", descriptor);
  std::unique_ptr<Kite::ImageFont> font(new Kite::ImageFont(Kite::GetFontHost(), "testfont.txt"));
  EXPECT_TRUE(font->IsLoaded());
  return font;
}

// A canvas of one colour to draw into and compare with a golden picture of this folder.
class Canvas {
 public:
  Canvas(int width, int height, uint32_t background = 0xFF202020u)
      : image_(SolidImage(width, height, background)), background_(background) {}
  Kite::MemoryImage& image() { return *image_; }
  Kite::Graphics& graphics() { return g_; }
  uint32_t pixel(int x, int y) { return image_->GetPixels()[y * image_->mWidth + x]; }
  // Nothing was drawn.
  bool untouched() {
    const uint32_t* p = image_->GetPixels();
    for (size_t i = 0; i < image_->PixelCount(); ++i)
      if (p[i] != background_) return false;
    return true;
  }
  ::testing::AssertionResult matches(const std::string& golden) {
    return MatchesGolden(KITE_TEST_SOURCE_DIR "/gui/expected", golden, image_->GetPixels(), image_->mWidth,
                         image_->mHeight);
  }

 private:
  std::unique_ptr<Kite::MemoryImage> image_;
  uint32_t background_;
  Kite::Graphics g_{image_.get()};
};

// Draws the widget and its children at its own position (in its parent) on the canvas.
inline void DrawWidgetTree(Kite::Widget& widget, Kite::Graphics& g) {
  Kite::ModalFlags flags;
  flags.mOverFlags = flags.mUnderFlags = Kite::WIDGETFLAGS_DRAW | Kite::WIDGETFLAGS_CLIP;
  Kite::Graphics at(g);
  at.Translate(widget.mX, widget.mY);
  widget.DrawAll(&flags, &at);
}

// A skin over a resource table that the test fills before `load`; the skin is destroyed with
// the fixture.
class SkinFixture : public ::testing::Test {
 protected:
  SkinFixture() { dravo::kite::Skin::set_screen_size(800, 600); }
  ~SkinFixture() override { dravo::kite::Skin::destroy(); }

  void add_image(const std::string& id, Kite::Image* image) { resources.AddImage("Common", id, image); }
  void add_font(const std::string& id, Kite::Font* font) { resources.AddFont("Common", id, font); }
  // The skin from the XML text (and the texts from `texts` when given); loads "Common".
  dravo::kite::Skin& load(const std::string& skin, const std::string& texts = "") {
    WriteFile("skin.xml", skin);
    dravo::kite::Skin::set_skin_file("skin.xml");
    if (!texts.empty()) WriteFile("text.xml", texts);
    dravo::kite::Skin::set_text_file(texts.empty() ? "" : "text.xml");
    return *dravo::kite::Skin::create_and_load(&resources, "Common");
  }

  InTempFolder folder;
  TableResources resources;
};

}  // namespace kite_test
