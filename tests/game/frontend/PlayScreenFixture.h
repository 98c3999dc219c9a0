#pragma once
// The play screen over the game's own skin (skipped without main.pak) with the rules' headless
// level fakes behind it: a game of the context on a fixture levels file, a map screen under the
// play screen, and dialogs whose answers the test gives. Steps run the application's fixed
// step on the manual clock and draw a frame after it, as the run loop would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/ConfigValues.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/User.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/RulesFactories.h"
#include "platform/base/Paths.h"
#include "support/GoldenImage.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/game/frontend/PackSkin.h"

namespace frontend_test {

using namespace dravo::vindels;

const char kPlayLevels[] = R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <survival_time time="90" enable_min="1"/>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5">
    <meadow>
      <level mode="gather_vindels" count="50"/><level mode="gather_vindels" count="50"/>
      <level mode="gather_vindels" count="50"/>
    </meadow>
  </adventure>
  <survival board="small" vindels_count="4" turns_to_ill="30" dead_limit="5">
    <survival><level mode="survival"/></survival>
  </survival>
</root>)";

// A screen of the front end whose answers the test gives.
class FakeDialog : public dravo::kite::BasicScreen {
 public:
  FakeDialog(dravo::kite::ScreenSystem& screens, std::string text, std::function<void(int32_t)> on_result)
      : BasicScreen(screens, ""), text(std::move(text)), answer_(std::move(on_result)) {}
  // As the message screen does: the callback, then its own pop.
  void answer(int32_t result) {
    if (answer_) answer_(result);
    screen_system().request_pop_screen();
  }
  std::string text;

 private:
  std::function<void(int32_t)> answer_;
};

// The rules' headless presentation, whose play screen is the real one.
class ScreenPresentation : public rules_test::FakeGamePresentation {
 public:
  explicit ScreenPresentation(GameContext& context) : context_(context) {}
  PlayScreen* play_screen() override { return context_.game_screen(); }

 private:
  GameContext& context_;
};

// A level the test drives, timed or not.
class DrivenLevel : public rules_test::TestKind {
 public:
  DrivenLevel(Game& game, const LevelRecord& record, bool timed) : TestKind(game, record), timed_(timed) {}
  bool is_timed() const override { return timed_; }

 private:
  bool timed_;
};

struct PlayScreenFixture : AppFixture {
  void SetUp() override {
    if (!has_pack()) GTEST_SKIP() << "no main.pak beside the tests";
    register_rules_factories();
    ASSERT_TRUE(kite_test::WriteFile(folder.path() + "/levels.xml", kPlayLevels));
    app->mStartFolder = plat::ModuleFolder();
    start();
    create_pack_skin(&app->resource_manager()).load_resources("Common");
    app->property_manager().load("xml/en/properties_en.xml");
    canvas.Create(800, 600);
    front_end.levels_path = folder.path() + "/levels.xml";
    front_end.profiles_folder = folder.path() + "/profiles";
    front_end.make_map_screen = [this](GameContext&) {
      auto map = std::make_unique<FakeMapScreen>(app->screens(), log);
      this->map = map.get();
      return std::unique_ptr<MapScreen>(std::move(map));
    };
    front_end.make_message_screen = [this](App& a, const std::string& text, int32_t buttons,
                                           std::function<void(int32_t)> on_result) {
      log.push_back("question " + std::to_string(buttons) + " " + text);
      auto d = std::make_unique<FakeDialog>(a.screens(), text, std::move(on_result));
      dialog = d.get();
      return std::unique_ptr<dravo::kite::BasicScreen>(std::move(d));
    };
    front_end.make_game_over_screen = [this](GameContext& c) {
      log.push_back("game over");
      auto d = std::make_unique<FakeDialog>(c.app().screens(), "", nullptr);
      dialog = d.get();
      return std::unique_ptr<dravo::kite::BasicScreen>(std::move(d));
    };
    front_end.enter_score = [this](const std::string& table, const ScoreEntry& e) {
      log.push_back("score " + table + " " + std::to_string(e.points) + (e.in_game ? " in game" : ""));
      return 0;
    };
    front_end.make_game_presentation = [](GameContext& c) {
      return std::unique_ptr<GamePresentation>(new ScreenPresentation(c));
    };
    make_context();
    record.location = "meadow";
    record.index = 2;
    record.turns_to_ill = 10;
    record.dead_limit = 3;
  }
  // A new context on the front end, with Ann as its player.
  void make_context() {
    screen.reset();
    context.reset();
    context = std::make_unique<GameContext>(*app, front_end);
    context->set_current_user(context->user_list().create_user("Ann"));
  }
  void TearDown() override {
    screen.reset();
    context.reset();
  }
  // The player has seen every tutorial and hint of the adventure's levels: none comes over the play.
  void mark_tutorials_seen() {
    User& user = *context->current_user();
    // The tutorial screens.
    for (const char* seen :
         {"first_screen", "bouquets_buers_order", "bouquets_buers_comb", "bouquets_first_comb", "bouquets_gold",
          "ill_vindel", "butterfly", "dead_vindel", "clear_web", "clear_weed", "clear_weed_fairy"})
      user.shown.insert(seen);
    // The play screen's own warnings and local balloons.
    for (const char* seen : {"shoot_vindels_mode", "bonus_hint_bomb", "bonus_hint_lightning_bolt", "bonus_hint_sota",
                             "bonus_hint_x2", "snow", "born_ice", "cut_bonus", "heal_all_bonus", "whirl_bonus"})
      user.shown.insert(seen);
  }

  // A new adventure with the driven level current and the play screen pushed over the map.
  void play(bool timed = false, int32_t combs = 0) {
    context->start_adventure(true);
    record.combs = combs;
    auto made = std::make_unique<DrivenLevel>(*context->game(), record, timed);
    level = made.get();
    context->game()->set_current_level(std::move(made));
    level->start();
    open_screen();
  }
  void open_screen() {
    screen = std::make_unique<GameScreen>(*context);
    screen->disable_push_effect();
    app->screens().request_push_screen(*screen);
    step();
  }
  // One fixed step, then a frame drawn.
  void step() {
    clock.clock().AdvanceMillis(app->update_step_ms());
    app->StepUntilUpdated();
    draw();
  }
  // The widget tree over opaque black.
  void draw() {
    canvas.FillRect(Kite::Rect(0, 0, canvas.mWidth, canvas.mHeight), Kite::Color(0, 0, 0), 0);
    Kite::Graphics g(&canvas);
    app->mWidgetManager->DrawWidgetsTo(&g);
  }
  // The widgets' own draw pass, run now, into `picture` in place of the window's: what the
  // screens asked for since the last pass, drawn over what the picture holds.
  void draw_pass_into(Kite::MemoryImage& picture) {
    Kite::WidgetManager& widgets = *app->mWidgetManager;
    Kite::Image* target = widgets.mImage;
    widgets.mImage = &picture;
    widgets.DrawWidgets();
    widgets.mImage = target;
  }
  ::testing::AssertionResult matches(const std::string& golden) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", golden, canvas.GetPixels(), canvas.mWidth,
                                    canvas.mHeight);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Steps until the condition holds; false after `limit`.
  bool step_until(const std::function<bool()>& condition, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      step();
    }
    return condition();
  }
  void post_key(int vk, bool ctrl = false) {
    if (ctrl) app->screens().on_window_message(w32::WM_KEYDOWN, w32::VK_CONTROL, 0);
    app->screens().on_window_message(w32::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
    app->screens().on_window_message(w32::WM_KEYUP, static_cast<uintptr_t>(vk), 0);
    if (ctrl) app->screens().on_window_message(w32::WM_KEYUP, w32::VK_CONTROL, 0);
  }
  dravo::screens::Screen* top() { return app->screens().top_screen(); }
  ScreenPresentation& presentation() { return static_cast<ScreenPresentation&>(context->game()->presentation()); }
  rules_test::FakeLevelView& view() { return *presentation().view; }

  FrontEnd front_end;
  std::unique_ptr<GameContext> context;
  std::unique_ptr<GameScreen> screen;
  LevelRecord record;
  DrivenLevel* level = nullptr;
  FakeMapScreen* map = nullptr;
  FakeDialog* dialog = nullptr;
  std::vector<std::string> log;
  Kite::MemoryImage canvas;
};

}  // namespace frontend_test
