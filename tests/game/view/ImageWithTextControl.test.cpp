// A picture beside a block of text, centred on each other.
#include "game/view/ImageWithTextControl.h"

#include <gtest/gtest.h>

#include "PanelFixture.h"

namespace dravo {
namespace vindels {
namespace {

using view_test::Dimensions2;
using view_test::Control;
using view_test::Point2;

class ImageWithTextTest : public view_test::PanelTest {
 protected:
  ImageWithTextTest() : font(kite_test::MakeTestFont()) {}
  // The width of 40 is the limit at which words wrap. The height is given as 0, so a height above
  // 0 later on shows that the spot has laid out its text.
  boost::shared_ptr<kite::TextSpot> text(const std::string& words) {
    boost::shared_ptr<kite::TextSpot> spot(new kite::TextSpot);
    spot->set_size(Dimensions2<int>(40, 0));
    spot->set_font(font.get());
    spot->set_color(Kite::Color(255, 255, 255));
    spot->set_text(words);
    return spot;
  }
  // The spots get a bare pointer to this font, so the fixture keeps it for the whole test.
  std::unique_ptr<Kite::ImageFont> font;
};

TEST_F(ImageWithTextTest, CentresTheShorterOfPictureAndText) {
  struct Row {
    const char* name;
    int picture_width, picture_height;
    float scale;
    const char* words;
  };
  // The scaled picture heights are 60, 4, 45 and 3 pixels. One short word is meant to stay below
  // 60 and 45, six words wrapped at 40 to rise above 4 and 3, so both ways of centring come up
  // with and without scaling.
  const Row rows[] = {
      {"taller picture", 20, 60, 1.0f, "one"},
      {"taller text", 20, 4, 1.0f, "one two three four five six"},
      {"scaled picture", 40, 60, 0.75f, "one"},
      {"scaled below the text", 40, 6, 0.5f, "one two three four five six"},
  };
  for (const Row& row : rows) {
    const auto picture = kite_test::SolidImage(row.picture_width, row.picture_height, 0xFF00FF00u);
    const auto spot = text(row.words);
    // The control shares the spot and places it while being built, so the test can read the
    // position through its own pointer straight away.
    const ImageWithTextControl control(picture.get(), row.scale, spot, 5);
    // Adding 0.5 before the cut rounds to the nearest pixel: 60 at 0.75 is 45, and 6 at 0.5 is 3.
    const int sw = static_cast<int>(row.picture_width * row.scale + 0.5f);
    const int sh = static_cast<int>(row.picture_height * row.scale + 0.5f);
    const Dimensions2<int> t = spot->size();
    ASSERT_GT(t.height, 0) << row.name << ": the text was laid out";
    EXPECT_LE(t.width, 40) << row.name << ": wrapped at the spot's width";
    EXPECT_EQ(control.picture_spot().size(), Dimensions2<int>(row.picture_width, row.picture_height))
        << row.name << ": the spot keeps the unscaled size";
    EXPECT_EQ(spot->position().x, sw + 5) << row.name;
    // Whichever is taller stands at 0 and the other is moved down by half the difference. At equal
    // heights both offsets are 0, so the choice of branch does not matter.
    if (sh > t.height) {
      EXPECT_EQ(control.picture_spot().position(), Point2<int>(0, 0)) << row.name;
      EXPECT_EQ(spot->position().y, (sh - t.height) / 2) << row.name;
    } else {
      EXPECT_EQ(control.picture_spot().position(), Point2<int>(0, (t.height - sh) / 2)) << row.name;
      EXPECT_EQ(spot->position().y, 0) << row.name;
    }
    EXPECT_EQ(control.size(), Dimensions2<int>(sw + 5 + t.width, std::max(sh, t.height))) << row.name;
  }
}

// Drawn: the picture stretched to its scaled size, the text beside it.
TEST_F(ImageWithTextTest, DrawsThePictureScaledAndTheText) {
  // At half scale the picture is 20 x 10. Drawn at (2, 2) it covers columns 2 to 21 and rows 2 to
  // 11, so (21, 11) is its last pixel, while (22, 2) and (2, 12) are the first ones beyond it.
  const auto picture = kite_test::SolidImage(40, 20, 0xFF00FF00u);
  ImageWithTextControl control(picture.get(), 0.5f, text("Hi"), 5);
  kite_test::Canvas canvas(60, 24);
  control.draw_to(&canvas.graphics(), 2, 2);
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(2, 2), 0xFF00FF00u));
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(21, 11), 0xFF00FF00u)) << "20 x 10 at half scale";
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(22, 2), 0xFF202020u));
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(2, 12), 0xFF202020u));
  // Column 27 is the drawing origin 2, the picture's 20 and the gap of 5. The row formula counts
  // on text no taller than the 10-pixel picture.
  EXPECT_TRUE(view_test::PixelNear(canvas.pixel(27, 2 + (10 - control.text_spot().size().height) / 2), 0xFFFFFFFFu))
      << "the first glyph's corner beside the picture, centred on it";
}

// The second form keeps its picture alive.
TEST_F(ImageWithTextTest, OwnsASharedPicture) {
  // The image passes from the unique pointer to a shared one, and the weak pointer watches it
  // without keeping it alive.
  boost::shared_ptr<Kite::Image> picture(kite_test::SolidImage(8, 8, 0xFFFF0000u).release());
  boost::weak_ptr<Kite::Image> watch = picture;
  {
    ImageWithTextControl control(picture, 1.0f, text("x"), 5);
    // With the test's own reference gone, the control is the last owner. The picture must
    // therefore last until the end of the block and no longer.
    picture.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
