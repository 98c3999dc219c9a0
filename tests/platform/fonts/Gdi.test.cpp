// The system-font calls over FreeType. The face is pinned to the DejaVu Sans file of Debian's
// fonts-dejavu-core (2.37): metrics below are that file's.
#include "platform/fonts/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fonts/FontFiles.h"

namespace w32 {
namespace {

constexpr const char* kFace = "Pinned Sans";

// Each test gets one memory context and a pinned face. Fonts and bitmaps made through the helpers
// are collected in objects and deleted at the end, so tests must not delete them.
class GdiTest : public ::testing::Test {
 protected:
  GdiTest() { plat::PinFontFile(kFace, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
  ~GdiTest() override {
    for (HGDIOBJ o : objects) DeleteObject(o);
    if (dc) DeleteDC(dc);
    plat::PinFontFile(kFace, "");
  }
  HFONT Font(int height, int weight = FW_NORMAL, const char* face = kFace) {
    HFONT font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    objects.push_back(font);
    return font;
  }
  uint32_t* Dib(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel x, y is at bits[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    objects.push_back(bitmap);
    // Later drawing on dc goes into this bitmap. The returned pixels belong to it and last as long
    // as it does.
    SelectObject(dc, bitmap);
    return static_cast<uint32_t*>(bits);
  }
  // Text drawn in the colour over a background brush into a fresh width x height DIB.
  std::vector<uint32_t> Render(HFONT font, const char* text, COLORREF color, int brush, int width, int height) {
    uint32_t* bits = Dib(width, height);
    SelectObject(dc, font);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetStockObject(brush));
    // Without this the text call would also paint the background colour behind the letters and
    // hide the brush.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    // Returns a copy, so results of several renderings can be compared side by side.
    return std::vector<uint32_t>(bits, bits + width * height);
  }

  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<HGDIOBJ> objects;
};

TEST_F(GdiTest, MetricsOfTheFace) {
  // A negative height is the size of the em: for -16, 1901 * 16 / 2048 = 14.8 gives 15 and 483 *
  // 16 / 2048 = 3.8 gives 4, 19 together. A positive height is that of the whole cell, so 19 leads
  // to the same font as -16.
  struct Case {
    int height, ascent, descent, cellHeight;
  };
  // Ascent and descent are the face's Windows metrics (1901 and 483 of 2048 units) rounded up.
  for (Case c : {Case{-16, 15, 4, 19}, Case{-32, 30, 8, 38}, Case{19, 15, 4, 19}}) {
    SCOPED_TRACE(c.height);
    SelectObject(dc, Font(c.height));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmDescent, c.descent);
    EXPECT_EQ(tm.tmHeight, c.cellHeight);
  }
  LOGFONTA desc;
  ASSERT_EQ(GetObjectA(Font(-16, FW_BOLD), sizeof desc, &desc), static_cast<int>(sizeof desc));
  EXPECT_EQ(desc.lfHeight, -16);
  EXPECT_EQ(desc.lfWeight, FW_BOLD);
  EXPECT_STREQ(desc.lfFaceName, kFace);
  // A brush has no font description, so nothing is filled in and the answer is 0.
  EXPECT_EQ(GetObjectA(GetStockObject(WHITE_BRUSH), sizeof desc, &desc), 0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
}

TEST_F(GdiTest, MeasuringAgreesWithDrawing) {
  HFONT font = Font(-16);
  SelectObject(dc, font);
  RECT rect{5, 7, 0, 0};
  // With DT_CALCRECT the call draws nothing and returns the text height. It sets the right and
  // bottom edges from the given corner 5, 7, so the width is right - 5 and the bottom 7 + 19 = 26.
  EXPECT_EQ(DrawTextA(dc, "Wide", -1, &rect, DT_CALCRECT | DT_NOPREFIX), 19);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Wide", 4, &size));
  EXPECT_EQ(rect.right - 5, size.cx);
  EXPECT_EQ(rect.bottom, 7 + 19);
  SIZE narrow;
  GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
  EXPECT_LT(narrow.cx, size.cx);
  GetTextExtentPoint32A(dc, "", 0, &size);
  EXPECT_EQ(size.cx, 0);

  // Nothing is drawn right of the measured width.
  std::vector<uint32_t> pixels = Render(font, "Wide", RGB(255, 255, 255), BLACK_BRUSH, 60, 19);
  // Stays -1 if no pixel was set, so the check below also catches text that was not drawn at all.
  int rightmost = -1;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 60; ++x)
      if (pixels[y * 60 + x]) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, 0);
  EXPECT_LE(rightmost, rect.right - 5);
}

TEST_F(GdiTest, OverWhiteAndOverBlackDifferByCoverage) {
  HFONT font = Font(-16);
  const COLORREF color = RGB(200, 90, 30);
  std::vector<uint32_t> white = Render(font, "Ag&", color, WHITE_BRUSH, 40, 19);
  std::vector<uint32_t> black = Render(font, "Ag&", color, BLACK_BRUSH, 40, 19);
  // White on black makes each channel equal to the coverage itself.
  std::vector<uint32_t> coverage = Render(font, "Ag&", RGB(255, 255, 255), BLACK_BRUSH, 40, 19);
  int partial = 0, full = 0;
  for (size_t i = 0; i < white.size(); ++i) {
    const uint32_t c = coverage[i] & 0xFF;
    // Blue, green and red in turn; the top byte is not compared.
    for (int shift = 0; shift <= 16; shift += 8) {
      const int w = (white[i] >> shift) & 0xFF, k = (black[i] >> shift) & 0xFF;
      // Over black a channel is colour * c / 255, and over white it has 255 - c more, so the
      // colour cancels out. With no coverage k is 0 and w is 255, giving 0; with full coverage
      // both are the colour, giving 255.
      ASSERT_EQ(k - w + 255, static_cast<int>(c)) << "pixel " << i;
    }
    partial += c > 0 && c < 255;
    full += c == 255;
  }
  EXPECT_GT(partial, 10);  // antialiased edges
  EXPECT_GT(full, 10);
}

TEST_F(GdiTest, ClipAndBitmapLimits) {
  HFONT font = Font(-16);
  SelectObject(dc, font);
  uint32_t* bits = Dib(30, 19);
  // The right edge is exclusive: columns 0 to 4 may be drawn, and column 5 onward must keep the
  // zeros of the fresh bitmap.
  IntersectClipRect(dc, 0, 0, 5, 19);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutA(dc, 0, 0, "MMM", 3);
  for (int y = 0; y < 19; ++y)
    for (int x = 5; x < 30; ++x) ASSERT_EQ(bits[y * 30 + x], 0u);

  BITMAPINFO info{};
  info.bmiHeader.biWidth = 100000;
  info.bmiHeader.biHeight = -100000;
  info.bmiHeader.biBitCount = 32;
  // Starts as something other than null, so the check shows that a refused call clears it. The
  // picture asked for would take 40 billion bytes.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &out, nullptr, 0), nullptr);
  EXPECT_EQ(out, nullptr);
  // The size is small now, so it cannot be the reason for the refusal; the depth of 16 bits is.
  info.bmiHeader.biWidth = info.bmiHeader.biHeight = 4;
  info.bmiHeader.biBitCount = 16;
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &out, nullptr, 0), nullptr);

  // A window's context measures but has nothing to draw into.
  HDC window = GetDC(nullptr);
  SelectObject(window, font);
  EXPECT_TRUE(TextOutA(window, 0, 0, "x", 1));
  ReleaseDC(nullptr, window);
}

TEST_F(GdiTest, UnknownFaceStillGivesAFont) {
  HFONT font = Font(-16, FW_NORMAL, "No Such Face At All");
  ASSERT_NE(font, nullptr);
  SelectObject(dc, font);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  // The bounds are loose because the font that steps in depends on the machine.
  EXPECT_GT(tm.tmHeight, 10);
  SIZE size;
  GetTextExtentPoint32A(dc, "abc", 3, &size);
  EXPECT_GT(size.cx, 10);
}

}  // namespace
}  // namespace w32
