#pragma once
// The font interface the drawing context holds: metrics, measuring and drawing of byte strings.
// System fonts and image fonts derive from it; the base measures nothing and draws nothing.
#include <cstdint>
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Graphics;

class Font {
 public:
  int32_t mAscent = 0;
  int32_t mAscentPadding = 0;
  int32_t mHeight = 0;
  int32_t mLineSpacingOffset = 0;

  Font() = default;
  Font(const Font&) = default;
  Font& operator=(const Font&) = delete;
  virtual ~Font() = default;

  virtual int GetAscent() { return mAscent; }
  virtual int GetAscentPadding() { return mAscentPadding; }
  virtual int GetDescent() { return GetHeight() - GetAscent(); }
  virtual int GetHeight() { return mHeight; }
  virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
  virtual int GetLineSpacing() { return GetHeight() + GetLineSpacingOffset(); }
  virtual int StringWidth(const std::string& text) { return 0; }
  virtual int CharWidth(char c) { return StringWidth(std::string(1, c)); }
  // The width of c drawn after prev (0: none), kerning included.
  virtual int CharWidthAfter(char c, char prev) { return CharWidth(c); }
  // x is the left end and y the baseline, both before the context's translation.
  virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {}
  // A new copy, owned by the caller.
  virtual Font* Clone() = 0;
};

}  // namespace Kite
