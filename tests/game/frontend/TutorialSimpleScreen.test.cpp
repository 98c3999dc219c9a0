// The one-balloon tutorial over the play screen: where its balloon turns, what closes it, when
// its identifier is recorded, the game standing still while it exists; and the shade the
// level's request describes.
#include "game/frontend/TutorialSimpleScreen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>

#include "dravo/kite/gui/Tooltip.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/view/TooltipWithDagger.h"
#include "game/view/BalloonPlacement.h"
#include "game/view/TutorialRequestShade.h"
#include "game/view/TutorialShade.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

// Opens a one-balloon tutorial over a real play screen and follows its mode: 1 while the balloon
// waits, 2 once it is dismissed and the shade fades, until the play screen is on top again. The
// test owns the tutorial object and the screen stack only refers to it, so it has to be off the
// stack before it is destroyed. The game counts as in a tutorial for as long as that object
// exists, not just while it is on the stack. The last tests build a request's shade without any
// screen, and let a bonus balloon and a tutorial compete for the same moment.
class SimpleTutorial : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so the derived one has to look for
    // it before it starts a level.
    if (IsSkipped()) return;
    play("glade");
  }
  // Pushed modal over the play screen, then stepped until its balloon shows.
  TutorialSimpleScreen& open(ScreenPoint anchor, bool left_right, bool top_bottom) {
    auto shade = boost::make_shared<Kite::MemoryImage>();
    shade->Create(800, 600);
    shade_image(*shade);
    tutorial = std::make_unique<TutorialSimpleScreen>(*context, shade, "A long enough text for a balloon wider than "
                                                      "thirty pixels.", anchor, "ill_vindel", left_right, top_bottom);
    app->screens().request_push_modal_screen(*tutorial);
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning a
    // reference cannot do.
    EXPECT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
    return *tutorial;
  }
  // For a tutorial still on the stack. The step between the request and the reset carries out the
  // pop; resetting first would leave the stack referring to a destroyed screen.
  void close_screen() {
    app->screens().request_pop_screen();
    step();
    tutorial.reset();
  }

  // Null until a test makes a screen. Assigning a new one destroys the one before, which must have
  // left the stack by then.
  std::unique_ptr<TutorialSimpleScreen> tutorial;
};

TEST_F(SimpleTutorial, WithoutFlagsTheBalloonTurnsToTheSideWithRoomAndAFlagLeavesItAsGiven) {
  struct Case {
    const char* name;
    ScreenPoint anchor;
    bool left_right, top_bottom;
    bool flipped_left_right, flipped_top_bottom;
  };
  // A flag in either direction turns off the choice in both. At {30, 400} the balloon flips
  // left-right when no flag is given, but with only top-bottom given it stays unflipped
  // left-right, and flips top-bottom although there is room above. {600, 20} with left-right given
  // shows the same the other way round.
  const Case cases[] = {{"room above and to the left", {600, 400}, false, false, false, false},
                        {"30 pixels from the left edge", {30, 400}, false, false, true, false},
                        {"near the top", {600, 20}, false, false, false, true},
                        {"in the top left corner", {30, 20}, false, false, true, true},
                        {"top-bottom given", {30, 400}, false, true, false, true},
                        {"left-right given", {600, 20}, true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TutorialSimpleScreen& simple = open(c.anchor, c.left_right, c.top_bottom);
    ASSERT_NE(simple.balloon(), nullptr);
    const dravo::kite::Tooltip& balloon = simple.balloon()->tooltip();
    // The cases at x = 30 rest on this: a balloon of 30 pixels or less would fit to the left of
    // its anchor and have no reason to turn.
    EXPECT_GT(balloon.size().width, 30);
    EXPECT_EQ(balloon.is_flipped_horizontally(), c.flipped_left_right);
    EXPECT_EQ(balloon.is_flipped_vertically(), c.flipped_top_bottom);
    // The expected place comes from the same helpers, fed with the balloon as it was flipped, so
    // the check follows the balloon's size instead of holding fixed pixel numbers.
    EXPECT_EQ(balloon.position(), place_beside(tutorial_balloon_position(balloon, c.anchor), balloon.size(), {},
                                               {800, 600}))
        << "moved inside the window";
    EXPECT_TRUE(app->mWidgetManager->HasWidget(&balloon.widget()));
    close_screen();
  }
}

TEST_F(SimpleTutorial, TheShadeIsDrawnAgainWhileItFadesButNotWhileTheBalloonWaits) {
  auto shade = boost::make_shared<Kite::MemoryImage>();
  shade->Create(800, 600);
  tutorial = std::make_unique<TutorialSimpleScreen>(*context, shade, "Text.", ScreenPoint{400, 300}, "ill_vindel",
                                                    false, false);
  app->screens().request_push_modal_screen(*tutorial);
  step();
  step();
  EXPECT_TRUE(redraws_whole_window()) << "fading in";
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
  step();
  // The answer is dropped on purpose: a redraw left over from the fade may still show here, and
  // only the five steps that follow are judged.
  redraws_whole_window();
  for (int i = 0; i < 5; ++i) {
    step();
    EXPECT_FALSE(redraws_whole_window()) << "step " << i << " with the balloon up";
  }
}

TEST_F(SimpleTutorial, AClickOnTheBalloonClosesItAndTheIdentifierIsRecordedOnceTheShadeHasGone) {
  EXPECT_FALSE(context->game()->in_tutorial());
  TutorialSimpleScreen& simple = open({400, 300}, false, false);
  EXPECT_TRUE(context->game()->in_tutorial());
  EXPECT_EQ(simple.shade_alpha(), 1.0f);
  const dravo::kite::Control& content = simple.balloon()->content();
  const dravo::math::Point2<int> at = content.absolute_position();
  // Five pixels in from the right and top edges of the content. With the content at x = 100 and
  // 200 wide, the click falls at x = 295.
  left_click(at.x + content.size().width - 5, at.y + 5);  // the dagger
  step();
  EXPECT_EQ(simple.mode(), 2);
  EXPECT_EQ(simple.balloon(), nullptr);
  EXPECT_FALSE(shown("ill_vindel"));
  // The tutorial leaves the stack by itself when its fade ends. The object lives on in the test's
  // pointer, so its shade can still be read below.
  ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
  EXPECT_EQ(simple.shade_alpha(), 0.0f);
  EXPECT_TRUE(shown("ill_vindel"));
  EXPECT_TRUE(context->game()->in_tutorial()) << "until the screen goes";
  tutorial.reset();
  EXPECT_FALSE(context->game()->in_tutorial());
}

// Away from the balloon, over the board: either button, Enter or Escape closes it; the board
// makes no move of it and Escape opens no game menu.
TEST_F(SimpleTutorial, APressAnywhereEnterOrEscapeClosesItAndGoesNoFurther) {
  steps(40);  // the board slides in
  // Cell {1, 1} is to lie away from the balloon anchored at {700, 500}, so the clicks test a press
  // beside the balloon, not one on it.
  const ScreenPoint cell = engine().view_centre({1, 1});
  const std::function<void()> dismissals[] = {[&] { left_click(cell.x, cell.y); },
                                              [&] { right_click(cell.x, cell.y); },
                                              [&] { press_key(app->screens(), w32::VK_RETURN); },
                                              [&] { press_key(app->screens(), w32::VK_ESCAPE); }};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TutorialSimpleScreen& simple = open({700, 500}, false, false);
    // Read before the dismissal, so that a move made by the same press would show as a difference
    // afterwards.
    const int32_t moves = played_level().statistics().moves;
    dismissals[i]();
    step();
    EXPECT_EQ(simple.mode(), 2);
    ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
    EXPECT_EQ(played_level().statistics().moves, moves);
    EXPECT_EQ(screen->game_menu(), nullptr);
    // No pop here, unlike close_screen(): the dismissed tutorial has already left the stack, and
    // asking again would be aimed at the play screen.
    tutorial.reset();
  }
}

// A balloon pointing at a cell stands beside it, not over it.
TEST_F(SimpleTutorial, TheBalloonStandsClearOfWhatItExplains) {
  // A box of 40 by 40 pixels centred on the anchor: 400 - 20 = 380 and 300 + 20 = 320.
  const ScreenBox cell{380, 280, 420, 320};
  auto shade = boost::make_shared<Kite::MemoryImage>();
  shade->Create(800, 600);
  tutorial = std::make_unique<TutorialSimpleScreen>(*context, shade, "A long enough text for a balloon.",
                                                    ScreenPoint{400, 300}, "ill_vindel", false, false);
  // Told before the push, so that the box is known by the time the balloon is placed.
  tutorial->keep_clear_of({cell});
  app->screens().request_push_modal_screen(*tutorial);
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
  const dravo::kite::Tooltip& balloon = tutorial->balloon()->tooltip();
  const dravo::math::Point2<int> at = balloon.position();
  const dravo::math::Dimensions2<int> size = balloon.size();
  // Two boxes are apart when one ends before the other begins in at least one direction. Touching
  // edges pass: a balloon at x = 180 and 200 wide ends at 380, exactly the cell's left.
  const bool apart = at.x + size.width <= cell.left || cell.right <= at.x || at.y + size.height <= cell.top ||
                     cell.bottom <= at.y;
  EXPECT_TRUE(apart) << at.x << "," << at.y << " " << size.width << "x" << size.height;
}

TEST_F(SimpleTutorial, AScreenDroppedWithItsBalloonUpLetsTheGameGoOn) {
  TutorialSimpleScreen& simple = open({400, 300}, false, false);
  // Taken while the balloon lives. After close_screen() the pointer serves only as an address to
  // look up and must not be followed.
  const Kite::Widget* balloon = &simple.balloon()->tooltip().widget();
  close_screen();
  EXPECT_FALSE(context->game()->in_tutorial());
  EXPECT_FALSE(app->mWidgetManager->HasWidget(balloon));
  // Leaving the stack is not enough to be recorded; a tutorial dropped without being dismissed
  // does not count as shown.
  EXPECT_FALSE(shown("ill_vindel"));
}

// The request's holes: the skin image at its point, the board control as it draws, and cells.
TEST_F(SimpleTutorial, TheRequestsShadeIsClearOverWhatItNames) {
  steps(40);  // the board slides in
  ASSERT_EQ(board_control().position().x, geometry().board_origin().x);
  TutorialRequest request;
  request.identifier = "dead_vindel";
  request.hole_image = "root/tutorial/dead_ctrl_fader";
  request.hole_image_point = {50, 70};
  request.hole_cells = {{2, 3}};
  const boost::shared_ptr<Kite::MemoryImage> cells = make_request_shade(played_level(), request, {800, 600});
  // The same request is used again with the cells taken out, so the second shade can be clear over
  // the board only because of the control.
  request.hole_cells.clear();
  request.hole_controls = {played_level().sliding_board()};
  const boost::shared_ptr<Kite::MemoryImage> board = make_request_shade(played_level(), request, {800, 600});
  const auto alpha = [](const Kite::MemoryImage& image, ScreenPoint p) {
    // The top byte of a 32-bit pixel is its alpha: 0x7D000000 >> 24 is 125, the shade's value
    // where nothing is cut. Rows are 800 pixels long, and the cast is there because GetPixels() is
    // not const.
    return const_cast<Kite::MemoryImage&>(image).GetPixels()[p.y * 800 + p.x] >> 24;
  };
  // The fader's hole is its shape, wherever the request's other holes are.
  Kite::MemoryImage fader_only;
  fader_only.Create(800, 600);
  shade_image(fader_only);
  Kite::Image& fader = *dravo::kite::Skin::instance()->image(request.hole_image);
  cut_shade_hole(fader_only, request.hole_image_point, fader);
  int clear = 0;
  for (int y = 70; y < 70 + fader.mHeight; ++y) {
    for (int x = 50; x < 50 + fader.mWidth; ++x) {
      ASSERT_EQ(alpha(*cells, {x, y}), alpha(fader_only, {x, y})) << x << "," << y;
      // Counts the fully clear pixels. Without this the comparison above would also pass for a
      // fader image that cut nothing at all.
      clear += alpha(fader_only, {x, y}) == 0;
    }
  }
  EXPECT_GT(clear, 0);
  const ScreenPoint cell = engine().view_centre({2, 3});
  const ScreenPoint other_cell = engine().view_centre({4, 6});
  EXPECT_EQ(alpha(*cells, cell), 0u);
  // Cell {4, 6} is not among the request's cells and stays shaded here, yet is clear in the
  // board's shade, whose hole covers the whole control.
  EXPECT_EQ(alpha(*cells, other_cell), 125u);
  EXPECT_EQ(alpha(*board, cell), 0u);
  EXPECT_EQ(alpha(*board, other_cell), 0u);
  EXPECT_EQ(alpha(*board, {795, 595}), 125u);
}

// A local bonus's balloon on the play screen and the web's tutorial both come when the board has
// slid in: one balloon at a time, the other once the first has closed. The local bonus's stands
// beside its cell and closes at a press anywhere, which makes no move.
TEST_F(TutorialFixture, ALocalBonusBalloonAndATutorialComeOneAfterTheOther) {
  play("web");
  played_level().board().at(2, 3).bonus_name = "bomb";
  bool bonus_seen = false;
  bool web_seen = false;
  // Either balloon may come first. The loop ends once both were seen, and 400 steps bound it, so
  // one that never comes fails the checks below instead of hanging.
  for (int i = 0; i < 400 && !(bonus_seen && web_seen); ++i) {
    step();
    auto* web = top_as<TutorialSimpleScreen>();
    // The tutorial can be on top without a balloon while its shade fades, so being on top is not
    // enough.
    const bool web_up = web && web->balloon();
    ASSERT_FALSE(web_up && screen->balloon()) << "two balloons at once";
    if (web_up) {
      web_seen = true;
      press_key(app->screens(), w32::VK_ESCAPE);
    } else if (screen->balloon()) {
      bonus_seen = true;
      const dravo::kite::Tooltip& balloon = *screen->balloon()->tooltip;
      const dravo::math::Point2<int> at = balloon.absolute_position();
      const dravo::math::Dimensions2<int> size = balloon.size();
      const ScreenPoint cell = engine().view_centre({2, 3});
      EXPECT_FALSE(at.x <= cell.x && cell.x < at.x + size.width && at.y <= cell.y && cell.y < at.y + size.height)
          << "the cell's middle is under the balloon";
      const int32_t moves = played_level().statistics().moves;
      // A press on the board at another cell, where a press that got through to the game could
      // count as a move.
      const ScreenPoint other = engine().view_centre({4, 7});
      left_click(other.x, other.y);
      steps(30);
      EXPECT_EQ(screen->balloon(), nullptr);
      EXPECT_EQ(played_level().statistics().moves, moves) << "the press that closed it made no move";
    }
  }
  EXPECT_TRUE(bonus_seen);
  EXPECT_TRUE(web_seen);
}

}  // namespace
}  // namespace frontend_test
