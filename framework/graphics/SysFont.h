#pragma once
// A font of the system, found by face name, drawn with antialiasing. Into a memory image the
// text is rendered twice, over white and over black, and the two renderings give each pixel's
// colour and coverage; the result is drawn as an image with alpha.
#include <string>

#include "framework/graphics/Font.h"
#include "platform/base/Win32Types.h"
#include "platform/fonts/Gdi.h"

namespace Kite {

class SysFont : public Font {
 public:
  w32::HFONT mHFont = nullptr;  // owned
  w32::HWND mWindow = nullptr;  // whose device context measures
  bool mDrawShadow = false;     // black, one pixel right and down, under the text
  bool mSimulateBold = false;   // every pass repeated one pixel to the right

  // At the screen's dots per inch.
  SysFont(w32::HWND window, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
          bool underline);
  // The ANSI character set at 96 dots per inch.
  SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
  // A new font of the same description; the shadow and bold flags come along.
  SysFont(const SysFont& other);
  ~SysFont() override;

  int StringWidth(const std::string& text) override;
  void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
  Font* Clone() override { return new SysFont(*this); }

  // The pixel height asked of the system for a point size: -(points x dpi / 72), rounded.
  static int HeightForPoints(int pointSize, int dotsPerInch);

 private:
  void Create(const std::string& face, int pointSize, int charSet, bool bold, bool italic, bool underline,
              bool screenDpi);
  void ReadMetrics();
};

// The pixel that a text pixel rendered over white (W) and over black (K) stands for, both as
// 0x00RRGGBB: colour with alpha equal to coverage.
uint32_t TextPixelFromPair(uint32_t white, uint32_t black);

}  // namespace Kite
