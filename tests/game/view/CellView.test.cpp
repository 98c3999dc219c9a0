/*
 * Draws single cell views onto memory canvases and checks where the pixels land, how strongly they
 * are tinted and what happens to the bonus icon. The view refers to a cell owned by the test, so
 * changes to that cell reach it: the icon follows on the next draw, the picture on update_image.
 * Position, alpha and scale together choose the way the picture is drawn, and the tests go through
 * their combinations. The later ones place pictures across edges to pin down which limits cut
 * them: the screen, the destination and the part being redrawn, but not the control's clip.
 */
#include "game/view/CellView.h"

#include <gtest/gtest.h>

#include "dravo/kite/gui/AnimationSpot.h"
#include "game/rules/Cell.h"
#include "game/view/CentredBlit.h"
#include "support/LogCapture.h"
#include "tests/game/view/ViewFixture.h"

namespace view_test {
namespace {

// The box of the pixels that differ from the background: x, y, width, height.
Kite::Rect drawn_box(kite_test::Canvas& canvas, uint32_t background) {
  const Kite::MemoryImage& image = canvas.image();
  // The box starts inside out, so the first differing pixel sets all four sides; right stays -1
  // when there is none.
  int left = image.mWidth, top = image.mHeight, right = -1, bottom = -1;
  for (int y = 0; y < image.mHeight; ++y) {
    for (int x = 0; x < image.mWidth; ++x) {
      if (canvas.pixel(x, y) == background) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  // Both ends are inclusive, hence the + 1: columns 15 to 54 are 40 wide.
  return right < 0 ? Kite::Rect() : Kite::Rect(left, top, right - left + 1, bottom - top + 1);
}

::testing::AssertionResult matches(kite_test::Canvas& canvas, const std::string& golden) {
  return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.image().GetPixels(),
                                  canvas.image().mWidth, canvas.image().mHeight);
}

class CellViewTest : public ViewSkinFixture {
 protected:
  CellSkin skin{"test", "simple", {0, 0}, {0, 0}};
  // Views refer to these cells, so a cell has to outlive the views made from it.
  Cell grass{kind_grass};
  Cell vindel{2};
};

TEST_F(CellViewTest, SettersClampAndTheFloatPositionRounds) {
  CellView view(vindel, skin);
  EXPECT_EQ(view.image(), skin.image_for(2, state_healthy));
  EXPECT_FLOAT_EQ(view.alpha(), 1.0f);
  EXPECT_FALSE(view.is_busy());
  // Alpha is held between 0 and 1, scale only from below: 3.0 stays 3.0.
  struct Case {
    const char* name;
    float alpha, scale;
    float want_alpha, want_scale;
  } cases[] = {{"below", -0.5f, -1.0f, 0.0f, 0.0f}, {"above", 1.7f, 3.0f, 1.0f, 3.0f}, {"inside", 0.25f, 0.5f, 0.25f, 0.5f}};
  for (const Case& c : cases) {
    view.set_alpha(c.alpha);
    view.set_scale(c.scale);
    EXPECT_FLOAT_EQ(view.alpha(), c.want_alpha) << c.name;
    EXPECT_FLOAT_EQ(view.scale(), c.want_scale) << c.name;
  }
  // The whole-pixel position is rounded to the nearest (10.5 to 11, 3.49 to 3), while the exact
  // value is kept for drawing.
  view.set_float_position(10.5f, 3.49f);
  EXPECT_EQ(view.position().x, 11);
  EXPECT_EQ(view.position().y, 3);
  EXPECT_TRUE(view.uses_float_position());
  EXPECT_FLOAT_EQ(view.float_position().x, 10.5f);
  // Setting a whole position ends the use of the float one, which then reads the same as the whole
  // one.
  view.set_position(4, 5);
  EXPECT_FALSE(view.uses_float_position());
  EXPECT_FLOAT_EQ(view.float_position().y, 5.0f);
  // Locks are counted, so after two locks and one unlock the view is still busy.
  view.lock();
  view.lock();
  view.unlock();
  EXPECT_TRUE(view.is_busy());
  vindel.state = state_dead;
  // The view holds on to its picture; after a change of the cell's state this call fetches the new
  // one.
  view.update_image();
  EXPECT_EQ(view.image(), skin.image_for(2, state_dead));
}

TEST_F(CellViewTest, EachDrawPathPlacesAndTintsThePicture) {
  // Grass is one solid opaque picture, so the drawn box shows where and how large it went.
  struct Case {
    const char* name;
    float alpha, scale;
    bool fractional;
    // Translation (5, 10) plus position (10, 10) gives the corner (15, 20). Scaling keeps the
    // centre: at 1.2 the 40 pixels become 48, so the corner moves out by 4 to (11, 16); at 0.5
    // they become 20, and it moves in by 10 to (25, 30).
    Kite::Rect box;
    uint32_t alpha_inside;
  } cases[] = {
      {"plain", 1.0f, 1.0f, false, {15, 20, 40, 40}, 255},
      {"scaled 1.2 grows about the centre", 1.0f, 1.2f, false, {11, 16, 48, 48}, 255},
      {"alpha 0.5 tints 128", 0.5f, 1.0f, false, {15, 20, 40, 40}, 128},
      {"tinted scaled", 0.5f, 0.5f, true, {25, 30, 20, 20}, 128},
  };
  for (const Case& c : cases) {
    // A fully transparent background lets the alpha of what was drawn be read back directly.
    kite_test::Canvas canvas(100, 100, 0);
    Kite::Graphics& g = canvas.graphics();
    g.Translate(5, 10);
    CellView view(grass, skin);
    if (c.fractional) {
      view.set_float_position(10.0f, 10.0f);
    } else {
      view.set_position(10, 10);
    }
    view.set_alpha(c.alpha);
    view.set_scale(c.scale);
    view.draw(g);
    EXPECT_EQ(drawn_box(canvas, 0), c.box) << c.name;
    // Two pixels in from the corner, clear of the edge; the top byte is the alpha, and 0.5 x 255
    // is rounded to 128.
    EXPECT_EQ(canvas.pixel(c.box.mX + 2, c.box.mY + 2) >> 24, c.alpha_inside) << c.name;
  }
}

TEST_F(CellViewTest, DrawPathsWithCoversAndIconsMatchTheirPicture) {
  kite_test::Canvas canvas(260, 110);
  Kite::Graphics& g = canvas.graphics();
  g.Translate(5, 5);
  struct Setup {
    int cover;
    float alpha, scale;
    bool fractional;
  } setups[] = {{cover_web, 1.0f, 1.0f, false},  {cover_none, 1.0f, 1.0f, true}, {cover_ice, 1.0f, 1.2f, false},
                {cover_weed, 0.5f, 1.0f, false}, {cover_none, 0.5f, 1.0f, true}, {cover_butterfly, 0.6f, 0.7f, true}};
  // All cells are added before the first view is made, because a growing vector may move its
  // elements and leave a view referring to the old place.
  std::vector<Cell> cells;
  for (const Setup& s : setups) {
    cells.emplace_back(static_cast<int>(cells.size()) % 8, static_cast<int>(cells.size()) % 3);
    cells.back().cover = s.cover;
    cells.back().bonus_name = "bomb";
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Setup& s = setups[i];
    CellView view(cells[i], skin);
    // Five to a row, 50 pixels apart, so the sixth, index 5, starts the second row at (5, 55).
    const float x = 5.0f + 50.0f * static_cast<float>(i % 5), y = 5.0f + 50.0f * static_cast<float>(i / 5);
    if (s.fractional) {
      // Quarter and half pixels make sure the picture falls between whole pixels.
      view.set_float_position(x + 0.5f, y + 0.25f);
    } else {
      view.set_position(static_cast<int>(x), static_cast<int>(y));
    }
    view.set_alpha(s.alpha);
    view.set_scale(s.scale);
    view.draw(g);
  }
  EXPECT_TRUE(matches(canvas, "cell_view_paths"));
}

TEST_F(CellViewTest, NothingAtAlphaOrScaleZero) {
  vindel.cover = cover_web;
  vindel.bonus_name = "bomb";
  // Either zero alone is enough to draw nothing, even with a cover and a bonus set.
  for (const bool alpha_zero : {true, false}) {
    kite_test::Canvas canvas(60, 60);
    CellView view(vindel, skin);
    (alpha_zero ? view.set_alpha(0.0f) : view.set_scale(0.0f));
    view.draw(canvas.graphics());
    EXPECT_TRUE(canvas.untouched()) << (alpha_zero ? "alpha" : "scale");
    EXPECT_FALSE(view.icon()) << "the icon is not even made";
  }
  // Without a picture the cover is left out as well, although the cell has one.
  Cell nothing(kind_none);
  nothing.cover = cover_web;
  kite_test::Canvas canvas(60, 60);
  CellView(nothing, skin).draw(canvas.graphics());
  EXPECT_TRUE(canvas.untouched()) << "no picture, no cover";
}

TEST_F(CellViewTest, TheIconFollowsTheCellsBonus) {
  vindel.bonus_name = "bomb";
  CellView view(vindel, skin);
  view.set_position(10, 20);
  // The icon is made by the first draw, so until then update has nothing to advance and returns
  // false.
  EXPECT_FALSE(view.update(1.0f)) << "no icon before the first draw";
  kite_test::Canvas canvas(80, 80);
  view.draw(canvas.graphics());
  const boost::shared_ptr<dravo::kite::AnimationSpot> icon = view.icon();
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->is_playing());
  EXPECT_EQ(view.icon_offset().x, 26);
  // The icon stands at the view's position plus its offset: 10 + 26 = 36 and 20 + 26 = 46.
  EXPECT_EQ(icon->position(), dravo::math::Point2<int>(36, 46));
  EXPECT_TRUE(view.update(0.1f)) << "next frame";
  view.draw(canvas.graphics());
  // Compared by pointer: making a new icon at each draw would restart its animation.
  EXPECT_EQ(view.icon(), icon) << "the same name keeps the running icon";

  // Placed but not drawn while arriving: the picture alone shows where the icon would.
  kite_test::Canvas arriving(80, 80), plain(80, 80);
  view.set_arriving(true);
  view.set_position(0, 0);
  view.draw(arriving.graphics());
  // With the view at (0, 0) the icon is at its bare offset, so the pixel (30, 30) compared below
  // lies inside it.
  EXPECT_EQ(icon->position(), dravo::math::Point2<int>(26, 26));
  view.set_arriving(false);
  view.draw(plain.graphics());
  EXPECT_NE(arriving.pixel(30, 30), plain.pixel(30, 30));
  // A cell without a bonus shows what the arriving view should look like at that pixel.
  Cell bare(2);
  kite_test::Canvas picture_only(80, 80);
  CellView bare_view(bare, skin);
  bare_view.draw(picture_only.graphics());
  EXPECT_EQ(arriving.pixel(30, 30), picture_only.pixel(30, 30));

  // spot() gives the running icon away: the caller's pointer stays valid, while the view forgets
  // both the icon and its name.
  EXPECT_EQ(view.spot(), icon) << "handed over";
  EXPECT_FALSE(view.icon());
  EXPECT_EQ(view.bonus_name(), "");
  vindel.bonus_name.clear();
  view.draw(canvas.graphics());
  EXPECT_FALSE(view.icon()) << "a cleared name drops the icon";
}

TEST_F(CellViewTest, AnIconTheSkinLacksIsLoggedOnceAndNeverThrown) {
  vindel.bonus_name = "meteor";
  const std::string log = kite_test::CaptureLog([this] {
    CellView view(vindel, skin);
    kite_test::Canvas canvas(60, 60);
    view.draw(canvas.graphics());
    // The second draw is the point: the missing icon must not be looked up and logged again for
    // every frame.
    view.draw(canvas.graphics());
  });
  const std::string line = "no bonus icon 'root/bonuses/meteor'";
  // This has to stop the test on failure, since the next line searches on from the position found
  // here.
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  CellView view(vindel, skin);
  kite_test::Canvas canvas(60, 60);
  EXPECT_NO_THROW(view.draw(canvas.graphics()));
  EXPECT_FALSE(view.icon());
  EXPECT_FALSE(canvas.untouched()) << "the vindel still shows";
}

TEST_F(CellViewTest, TranslucentPicturesStayInsideTheDestinationAndTheScreen) {
  // Shoot flights start above the screen; small destinations are drawn into by the tutorials.
  vindel.cover = cover_butterfly;  // smaller than the picture: cut to its own size
  struct Case {
    const char* name;
    float x, y, scale;
    bool fractional;
    // A 40 pixel picture at y -75 ends at -35, wholly above the canvas, so nothing may be touched.
    // At (-30, -20) a corner of 10 x 20 pixels remains visible.
    bool visible;
  } cases[] = {{"a flight's start", -30, -75, 1.0f, false, false},
               {"a scaled flight's start", -30.5f, -75, 0.5f, true, false},
               {"over the top left corner", -30, -20, 1.0f, false, true},
               {"fractional over the corner", -30.5f, -20.25f, 1.0f, true, true},
               {"scaled over the corner", -30, -20, 0.8f, true, true},
               {"past the bottom right", 90, 90, 1.0f, false, true},
               {"fractional past the bottom right", 85.5f, 90.5f, 1.0f, true, true},
               {"scaled past the bottom right", 85, 85, 1.3f, false, true}};
  for (const Case& c : cases) {
    kite_test::Canvas canvas(100, 100);
    CellView view(vindel, skin);
    if (c.fractional) {
      view.set_float_position(c.x, c.y);
    } else {
      view.set_position(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    // An alpha below 1 sends every case through the translucent drawing.
    view.set_alpha(0.6f);
    view.set_scale(c.scale);
    view.draw(canvas.graphics());
    EXPECT_EQ(canvas.untouched(), !c.visible) << c.name;
  }
  // A destination larger than the screen is drawn only within the screen.
  kite_test::Canvas wide(840, 640, 0);
  CellView view(grass, skin);
  view.set_position(780, 580);
  view.set_alpha(0.5f);
  view.draw(wide.graphics());
  // The picture would reach to (820, 620), which the canvas has room for, but the screen ends at
  // 800 x 600 and leaves 20 x 20 of it.
  EXPECT_EQ(drawn_box(wide, 0), Kite::Rect(780, 580, 20, 20));
}

// They cross their own control's edges (its clip), but never the part of the window being
// drawn again: outside it lie controls drawn over them that this part does not draw again.
TEST_F(CellViewTest, TranslucentPicturesStayInsideThePartBeingDrawn) {
  struct Case {
    const char* name;
    float scale;
    bool fractional;
  } cases[] = {{"whole pixels", 1.0f, false}, {"fractional", 1.0f, true}, {"scaled", 0.8f, true}};
  const Kite::Rect part(30, 30, 10, 10);
  for (const Case& c : cases) {
    kite_test::Canvas canvas(100, 100, 0);
    Kite::Graphics& g = canvas.graphics();
    // Set before the translation, so the part is in window coordinates.
    g.LimitDrawArea(part);
    g.Translate(25, 25);
    // After the translation this clip covers only (25, 25) to (27, 27), outside the part. If the
    // picture obeyed it, nothing would be drawn at all.
    g.IntersectClip(0, 0, 2, 2);  // the drawing control's own box, which the picture crosses
    CellView view(grass, skin);
    if (c.fractional) {
      view.set_float_position(0.5f, 0.25f);
    } else {
      view.set_position(0, 0);
    }
    view.set_alpha(0.5f);
    view.set_scale(c.scale);
    view.draw(g);
    // In each case the picture covers the whole part, even scaled to 32 pixels from (29, 29), so
    // the drawn box has to equal the part exactly.
    EXPECT_EQ(drawn_box(canvas, 0), part) << c.name;
  }
  kite_test::Canvas canvas(100, 100, 0);
  canvas.graphics().LimitDrawArea(part);
  const auto picture = kite_test::SolidImage(40, 40, 0xFFFFFFFFu);
  // Centred on (35, 35), the picture spans 15 to 55 both ways and is cut to the same part.
  blit_centred(canvas.graphics(), *picture, 35, 35, 0.5f);
  EXPECT_EQ(drawn_box(canvas, 0), part) << "a floating picture";
}

}  // namespace
}  // namespace view_test
