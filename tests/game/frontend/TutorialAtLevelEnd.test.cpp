// The tutorial screens and the end of a level on the real play screen: a tutorial open when the
// level ends (here by the developer keys, which end it whatever it shows) closes at once,
// balloon, shade and all, unrecorded, and the game runs on to the won prompt or the question; a
// tutorial the level would ask for once it has ended never comes; and the prompt's click takes
// the player back to the map.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/frontend/ConfigValues.h"
#include "game/frontend/TutorialBouquetsScreen.h"
#include "game/frontend/TutorialFirstScreen.h"
#include "game/frontend/TutorialSimpleScreen.h"
#include "game/view/PressAnyKeyToContinueControl.h"
#include "tests/game/frontend/TutorialFixture.h"
#include "tests/game/frontend/TutorialOnTop.h"

namespace frontend_test {
namespace {

class TutorialAtLevelEnd : public TutorialFixture {
 public:
  void SetUp() override {
    TutorialFixture::SetUp();
    if (IsSkipped()) return;
    cheats_enable_value().set_value(true);
  }
  void TearDown() override {
    cheats_enable_value().set_value(false);
    TutorialFixture::TearDown();
  }

  bool tutorial_on_stack() {
    for (dravo::screens::Screen* s : app->screens().stack()) {
      if (dynamic_cast<TutorialFirstScreen*>(s) || dynamic_cast<TutorialSimpleScreen*>(s) ||
          dynamic_cast<TutorialBouquetsScreen*>(s))
        return true;
    }
    return false;
  }
  // The developer key that wins the level, or with Ctrl loses it.
  void end_level(bool lose) { post_key(w32::VK_F11, lose); }
  // From the end of the level on, no tutorial comes back, up to the won prompt (then clicked)
  // or the question (then answered No); the map follows.
  void play_to_the_map(bool lost) {
    const std::function<bool()> over = [&] { return lost ? dialog != nullptr : screen->press_any_key() != nullptr; };
    for (int i = 0; i < 1500 && !over(); ++i) {
      step();
      ASSERT_FALSE(tutorial_on_stack()) << "a tutorial over a level that has ended, " << i << " updates after its end";
    }
    ASSERT_TRUE(over()) << (lost ? "no question" : "no prompt");
    EXPECT_EQ(top(), screen.get());
    if (lost) {
      dialog->answer(GameScreen::kAnswerNo);
    } else {
      click_at(app->screens(), 400, 300);
    }
    EXPECT_TRUE(step_until([&] { return top() == map; }, 10)) << "the play screen did not give way to the map";
  }
};

TEST_F(TutorialAtLevelEnd, ATutorialOpenWhenTheLevelEndsClosesAtOnceUnrecorded) {
  struct Case {
    const char* name;
    const char* location;
    // The tutorial is open as the test wants it when this holds.
    std::function<bool(TutorialAtLevelEnd&)> ready;
    const char* identifier;
    bool lose;
  };
  const auto balloon_up = [](TutorialAtLevelEnd& t) { return tutorial_balloon_on_top(t.app->screens()) != nullptr; };
  const auto waiting_for_buyers = [](TutorialAtLevelEnd& t) {
    auto* bouquets = t.top_as<TutorialBouquetsScreen>();
    return bouquets && bouquets->mode() == 0;
  };
  const Case cases[] = {
      {"the first tutorial's first balloon", "fairy_wood", balloon_up, "first_screen", false},
      {"the web's spotlight, won", "web", balloon_up, "clear_web", false},
      {"the web's spotlight, lost", "web", balloon_up, "clear_web", true},
      {"the buyers' tutorial waiting for its buyers", "polyana_06", waiting_for_buyers, "bouquets_buers_order", false},
      {"the buyers' tutorial explaining the orders", "polyana_06", balloon_up, "bouquets_buers_order", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_context();
    dialog = nullptr;
    play(c.location);
    ASSERT_TRUE(step_until([&] { return c.ready(*this); }, 600));
    end_level(c.lose);
    step();
    EXPECT_EQ(tutorial_balloon_on_top(app->screens()), nullptr) << "its balloon outlived the level";
    EXPECT_FALSE(context->game()->in_tutorial()) << "the game still stands for it";
    step();
    EXPECT_EQ(top(), screen.get()) << "it is still open";
    play_to_the_map(c.lose);
    EXPECT_FALSE(shown(c.identifier)) << "cut short, yet recorded";
  }
}

// The web's spotlight is due once the board stands at its place; a level ended while the board
// slides in has no use for it.
TEST_F(TutorialAtLevelEnd, ALevelThatHasEndedAsksForNoTutorial) {
  for (const bool lose : {false, true}) {
    SCOPED_TRACE(lose ? "lost" : "won");
    make_context();
    dialog = nullptr;
    requests.clear();
    play("web");
    end_level(lose);
    play_to_the_map(lose);
    EXPECT_TRUE(requests.empty()) << requests.front();
  }
}

}  // namespace
}  // namespace frontend_test
