// Quick clicks around a tutorial and the won prompt, in the game's own screens over its pack
// (the adventure map, the play screen, the tutorials, the messages) with the manual clock: a
// new player's adventure is started on the map, its first story read, and a level of
// "fairy_wood" started from the map; once its tutorial shows its balloon the player clicks the
// middle of the window every few updates and the developer key wins the level at an update that
// the cases vary, before, at and after the click that closes the tutorial. Whatever the order,
// the player ends up on the map, shown, the level booked and gone, and stays there.
// Skipped without a pack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "dravo/kite/gui/ImagePushButton.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/GlobalMapScreen.h"
#include "game/frontend/StartLocationScreen.h"
#include "game/rules/Game.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Keys.h"  // before the play screen's fixture, which uses it
#include "play/harness/GameScreens.h"
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/ScreenInput.h"
#include "tests/game/frontend/TutorialOnTop.h"

namespace play {
namespace {

using namespace dravo::vindels;
using frontend_test::tutorial_balloon_on_top;

// Updates between two clicks of the player.
constexpr int kClickEvery = 3;
// Updates the level's end may take, from the key to the map.
constexpr int kToTheMap = 1500;

class TutorialEndClicks : public frontend_test::PlayScreenFixture {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_game_screens(front_end);
    front_end.make_map_screen = [](GameContext& c) { return std::unique_ptr<MapScreen>(new GlobalMapScreen(c)); };
    cheats_enable_value().set_value(true);
  }
  void TearDown() override {
    cheats_enable_value().set_value(false);
    if (context) context->close_game();
    PlayScreenFixture::TearDown();
  }

  GlobalMapScreen& map() { return *static_cast<GlobalMapScreen*>(context->map_screen()); }
  // A new player's adventure, its first story read to its end, and the level of "fairy_wood"
  // after `passed` ones started from the map.
  void start_level(int32_t passed) {
    make_context();
    crt::srand(1);
    context->start_adventure(true);
    ASSERT_TRUE(step_until([&] { return map().introduction() && top() == map().introduction(); }));
    StartLocationScreen& story = *map().introduction();
    while (story.next_button().is_visible() && story.next_button().is_enabled()) story.on_next_page();
    story.on_escape_key();
    ASSERT_TRUE(step_until([&] { return top() == &map(); }));
    for (int32_t i = 0; i < passed; ++i) context->game()->pass_level("fairy_wood");
    map().start_location("fairy_wood");
    ASSERT_TRUE(step_until([&] { return tutorial_balloon_on_top(app->screens()) != nullptr; }, 600)) << "no tutorial";
  }
  bool on_the_map() { return top() == &map() && map().control().is_visible() && !context->current_level(); }
};

TEST_F(TutorialEndClicks, WinningInTheMiddleOfQuickClicksLeadsBackToTheMap) {
  struct Case {
    const char* tutorial;
    int32_t passed;  // levels of "fairy_wood" before
  };
  for (const Case c : {Case{"first tutorial", 0}, Case{"weed's spotlight", 1}}) {
    // The first click comes at once; the key from before it to well after the tutorial's
    // fade-out.
    for (int key_at = 0; key_at <= 30; key_at += 2) {
      SCOPED_TRACE(std::string(c.tutorial) + ", the key at update " + std::to_string(key_at));
      start_level(c.passed);
      if (HasFatalFailure()) return;
      const int32_t passed = context->game()->levels_passed("fairy_wood");
      int update = 0;
      for (; update < kToTheMap && !on_the_map(); ++update) {
        // (Again until it takes: a key that comes while the screens change is dropped.)
        const GameScreen* play = map().play_screen();
        if (update >= key_at && play && !play->is_winning()) post_key(w32::VK_F11);
        if (update % kClickEvery == 0) frontend_test::click_at(app->screens(), 400, 300);
        step();
      }
      ASSERT_TRUE(on_the_map()) << "the game stuck on " << typeid(*top()).name();
      EXPECT_EQ(context->game()->levels_passed("fairy_wood"), passed + 1) << "the win not booked";
      steps(100);
      EXPECT_TRUE(on_the_map()) << "the map gave way to " << typeid(*top()).name();
    }
  }
}

}  // namespace
}  // namespace play
