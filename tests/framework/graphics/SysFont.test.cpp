// System fonts drawn into memory images. The face is pinned to the DejaVu Sans file of Debian's
// fonts-dejavu-core (2.37); the golden picture belongs to that file and to the FreeType of
// Debian 12 (glyphs are rendered unhinted, which keeps them stable across FreeType versions).
#include "framework/graphics/SysFont.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/fonts/FontFiles.h"
#include "support/GoldenImage.h"

namespace Kite {
namespace {

// Not the name of an installed font: the fixture ties it to one file, so the metrics below don't
// depend on which font the system would pick.
constexpr const char* kFace = "Pinned Sans";

// Keeps the image every blit draws from, with its place.
class CaptureImage : public Image {
 public:
  // Holds the whole source image, not only the part named by the source rectangle.
  std::vector<uint32_t> pixels;
  int width = 0, height = 0, x = 0, y = 0, blits = 0;
  CaptureImage() {
    mWidth = 200;
    mHeight = 100;
  }
  // A failed ASSERT returns before the count goes up, so a source that is no MemoryImage also
  // shows as zero blits. The pixels are copied because the source need not outlive the call.
  void Blit(Image* source, int bx, int by, const Rect& src, const Color&, int) override {
    auto* memory = dynamic_cast<MemoryImage*>(source);
    ASSERT_NE(memory, nullptr);
    ++blits;
    width = src.mWidth;
    height = src.mHeight;
    x = bx;
    y = by;
    pixels.assign(memory->GetPixels(), memory->GetPixels() + memory->PixelCount());
  }
};

class SysFontTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so the pin stands before the body asks for the face.
  // The destructor runs after the fonts local to the body are gone.
  SysFontTest() { plat::PinFontFile(kFace, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
  ~SysFontTest() override { plat::PinFontFile(kFace, ""); }
};

TEST_F(SysFontTest, TwelvePointsAtNinetySixDotsPerInch) {
  // Points become pixels by points * dpi / 72: 12 * 96 / 72 = 16. The sign is the Windows font
  // convention, where a negative height asks for the character height and not the cell height.
  EXPECT_EQ(SysFont::HeightForPoints(12, 96), -16);
  EXPECT_EQ(SysFont::HeightForPoints(9, 96), -12);
  EXPECT_EQ(SysFont::HeightForPoints(10, 96), -13);  // 13.33 rounded
  SysFont font(kFace, 12);
  // The cell is taller than the 16 pixels asked for: 15 above the baseline and 4 below it make 19.
  EXPECT_EQ(font.GetHeight(), 19);
  EXPECT_EQ(font.GetAscent(), 15);
  EXPECT_EQ(font.GetDescent(), 4);
  EXPECT_EQ(font.GetLineSpacing(), 19);
  SysFont screen(nullptr, kFace, 12, w32::ANSI_CHARSET, true, false, false);
  EXPECT_EQ(screen.GetHeight(), 19);
  EXPECT_GT(screen.StringWidth("Bold"), font.StringWidth("Bold"));
}

TEST_F(SysFontTest, PixelFromTheTwoRenderings) {
  struct Case {
    const char* what;
    uint32_t white, black, want;
  };
  // Coverage is what the background fails to show: alpha = 255 - (white - black). For 0xFF over
  // white and 0x40 over black that is 255 - 191 = 64, and the colour is 0x40 * 255 / 64 = 255.
  const Case cases[] = {
      {"the same over both: opaque", 0x123456, 0x123456, 0xFF123456},
      {"white over white, black over black: nothing", 0xFFFFFF, 0x000000, 0x00000000},
      {"white text, coverage 0x40", 0xFFFFFF, 0x404040, 0x40FFFFFF},
      {"red text, coverage 0x80", 0xFF7F7F, 0x800000, 0x80FF0000},
      // No coverage in red while green and blue have some: no division by zero.
      {"a channel without coverage", 0xFF8080, 0x000000, 0x00000000},
      {"the unused top byte is ignored", 0xAAFFFFFF, 0xBB000000, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextPixelFromPair(c.white, c.black), c.want);
  }
}

TEST_F(SysFontTest, DrawnAlphaFollowsCoverageInTheTextColour) {
  SysFont font(kFace, 12);
  CaptureImage dest;
  Graphics g(&dest);
  g.Translate(3, 4);
  font.DrawString(&g, 10, 30, "Ag", Color(200, 100, 50), g.GetClipRect());
  ASSERT_EQ(dest.blits, 1);
  // The translation counts: 3 + 10.
  EXPECT_EQ(dest.x, 13);
  EXPECT_EQ(dest.y, 4 + 30 - 15);  // top = baseline - ascent
  EXPECT_EQ(dest.width, font.StringWidth("Ag"));
  EXPECT_EQ(dest.height, 19);

  // The same text in white over black gives the coverage itself.
  w32::HDC dc = w32::CreateCompatibleDC(nullptr);
  w32::SelectObject(dc, font.mHFont);
  w32::BITMAPINFO info{};
  info.bmiHeader.biWidth = dest.width;
  // A negative height makes the bitmap top-down, and 32-bit rows have no padding, so one flat
  // index meets the same pixel in both pictures.
  info.bmiHeader.biHeight = -dest.height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  w32::HBITMAP bitmap = w32::CreateDIBSection(dc, &info, w32::DIB_RGB_COLORS, &bits, nullptr, 0);
  w32::SelectObject(dc, bitmap);
  w32::SetTextColor(dc, w32::RGB(255, 255, 255));
  w32::TextOutA(dc, 0, 0, "Ag", 2);
  const auto* coverage = static_cast<const uint32_t*>(bits);
  int partial = 0;
  for (size_t i = 0; i < dest.pixels.size(); ++i) {
    const uint32_t pixel = dest.pixels[i], alpha = pixel >> 24;
    // White on black gives equal channels, so the lowest byte alone is the coverage.
    ASSERT_EQ(alpha, coverage[i] & 0xFF) << "pixel " << i;
    // At alpha 32 one step of a stored channel is worth 255 / 32, about 8, in the recovered
    // colour, which is the tolerance below.
    if (alpha < 32) continue;  // faint pixels carry their colour only roughly
    partial += alpha < 255;
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 200, 8);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 100, 8);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 50, 8);
  }
  // Without soft edges, or without any pixels, the loop would pass and prove nothing.
  EXPECT_GT(partial, 5);
  w32::DeleteObject(bitmap);
  w32::DeleteDC(dc);

  // A context without a destination takes no text.
  Graphics nowhere(nullptr);
  font.DrawString(&nowhere, 0, 20, "Ag", Color::White, nowhere.GetClipRect());
}

TEST_F(SysFontTest, CopiesKeepShadowAndBold) {
  SysFont font(kFace, 12);
  font.mDrawShadow = true;
  font.mSimulateBold = true;
  std::unique_ptr<Font> copy(font.Clone());
  // The cast is unchecked, so it relies on Clone returning a SysFont.
  auto* sys = static_cast<SysFont*>(copy.get());
  EXPECT_TRUE(sys->mDrawShadow);
  EXPECT_TRUE(sys->mSimulateBold);
  // The copy needs a font handle of its own; sharing one would tie the lifetimes of the two fonts
  // together.
  EXPECT_NE(sys->mHFont, font.mHFont);
  EXPECT_EQ(sys->GetHeight(), 19);
  EXPECT_EQ(sys->StringWidth("Shadow"), font.StringWidth("Shadow"));
}

TEST_F(SysFontTest, TextMatchesGolden) {
  SysFont plain(kFace, 12);
  SysFont fancy(kFace, 10, true, true, true);
  fancy.mDrawShadow = true;
  fancy.mSimulateBold = true;
  MemoryImage dest(nullptr);
  std::vector<uint32_t> background(120 * 40, 0xFF5080B0);
  dest.SetPixels(background.data(), 120, 40, true);
  Graphics g(&dest);
  g.SetColor(Color(255, 240, 120));
  g.SetFont(&plain);
  g.DrawTextLine("Vindels ^FF4040^12^oldclr^ pt", 2, 16, 0, -1);
  g.SetFont(&fancy);
  g.SetColor(Color::White);
  g.DrawString("Shadow, bold", 2, 34);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "sys_font_text", dest.GetPixels(), 120, 40));
}

}  // namespace
}  // namespace Kite
