// Tooltip frames, text tooltips and the holders that bind spots and controls to properties.
#include <gtest/gtest.h>

#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/TextSpot.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "dravo/kite/gui/Tooltip.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "dravo/properties/PropertyManager.h"
#include "framework/app/Widget.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace dravo {
namespace kite {
namespace {

using math::Dimensions2;
using math::Point2;

// A 30 x 30 frame whose every pixel differs: red across, green down.
std::unique_ptr<Kite::MemoryImage> frame_image() {
  std::vector<uint32_t> pixels(30 * 30);
  // The largest value is 29 x 8 = 232, which fits in one byte, so neither channel spills into the
  // next.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      pixels[y * 30 + x] = 0xFF000040u | (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 8) << 8);
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->SetPixels(pixels.data(), 30, 30, true);
  return image;
}

// Returns a copy, so pixels taken before a flip can be compared with those after it.
std::vector<uint32_t> pixels_of(Kite::MemoryImage& image) {
  return std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + image.PixelCount());
}

// Each skin cuts the 30 x 30 frame with borders of 10, which gives nine parts of 10 x 10. As no
// two pixels are alike, a part that is swapped, mirrored or shifted shows up in the pictures.
class TooltipsTest : public kite_test::SkinFixture {
 protected:
  TooltipsTest() : frame(frame_image()), font(kite_test::MakeTestFont()) {
    add_image("root/tip", frame.get());
    add_image("root/padded", frame.get());
    add_image("root/text_tip", frame.get());
    add_image("root/small_tip", frame.get());
    add_font("root/text_tip/font", font.get());
    load(
        "<root><tip><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/></tip>"
        "<padded><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/><padding left=\"4\" bottom=\"2\"/></padded>"
        "<text_tip><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/><text color=\"255, 255, 0\"/></text_tip>"
        "<small_tip><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/></small_tip></root>",
        "<root><text_tip><text>one two three four five six seven eight nine ten eleven "
        "twelve</text></text_tip></root>");
  }
  std::unique_ptr<Kite::MemoryImage> frame;
  std::unique_ptr<Kite::ImageFont> font;
};

TEST_F(TooltipsTest, NineParts) {
  Tooltip tip("root/tip");
  EXPECT_EQ(tip.paddings().left, 10) << "without \"/padding\" the borders";
  EXPECT_EQ(tip.paddings().bottom, 10);
  EXPECT_TRUE(tip.widget().mHasTransparencies);
  const FrameParts& parts = tip.parts();
  // The middle is what the borders leave: 30 - 10 - 10 = 10.
  EXPECT_EQ(parts.top->mWidth, 10);
  EXPECT_EQ(parts.centre->mHeight, 10);
  // Larger than the frame: the corners keep their 10 x 10, and 80 x 20 is left for the centre.
  tip.set_size(Dimensions2<int>(100, 40));
  kite_test::Canvas canvas(104, 44);
  tip.draw_to(&canvas.graphics(), 2, 2);
  EXPECT_TRUE(canvas.matches("tooltip_frame"));

  Tooltip padded("root/padded");
  // The fallback is decided for each side: left and bottom come from "padding", while top, which
  // it does not name, takes its border of 10.
  EXPECT_EQ(padded.paddings().left, 4);
  EXPECT_EQ(padded.paddings().top, 10);
  EXPECT_EQ(padded.paddings().bottom, 2);
}

TEST_F(TooltipsTest, FlippedAndBack) {
  Tooltip tip("root/padded");
  // Taken before the flips, as flipping changes the parts themselves.
  const std::vector<uint32_t> top_left = pixels_of(*tip.parts().top_left);
  tip.set_size(Dimensions2<int>(100, 40));
  tip.flip_horizontally();
  tip.flip_vertically();
  EXPECT_TRUE(tip.is_flipped_horizontally() && tip.is_flipped_vertically());
  // The paddings turn with the frame: the left 4 moves to the right, and the bottom 2 to the top.
  EXPECT_EQ(tip.paddings().right, 4);
  EXPECT_EQ(tip.paddings().top, 2);
  kite_test::Canvas canvas(104, 44);
  tip.draw_to(&canvas.graphics(), 2, 2);
  EXPECT_TRUE(canvas.matches("tooltip_frame_flipped"));
  tip.flip_horizontally();
  tip.flip_vertically();
  EXPECT_FALSE(tip.is_flipped_horizontally() || tip.is_flipped_vertically());
  EXPECT_EQ(tip.paddings().left, 4);
  // Two flips must restore the exact pixels, not merely the flags and paddings.
  EXPECT_EQ(pixels_of(*tip.parts().top_left), top_left);
}

TEST_F(TooltipsTest, AFrameSmallerThanItsBordersGivesEmptyParts) {
  auto small = kite_test::SolidImage(12, 8, 0xFFFFFFFFu);
  Sides borders;
  borders.left = borders.top = borders.right = borders.bottom = 10;
  // The borders need 20 each way but the image is 12 x 8, so the middle would be 12 - 20 = -8
  // wide. It is held at 0, while a corner keeps its border's width of 10.
  const FrameParts parts = slice_frame(*small, borders);
  EXPECT_EQ(parts.centre->mWidth, 0);
  EXPECT_EQ(parts.centre->mHeight, 0);
  EXPECT_EQ(parts.top->mWidth, 0);
  EXPECT_EQ(parts.left->mHeight, 0);
  EXPECT_EQ(parts.top_left->mWidth, 10);
}

TEST_F(TooltipsTest, ATextTooltipWrapsAtAQuarterOfTheWindow) {
  boost::shared_ptr<TextTooltip> tip = TextTooltip::create("root/text_tip");
  const TextSpot& spot = tip->text().spot();
  EXPECT_EQ(spot.font(), font.get());
  EXPECT_EQ(spot.color(), Kite::Color(255, 255, 0));
  ASSERT_EQ(spot.lines().size(), 0u) << "laid out and sized; the lines come at the draw";
  // The first line is "one two three four five six seven", 33 x 6 = 198. A 34th character would
  // make 204, over the limit of 200. The later words make a shorter line.
  EXPECT_EQ(tip->text().size().width, 198) << "33 characters of 6 fit in 200";
  // The skin gives no padding, so the text starts inside the borders of 10.
  EXPECT_EQ(tip->text().position(), Point2<int>(10, 10));
  EXPECT_EQ(tip->size().width, 10 + 198 + 10);
  // 40 holds 6 characters, so "Hi there" breaks at its blank, and "there", 5 x 6 = 30, sets the
  // width. Setting the text sizes the tooltip again, with the borders added on each side and one
  // spacing offset between the two lines.
  tip->set_max_width(40);
  tip->set_text("Hi there");
  EXPECT_EQ(tip->size(),
            Dimensions2<int>(10 + 30 + 10, 10 + 2 * font->GetHeight() + font->GetLineSpacingOffset() + 10));
}

TEST_F(TooltipsTest, ATextTooltipWithoutASkinFontHasItsOwn) {
  TextTooltip tip("root/small_tip");
  // The fixture registers no font for this skin, so the tooltip has to supply one.
  EXPECT_NE(tip.text().spot().font(), nullptr);
}

using HoldersTest = kite_test::SkinFixture;

TEST_F(HoldersTest, SpotsAndControlsFollowLiveEdits) {
  properties::PropertyManager manager;
  // Set before any holder is made, because the holders register their properties with the current
  // instance.
  properties::PropertyManager::set_instance(&manager);
  {
    Control owner;
    owner.set_position(Point2<int>(100, 200));
    TextSpot spot;
    spot.set_position(Point2<int>(3, 4));
    spot.set_size(Dimensions2<int>(5, 6));
    // The skin has no such properties, so the holder creates them from the spot's present values.
    // From then on an edit of a property goes straight to the spot.
    PropertySpotHolder spot_holder(spot, owner, "root/spot");
    const auto set = manager.find_set("root/spot");
    EXPECT_EQ(set->find("position")->value(), "3; 4") << "missing properties start from the spot";
    EXPECT_EQ(set->find("dimensions")->value(), "5; 6");
    set->find("position")->set_value("7; 8");
    // A comma separates the numbers as well as a semicolon does.
    set->find("dimensions")->set_value("9, 10");
    EXPECT_EQ(spot.position(), Point2<int>(7, 8));
    EXPECT_EQ(spot.size(), Dimensions2<int>(9, 10));
    // The holder reports the spot's place with its owner's added: 100 + 7 and 200 + 8. The spot's
    // own position stays relative.
    EXPECT_EQ(spot_holder.position(), Point2<int>(107, 208));
    EXPECT_FALSE(spot_holder.is_shown()) << "on no screen";

    Control child(&owner, "");
    PropertyControlHolder control_holder(child, "root/child");
    manager.find_set("root/child")->find("position")->set_value("1; 2");
    EXPECT_EQ(child.position(), Point2<int>(1, 2));
    // The child's position is likewise relative to its parent: 100 + 1 and 200 + 2.
    EXPECT_EQ(control_holder.position(), Point2<int>(101, 202));
  }
  // The manager is a local, so the global pointer has to be cleared before it goes. The inner
  // block has ended by now, so the holders are destroyed while the manager is still set. The
  // checks above are all EXPECTs, which do not leave the test early and skip this line.
  properties::PropertyManager::set_instance(nullptr);
}

}  // namespace
}  // namespace kite
}  // namespace dravo
