// The main menu's star trail: stars sown along the cursor's path, a resting cursor's stars,
// nothing outside the window, and each star's flight.
#include "game/view/CursorControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dravo/kite/gui/AnimationSpot.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/Rand.h"
#include "tests/game/view/StarSkin.h"

namespace dravo {
namespace vindels {
namespace {

using Point = math::Point2<int>;

class CursorControlTest : public kite_test::SkinFixture {
 protected:
  // The loop flag picks star animations that repeat, for stars that outlive their flight. The
  // fixed seed is for the random velocities.
  explicit CursorControlTest(bool loop = false) {
    vindels_test::AddStarSheets(resources, "root/main_menu/cursor_menu_star/t", sheets);
    load("<root><main_menu><cursor_menu_star>" + vindels_test::StarVariants("0.6", loop) +
         "</cursor_menu_star></main_menu></root>");
    crt::srand(7);
  }
  void move_to(int x, int y) {
    input.cursor = Point(x, y);
    kite::PositionEvent event(input, math::Vector2<int>());
    // The && delivers the event only if the trail wants it; the check passes both for an unwanted
    // move and for one whose handler returns false.
    EXPECT_FALSE(trail.wants(event).value() && trail.handle(event).value()) << "a move is never handled";
  }
  std::vector<int> origins_x(size_t from = 0) const {
    std::vector<int> xs;
    for (size_t i = from; i < trail.stars().size(); ++i) xs.push_back(static_cast<int>(trail.stars()[i].origin_x));
    return xs;
  }

  // What the next frame draws of the menu the trail lies over.
  std::vector<Kite::Rect> drawn() {
    // The first call sets up the menu and its picture; later calls only draw, so their rectangles
    // show what changed between two calls.
    if (!menu.mImage) {
      picture.Create(800, 600);
      menu.mImage = &picture;
      menu.SetAppRect(Kite::Rect(0, 0, 800, 600), Kite::Rect(0, 0, 800, 600));
      menu.AddWidget(&trail.widget());
    }
    menu.DrawWidgets();
    return menu.DrawnRects();
  }
  // Takes the trail's widget out while both still exist: members are destroyed after this body,
  // the menu before the trail.
  ~CursorControlTest() override { menu.RemoveAllWidgets(false, true); }

  std::vector<std::unique_ptr<Kite::MemoryImage>> sheets;
  bool inside = true;
  // Answers in place of the window system. The lambda reads the members only when the trail calls
  // it, so input may be declared further down.
  CursorControl trail{[this](Point& client) {
    client = input.cursor;
    return inside;
  }};
  kite::Input input;
  Kite::WidgetManager menu{nullptr};
  Kite::MemoryImage picture;
};

TEST_F(CursorControlTest, AJumpSowsAStarEveryThreePixelsAndARestingCursorOneAnUpdate) {
  move_to(100, 50);
  move_to(130, 50);
  trail.update(0.032f);
  // 30 pixels at a step of 3 give k = 0 to 27, ten stars; 130 itself is not sown yet but kept as
  // the start of the next path.
  EXPECT_EQ(origins_x(), (std::vector<int>{100, 103, 106, 109, 112, 115, 118, 121, 124, 127}));
  EXPECT_EQ(trail.pending_count(), 1u) << "the last point stays";
  trail.update(0.032f);
  trail.update(0.032f);
  EXPECT_EQ(origins_x(10), (std::vector<int>{130, 130})) << "one star a step where the cursor rests";
}

TEST_F(CursorControlTest, ADiagonalPathAndItsCorners) {
  move_to(0, 0);
  move_to(6, 8);   // 10 pixels: k = 0, 3, 6, 9
  move_to(6, 14);  // 6 pixels: k = 0, 3
  trail.update(0.032f);
  std::vector<Point> origins;
  for (const CursorControl::Star& s : trail.stars())
    origins.emplace_back(static_cast<int>(s.origin_x), static_cast<int>(s.origin_y));
  // Along (6, 8) one pixel of path is (0.6, 0.8), so k = 3 gives (1.8, 2.4), cut to (1, 2).
  // Spacing starts anew at the corner: the pixel left after k = 9 is not carried over, and the end
  // (6, 14) waits.
  EXPECT_EQ(origins, (std::vector<Point>{{0, 0}, {1, 2}, {3, 4}, {5, 7}, {6, 8}, {6, 11}}));
}

TEST_F(CursorControlTest, NothingIsSownOutsideTheWindow) {
  move_to(100, 50);
  move_to(130, 50);
  inside = false;
  trail.update(0.032f);
  EXPECT_EQ(trail.star_count(), 0u);
  EXPECT_EQ(trail.pending_count(), 0u);
  inside = true;
  trail.update(0.032f);
  EXPECT_EQ(trail.star_count(), 0u) << "nothing until the cursor moves inside again";
  // One point makes one star. Had the point at 130 survived outside, the 10 pixels from there
  // would sow four.
  move_to(140, 50);
  trail.update(0.032f);
  EXPECT_EQ(trail.star_count(), 1u);
}

TEST_F(CursorControlTest, VelocitiesStayInTheirRange) {
  // 39 stretches of 10 pixels with four stars each make 156 stars, so 312 velocity values to fill
  // the range.
  for (int i = 0; i < 40; ++i) move_to(10 * i, 300);
  trail.update(0.032f);  // sown, not yet flown
  ASSERT_GT(trail.star_count(), 100u);
  bool low = false, high = false;
  for (const CursorControl::Star& s : trail.stars()) {
    for (float v : {s.vx, s.vy}) {
      EXPECT_GE(v, -50.0f);
      EXPECT_LE(v, 49.0f);
      low = low || v < -40;
      high = high || v > 40;
    }
  }
  EXPECT_TRUE(low && high) << "the draws spread over the range";
}

TEST_F(CursorControlTest, StarsEndWithTheirAnimationAndTheDrawingStopsAfterTheLast) {
  move_to(100, 50);
  trail.update(0.1f);
  inside = false;  // no more stars
  // Uses up the menu's whole first frame, so that the checks below see only what the trail has
  // redrawn.
  drawn();
  for (int i = 0; i < 6; ++i) trail.update(0.1f);
  EXPECT_EQ(trail.star_count(), 1u) << "0.6 s of animation, ended once past it";
  EXPECT_FALSE(drawn().empty()) << "a live star is drawn again";
  trail.update(0.1f);
  EXPECT_EQ(trail.star_count(), 0u);
  EXPECT_FALSE(drawn().empty()) << "the last star's place is drawn once more";
  trail.update(0.1f);
  EXPECT_TRUE(drawn().empty()) << "an idle menu is left alone";
}

// A resting cursor sows a star at every update, for good: each frame draws the box its stars
// fly in (50 pixels a second either way, falling up to 100, 8-pixel frames), never the menu.
TEST_F(CursorControlTest, AtARestingCursorEachFrameDrawsOnlyTheBoxItsStarsFlyIn) {
  // Spans x 345 to 455 and y 282 to 405: 50 pixels to either side, 13 up and 100 down, with a
  // margin of 5 for half a frame and one pixel more.
  const Kite::Rect flight(400 - 50 - 5, 300 - 13 - 5, 100 + 10, 113 + 10);
  drawn();  // the menu's first frame, whole
  move_to(400, 300);
  for (int update = 0; update < 60; ++update) {
    trail.update(0.032f);
    const std::vector<Kite::Rect> rects = drawn();
    ASSERT_FALSE(rects.empty()) << "update " << update;
    // A rectangle that equals its intersection with the box lies wholly inside it.
    for (const Kite::Rect& r : rects)
      EXPECT_EQ(r.Intersection(flight), r)
          << "update " << update << ": " << r.mX << "," << r.mY << " " << r.mWidth << "x" << r.mHeight;
  }
  // Keeps the test from passing with hardly any stars: at 0.032 s a step, 0.6 s of animation
  // leaves about 19 alive.
  EXPECT_GT(trail.star_count(), 10u);
}

TEST_F(CursorControlTest, ClearingForgetsPointsAndStars) {
  move_to(100, 50);
  move_to(130, 50);
  trail.update(0.032f);
  trail.clear_stars();
  EXPECT_EQ(trail.star_count(), 0u);
  EXPECT_EQ(trail.pending_count(), 0u);
}

class LoopingCursorStarTest : public CursorControlTest {
 protected:
  LoopingCursorStarTest() : CursorControlTest(true) {}
};

TEST_F(LoopingCursorStarTest, AStarFliesForOneSecondUnderGravityThenStands) {
  move_to(200, 100);
  trail.update(0.25f);
  inside = false;
  // Copied before the flight, which changes vy; the update above only sowed the star.
  const float vy0 = trail.stars()[0].vy;
  for (int i = 0; i < 4; ++i) trail.update(0.25f);
  // The reference stays good over the later updates because, with the cursor outside and a looping
  // animation, no star is added or removed.
  const CursorControl::Star& star = trail.stars()[0];
  EXPECT_FLOAT_EQ(star.t, 1.0f);
  EXPECT_FLOAT_EQ(star.vy, vy0 + CursorControl::kGravity);
  // At t = 1 the offset equals the velocity reached by then, gravity included. The 4 is half of an
  // 8-pixel frame: position() is the top left corner, the origin the centre.
  const Point flown(static_cast<int>(200 + star.vx - 4), static_cast<int>(100 + star.vy - 4));
  EXPECT_EQ(star.spot->position(), flown);
  for (int i = 0; i < 8; ++i) trail.update(0.25f);
  EXPECT_EQ(star.spot->position(), flown) << "it stands after a second";
  EXPECT_TRUE(star.spot->is_playing());
}

}  // namespace
}  // namespace vindels
}  // namespace dravo
