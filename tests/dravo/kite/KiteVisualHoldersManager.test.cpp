/*
 * Exercises the editing overlay that lists rectangle holders, finds the one under the mouse, drags
 * it and paints marks for hover and drag. The fixture makes its own overlay the current one, so
 * holders built in a test body register with it without being passed in. Mouse events go straight
 * to the overlay's widget, and their effect is read back from the holders, from the property sets
 * in the store, or from drawn pixels. Holder order matters in several tests, because the list
 * follows registration.
 */
#include "dravo/kite/KiteVisualHoldersManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "dravo/kite/RectanglePropertyHolder.h"
#include "dravo/properties/Properties.h"
#include "dravo/properties/Property.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "support/GoldenImage.h"
#include "support/PropertyFixture.h"

namespace dravo {
namespace kite {
namespace {

using math::Dimensions2;
using math::Point2;

class OverlayTest : public kite_test::PropertyTest {
 protected:
  // The overlay has to be current before a test builds its first holder, since that is how holders
  // find a list to join. The 64 x 48 application rectangle is the size that draw() and the
  // covering test count on.
  OverlayTest() : widgets_(nullptr), overlay_(&widgets_) {
    widgets_.SetAppRect(Kite::Rect(0, 0, 64, 48), Kite::Rect(0, 0, 64, 48));
    KiteVisualHoldersManager::set_current(&overlay_);
  }
  // The destructor body runs before the members are destroyed, so the current pointer is cleared
  // while overlay_ still exists and never dangles into the next test.
  ~OverlayTest() override { KiteVisualHoldersManager::set_current(nullptr); }

  // The overlay drawn over a grey background.
  std::vector<uint32_t> draw() {
    Kite::MemoryImage image(nullptr);
    const std::vector<uint32_t> grey(64 * 48, 0xFF404040u);
    image.SetPixels(grey.data(), 64, 48, true);
    Kite::Graphics g(&image);
    // An unusual colour is set before drawing and compared afterwards, so an overlay that leaves
    // its own colour behind in the graphics fails every test that draws.
    g.SetColor(Kite::Color(1, 2, 3));
    overlay_.widget().Draw(&g);
    EXPECT_TRUE(g.GetColor() == Kite::Color(1, 2, 3));
    return std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + 64 * 48);
  }

  // Declared before overlay_, which is constructed with its address; members are destroyed in
  // reverse, so the overlay goes first.
  Kite::WidgetManager widgets_;
  KiteVisualHoldersManager overlay_;
};

// Keeps the default rectangle of its base, 50 x 50 at (0, 0), and differs only in not being shown,
// so a pick that skips it can have no other reason.
class HiddenHolder : public RectanglePropertyHolder {
 public:
  using RectanglePropertyHolder::RectanglePropertyHolder;
  bool is_shown() override { return false; }
};

TEST_F(OverlayTest, HoldersListThemselvesWhileTheyLive) {
  {
    RectanglePropertyHolder a("root/a");
    RectanglePropertyHolder b("root/b");
    EXPECT_EQ(overlay_.holders(), (std::vector<RectanglePropertyHolder*>{&a, &b}));
    overlay_.register_holder(&a);  // again: moves to the end
    EXPECT_EQ(overlay_.holders(), (std::vector<RectanglePropertyHolder*>{&b, &a}));
  }
  EXPECT_TRUE(overlay_.holders().empty());
}

// The holders register as hidden, a, b, and the first match wins. At (10, 10) both a and b contain
// the point and a is returned because it came earlier. The far edges are exclusive: a covers x 10
// to 29 and y 10 to 19, so (29, 19) still hits it, and b ends at 49, so x = 50 hits nothing.
TEST_F(OverlayTest, PicksTheFirstShownHolderUnderThePoint) {
  HiddenHolder hidden("root/hidden");
  RectanglePropertyHolder a("root/a");
  RectanglePropertyHolder b("root/b");
  a.set_position(Point2<int>(10, 10));
  a.set_dimensions(Dimensions2<int>(20, 10));
  EXPECT_EQ(overlay_.pick(5, 5), &b);  // the hidden one covers it too, but is not shown
  EXPECT_EQ(overlay_.pick(10, 10), &a);
  EXPECT_EQ(overlay_.pick(29, 19), &a);
  EXPECT_EQ(overlay_.pick(30, 15), &b);  // right edge outside a, inside b's 50 x 50
  EXPECT_EQ(overlay_.pick(50, 5), nullptr);
}

TEST_F(OverlayTest, DraggingMovesTheHolderByTheMouse) {
  RectanglePropertyHolder a("root/a");
  a.set_position(Point2<int>(10, 10));
  a.set_dimensions(Dimensions2<int>(20, 10));
  Kite::Widget& w = overlay_.widget();
  w.MouseDown(12, 12, 1, 1);  // a right press drags nothing
  w.MouseDrag(20, 20);
  EXPECT_EQ(a.position(), Point2<int>(10, 10));
  // Setting a position from code writes the property without marking it as edited; only a drag
  // does that, as checked below.
  EXPECT_FALSE(manager.find_set("root/a")->find("position")->is_edited()) << "placed by the program";
  w.MouseDown(12, 12, 0, 1);
  w.MouseDrag(15, 11);
  // The grab point stays under the mouse. The press at (12, 12) is 2 right and 2 below the corner,
  // so a mouse at (15, 11) puts the corner at (13, 9).
  EXPECT_EQ(a.position(), Point2<int>(13, 9));
  EXPECT_EQ(manager.find_set("root/a")->find("position")->value(), "13; 9");
  EXPECT_TRUE(manager.find_set("root/a")->find("position")->is_edited()) << "moved by hand: kept as an edit";
  EXPECT_FALSE(manager.find_set("root/a")->find("dimensions")->is_edited());
  w.MouseDrag(25, 21);
  EXPECT_EQ(a.position(), Point2<int>(23, 19));
  w.MouseUp(25, 21, 0, 1);
  // After the release, further drag events must not reach the holder, so it stays at (23, 19).
  w.MouseDrag(40, 40);
  EXPECT_EQ(a.position(), Point2<int>(23, 19));
}

// A holder of something placed within a parent standing at (100, 50).
class NestedHolder : public RectanglePropertyHolder {
 public:
  using RectanglePropertyHolder::RectanglePropertyHolder;
  Point2<int> position() override { return stored_position() + math::Vector2<int>(100, 50); }
};

TEST_F(OverlayTest, DraggingANestedHolderMovesItsRelativePosition) {
  NestedHolder child("root/parent/child");
  child.set_position(Point2<int>(10, 10));
  child.set_dimensions(Dimensions2<int>(20, 10));
  Kite::Widget& w = overlay_.widget();
  // The child stores (10, 10) but stands at (110, 60), so the press must be tested against
  // position(). The mouse moves by (1, 1) and the stored value becomes 11; 11. Writing the
  // absolute corner instead would store 111; 61 and show the child a whole parent offset too far
  // away.
  w.MouseDown(112, 62, 0, 1);
  w.MouseDrag(113, 63);
  EXPECT_EQ(manager.find_set("root/parent/child")->find("position")->value(), "11; 11");
  EXPECT_EQ(child.position(), Point2<int>(111, 61));
}

TEST_F(OverlayTest, HoverAndDragAreDrawnOverTheApplication) {
  RectanglePropertyHolder a("root/a");
  a.set_position(Point2<int>(4, 4));
  a.set_dimensions(Dimensions2<int>(24, 16));
  RectanglePropertyHolder b("root/b");
  b.set_position(Point2<int>(36, 20));
  b.set_dimensions(Dimensions2<int>(20, 20));
  Kite::Widget& w = overlay_.widget();
  const std::vector<uint32_t> nothing(64 * 48, 0xFF404040u);
  // With no hover and no drag the overlay leaves every pixel as it was.
  EXPECT_EQ(draw(), nothing);

  w.MouseMove(5, 5);
  const std::vector<uint32_t> hovered = draw();
  w.MouseDown(40, 25, 0, 1);
  w.MouseMove(5, 5);  // the drag is drawn, not the hover
  const std::vector<uint32_t> dragged = draw();
  // One golden image holds both states: the left half comes from the hover over a, the right half
  // from the drag of b. The seam at x = 32 lies between a, which ends at x = 27, and b, which
  // starts at x = 36.
  std::vector<uint32_t> both(hovered);
  for (int y = 0; y < 48; ++y)
    for (int x = 32; x < 64; ++x) both[y * 64 + x] = dragged[y * 64 + x];
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "holders_overlay", both.data(), 64, 48));
}

TEST_F(OverlayTest, ShowingCoversTheApplication) {
  overlay_.show();
  EXPECT_TRUE(overlay_.is_shown());
  EXPECT_TRUE(widgets_.HasWidget(&overlay_.widget()));
  // The widget takes its size from the application rectangle given in the fixture.
  EXPECT_EQ(overlay_.widget().mWidth, 64);
  EXPECT_EQ(overlay_.widget().mHeight, 48);
  overlay_.hide();
  EXPECT_FALSE(overlay_.is_shown());
  EXPECT_FALSE(widgets_.HasWidget(&overlay_.widget()));
}

}  // namespace
}  // namespace kite
}  // namespace dravo
