/*
 * Steps the push effects of screens and checks where they place the screen, what they paint and at
 * which update they end. A SizedScreen hands its test's effect to the screen system at the push,
 * so the effect is set before the push is requested; screens().update() then starts it, frame()
 * advances it, and the screen shows once it is over. Other tests call start(), update() and draw()
 * on the effect directly, where update() answers false at the update that ends it. The expected
 * counts rest on steps of 0.033 s: 0.22 of a 0.15 s arrival, 0.044 of a 0.75 s fade.
 */
#include "game/frontend/PushScreenEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/kite/gui/StaticImage.h"
#include "platform/base/Rand.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;
using dravo::math::Point2;

// A plain screen of a given size filled with one colour; its push effect is the test's.
class SizedScreen : public BasicScreen {
 public:
  SizedScreen(dravo::kite::ScreenSystem& system, int width, int height, uint32_t colour)
      : BasicScreen(system, "") {
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, colour);
    picture_.SetPixels(pixels.data(), width, height, true);
    // The arrival centres the screen by this size: 200 x 100 in the 800 x 600 window rests at
    // (300, 250).
    control().set_size(dravo::math::Dimensions2<int>(width, height));
  }
  void draw(Kite::Graphics* g) override { g->DrawImage(&picture_, 0, 0); }
  boost::shared_ptr<dravo::kite::PushScreenEffect> create_push_effect() override {
    return effect ? borrow_effect(*effect) : boost::shared_ptr<dravo::kite::PushScreenEffect>();
  }
  // Borrowed: the effects are locals of the tests, so the pointer handed out at a push must not
  // delete them. Null pushes the screen without an effect.
  dravo::kite::PushScreenEffect* effect = nullptr;

 private:
  Kite::MemoryImage picture_;
};

class PushEffectsTest : public ScreenAppFixture {
 protected:
  // Frames until the screen shows; the effect's updates are one fewer than the frames.
  int frames_until_shown(BasicScreen& screen, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (screen.control().is_visible()) return i;
    }
    // No frame count can be -1, so a screen that never shows fails its caller's check instead of
    // hanging the test.
    return -1;
  }
};

TEST_F(PushEffectsTest, AnArrivalSlidesInFourStepsAndEndsCentredAtTheFifth) {
  SizedScreen dialog(screens(), 200, 100, 0xFF3060C0u);
  ArriveOutsidePushScreenEffect arrive(dialog, *app, 0.15f, ArriveOutsidePushScreenEffect::from_left);
  dialog.effect = &arrive;
  screens().request_push_modal_screen(dialog);
  screens().update();
  ASSERT_TRUE(arrive.is_running());
  EXPECT_FALSE(dialog.control().is_visible());
  EXPECT_EQ(arrive.position(), Point2<int>(-200, 250));
  std::vector<int> xs;
  int updates = 0;
  // The position is recorded only while the effect still runs, so the fifth update, which ends it,
  // adds to the count but not to the list. The cap of 20 ends the loop if the effect never does.
  while (arrive.is_running() && updates < 20) {
    frame();
    ++updates;
    if (arrive.is_running()) xs.push_back(arrive.position().x);
  }
  // t = 0.22, 0.44, 0.66, 0.88 of the way from -200 to 300, truncated toward zero.
  ASSERT_EQ(xs.size(), 4u);
  // The way is 500 pixels, so a step of 0.22 covers 110: -90, 20, 130, 240. The tolerance of one
  // allows for the truncation.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(xs[i], -200 + 110 * (i + 1), 1) << i;
  EXPECT_EQ(updates, 5);
  EXPECT_TRUE(dialog.control().is_visible());
  EXPECT_EQ(dialog.control().position(), Point2<int>(300, 250)) << "centred at its own place";
}

TEST_F(PushEffectsTest, SidesStartFromTheirEdgesAndAnyDrawsANewSideAtEachStart) {
  SizedScreen dialog(screens(), 200, 100, 0xFF3060C0u);
  struct Case {
    const char* name;
    int32_t side;
    Point2<int> start;
  };
  // Right and bottom start one screen size away from the target, partly inside the window.
  const Case cases[] = {{"left", 0, {-200, 250}}, {"right", 1, {200, 250}}, {"top", 2, {300, -100}},
                        {"bottom", 3, {300, 100}}, {"in place", 5, {300, 250}}};
  for (const Case& c : cases) {
    ArriveOutsidePushScreenEffect arrive(dialog, *app, 0.15f, c.side);
    arrive.start();
    EXPECT_EQ(arrive.position(), c.start) << c.name;
  }
  // The sides drawn below depend on this seed and on how many random numbers each start takes; a
  // further draw in start() would change the expected list.
  crt::srand(1);
  ArriveOutsidePushScreenEffect any(dialog, *app, 0.15f, ArriveOutsidePushScreenEffect::any_side);
  std::vector<int32_t> sides;
  for (int i = 0; i < 3; ++i) {
    any.start();
    sides.push_back(any.started_side());
  }
  EXPECT_EQ(sides, (std::vector<int32_t>{1, 3, 2})) << "right, bottom, top";
}

TEST_F(PushEffectsTest, TheWindowDarkensToTheDimmersAlpha) {
  SizedScreen dialog(screens(), 200, 100, 0xFF3060C0u);
  dialog.set_dim(0.5f);
  ArriveOutsidePushScreenEffect arrive(dialog, *app, 0.15f, 5);
  arrive.start();
  EXPECT_EQ(arrive.position(), Point2<int>(300, 250));
  std::vector<int> greys;
  // Draws before it updates, so the five pictures show progress 0, 0.22, 0.44, 0.66 and 0.88; the
  // fifth update answers false and leaves the loop.
  for (bool running = true; running;) {
    // The dimming is blended over what the canvas holds, so without a fresh white each pass would
    // darken the one before.
    fill(0xFFFFFFFFu);
    Kite::Graphics g(&canvas);
    arrive.draw(&g);
    // The corner lies outside the dialog and shows the dimming alone; on white under black all
    // channels are equal, so the blue one is enough.
    greys.push_back(static_cast<int>(pixel(0, 0) & 0xFF));
    EXPECT_TRUE(near_colour(pixel(300, 250), 0xFF3060C0u)) << "the dialog at its place from the start";
    running = arrive.update();
  }
  ASSERT_EQ(greys.size(), 5u);
  EXPECT_EQ(greys.front(), 255);
  // The last drawn step is 0.88 of the way to alpha 128 (white under black of alpha 113).
  EXPECT_NEAR(greys.back(), 255 - 113, 1);
  fill(0xFFFFFFFFu);
  Kite::Graphics g(&canvas);
  arrive.draw(&g);
  EXPECT_NEAR(static_cast<int>(pixel(0, 0) & 0xFF), 255 - 128, 1) << "the full dim level once over";
}

TEST_F(PushEffectsTest, ACrossFadeEndsOneUpdateAfterItIsComplete) {
  struct Case {
    float duration;
    int updates;
  };
  // At 0.75 s a step is 0.044, so the 23rd reaches 1.012 and the 24th update ends the fade. At 1 s
  // the 31st reaches 1.023 and the 32nd ends it. A zero duration is complete at the first update
  // and still takes a second to end.
  for (const Case c : {Case{0.75f, 24}, Case{1.0f, 32}, Case{0.0f, 2}}) {
    SizedScreen screen(screens(), 800, 600, 0xFF00FF00u);
    NonModalFaderPushScreenEffect fade(screen, *app, c.duration);
    fade.start();
    // Starts at one to count the update that answers false, which the loop body never sees.
    int updates = 1;
    while (fade.update() && updates < 100) ++updates;
    EXPECT_EQ(updates, c.updates) << c.duration;
    // Exact equality holds because the progress stops at 1 rather than keeping the overshoot, such
    // as 1.012 for 0.75 s.
    EXPECT_EQ(fade.progress(), 1.0f) << c.duration;
  }
}

TEST_F(PushEffectsTest, ACrossFadeStartsFromTheCoveredScreens) {
  SizedScreen below(screens(), 800, 600, 0xFFFF0000u);
  screens().request_push_screen(below);
  screens().update();
  SizedScreen above(screens(), 800, 600, 0xFF0000FFu);
  NonModalFaderPushScreenEffect fade(above, *app, 0.75f);
  above.effect = &fade;
  screens().request_push_screen(above);
  screens().update();
  ASSERT_TRUE(fade.is_running());
  frame();
  EXPECT_TRUE(near_colour(pixel(400, 300), 0xFFFF0000u)) << "the old picture, though the screen below is switched off";
  for (int i = 0; i < 11; ++i) frame();
  draw();
  // Progress 12 x 0.044 = 0.528: blue at alpha 135 over red.
  EXPECT_TRUE(near_colour(pixel(400, 300), 0xFF780087u));
  // Twelve frames have gone by since the push, so twelve more make the 24 updates that a fade of
  // 0.75 s takes.
  EXPECT_EQ(frames_until_shown(above), 12) << "the effect's 24th update ends it";
  draw();
  EXPECT_TRUE(near_colour(pixel(400, 300), 0xFF0000FFu));
}

class ZoomTest : public PushEffectsTest {
 protected:
  ZoomTest() {
    std::vector<uint32_t> pixels(1600 * 1200);
    // Each 8 x 8 block has a colour that tells its place: green is x / 8, at most 199, and blue is
    // y / 8, at most 149, so neither overflows its byte. The block at (800, 600) is 0xFF00644B.
    for (int y = 0; y < 1200; ++y)
      for (int x = 0; x < 1600; ++x) pixels[y * 1600 + x] = 0xFF000000u | (x / 8) << 8 | (y / 8);
    map.SetPixels(pixels.data(), 1600, 1200, true);
  }
  Kite::MemoryImage map;
};

TEST_F(ZoomTest, TheFadeStartsAtTheEighteenthUpdateAndEndsAtTheFortyFirst) {
  SizedScreen level(screens(), 800, 600, 0xFF00FF00u);
  AdventureStartLevelPushScreenEffect zoom(level, *app);
  zoom.set_source_image(&map);
  zoom.start();
  int first_fade = 0, updates = 0;
  while (zoom.update() && updates < 100) {
    ++updates;
    // Zero stands for a fade not seen yet, so only the first update with some progress is kept.
    if (!first_fade && zoom.fade_progress() > 0) first_fade = updates;
  }
  EXPECT_EQ(first_fade, 18);
  // The loop counts only the updates that answer true, hence the one added. From the 18th to the
  // 41st the fade takes 24 updates, as many as the 0.75 s cross-fade.
  EXPECT_EQ(updates + 1, 41) << "the update that answers false";
}

TEST_F(ZoomTest, TheVisiblePartKeepsTheFocusAndStaysInsideTheMap) {
  SizedScreen level(screens(), 800, 600, 0xFF00FF00u);
  AdventureStartLevelPushScreenEffect zoom(level, *app);
  zoom.set_source_image(&map);
  struct Case {
    const char* name;
    float factor;
    Point2<int> focus, origin;
    int updates;
    int x, y, w, h;
  };
  // Without updates the part is the whole 800 x 600 view at its origin; by 23 updates the zoom has
  // reached its factor. Factor 2 shows 400 x 300, and centring the focus (800, 600) puts its
  // corner at (600, 450). Factor 2.5 shows 320 x 240: around (40, 30) the corner would be (-120,
  // -90) and is moved to (0, 0), around (1590, 1190) it would be (1430, 1070) and is held at 1600
  // - 320 = 1280 and 1200 - 240 = 960.
  const Case cases[] = {
      {"at the start", 2.5f, {800, 600}, {200, 100}, 0, 200, 100, 800, 600},
      {"zoomed in, the focus centred", 2.0f, {800, 600}, {200, 100}, 23, 600, 450, 400, 300},
      {"factor 1 only pans", 1.0f, {800, 600}, {200, 100}, 23, 400, 300, 800, 600},
      {"near the top-left corner: shifted in, not cut", 2.5f, {40, 30}, {0, 0}, 23, 0, 0, 320, 240},
      {"near the bottom-right corner", 2.5f, {1590, 1190}, {800, 600}, 23, 1280, 960, 320, 240},
  };
  for (const Case& c : cases) {
    zoom.set_zoom(c.factor);
    zoom.set_focus_point(c.focus.x, c.focus.y);
    zoom.set_view_origin(c.origin.x, c.origin.y);
    // One effect serves all the cases, so start() has to take it back to the beginning with the
    // values just set.
    zoom.start();
    for (int i = 0; i < c.updates; ++i) zoom.update();
    int x, y, w, h;
    zoom.visible_part(x, y, w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.w, c.h})) << c.name;
  }
  zoom.set_focus_point(40, 30);
  zoom.set_view_origin(0, 0);
  zoom.start();
  // Seventeen updates are the most before the fade sets in at the 18th. The factor is still 2.5
  // from the last case.
  for (int i = 0; i < 17; ++i) zoom.update();
  ASSERT_EQ(zoom.fade_progress(), 0.0f);
  Kite::Graphics g(&canvas);
  zoom.draw(&g);
  EXPECT_TRUE(near_colour(pixel(0, 0), map.GetPixels()[0])) << "the map's corner, never black";
}

TEST_F(ZoomTest, AnEffectLetsGoOfItsPicturesOnceOver) {
  SizedScreen screen(screens(), 800, 600, 0xFF00FF00u);
  ArriveOutsidePushScreenEffect arrive(screen, *app, 0.15f, ArriveOutsidePushScreenEffect::from_top);
  NonModalFaderPushScreenEffect fade(screen, *app, 0.2f);
  AdventureStartLevelPushScreenEffect zoom(screen, *app);
  zoom.set_source_image(&map);
  const std::pair<const char*, dravo::kite::PushScreenEffect*> cases[] = {
      {"arrival", &arrive}, {"cross-fade", &fade}, {"zoom", &zoom}};
  for (const auto& c : cases) {
    screen.effect = c.second;
    // Counted anew for each effect, once the screen and the map have their pictures, so a rise
    // comes from the running effect and the count must return to this value when it ends.
    const size_t images = app->GetImageCount();
    screens().request_push_screen(screen);
    screens().update();
    ASSERT_TRUE(c.second->is_running()) << c.first;
    EXPECT_GT(app->GetImageCount(), images) << c.first << " draws from pictures of its own";
    EXPECT_GT(frames_until_shown(screen), 0) << c.first;
    EXPECT_EQ(app->GetImageCount(), images) << c.first;
    // The same screen is pushed again with the next effect, so it has to leave the stack first.
    screens().request_pop_screen();
    screens().update();
  }
}

TEST_F(ZoomTest, NothingIsDrawnWithoutAMap) {
  SizedScreen level(screens(), 800, 600, 0xFF00FF00u);
  AdventureStartLevelPushScreenEffect zoom(level, *app);
  EXPECT_EQ(zoom.source_image(), nullptr);
  zoom.start();
  fill(0xFF123456u);
  Kite::Graphics g(&canvas);
  // Thirty updates lie between the 18th, where the fade would set in, and the 41st, where the
  // effect would end, so the draw comes in the middle of the run.
  for (int i = 0; i < 30; ++i) zoom.update();
  zoom.draw(&g);
  EXPECT_EQ(pixel(400, 300), 0xFF123456u);
}

}  // namespace
}  // namespace frontend_test
