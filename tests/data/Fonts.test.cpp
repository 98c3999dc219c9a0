// Every font the manifest names loads through the game's descriptor reader without an error
// box and has a glyph for every character of the game's texts; references name fonts already
// defined. The characters the descriptor language treats specially come through as written.
#include <set>

#include "DataFiles.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/FontFixtures.h"

namespace data_test {
namespace {

struct FontEntry {
  std::string group, id, path;
};

std::vector<FontEntry> ManifestFonts() {
  std::vector<FontEntry> fonts;
  std::string group;
  for (const Element& e : ReadXml("xml/resource.xml")) {
    if (e.name == "Resources") group = e.attributes.at("id");
    if (e.name == "Font") fonts.push_back({group, e.attributes.at("id"), e.attributes.at("path")});
  }
  return fonts;
}

// Every character of every text: attribute values and element texts of the text file.
std::set<unsigned char> TextCharacters() {
  std::set<unsigned char> chars;
  Pack();
  Kite::XMLParser parser;
  EXPECT_TRUE(parser.OpenFile("xml/en/en.xml"));
  Kite::XMLElementRecord record;
  while (parser.ReadElement(&record)) {
    if (record.kind == Kite::XMLElementRecord::kText) chars.insert(record.name.begin(), record.name.end());
    for (const auto& attribute : record.attributes) chars.insert(attribute.second.begin(), attribute.second.end());
    record.attribute_order.clear();
    record.attributes.clear();
  }
  for (unsigned char c : {'\n', '\r', '\t'}) chars.erase(c);
  return chars;
}

TEST(Fonts, LoadSilentlyAndCoverEveryText) {
  const std::set<unsigned char> needed = TextCharacters();
  ASSERT_GT(needed.size(), 40u);
  std::set<std::string> defined;
  int baked = 0;
  for (const FontEntry& font : ManifestFonts()) {
    SCOPED_TRACE(font.id);
    EXPECT_TRUE(defined.insert(font.group + "|" + font.id).second) << "defined twice";
    if (font.path.compare(0, 5, "!ref:") == 0) {
      EXPECT_TRUE(defined.count(font.group + "|" + font.path.substr(5))) << "refers to a font not defined before it";
      continue;
    }
    ++baked;
    kite_test::ErrorBoxes boxes;
    Kite::FontData data;
    data.Load(nullptr, font.path);
    EXPECT_TRUE(data.mInitialized);
    EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts[0]);
    ASSERT_EQ(data.mFontLayerList.size(), 1u);
    const Kite::FontLayer& layer = *data.mFontLayerList[0];
    for (unsigned char c : needed)
      EXPECT_GT(layer.mCharData[data.mCharMap[c]].mWidth, 0) << "no glyph for '" << c << "'";
  }
  EXPECT_GE(baked, 7);
}

// Quote, backslash, comment, statement end and list start are escaped or quoted by the baker:
// each must map to its own glyph, whose picture is not empty.
TEST(Fonts, DescriptorSpecialCharactersMapToTheirGlyphs) {
  Pack();
  kite_test::ErrorBoxes boxes;
  Kite::FontData data;
  data.Load(nullptr, "fonts/body14.txt");
  ASSERT_TRUE(data.mInitialized);
  const Kite::FontLayer& layer = *data.mFontLayerList[0];
  auto sheet = LoadPicture("fonts/body14.png");
  ASSERT_TRUE(sheet);
  std::set<std::pair<int, int>> places;
  for (unsigned char c : {'\'', '\\', '#', ';', '(', '"', ')', ','}) {
    const Kite::Rect& r = layer.mCharData[c].mImageRect;
    EXPECT_TRUE(places.insert({r.mX, r.mY}).second) << "'" << c << "' shares a glyph";
    int inked = 0;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
      for (int x = r.mX; x < r.mX + r.mWidth; ++x)
        inked += (sheet->bits[static_cast<size_t>(y) * sheet->width + x] >> 24) > 0;
    EXPECT_GT(inked, 0) << "'" << c << "' has an empty glyph";
  }
  EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
}  // namespace data_test
