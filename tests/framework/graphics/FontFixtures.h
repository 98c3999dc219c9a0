#pragma once
// Fonts made in the tests: glyph sheets written as PNG files, descriptors written beside them,
// and the error boxes a descriptor shows, collected instead of shown.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/MessageBox.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"

namespace kite_test {

// A descriptor over the sheet WriteGlyphSheet("glyphs.png", 4, 5, 6) makes: four glyphs of
// 5 x 6 in a 20 x 6 sheet, 'A', 'B', 'V', 'a'; advance 6, ascent 5.
inline const std::string kFourGlyphFont =
    "SetDefaultPointSize 10;\n"
    "Define Chars ('A' 'B' 'V' 'a');\n"
    "CreateHorzSpanRectList Rects (0 0 0 6) (5 5 5 5);\n"
    "CreateLayer Main;\n"
    "LayerSetImage Main 'glyphs.png';\n"
    "LayerSetImageMap Main Chars Rects;\n"
    "LayerSetCharWidths Main Chars (6 6 6 6);\n"
    "LayerSetAscent Main 5;\n";

// Glyph i of a sheet is a cell of the given size at x = i x width; its pixels are opaque white
// in a pattern of its own (a frame, and a diagonal stripe placed by i) on transparent black.
inline std::vector<uint32_t> GlyphSheetPixels(int count, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(count) * width * height, 0);
  const int sheetWidth = count * width;
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        bool stripe = (x + y + i) % 3 == 0;
        if (frame || stripe) pixels[static_cast<size_t>(y) * sheetWidth + i * width + x] = 0xFFFFFFFF;
      }
  return pixels;
}

inline bool WriteGlyphSheet(const std::string& path, int count, int width, int height) {
  std::vector<uint32_t> pixels = GlyphSheetPixels(count, width, height);
  return WriteArgbPng(path, pixels.data(), count * width, height);
}

// Collects the text of every message box while it lives.
class ErrorBoxes {
 public:
  ErrorBoxes()
      : responder_([this](const plat::MessageBoxRequest& box) {
          texts.push_back(box.text);
          return 1;
        }) {}
  std::vector<std::string> texts;

 private:
  plat::ScopedMessageBoxResponder responder_;
};

// The message part of an error text: after the prefix line, before " on Line".
inline std::string MessageOf(const std::string& text) {
  size_t start = text.find("\r\n");
  start = start == std::string::npos ? 0 : start + 2;
  size_t end = text.find(" on Line", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An image that remembers every blit with its position, source and colour.
class BlitLog : public Kite::Image {
 public:
  struct Call {
    int x, y;
    Kite::Rect src;
    Kite::Color color;
    int mode;
  };
  std::vector<Call> calls;

  BlitLog(int width, int height) {
    mWidth = width;
    mHeight = height;
  }
  void Blit(Kite::Image*, int x, int y, const Kite::Rect& src, const Kite::Color& color, int mode) override {
    calls.push_back({x, y, src, color, mode});
  }
};

}  // namespace kite_test
