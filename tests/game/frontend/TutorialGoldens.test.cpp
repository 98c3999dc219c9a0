// Frames of the tutorials in the game's own art, against goldens: the first tutorial at its
// moves and explanations, a one-balloon tutorial mirrored both ways, the bouquet buyers'
// explanation.
#include <gtest/gtest.h>

#include "game/frontend/TutorialBalloon.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialSimpleScreen.h"
#include "tests/game/frontend/TutorialFixture.h"

namespace frontend_test {
namespace {

// Plays real levels until a tutorial comes up, brings it to a known step or mode, and compares the
// drawn frame with a stored golden. Waiting on the tutorial's own state, then running a fixed
// number of steps, makes each frame fall at the same moment of an animation.
class TutorialGoldens : public TutorialFixture {};

TEST_F(TutorialGoldens, TheFirstTutorialAtItsMovesAndExplanations) {
  play("fairy_wood");
  step();
  auto* tutorial = top_as<TutorialFirstScreen>();
  ASSERT_NE(tutorial, nullptr);
  // The parameter hides the fixture's step() inside the lambda. A step that is not reached ends in
  // a failed ASSERT at the call.
  const auto reach = [&](int32_t step) { return step_until([&] { return tutorial->step() == step; }, 600); };
  // The highlights halfway up their pulse.
  ASSERT_TRUE(reach(2));
  steps(8);
  EXPECT_TRUE(matches("tutorial_first_move"));
  const ScreenPoint first = down_triangle(played_level(), {4, 7});
  left_click(first.x, first.y);
  ASSERT_TRUE(reach(3));
  draw();
  EXPECT_TRUE(matches("tutorial_chain"));
  click_on(app->screens(), tutorial->balloon()->content());
  ASSERT_TRUE(reach(6));
  steps(8);
  EXPECT_TRUE(matches("tutorial_gather_panel_fading_in"));
  ASSERT_TRUE(reach(7));
  click_on(app->screens(), tutorial->balloon()->content());
  // Checked with no waiting in between: the click on the balloon takes the tutorial from 7 to 8 by
  // itself.
  ASSERT_EQ(tutorial->step(), 8);
  steps(8);
  EXPECT_TRUE(matches("tutorial_second_move"));
}

TEST_F(TutorialGoldens, TheDeadVindelsTutorialMirroredBothWays) {
  play("glade");
  ASSERT_TRUE(step_until([&] { return !played_level().slide_in_running(); }));
  TutorialRequest request;
  request.identifier = "dead_vindel";
  request.text = dravo::kite::Skin::instance()->text("root/tutorial/@dead_vindel");
  // "%left%" is six characters long. Without it in the text, find() gives npos and replace()
  // throws, which fails the test.
  request.text.replace(request.text.find("%left%"), 6, "4");
  request.point = {100, 200};
  request.first_flag = request.second_flag = true;
  request.hole_image = "root/tutorial/dead_ctrl_fader";
  request.hole_image_point = {50, 70};
  std::unique_ptr<dravo::kite::BasicScreen> made = make_tutorial_screen(*context, request);
  auto* tutorial = dynamic_cast<TutorialSimpleScreen*>(made.get());
  ASSERT_NE(tutorial, nullptr);
  app->screens().request_push_modal_screen(*tutorial);
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 1; }));
  EXPECT_TRUE(matches("tutorial_dead_vindel"));
  // The pop is a request that the next step carries out, while made still owns the screen.
  app->screens().request_pop_screen();
  step();
}

TEST_F(TutorialGoldens, TheBuyersExplained) {
  play("polyana_06");
  step();
  auto* tutorial = top_as<TutorialBouquetsScreen>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(step_until([&] { return tutorial->mode() == 2; }));
  EXPECT_TRUE(matches("tutorial_bouquets"));
}

}  // namespace
}  // namespace frontend_test
