/*
 * Feeds small descriptor texts to FontData and checks the layers, defines, character map and error
 * messages that come out. Most tests append a few statements to a shared base descriptor, write it
 * to a temporary folder and load it through the fixture, which collects the error boxes. The sheet
 * the base names must exist first, so SetUp writes it before a test body runs. The rest cover
 * sharing one sheet between threads, loading from a pack, and the older format of a plain widths
 * file over a ready image.
 */
#include "framework/graphics/FontData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"
#include "tests/framework/graphics/FontFixtures.h"

namespace Kite {
namespace {

using kite_test::ErrorBoxes;
using kite_test::MessageOf;

const std::string& kBase = kite_test::kFourGlyphFont;

// Gives each test an empty FontData, a folder of its own and a collector for message boxes. The
// folder is declared first, so it is entered before the other members are built and left after
// they are gone.
class FontDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kite_test::WriteGlyphSheet("glyphs.png", 4, 5, 6)); }
  // Loads the descriptor text from "font.txt"; the messages shown land in boxes.
  void Load(const std::string& text) {
    ASSERT_TRUE(kite_test::WriteFile("font.txt", text));
    data.Load(nullptr, "font.txt");
  }
  // Reduces each box to its bare message, so the expected lists need neither the file name nor the
  // line number.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& t : boxes.texts) out.push_back(MessageOf(t));
    return out;
  }

  kite_test::InTempFolder folder;
  ErrorBoxes boxes;
  FontData data;
  // The fixture keeps one use, so the fonts made over it never delete it.
  FontDataTest() { data.mRefCount = 1; }
};

// Fonts load on the loading thread and the main one at once: one of them loads the sheet,
// every one gets the same slot, and the sheet is complete (palettised) when it is shared.
TEST_F(FontDataTest, ASheetIsSharedWholeAcrossThreads) {
  // None of the other tests here loads a sheet of this name. If it were already shared, no thread
  // would be told that it came first and the count below would be 0.
  const std::string sheet = "threads-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(kite_test::WriteGlyphSheet(sheet, 4, 5, 6));
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<SharedImageHandle> handles(kThreads);
  // Plain arrays give every thread a bool of its own to write. A std::vector<bool> packs its
  // elements into shared words, so writes to neighbours would race.
  bool first[kThreads] = {};
  bool palettised[kThreads] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // A starting gate: each thread counts itself in and spins until all eight have arrived, so
      // the requests fall as close together as possible.
      ++ready;
      while (ready.load() < kThreads) {
      }
      handles[i] = GetFontHost()->GetSharedImage(sheet, &first[i]);
      auto* image = dynamic_cast<MemoryImage*>(handles[i].GetImage());
      palettised[i] = image && image->mColorTable != nullptr;
    });
  }
  // Joining makes the threads' plain writes visible here, so the results may be read only after
  // this loop.
  for (auto& t : threads) t.join();
  int firstLoads = 0;
  for (int i = 0; i < kThreads; ++i) {
    firstLoads += first[i];
    EXPECT_EQ(handles[i].mSlot, handles[0].mSlot);
    EXPECT_TRUE(palettised[i]) << i;
  }
  EXPECT_EQ(firstLoads, 1);
  // Each handle holds one use of the slot, and all eight are still alive here.
  EXPECT_EQ(handles[0].mSlot->mRefCount.load(), kThreads);
}

TEST_F(FontDataTest, WellFormedDescriptorLoadsSilently) {
  Load(kBase);
  EXPECT_TRUE(data.mInitialized);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(data.mDefaultPointSize, 10);
  ASSERT_EQ(data.mFontLayerList.size(), 1u);
  const FontLayer& layer = *data.mFontLayerList[0];
  // 'V' is the third of the four characters, so its cell starts after two spans of 5, at x 10.
  EXPECT_EQ(layer.mCharData[uint8_t{'V'}].mImageRect, Rect(10, 0, 5, 6));
  EXPECT_EQ(layer.mCharData[uint8_t{'a'}].mWidth, 6);
  EXPECT_EQ(layer.mDefaultHeight, 6);
  // A character the descriptor does not mention keeps a width of 0.
  EXPECT_FALSE(layer.mCharData[uint8_t{'C'}].mWidth);
}

TEST_F(FontDataTest, DefineUsedAsIntegerParameterGivesTheExactErrorText) {
  Load(kBase + "Define Size 12;\n\n  SetDefaultPointSize Size;\n");
  EXPECT_FALSE(data.mInitialized);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            "Font Descriptor Error in font.txt\r\nInvalid Paramater Type on Line 11:\r\n\r\nSetDefaultPointSize Size");
}

TEST_F(FontDataTest, RectangleOutOfBoundsStopsTheFile) {
  // One pixel past the right edge of the 20-pixel sheet.
  Load(kBase + "LayerSetImageMap Main ('A') ((16 0 5 6));\nCreateLayer Later;\n");
  // 16 + 5 reaches 21 on a sheet 20 wide. Reading stops there, so the layer created by the next
  // statement must be absent; the map holds names in upper case, hence "LATER".
  EXPECT_FALSE(data.mInitialized);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Image rectangle out of bounds"});
  EXPECT_EQ(data.mFontLayerMap.count("LATER"), 0u);
  // The same rectangle one pixel further left fits.
  FontData fits;
  ASSERT_TRUE(kite_test::WriteFile("fits.txt", kBase + "LayerSetImageMap Main ('A') ((15 0 5 6));"));
  fits.Load(nullptr, "fits.txt");
  EXPECT_TRUE(fits.mInitialized);
}

TEST_F(FontDataTest, ErrorsShowTheirMessagesAndStopTheReading) {
  struct Case {
    const char* tail;
    // In the order shown. Some faults give two: a name that cannot be resolved is reported first,
    // then the parameter it leaves without a usable type.
    std::vector<std::string> messages;
    bool loaded;
  };
  const Case cases[] = {
      {"Bogus 1;", {"Unknown Command"}, false},
      {"LayerFoo Main;", {"Unknown Command"}, false},
      {"LayerSetAscent Main;", {"Invalid Number of Parameters"}, false},
      {"LayerSetAscent Nope 3;", {"Undefined Layer", "Invalid Paramater Type"}, false},
      {"(a) b;", {"Missing Command"}, false},
      {"Define X 'abc;", {"Unterminated Single Quotes"}, false},
      {"Define X \"abc;", {"Unterminated Double Quotes"}, false},
      {"Define X (1 2;", {"Unterminated List"}, false},
      {"Define X 1 2);", {"Unexpected List End"}, false},
      {"Define X ab(1);", {"Unexpected List Start"}, false},
      {"Define 12 3;", {"Invalid Paramater Type"}, false},
      {"LayerSetCharWidths Main (q) (1);", {"Unable to Dereference \"q\"", "Invalid Paramater Type"}, false},
      {"LayerSetCharWidths Main ('A' 'B') (1);", {"List Size Mismatch"}, false},
      {"CreateLayer Bare; LayerSetImageMap Bare ('A') ((0 0 1 1));", {"Layer image not set"}, false},
      {"LayerSetImage Main 'missing.png';", {"Failed to Load Image"}, false},
      {"LayerSetDrawMode Main 2;", {"Invalid Paramater Type"}, false},
      {"LayerSetColorMult Main (1 1 1);", {"Invalid Paramater Type"}, false},
      {"LayerSetColorMult Main (1 x 1 1);", {"Unable to Dereference \"x\"", "Invalid Paramater Type"}, false},
      {"LayerSetKerningPairs Main ('AVA' 'AB') (1 2);", {"Invalid Paramater Type"}, false},
      {"LayerSetOffset Main (1 2 3);", {"Invalid Paramater Type"}, false},
      // A taken name is reported, but the reading goes on.
      {"CreateLayer main; SetDefaultPointSize 7;", {"Layer Already Exists"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    boxes.texts.clear();
    // Rebuilds the object in place, so no layer or define from the previous case remains. The
    // fresh object needs its one use set again, as in the fixture's constructor, and a live object
    // must be left for the fixture to destroy.
    data.~FontData();
    new (&data) FontData();
    data.mRefCount = 1;
    Load(kBase + c.tail);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(data.mInitialized, c.loaded);
  }
  // Reads what the last case left behind, so the duplicate layer case must stay last in the table.
  // The size is 7 and not the base's 10, because the statement after the error still ran.
  EXPECT_EQ(data.mDefaultPointSize, 7);
  EXPECT_EQ(data.mFontLayerList.size(), 2u);  // the unnamed second layer stays
}

TEST_F(FontDataTest, LanguageDetails) {
  // Covers command and define names in any letter case, a quote doubled inside quotes, a semicolon
  // inside quotes that does not end the statement, a comment line between the parts of a
  // statement, and a statement with nothing in it.
  Load(kBase +
       "# a comment line\n"
       "define QUOTE '''';\n"
       "DEFINE semi ';';\n"
       "CreateHorzSpanRectList Row (0 10 0 20) (5 7 9);\n"
       "layersetkerningpairs MAIN ('AV' 'BA')\n"
       "# a comment inside a statement\n"
       "  (-2 3);\n"
       "LayerSetSpacing main 1;\n"
       "   ;\n"
       "LayerSetColorMult Main (1 0.5 0 1);\n"
       "LayerSetColorAdd Main 0x20102030;\n"
       "LayerSetCharOffsets Main ('A' 'B') ((1 2) (-3 4));\n"
       "LayerSetCharOrders Main ('A') (-5);\n"
       "LayerRequireTags Main ('big' 'bold');\n"
       "SetCharMap ('b') ('B');\n");
  ASSERT_TRUE(data.mInitialized) << (boxes.texts.empty() ? "" : boxes.texts[0]);
  ImageFont font(&data);
  // Each width replaces the third number of the base rectangle and moves the next one along: x
  // runs 0, 0 + 5 = 5, 5 + 7 = 12, while y 10 and height 20 stay.
  EXPECT_EQ(font.GetDefine("row"), "((0, 10, 5, 20), (5, 10, 7, 20), (12, 10, 9, 20))");
  EXPECT_EQ(font.GetDefine("Quote"), "''''");
  EXPECT_EQ(DescParser::Unquote("''"), "'");
  EXPECT_EQ(font.GetDefine("semi"), "';'");
  EXPECT_EQ(font.GetDefine("nothing"), "");
  const FontLayer& layer = *data.mFontLayerList[0];
  // The offset of a pair is kept with its first character and indexed by the second, so 'AV' and
  // 'BA' land in different entries.
  EXPECT_EQ(layer.mCharData[uint8_t{'A'}].mKerningOffsets[uint8_t{'V'}], -2);
  EXPECT_EQ(layer.mCharData[uint8_t{'B'}].mKerningOffsets[uint8_t{'A'}], 3);
  EXPECT_EQ(layer.mSpacing, 1);
  // Fractions scale to 255 and are cut, not rounded: 0.5 gives 127.5 and so 127.
  EXPECT_EQ(layer.mColorMult, Color(255, 127, 0, 255));
  // The packed number has alpha in its top byte, followed by red, green and blue, while Color
  // takes alpha last.
  EXPECT_EQ(layer.mColorAdd, Color(0x10, 0x20, 0x30, 0x20));
  EXPECT_EQ(layer.mCharData[uint8_t{'B'}].mOffset.mX, -3);
  EXPECT_EQ(layer.mCharData[uint8_t{'A'}].mOrder, -5);
  EXPECT_EQ(layer.mRequiredTags, (std::vector<std::string>{"BIG", "BOLD"}));
  EXPECT_EQ(data.mCharMap[uint8_t{'b'}], 'B');
}

TEST_F(FontDataTest, DescriptorAndImageComeFromThePack) {
  std::string png, pak, error;
  {
    FILE* f = std::fopen("glyphs.png", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) png.append(buffer, n);
    std::fclose(f);
  }
  // The entries are named with backslashes and the load below asks with a forward slash, so the
  // two must be treated as the same path. The test writes no fonts folder to disk, so the
  // descriptor has to come from the pack.
  ASSERT_TRUE(BuildPak({{"fonts\\packed.txt", kBase, {}}, {"fonts\\glyphs.png", png, {}}}, pak, error)) << error;
  ASSERT_TRUE(kite_test::WriteFile("main.pak", pak));
  PakInterface files;
  ASSERT_TRUE(files.AddPack("main.pak"));
  data.Load(nullptr, "fonts/packed.txt");
  EXPECT_TRUE(data.mInitialized) << (boxes.texts.empty() ? "" : boxes.texts[0]);
  ASSERT_EQ(data.mFontLayerList.size(), 1u);
  EXPECT_EQ(data.mFontLayerList[0]->mImage.GetImage()->mWidth, 20);
}

TEST_F(FontDataTest, LegacyWidthsFont) {
  MemoryImage sheet(nullptr);
  std::vector<uint32_t> pixels = kite_test::GlyphSheetPixels(3, 4, 5);
  sheet.SetPixels(pixels.data(), 12, 5, true);
  // Blank width 3, ascent 4, then only lower-case letters and a digit.
  ASSERT_TRUE(kite_test::WriteFile("widths.txt", "3 4\na 4\nb 4 1 4\n"));
  // The widths file has no rectangles; cells are laid from left to right by width. With 4 each,
  // 'a' starts at 0, 'b' at 4 and '1' at 8, which uses up the 12 pixels of the sheet.
  ASSERT_TRUE(data.LoadLegacy(&sheet, "widths.txt"));
  EXPECT_TRUE(data.mInitialized);
  const FontLayer& layer = *data.mFontLayerList[0];
  EXPECT_EQ(layer.mAscent, 4);
  EXPECT_EQ(layer.mDefaultHeight, 5);
  EXPECT_EQ(layer.mCharData[uint8_t{' '}].mWidth, 3);
  EXPECT_EQ(layer.mCharData[uint8_t{'b'}].mImageRect, Rect(4, 0, 4, 5));
  EXPECT_EQ(layer.mCharData[uint8_t{'1'}].mImageRect, Rect(8, 0, 4, 5));
  // A capital borrows the small letter when only that one has a glyph. 'C' stays itself, since the
  // file has no 'c' to borrow.
  EXPECT_EQ(data.mCharMap[uint8_t{'A'}], 'a');
  EXPECT_EQ(data.mCharMap[uint8_t{'B'}], 'b');
  EXPECT_EQ(data.mCharMap[uint8_t{'C'}], 'C');

  ImageFont font(&data);
  EXPECT_EQ(font.StringWidth("AB a"), font.StringWidth("ab a"));
  EXPECT_EQ(font.StringWidth("ab a"), 4 + 4 + 3 + 4);
  EXPECT_EQ(font.GetAscent(), 4);
  EXPECT_EQ(font.GetHeight(), 5);

  // A widths file that cannot be opened leaves a font that can still be asked: it reports itself
  // as not loaded and measures every text here as 0.
  ImageFont missing(&sheet, "no-such-widths.txt");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.StringWidth("ab"), 0);
}

}  // namespace
}  // namespace Kite
