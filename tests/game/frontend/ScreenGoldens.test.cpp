// Frames of the front end's screens and transitions over the game's own data, against goldens.
#include <gtest/gtest.h>

#include <string>

#include "dravo/kite/gui/ResourceManager.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/PauseScreen.h"
#include "game/frontend/PushScreenEffects.h"
#include "game/frontend/StartScreens.h"
#include "platform/base/Rand.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// Each reading of the time moves it on by 2 ms: the loading screen's 5 ms budget then loads
// three resources a step.
class SteppingClock : public plat::Clock {
 public:
  // Adds before returning, so the first reading is 1002000 and no two readings are equal.
  uint64_t NowMicros() override { return now_ += 2000; }
  void SleepMillis(uint32_t ms) override { now_ += uint64_t{ms} * 1000; }

 private:
  uint64_t now_ = 1000000;
};

class ScreenGoldensTest : public PackScreensFixture {
 protected:
  GameMenuScreen::OptionsMaker no_options() { return GameMenuScreen::OptionsMaker(); }
};

TEST_F(ScreenGoldensTest, TheLoadingScreenHalfFadedAndHalfLoaded) {
  SteppingClock stepping;
  // The stepping clock is a local of this test, so the fixture's own clock has to be installed
  // again before the test ends.
  plat::SetClock(&stepping);
  LS loading(*app, [] {});
  screens().request_push_screen(loading);
  screens().update();
  // Runs until twice the loaded count reaches the total: of 7 resources, 3 loaded give 6 and go
  // on, while 4 or more stop.
  auto& resources = app->resource_manager();
  while (resources.loaded_count() * 2 < resources.total_count()) frame();
  // The fade goes on with every drawn frame: take the frame at half.
  plat::SetClock(&clock.clock());
  ASSERT_GE(loading.fade(), 1.0f);
  draw();
  EXPECT_TRUE(matches("loading_half_loaded"));
}

TEST_F(ScreenGoldensTest, TheLoadingScreenAtHalfFade) {
  LS loading(*app, [] {});
  screens().request_push_screen(loading);
  screens().update();
  // frame() draws before it steps, so the state after the third step shows only with the extra
  // draw() below.
  for (int i = 0; i < 3; ++i) frame();
  draw();
  EXPECT_TRUE(matches("loading_half_fade"));
}

TEST_F(ScreenGoldensTest, TheMenusAndThePause) {
  dravo::kite::Skin::instance()->load_resources("Common");
  GameMenuScreen menu(*app, screens(), no_options());
  show(menu);
  EXPECT_TRUE(matches("game_menu"));
  pop();

  // A new menu, since remove_restart() changes the one it is called on.
  GameMenuScreen three(*app, screens(), no_options());
  three.remove_restart();
  show(three);
  EXPECT_TRUE(matches("game_menu_without_restart"));
  pop();

  PauseScreen pause(screens());
  show(pause, 1);
  EXPECT_TRUE(matches("pause"));
}

TEST_F(ScreenGoldensTest, TransitionsHalfWay) {
  dravo::kite::Skin::instance()->load_resources("Common");
  BasicScreen main_menu(screens(), "root/main_menu");
  screens().request_push_screen(main_menu);
  screens().update();

  GameMenuScreen menu(*app, screens(), no_options());
  // Seeded right before the push: another random number drawn in between could change the side and
  // miss the golden.
  crt::srand(1);  // from the right
  show(menu, 3);
  EXPECT_TRUE(matches("arrival_half_way"));
  for (int i = 0; i < 5; ++i) frame();
  pop();

  // The effect is a member, so it lives as long as the screen whose push it plays.
  class Options : public BasicScreen {
   public:
    Options(dravo::kite::ScreenSystem& s, dravo::kite::App& app) : BasicScreen(s, "root/options"), fade(*this, app, 1.0f) {}
    boost::shared_ptr<dravo::kite::PushScreenEffect> create_push_effect() override { return borrow_effect(fade); }
    NonModalFaderPushScreenEffect fade;
  } options(screens(), *app);
  screens().request_push_screen(options);
  screens().update();
  // 16 steps of 0.033 s make 0.528 s, about half of the 1.0 given to the fader.
  for (int i = 0; i < 16; ++i) frame();
  draw();
  EXPECT_TRUE(matches("cross_fade_half_way"));
}

TEST_F(ScreenGoldensTest, TheZoomHalfWay) {
  dravo::kite::Skin::instance()->load_resources("Common");
  // This screen is never pushed. The effect is driven by hand through start(), update() and
  // draw(), so the size is set here too.
  BasicScreen level(screens(), "root/pause_screen");
  level.control().set_size(dravo::math::Dimensions2<int>(800, 600));
  AdventureStartLevelPushScreenEffect zoom(level, *app);
  zoom.set_source_image(dravo::kite::Skin::instance()->image("root/global_map/bkg"));
  zoom.set_zoom(2.5f);
  zoom.set_focus_point(700, 500);
  zoom.set_view_origin(300, 200);
  zoom.start();
  for (int i = 0; i < 20; ++i) zoom.update();
  // The fixture's draw() would clear the canvas but also paint the widget tree; here only the
  // effect is wanted, so the black ground is laid separately.
  fill(0xFF000000u);
  Kite::Graphics g(&canvas);
  zoom.draw(&g);
  EXPECT_TRUE(matches("zoom_half_way"));
}

}  // namespace
}  // namespace frontend_test
