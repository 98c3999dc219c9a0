// The one-balloon tutorial over the play screen: where its balloon turns, what closes it, when
// its identifier is recorded, the game standing still while it exists; and the shade the
// level's request describes.
#include "game/frontend/TutorialSimpleScreen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "dravo/kite/gui/Tooltip.h"
#include "game/frontend/TutorialBalloon.h"
#include "game/view/TutorialRequestShade.h"
#include "game/view/TutorialShade.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

class SimpleTutorial : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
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
    EXPECT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
    return *tutorial;
  }
  void close_screen() {
    app->screens().request_pop_screen();
    step();
    tutorial.reset();
  }

  std::unique_ptr<TutorialSimpleScreen> tutorial;
};

TEST_F(SimpleTutorial, WithoutFlagsTheBalloonTurnsToTheSideWithRoomAndAFlagLeavesItAsGiven) {
  struct Case {
    const char* name;
    ScreenPoint anchor;
    bool left_right, top_bottom;
    bool flipped_left_right, flipped_top_bottom;
  };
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
    EXPECT_GT(balloon.size().width, 30);
    EXPECT_EQ(balloon.is_flipped_horizontally(), c.flipped_left_right);
    EXPECT_EQ(balloon.is_flipped_vertically(), c.flipped_top_bottom);
    EXPECT_EQ(balloon.position(), tutorial_balloon_position(balloon, c.anchor)) << "not kept inside the window";
    EXPECT_TRUE(app->mWidgetManager->HasWidget(&balloon.widget()));
    close_screen();
  }
}

TEST_F(SimpleTutorial, OnlyAClickOnTheBalloonClosesItAndTheIdentifierIsRecordedOnceTheShadeHasGone) {
  EXPECT_FALSE(context->game()->in_tutorial());
  TutorialSimpleScreen& simple = open({400, 300}, false, false);
  EXPECT_TRUE(context->game()->in_tutorial());
  EXPECT_EQ(simple.shade_alpha(), 1.0f);
  left_click(5, 595);
  steps(3);
  EXPECT_EQ(simple.mode(), 1) << "a click outside the balloon";
  const dravo::kite::Control& content = simple.balloon()->content();
  const dravo::math::Point2<int> at = content.absolute_position();
  left_click(at.x + content.size().width - 5, at.y + 5);  // the dagger
  step();
  EXPECT_EQ(simple.mode(), 2);
  EXPECT_EQ(simple.balloon(), nullptr);
  EXPECT_FALSE(shown("ill_vindel"));
  ASSERT_TRUE(step_until([&] { return app->screens().top_screen() == screen.get(); }));
  EXPECT_EQ(simple.shade_alpha(), 0.0f);
  EXPECT_TRUE(shown("ill_vindel"));
  EXPECT_TRUE(context->game()->in_tutorial()) << "until the screen goes";
  tutorial.reset();
  EXPECT_FALSE(context->game()->in_tutorial());
}

TEST_F(SimpleTutorial, AScreenDroppedWithItsBalloonUpLetsTheGameGoOn) {
  TutorialSimpleScreen& simple = open({400, 300}, false, false);
  const Kite::Widget* balloon = &simple.balloon()->tooltip().widget();
  close_screen();
  EXPECT_FALSE(context->game()->in_tutorial());
  EXPECT_FALSE(app->mWidgetManager->HasWidget(balloon));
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
  request.hole_cells.clear();
  request.hole_controls = {played_level().sliding_board()};
  const boost::shared_ptr<Kite::MemoryImage> board = make_request_shade(played_level(), request, {800, 600});
  const auto alpha = [](const Kite::MemoryImage& image, ScreenPoint p) {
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
      clear += alpha(fader_only, {x, y}) == 0;
    }
  }
  EXPECT_GT(clear, 0);
  const ScreenPoint cell = engine().view_centre({2, 3});
  const ScreenPoint other_cell = engine().view_centre({4, 6});
  EXPECT_EQ(alpha(*cells, cell), 0u);
  EXPECT_EQ(alpha(*cells, other_cell), 125u);
  EXPECT_EQ(alpha(*board, cell), 0u);
  EXPECT_EQ(alpha(*board, other_cell), 0u);
  EXPECT_EQ(alpha(*board, {795, 595}), 125u);
}

}  // namespace
}  // namespace frontend_test
