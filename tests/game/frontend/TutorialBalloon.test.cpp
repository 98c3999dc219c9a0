// Where the tutorials' balloons stand beside their anchors: the four mirror states, and the
// first tutorial's placement that keeps a balloon inside the window.
#include "game/frontend/TutorialBalloon.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dravo/kite/gui/Tooltip.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"

namespace {

using dravo::math::Point2;
using namespace dravo::vindels;

// Borders 9 left and 21 right (halves 4 and 10), 10 above and below, around 100 x 50: the
// balloon is 130 x 70.
class TutorialBalloonPlacement : public kite_test::SkinFixture {
 protected:
  // The picture and the skin entry share the path "root/tooltips/baloon", the same one balloon()
  // passes to the tooltip.
  TutorialBalloonPlacement() {
    add_image("root/tooltips/baloon", frame.get());
    load(R"(<root><tooltips><baloon><border left="9" top="10" right="21" bottom="10"/></baloon></tooltips></root>)");
  }
  std::unique_ptr<dravo::kite::Tooltip> balloon(bool left_right, bool top_bottom) {
    boost::shared_ptr<dravo::kite::Control> content(new dravo::kite::Control);
    content->set_size({100, 50});
    auto made = std::make_unique<dravo::kite::Tooltip>("root/tooltips/baloon", content);
    if (left_right) made->flip_horizontally();
    if (top_bottom) made->flip_vertically();
    return made;
  }
  // Initialised before the constructor's body runs, so add_image() gets a real picture; the
  // fixture keeps ownership.
  std::unique_ptr<Kite::MemoryImage> frame = kite_test::SolidImage(40, 40, 0xFFFFFFFFu);
};

TEST_F(TutorialBalloonPlacement, TheMirrorStateSaysOnWhichSidesOfTheAnchorTheBalloonStands) {
  struct Case {
    const char* name;
    bool left_right, top_bottom;
    Point2<int> at;
  };
  // With the anchor at (400, 300), the plain balloon's right edge passes the anchor by 10, half
  // the 21 border: x = 280, y = 230. Mirrored left-right, its left edge stands the same 10 before
  // the anchor, x = 390; the narrow border's 4 enters neither case.
  const Case cases[] = {{"plain: above, pointer at the anchor", false, false, {400 + 10 - 130, 300 - 70}},
                        {"left-right: to the right", true, false, {400 - 10, 300 - 70}},
                        {"top-bottom: below", false, true, {400 + 10 - 130, 300}},
                        {"both", true, true, {400 - 10, 300}}};
  for (const Case& c : cases) {
    // The temporary balloon lives to the end of the full expression, so the reference passed on
    // stays valid during the call.
    EXPECT_EQ(tutorial_balloon_position(*balloon(c.left_right, c.top_bottom), {400, 300}), c.at) << c.name;
  }
}

TEST_F(TutorialBalloonPlacement, TheFirstTutorialKeepsItsBalloonInsideTheWindow) {
  struct Case {
    const char* name;
    bool left_right;
    ScreenPoint anchor;
    Point2<int> at;
  };
  // The last four cases leave the 800 x 600 window before clamping: x = 50 + 10 - 130 = -70
  // becomes 0, y = 30 - 70 = -40 becomes 0, x = 750 - 10 = 740 becomes 670, y = 700 - 70 = 630
  // becomes 530.
  const Case cases[] = {{"plain", false, {400, 300}, {280, 230}},
                        {"mirrored left-right", true, {400, 300}, {390, 230}},
                        {"past the left edge", false, {50, 300}, {0, 230}},
                        {"past the top", false, {400, 30}, {280, 0}},
                        {"past the right edge", true, {750, 300}, {800 - 130, 230}},
                        {"past the bottom", false, {400, 700}, {280, 600 - 70}}};
  for (const Case& c : cases) {
    // Never mirrored top-bottom here, as placing such a balloon throws.
    const auto made = balloon(c.left_right, false);
    place_tutorial_balloon(*made, c.anchor);
    EXPECT_EQ(made->position(), c.at) << c.name;
  }
}

TEST_F(TutorialBalloonPlacement, TheFirstTutorialCannotPlaceABalloonMirroredTopBottom) {
  for (const bool left_right : {false, true}) {
    const auto made = balloon(left_right, true);
    try {
      place_tutorial_balloon(*made, {400, 300});
      // Reached only when nothing was thrown; the failure is not fatal, so the other left-right
      // state is still tried.
      ADD_FAILURE() << "placed, left-right " << left_right;
    } catch (const std::runtime_error& e) {
      // Compares the text exactly, its spelling included.
      EXPECT_STREQ(e.what(), "Cant place tutorial baloon");
    }
  }
}

}  // namespace
