/*
 * Wraps a system font made through GDI and draws its text with per-pixel alpha. The ordinary
 * constructors go through Create, which turns points into a pixel height, makes the font handle
 * and reads its ascent and height. DrawString needs those metrics and StringWidth to size two
 * off-screen bitmaps, renders the text over white and over black, and has TextPixelFromPair turn
 * each pixel pair into colour and alpha. The result goes to the Graphics as an ordinary image. A
 * null font handle makes measuring give 0 and drawing do nothing.
 */
#include "framework/graphics/SysFont.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Kite {

namespace {

// Win32's MulDiv: a x b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // A zero divisor gives -1, as Win32's own function does.
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b, divisor = c;
  // Half the divisor is added to the magnitude before dividing, in 64 bits so the product cannot
  // overflow: 9 x 100 / 72 = 12.5 becomes (900 + 36) / 72 = 13. The sign is put back afterwards,
  // so negative values round away from zero too.
  const int64_t magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
  return static_cast<int>((product < 0) != (divisor < 0) ? -magnitude : magnitude);
}

}  // namespace

// GDI takes a negative height as the character height without internal leading, a positive one as
// the cell height. 12 points at 96 dpi give -16.
int SysFont::HeightForPoints(int pointSize, int dotsPerInch) { return -MulDiv(pointSize, dotsPerInch, 72); }

SysFont::SysFont(w32::HWND window, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                 bool underline)
    : mWindow(window) {
  Create(face, pointSize, charSet, bold, italic, underline, true);
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
  Create(face, pointSize, w32::ANSI_CHARSET, bold, italic, underline, false);
}

// The window must be set before this runs, since both the resolution and the metrics come from its
// device context; a null window means the whole screen's.
void SysFont::Create(const std::string& face, int pointSize, int charSet, bool bold, bool italic, bool underline,
                     bool screenDpi) {
  w32::HDC dc = w32::GetDC(mWindow);
  const int dpi = screenDpi ? w32::GetDeviceCaps(dc, w32::LOGPIXELSY) : 96;
  w32::ReleaseDC(mWindow, dc);
  mHFont = w32::CreateFontA(HeightForPoints(pointSize, dpi), 0, 0, 0, bold ? w32::FW_BOLD : w32::FW_NORMAL, italic,
                            underline, 0, static_cast<w32::DWORD>(charSet), w32::OUT_TT_PRECIS,
                            w32::CLIP_DEFAULT_PRECIS, w32::ANTIALIASED_QUALITY,
                            w32::DEFAULT_PITCH | w32::FF_DONTCARE, face.c_str());
  ReadMetrics();
}

// The copy gets a handle of its own, because each destructor deletes the one it holds. If the
// description cannot be read, the handle stays null and the copy draws nothing.
SysFont::SysFont(const SysFont& other)
    : Font(other), mWindow(other.mWindow), mDrawShadow(other.mDrawShadow), mSimulateBold(other.mSimulateBold) {
  w32::LOGFONTA desc;
  if (other.mHFont && w32::GetObjectA(other.mHFont, sizeof desc, &desc)) mHFont = w32::CreateFontIndirectA(&desc);
}

SysFont::~SysFont() {
  if (mHFont) w32::DeleteObject(mHFont);
}

void SysFont::ReadMetrics() {
  if (!mHFont) return;
  w32::HDC dc = w32::GetDC(mWindow);
  // The former font is remembered and selected back before the context is released, so the
  // window's context does not keep hold of this one.
  w32::HGDIOBJ previous = w32::SelectObject(dc, mHFont);
  w32::TEXTMETRICA metrics;
  if (w32::GetTextMetricsA(dc, &metrics)) {
    mAscent = metrics.tmAscent;
    mHeight = metrics.tmHeight;
  }
  w32::SelectObject(dc, previous);
  w32::ReleaseDC(mWindow, dc);
}

int SysFont::StringWidth(const std::string& text) {
  if (!mHFont) return 0;
  w32::HDC dc = w32::GetDC(mWindow);
  w32::HGDIOBJ previous = w32::SelectObject(dc, mHFont);
  w32::RECT rect{0, 0, 0, 0};
  // DT_CALCRECT only measures and draws nothing; DT_NOPREFIX keeps an ampersand as a character
  // instead of an underline mark. The rectangle starts at 0, so its right edge is the width.
  w32::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, w32::DT_CALCRECT | w32::DT_NOPREFIX);
  w32::SelectObject(dc, previous);
  w32::ReleaseDC(mWindow, dc);
  return rect.right;
}

// Over black a channel shows colour x coverage; over white the uncovered part of 255 is added.
// Half-covered red gives 0xFF7F7F and 0x800000: each channel's coverage is 128, red divides back
// to 128 x 255 / 128 = 255, green and blue to 0, and the result is 0x80FF0000.
uint32_t TextPixelFromPair(uint32_t white, uint32_t black) {
  white &= 0xFFFFFF;
  black &= 0xFFFFFF;
  // Equal renderings mean the background does not show through at all, so the pixel is opaque.
  if (white == black) return 0xFF000000 | white;
  if (white == 0xFFFFFF && (white & black) == 0) return 0;
  uint32_t alpha = 255, value = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    uint32_t w = (white >> shift) & 0xFF, k = (black >> shift) & 0xFF;
    // Coverage as the difference of the two renderings; a channel without coverage has no
    // colour either (and must not divide by zero).
    uint32_t a = k + 255 - w;
    uint32_t v = a == 0 ? 0 : std::min(255u, k * 255 / a);
    // The three channels may differ in coverage, but a pixel has one alpha: the smallest is taken.
    alpha = std::min(alpha, a);
    value |= v << shift;
  }
  return (std::min(alpha, 255u) << 24) | value;
}

// `y` is the baseline: the image's top lies mAscent above it.
void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) {
  Image* dest = g->GetDestImage();
  // The placeholder of a context without a destination takes no text.
  if (!mHFont || dest->mWidth <= 0 || dest->mHeight <= 0) return;
  const int width = StringWidth(text), height = mHeight;
  if (width <= 0 || height <= 0) return;
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnText(*g, *this, x, y, text, color);

  w32::HDC dc = w32::CreateCompatibleDC(nullptr);
  w32::HGDIOBJ oldFont = w32::SelectObject(dc, mHFont);
  w32::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(w32::BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so its first row is the top one as in the image
  // built below. At 32 bits a pixel the rows have no padding, and one index runs through both
  // bitmaps.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = w32::BI_RGB;
  void* whiteBits = nullptr;
  void* blackBits = nullptr;
  w32::HBITMAP white = w32::CreateDIBSection(dc, &info, w32::DIB_RGB_COLORS, &whiteBits, nullptr, 0);
  w32::HBITMAP black = w32::CreateDIBSection(dc, &info, w32::DIB_RGB_COLORS, &blackBits, nullptr, 0);
  const int count = static_cast<int>(text.size());
  const w32::COLORREF rgb = w32::RGB(static_cast<w32::BYTE>(color.mRed), static_cast<w32::BYTE>(color.mGreen),
                                     static_cast<w32::BYTE>(color.mBlue));
  // Both calls must draw exactly the same text and differ only in the brush, or the comparison of
  // the pixels would not give coverage.
  auto render = [&](w32::HBITMAP bitmap, int brush) {
    w32::HGDIOBJ oldBitmap = w32::SelectObject(dc, bitmap);
    w32::RECT all{0, 0, width, height};
    w32::FillRect(dc, &all, w32::GetStockObject(brush));
    // Without this mode TextOut would fill the character cells with the background colour and hide
    // the brush.
    w32::SetBkMode(dc, w32::TRANSPARENT);
    // The shadow goes first so that the text covers it where they overlap.
    if (mDrawShadow) {
      w32::SetTextColor(dc, w32::RGB(0, 0, 0));
      w32::TextOutA(dc, 1, 1, text.c_str(), count);
      if (mSimulateBold) w32::TextOutA(dc, 2, 1, text.c_str(), count);
    }
    w32::SetTextColor(dc, rgb);
    w32::TextOutA(dc, 0, 0, text.c_str(), count);
    if (mSimulateBold) w32::TextOutA(dc, 1, 0, text.c_str(), count);
    // The bitmap is taken out of the context here because GDI cannot delete one that is still
    // selected.
    w32::SelectObject(dc, oldBitmap);
  };
  // If either bitmap could not be made, no text is drawn, but the clean-up below still runs.
  if (white && black) {
    render(white, w32::WHITE_BRUSH);
    render(black, w32::BLACK_BRUSH);
    const size_t pixelCount = static_cast<size_t>(width) * height;
    std::vector<uint32_t> pixels(pixelCount);
    const auto* w = static_cast<const uint32_t*>(whiteBits);
    const auto* k = static_cast<const uint32_t*>(blackBits);
    for (size_t i = 0; i < pixelCount; ++i) pixels[i] = TextPixelFromPair(w[i], k[i]);
    MemoryImage image(nullptr);
    image.SetPixels(pixels.data(), width, height, false);
    image.ForceAlphaFlags(true, true);
    g->DrawImage(&image, x, y - mAscent);
  }
  if (white) w32::DeleteObject(white);
  if (black) w32::DeleteObject(black);
  // The font leaves the context before the context goes, so the destructor can later delete it.
  w32::SelectObject(dc, oldFont);
  w32::DeleteDC(dc);
}

}  // namespace Kite
