/*
 * Checks how points and chain lengths become pictures, and which sound name each chain length
 * gets. A recording font keeps the text, place and colour of each draw, so tests can compare the
 * request with the pixels it produced. The font objects look up their fonts when constructed, so
 * the skin has to be loaded first.
 */
#include <gtest/gtest.h>

#include "EffectFixtures.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/FloatPointsFont.h"
#include "game/view/SubmitStringsFont.h"

namespace view_test {
namespace {

using namespace dravo::vindels;

class FontsTest : public kite_test::SkinFixture {
 protected:
  // Called by the tests and not by a constructor, because one test needs a skin without fonts.
  void load_fonts() {
    add_font("root/float_points/font", &points_font);
    add_font("root/for_submit_strings/font", &words_font);
    // The colour of l4 has three parts and comes out opaque; the fourth part of l12 is its alpha.
    load(R"(<root><submit_string><l4 color="10; 200; 30"/><l12 color="1; 2; 3; 128"/></submit_string></root>)",
         R"(<root><submit_string l4="good" l12="amazing"/></root>)");
  }
  BlockFont points_font;
  BlockFont words_font;
};

TEST_F(FontsTest, PointsShowAPlusBeforeTheNumberInWhite) {
  load_fonts();
  const FloatPointsFont font;
  struct Case {
    int32_t points;
    // The plus is put before any number, so a negative one keeps its own sign as well.
    const char* text;
  } cases[] = {{0, "+0"}, {-5, "+-5"}, {1250, "+1250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The font outlives each case, so its log is emptied to leave exactly one draw.
    points_font.draws.clear();
    const auto image = font.make_image(c.points);
    ASSERT_EQ(points_font.draws.size(), 1u);
    EXPECT_EQ(points_font.draws[0].text, c.text);
    EXPECT_EQ(points_font.draws[0].x, 0);
    EXPECT_EQ(points_font.draws[0].y, 8);
    // The test font is 6 pixels wide per character: "+1250" gives 30.
    EXPECT_EQ(image->GetWidth(), 6 * static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(image->GetHeight(), 10);
    EXPECT_EQ(image->GetPixels()[0], 0xFFFFFFFFu);
  }
}

TEST_F(FontsTest, GradeWordsShowOnlyWhereTheTextFileHasOne) {
  load_fonts();
  const SubmitStringsFont font;
  EXPECT_FALSE(font.make_image(3));
  // A length without a word yields an empty pointer, which callers have to check.
  EXPECT_FALSE(font.make_image(5));
  const auto good = font.make_image(4);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->GetWidth(), 24);
  EXPECT_EQ(good->GetHeight(), 10);
  // 10, 200, 30 in hexadecimal are 0A, C8, 1E, behind a full alpha of FF.
  EXPECT_EQ(good->GetPixels()[0], 0xFF0AC81Eu);
  ASSERT_TRUE(font.make_image(12));
  EXPECT_EQ(words_font.draws.back().text, "amazing");
  EXPECT_EQ(words_font.draws.back().color.mAlpha, 128);
}

TEST_F(FontsTest, AMissingFontThrowsFromTheHolder) {
  load("<root/>");
  EXPECT_THROW(FloatPointsFont(), Kite::ResourceManagerException);
  EXPECT_THROW(SubmitStringsFont(), Kite::ResourceManagerException);
}

TEST(GradeWord, NamesTheSoundOfEachChainLength) {
  // Indexed by length minus 3, so the ten entries cover exactly 3 to 12; a wider loop needs a
  // longer table. The last two lengths have no name.
  const char* const words[] = {"more_good", "good",      "more_good", "more_good", "perfect",
                               "perfect",   "excellent", "excellent", "",          ""};
  for (int32_t n = 3; n <= 12; ++n) EXPECT_EQ(grade_word(n), words[n - 3]) << n;
}

}  // namespace
}  // namespace view_test
