#include "framework/graphics/ImageFont.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/FontFixtures.h"

namespace Kite {
namespace {

using kite_test::BlitLog;

const std::string& kBase = kite_test::kFourGlyphFont;

class ImageFontTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kite_test::WriteGlyphSheet("glyphs.png", 4, 5, 6)); }
  std::unique_ptr<ImageFont> Make(const std::string& text) {
    EXPECT_TRUE(kite_test::WriteFile("font.txt", text));
    auto font = std::make_unique<ImageFont>(GetFontHost(), "font.txt");
    EXPECT_TRUE(font->IsLoaded()) << (boxes.texts.empty() ? "" : boxes.texts[0]);
    return font;
  }
  FontLayer& Layer(ImageFont& font, size_t i) { return *font.mFontData->mFontLayerList[i]; }

  kite_test::InTempFolder folder;
  kite_test::ErrorBoxes boxes;
};

// The x of each blit, in drawing order.
std::vector<int> Xs(const BlitLog& log) {
  std::vector<int> xs;
  for (const auto& c : log.calls) xs.push_back(c.x);
  return xs;
}

TEST_F(ImageFontTest, DrawOrderBuckets) {
  // A copy of the main layer, one pixel right, drawn in its own bucket.
  auto font = Make(kBase + "CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 0);");
  struct Case {
    const char* what;
    int mainOrder, shadowOrder, orderOfB;
    std::vector<int> xs;  // main glyphs at 10 and 16, shadow glyphs at 11 and 17
  };
  const Case cases[] = {
      {"order beyond the ends is clamped", 300, -200, 0, {11, 17, 10, 16}},
      {"equal buckets draw in string order", 5, 5, 0, {10, 11, 16, 17}},
      {"both clamped into the same bucket", 400, 200, 0, {10, 11, 16, 17}},
      {"a character's own order counts", 0, 0, -1, {16, 17, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layer(*font, 0).mBaseOrder = c.mainOrder;
    Layer(*font, 1).mBaseOrder = c.shadowOrder;
    Layer(*font, 0).mCharData[uint8_t{'B'}].mOrder = Layer(*font, 1).mCharData[uint8_t{'B'}].mOrder = c.orderOfB;
    BlitLog log(100, 40);
    Graphics g(&log);
    font->DrawString(&g, 10, 20, "AB", Color::White, g.GetClipRect());
    EXPECT_EQ(Xs(log), c.xs);
  }
}

TEST_F(ImageFontTest, GlyphColourIsMultipliedThenAdded) {
  auto font = Make(kBase);
  Layer(*font, 0).mColorMult = Color(255, 255, 128, 255);
  Layer(*font, 0).mColorAdd = Color(10, -20, 0, 0);
  BlitLog log(100, 40);
  Graphics g(&log);
  g.SetColor(Color(1, 2, 3, 4));
  font->DrawString(&g, 10, 20, "A", Color(250, 10, 100, 255), g.GetClipRect());
  ASSERT_EQ(log.calls.size(), 1u);
  // 250 + 10 saturates at 255; 10 - 20 stays -10 (no lower bound); 128 x 100 / 255 = 50.
  EXPECT_EQ(log.calls[0].color, Color(255, -10, 50, 255));
  EXPECT_EQ(log.calls[0].x, 10);
  EXPECT_EQ(log.calls[0].y, 15);  // baseline 20 - ascent 5
  EXPECT_EQ(log.calls[0].src, Rect(0, 0, 5, 6));
  EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));  // the context's colour comes back
  EXPECT_FALSE(g.GetTintImages());
}

TEST_F(ImageFontTest, KerningAndSpacing) {
  auto font = Make(kBase + "LayerSetKerningPairs Main ('AV') (-2); LayerSetSpacing Main 1;");
  font->mFontData->mCharMap[uint8_t{'z'}] = 0;
  EXPECT_EQ(font->StringWidth("AV"), 6 + 6 - 2 + 1);
  EXPECT_EQ(font->StringWidth("VA"), 6 + 6 + 1);
  EXPECT_EQ(font->CharWidthAfter('V', 'A'), 6 - 2 + 1);
  EXPECT_EQ(font->CharWidthAfter('V', 'z'), 6);  // a previous character mapped to 0 is none
  EXPECT_EQ(font->CharWidth('V'), 6);

  // Drawing advances alike: the kerning of a pair moves the second glyph, and the last
  // character gets none.
  BlitLog log(100, 40);
  Graphics g(&log);
  std::vector<Rect> rects;
  int width = -1;
  font->DrawStringEx(&g, 10, 20, "AVA", Color::White, g.GetClipRect(), &rects, &width);
  EXPECT_EQ(Xs(log), (std::vector<int>{10, 15, 22}));
  EXPECT_EQ(width, font->StringWidth("AVA"));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[1], Rect(15, 15, 5, 6));

  font->DrawStringEx(&g, 10, 20, "", Color::White, g.GetClipRect(), &rects, &width);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(rects.empty());
}

TEST_F(ImageFontTest, OnePointSizeRatioForDrawingAndMeasuring) {
  // Layer size 10 in a font of size 15: both measuring and drawing use 1.5.
  auto font = Make(kBase + "LayerSetPointSize Main 10;");
  font->SetPointSize(15);
  EXPECT_EQ(font->CharWidth('A'), 9);
  BlitLog log(100, 40);
  Graphics g(&log);
  int width = 0;
  font->DrawStringEx(&g, 0, 20, "AB", Color::White, g.GetClipRect(), nullptr, &width);
  EXPECT_EQ(width, font->StringWidth("AB"));
  EXPECT_EQ(Xs(log), (std::vector<int>{0, 9}));
  EXPECT_EQ(log.calls[0].src.mWidth, 7);  // 5 x 1.5 cut
  EXPECT_EQ(log.calls[0].y, 20 - 7);      // ascent 5 x 1.5 cut
  EXPECT_EQ(font->GetAscent(), 7);
  EXPECT_EQ(font->GetHeight(), 9);
}

TEST_F(ImageFontTest, ScaledSizesMultiplyBeforeDividing) {
  // 11 x 15 / 11 is 15; 11 x (15 / 11) in floating point falls just short of it.
  auto font = Make(kBase + "LayerSetPointSize Main 11; LayerSetCharWidths Main Chars (11 11 11 11);");
  font->SetPointSize(15);
  EXPECT_EQ(font->CharWidth('A'), 15);
  EXPECT_EQ(font->StringWidth("AB"), 30);
  BlitLog log(100, 40);
  Graphics g(&log);
  int width = 0;
  font->DrawStringEx(&g, 0, 20, "AB", Color::White, g.GetClipRect(), nullptr, &width);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(Xs(log), (std::vector<int>{0, 15}));
}

TEST_F(ImageFontTest, ScaledLayerImagesAreSharedByCopies) {
  auto font = Make(kBase + "LayerSetPointSize Main 12; LayerSetAscentPadding Main 1;");
  ASSERT_EQ(font->GetPointSize(), 10);
  font->SetPointSize(24);
  EXPECT_EQ(font->GetAscent(), 10);
  EXPECT_EQ(font->GetAscentPadding(), 2);
  ASSERT_EQ(font->mActiveLayerList.size(), 1u);
  const ActiveFontLayer& active = font->mActiveLayerList[0];
  ASSERT_TRUE(active.OwnsImage());
  EXPECT_EQ(active.mScaledImage->mWidth, 4 * 10);
  EXPECT_EQ(active.mScaledImage->mHeight, 12);
  EXPECT_EQ(active.mScaledCharImageRects[uint8_t{'B'}], Rect(10, 0, 10, 12));

  std::unique_ptr<Font> copy(font->Clone());
  auto* imageCopy = static_cast<ImageFont*>(copy.get());
  EXPECT_EQ(imageCopy->mActiveLayerList[0].mScaledImage, active.mScaledImage);
  EXPECT_EQ(imageCopy->GetPointSize(), 24);
  font.reset();  // the copy still draws with the shared image
  MemoryImage dest(nullptr);
  dest.Create(60, 20);
  dest.Clear();
  Graphics g(&dest);
  copy->DrawString(&g, 0, 15, "A", Color::White, g.GetClipRect());
  EXPECT_EQ(dest.GetPixels()[5 * 60 + 0] >> 24, 0xFFu);  // top-left of the frame

  // At its own point size the layer image is used as it is.
  auto plain = Make(kBase + "LayerSetPointSize Main 10;");
  EXPECT_FALSE(plain->mActiveLayerList[0].OwnsImage());
  EXPECT_EQ(plain->mActiveLayerList[0].mScaledImage, Layer(*plain, 0).mImage.GetImage());
}

TEST_F(ImageFontTest, TagsChooseTheLayers) {
  auto font = Make(kBase +
                   "CreateLayerFrom Small Main; LayerExcludeTags Small ('Big'); LayerSetAscent Small 3;"
                   "LayerRequireTags Main ('Big');"
                   "CreateLayerFrom Other Main; LayerRequireTags Other ('Bold');");
  // Main needs BIG, Other needs BIG and BOLD; Small is there until BIG comes.
  EXPECT_EQ(font->GetAscent(), 3);
  EXPECT_TRUE(font->AddTag("big"));
  EXPECT_FALSE(font->AddTag("BIG"));
  EXPECT_TRUE(font->HasTag("BIG"));
  EXPECT_FALSE(font->HasTag("big"));  // stored tags are compared exactly
  EXPECT_EQ(font->mTagVector.size(), 1u);
  EXPECT_EQ(font->GetAscent(), 5);
  EXPECT_EQ(font->mActiveLayerList.size(), 1u);
  EXPECT_TRUE(font->AddTag("Bold"));
  font->EnsureLayers();
  EXPECT_EQ(font->mActiveLayerList.size(), 2u);
  EXPECT_TRUE(font->RemoveTag("big"));
  EXPECT_FALSE(font->RemoveTag("big"));

  // Without any active layer every metric is 0 and nothing is drawn.
  auto none = Make(kBase + "LayerRequireTags Main ('Missing');");
  EXPECT_EQ(none->GetAscent() + none->GetHeight() + none->GetAscentPadding() + none->GetLineSpacingOffset(), 0);
  BlitLog log(100, 40);
  Graphics g(&log);
  none->DrawString(&g, 0, 20, "AB", Color::White, g.GetClipRect());
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(none->StringWidth("AB"), 0);
}

TEST_F(ImageFontTest, PoolLimitsOneCall) {
  auto font = Make(kBase);
  BlitLog log(100, 40);
  Graphics g(&log);
  std::vector<Rect> rects;
  int width = 0;
  font->DrawStringEx(&g, 0, 20, std::string(ImageFont::kPoolSize + 10, 'A'), Color::White, g.GetClipRect(), &rects,
                     &width);
  EXPECT_EQ(rects.size(), static_cast<size_t>(ImageFont::kPoolSize));
  EXPECT_EQ(width, 6 * ImageFont::kPoolSize);
}

TEST_F(ImageFontTest, TextMatchesGolden) {
  // A black shadow one pixel right and down under the glyphs, and a second line at twice the
  // layer's point size drawn additively.
  auto font = Make(kBase +
                   "LayerSetKerningPairs Main ('AV') (-2);"
                   "CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 1); LayerSetBaseOrder Shadow -1;"
                   "LayerSetColorMult Shadow 0xFF000000;"
                   "LayerSetPointSize Main 10; LayerSetPointSize Shadow 10;");
  MemoryImage dest(nullptr);
  dest.Create(64, 24);
  std::vector<uint32_t> background(64 * 24, 0xFF304080);
  dest.SetPixels(background.data(), 64, 24, true);
  Graphics g(&dest);
  font->DrawString(&g, 2, 7, "ABVa AV", Color(255, 220, 40), g.GetClipRect());
  std::unique_ptr<ImageFont> big(static_cast<ImageFont*>(font->Clone()));
  big->SetPointSize(20);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  big->DrawString(&g, 2, 22, "AVa", Color(0, 128, 255), g.GetClipRect());
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "image_font_text", dest.GetPixels(), 64, 24));
}

}  // namespace
}  // namespace Kite
