// Text drawing of the drawing context: colour codes, justified lines and word wrapping.
#include <string>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

namespace {

// A colour code takes eight characters: "^", six more, and one that is skipped unseen.
constexpr int kCodeLength = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The red, green and blue a code (starting at its "^") asks for; startColor for "oldclr".
int CodeColor(const std::string& text, size_t at, int startColor) {
  if (text[at + 1] == 'o') return text.compare(at + 1, 6, "oldclr") == 0 ? (startColor & 0xFFFFFF) : 0;
  int rgb = 0;
  for (int k = 1; k <= 6; ++k) rgb = (rgb << 4) | HexDigit(text[at + k]);
  return rgb;
}

}  // namespace

// The whole string goes to the font as it stands: colour codes belong to the line and block
// drawing below.
void Graphics::DrawString(const std::string& text, int x, int y) {
  if (mFont) mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::DrawTextLine(const std::string& text, int x, int y, int width, int justification, bool draw, int offset,
                           int length, int color) {
  if (!mFont) return 0;
  if (color == -1) color = static_cast<int>(mColor.ToInt());
  if (draw && (justification == 0 || justification == 1)) {
    int measured = DrawTextLine(text, x, y, width, justification, false, offset, length, color);
    x += justification == 0 ? (width - measured) / 2 : width - measured;
  }
  const int size = static_cast<int>(text.size());
  int end = length < 0 || offset + length > size ? size : offset + length;
  int running = 0;
  std::string segment;
  auto flush = [&]() {
    if (draw && !segment.empty()) mFont->DrawString(this, x + running, y, segment, mColor, mClipRect);
    running += mFont->StringWidth(segment);
    segment.clear();
  };
  for (int i = offset; i < end; ++i) {
    char c = text[i];
    if (c != '^' || !mWriteColoredString) {
      segment += c;
      continue;
    }
    if (i + 1 < end && text[i + 1] == '^') {
      segment += '^';
      ++i;
      continue;
    }
    if (end - i < kCodeLength) break;
    flush();
    // Only drawing takes the code's colour: measuring (also the one before a justified line)
    // leaves the context as it was.
    if (draw) {
      const int rgb = CodeColor(text, i, color);
      mColor = Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, mColor.mAlpha);
    }
    i += kCodeLength - 1;
  }
  if (draw && !segment.empty()) mFont->DrawString(this, x + running, y, segment, mColor, mClipRect);
  return running + mFont->StringWidth(segment);
}

int Graphics::DrawWrappedText(const Rect& rect, const std::string& text, int lineSpacing, int justification, int, int,
                              int) {
  if (!mFont) return 0;
  Font* font = mFont;
  const Color saved = mColor;
  // Opaque colours lose their alpha byte so that opaque white is not taken for "current colour".
  int startColor = static_cast<int>(mColor.ToInt());
  if (mColor.mAlpha == 255) startColor &= 0xFFFFFF;
  int yOffset = font->GetAscent() - font->GetAscentPadding();
  if (lineSpacing == -1) lineSpacing = font->GetLineSpacing();

  auto drawLine = [&](int from, int to, bool always) {
    int lineY = rect.mY + yOffset;
    int screenY = static_cast<int>(lineY + mTransY);
    if (always || (screenY >= mClipRect.mY && screenY < mClipRect.mY + mClipRect.mHeight + lineSpacing))
      DrawTextLine(text, rect.mX, lineY, rect.mWidth, justification, true, from, to - from, startColor);
  };

  const int size = static_cast<int>(text.size());
  int lineStart = 0, running = 0, lastBreak = -1;
  char prev = 0;
  for (int i = 0; i < size; ++i) {
    const int charStart = i;
    char c = text[i];
    if (c == '^' && mWriteColoredString && i + 1 < size) {
      if (text[i + 1] != '^') {
        i += kCodeLength - 1;
        continue;
      }
      ++i;
    } else if (c == ' ') {
      lastBreak = i;
    } else if (c == '\n') {
      lastBreak = i;
      running = rect.mWidth + 1;
    }
    running += font->CharWidthAfter(c, prev);
    prev = c;
    if (running <= rect.mWidth) continue;

    if (lastBreak >= 0) {
      drawLine(lineStart, lastBreak, false);
      lineStart = lastBreak + 1;
      if (text[lastBreak] == ' ')
        while (lineStart < size && text[lineStart] == ' ') ++lineStart;
    } else {
      // One word wider than the rectangle: cut it, taking at least one character.
      int end = charStart > lineStart ? charStart : i + 1;
      drawLine(lineStart, end, true);
      lineStart = end;
    }
    i = lineStart - 1;
    yOffset += lineSpacing;
    running = 0;
    lastBreak = -1;
    prev = 0;
  }
  if (lineStart < size) {
    drawLine(lineStart, size, false);
    yOffset += lineSpacing;
  } else if (size > 0 && text[size - 1] == '\n') {
    yOffset += lineSpacing;
  }
  mColor = saved;
  return font->GetDescent() + yOffset - lineSpacing;
}

int Graphics::MeasureWrappedText(int width, const std::string& text, int lineSpacing, int) {
  Graphics measure(nullptr);
  measure.mFont = mFont;
  measure.mWriteColoredString = mWriteColoredString;
  return measure.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, -1);
}

}  // namespace Kite
