// The play screen with the game's own level view: real levels of the game's data on its skin,
// their board, panels and effects, played to their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/PlayPresentation.h"
#include "game/rules/Bonus.h"
#include "game/rules/Game.h"
#include "game/rules/Level.h"
#include "game/view/FairyControl.h"
#include "game/view/GameLevelView.h"
#include "game/view/PressAnyKeyToContinueControl.h"
#include "game/view/PuzzleSampleControl.h"
#include "game/view/RemoveSpecCellsProgressControl.h"
#include "game/view/SelectBonusControl.h"
#include "game/view/SpotWhirlStar.h"
#include "game/view/TimeControl.h"
#include "game/view/TooltipWithDagger.h"
#include "platform/base/Rand.h"
#include "platform/sdl/Keys.h"
#include "support/PixelDifference.h"
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/ScreenInput.h"

namespace frontend_test {
namespace {

class PlayLevelViewTest : public PlayScreenFixture {
 protected:
  void SetUp() override {
    PlayScreenFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    front_end.levels_path = "xml/levels.xml";
    front_end.make_game_presentation = make_play_presentation;
    make_context();
    cheats_enable_value().set_value(true);
  }
  // A level of the game's adventure on the play screen, its board slid in.
  void play_level(const std::string& location, int32_t index) {
    if (!context->has_game()) context->start_adventure(true);
    crt::srand(7);
    ASSERT_TRUE(context->game()->make_level_current(location, index));
    open_screen();
    ASSERT_TRUE(step_until([&] { return !context->current_level()->slide_in_running(); }, 60));
  }
  void play_first_level() { play_level("fairy_wood", 0); }
  // The timed level's clock on the play screen; null when none.
  TimeControl* clock() {
    for (Kite::Widget* widget : screen->control().widget().mWidgets)
      if (auto* found = dynamic_cast<TimeControl*>(dravo::kite::Control::from_widget(widget))) return found;
    return nullptr;
  }
};

TEST_F(PlayLevelViewTest, TheLevelIsShownWithTheGamesOwnParts) {
  play_first_level();
  Level& level = *context->current_level();
  ASSERT_NE(dynamic_cast<GameLevelView*>(&level.view()), nullptr);
  ASSERT_NE(level.sliding_board(), nullptr);
  EXPECT_EQ(level.sliding_board()->position().x, level.presentation().geometry().board_origin().x)
      << "the board at rest";
  draw();
  EXPECT_TRUE(matches("level_after_slide_in"));
  screen->open_game_menu();
  steps(8);
  draw();
  EXPECT_TRUE(matches("game_menu_over_level"));
}

TEST_F(PlayLevelViewTest, AWonLevelRunsItsEffectsToThePromptAndBackToTheMap) {
  play_first_level();
  post_key(w32::VK_F11);
  ASSERT_TRUE(step_until([&] { return screen->press_any_key() != nullptr; }, 1500))
      << "the finish, the board at rest and the level-complete effect";
  post_key('A');
  steps(2);
  EXPECT_EQ(top(), map);
  EXPECT_EQ(context->game()->levels_passed("fairy_wood"), 1);
}

TEST_F(PlayLevelViewTest, EveryKindOfLevelIsShownAndWonToItsPrompt) {
  struct Case {
    const char* kind;
    const char* location;
    int32_t index;
  };
  const Case cases[] = {{"clear weed", "fairy_wood", 1}, {"clear web", "polyana_06", 1}, {"fairy", "fairy_glade", 0},
                        {"puzzle", "fairy_glade", 2},    {"find pairs", "sunny_hill", 2}, {"shoot", "willow_brook", 2}};
  mark_tutorials_seen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    play_level(c.location, c.index);
    if (HasFatalFailure()) return;
    steps(20);
    post_key(w32::VK_F11);
    EXPECT_TRUE(step_until([&] { return screen->press_any_key() != nullptr; }, 2000));
    screen.reset();
    context->game()->clear_current_level();
  }
}

TEST_F(PlayLevelViewTest, ControlsMadeWithTheLevelJoinTheScreenItIsShownOn) {
  play_level("fairy_glade", 0);  // a fairy level makes its clock and its fairy with itself
  int clocks = 0, fairies = 0;
  for (Kite::Widget* widget : screen->control().widget().mWidgets) {
    const dravo::kite::Control* control = dravo::kite::Control::from_widget(widget);
    clocks += dynamic_cast<const TimeControl*>(control) != nullptr;
    fairies += dynamic_cast<const FairyControl*>(control) != nullptr;
  }
  EXPECT_EQ(clocks, 1);
  EXPECT_EQ(fairies, 1);
}

// The clock of a timed level stands while the board is on its way in (or, on a shoot level, on
// its way to the screen): it runs from the first step that starts with the board in place, from
// the time the level keeps. So on the level's first start, in a continued game, and whenever the
// level starts again on the same screen: "Try again" after a loss, the game menu's Restart.
TEST_F(PlayLevelViewTest, ATimedLevelsClockStartsWhenTheBoardIsInPlace) {
  mark_tutorials_seen();
  const float dt = static_cast<float>(app->update_step_ms()) / 1000.0f;
  const auto in_place = [&] {
    Level* level = context->current_level();
    const SlidingBoard* board = level ? level->sliding_board() : nullptr;
    return board && board->position().x == level->presentation().geometry().board_origin().x;
  };
  enum class Start { first, try_again, menu_restart };
  // The play screen opened on the current level, then, but for a first start, that level played
  // a while and started again the start's way; the board has yet to come in. The menu's Restart
  // runs as the menu closes, in a step that starts the board on its way.
  const auto start_level = [&](Start how) {
    screen = std::make_unique<GameScreen>(*context);
    screen->disable_push_effect();
    app->screens().request_push_screen(*screen);
    if (how == Start::first) return;
    ASSERT_TRUE(step_until(in_place, 60));
    steps(20);
    if (how == Start::try_again) {
      dialog = nullptr;
      post_key(w32::VK_F11, true);
      ASSERT_TRUE(step_until([&] { return dialog != nullptr && top() == dialog; }, 1500)) << "the question";
      dialog->answer(1);
      dialog = nullptr;  // the screen deletes it once it is back on top
    } else {
      screen->open_game_menu();
      steps(30);
      GameMenuScreen* menu = screen->game_menu();
      ASSERT_TRUE(menu != nullptr && top() == menu && menu->restart_button() != nullptr);
      click_on(app->screens(), *menu->restart_button());
      ASSERT_TRUE(step_until([&] { return screen->game_menu() == nullptr; }, 100)) << "the menu closed";
    }
    ASSERT_FALSE(in_place()) << "a fresh board, still to come in";
  };
  // From here, the clock shows `start` until the board is in place, and runs from there.
  const auto watch = [&](float start, Start how) {
    ASSERT_NE(clock(), nullptr);
    EXPECT_EQ(clock()->time_left(), start) << "at the start";
    int moving = 0;
    for (; moving < 60 && !in_place(); ++moving) {
      step();
      ASSERT_NE(clock(), nullptr);
      EXPECT_EQ(clock()->time_left(), start) << "step " << moving;
    }
    ASSERT_TRUE(in_place());
    EXPECT_GE(moving, how == Start::menu_restart ? 1 : 2) << "the first step comes before the board sets off";
    steps(10);
    EXPECT_NEAR(clock()->time_left(), start - 10 * dt, 0.001f) << "running once the board rests";
  };

  struct Case {
    const char* name;
    const char* location;  // null: survival
    int32_t index;
    Start how;
  };
  const Case cases[] = {
      {"fairy", "fairy_glade", 0, Start::first},
      {"fairy, Try again", "fairy_glade", 1, Start::try_again},
      {"fairy, the menu's Restart", "fairy_glade", 1, Start::menu_restart},
      {"shoot", "willow_brook", 2, Start::first},
      {"shoot, Try again", "willow_brook", 2, Start::try_again},
      {"shoot, the menu's Restart", "willow_brook", 2, Start::menu_restart},
      {"survival", nullptr, 0, Start::first},
      {"survival, the menu's Restart", nullptr, 0, Start::menu_restart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.reset();
    if (context->has_game()) context->close_game();
    crt::srand(7);
    if (c.location) {
      context->start_adventure(true);
      ASSERT_TRUE(context->game()->make_level_current(c.location, c.index));
    } else {
      context->start_survival(true);
    }
    const float time =
        c.location ? context->current_level()->record().time : context->game()->levels_description().survival_time();
    start_level(c.how);
    if (HasFatalFailure()) return;
    watch(time, c.how);
    if (HasFatalFailure()) return;
  }

  // The last case's survival game, saved on its way and continued.
  SCOPED_TRACE("survival continued");
  steps(20);
  const float saved = clock()->time_left();
  context->save();
  screen.reset();
  context->close_game();
  context->start_survival(false);
  ASSERT_NE(context->current_level(), nullptr);
  start_level(Start::first);
  watch(saved, Start::first);
}

// The puzzle's target stands in the side column: the screen draws it after the column, so it
// shows whole, over the column's slots.
TEST_F(PlayLevelViewTest, APuzzlesTargetIsDrawnOverItsColumn) {
  play_level("fairy_glade", 2);
  ASSERT_EQ(context->current_level()->record().mode, "puzzle");
  int index = 0, column = -1, target = -1;
  for (Kite::Widget* widget : screen->control().widget().mWidgets) {
    const dravo::kite::Control* control = dravo::kite::Control::from_widget(widget);
    if (dynamic_cast<const RemoveSpecCellsProgressControl*>(control)) column = index;
    if (dynamic_cast<const PuzzleSampleControl*>(control)) target = index;
    ++index;
  }
  ASSERT_GE(column, 0);
  ASSERT_GE(target, 0);
  EXPECT_GT(target, column) << "the column is drawn over the target";
}

// The falling vindels of a shoot level lie under the points plate and the slot panel, and a
// frame that draws one box again (here the clock's) draws them only there: with nothing moved
// since the whole picture was drawn, no pixel changes, over the plates or anywhere else.
TEST_F(PlayLevelViewTest, ARedrawOfOneBoxLeavesTheShootLevelsRainAsItWas) {
  play_level("willow_brook", 2);
  if (HasFatalFailure()) return;
  ASSERT_EQ(context->current_level()->record().mode, "shoot_vindels");
  steps(40);
  ASSERT_NE(clock(), nullptr);
  Kite::MemoryImage picture(nullptr);
  picture.Create(800, 600);
  app->mWidgetManager->SetAllDirty();
  draw_pass_into(picture);
  const std::vector<uint32_t> whole(picture.GetPixels(), picture.GetPixels() + 800 * 600);
  clock()->request_redraw();
  draw_pass_into(picture);
  EXPECT_EQ(kite_test::PixelDifference(whole.data(), picture.GetPixels(), 800, 600), "") << "pixels changed";
}

TEST_F(PlayLevelViewTest, ALostLevelAsksAndYesPlaysAFreshOne) {
  play_first_level();
  post_key(w32::VK_F11, true);
  ASSERT_TRUE(step_until([&] { return dialog != nullptr; }, 1500));
  ASSERT_FALSE(context->current_level()->controls_attached()) << "the lost level left the screen";
  dialog->answer(1);
  steps(2);
  ASSERT_NE(context->current_level(), nullptr);
  EXPECT_TRUE(context->current_level()->slide_in_running()) << "a fresh level slides in";
  EXPECT_TRUE(step_until([&] { return !context->current_level()->slide_in_running(); }, 60));
  EXPECT_TRUE(screen->is_playing());
}

TEST_F(PlayLevelViewTest, AnEnabledBonusGetsThePlayScreensBonusPanel) {
  context->start_adventure(true);
  Game& game = *context->game();
  game.bonus_catalog().enable("cut");
  game.bonus_stock().add(CutBonus(), 2);
  crt::srand(7);
  ASSERT_TRUE(game.make_level_current("fairy_wood", 0));
  open_screen();
  steps(2);
  const auto* panel = dynamic_cast<SelectBonusControl*>(context->current_level()->select_bonus_control());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->button_count(), 1u);
}

// A fairy level with the three bonuses: the board in the middle, the side column on its left,
// the fairy in her binds and the bonus panel in the column on its right, all inside the frame.
TEST_F(PlayLevelViewTest, TheBonusPanelStandsBesideTheBoardInsideTheFrame) {
  context->start_adventure(true);
  Game& game = *context->game();
  for (const char* name : {"cut", "heal_all", "whirl"}) game.bonus_catalog().enable(name);
  game.bonus_stock().add(CutBonus(), 2);
  game.bonus_stock().set_progress(HealAllBonus(), 0.5f);
  game.bonus_stock().add(WhirlBonus(), 1);
  mark_tutorials_seen();  // the bonuses' first-use balloons would stand over the panel
  play_level("fairy_glade", 0);
  if (HasFatalFailure()) return;
  const auto* panel = dynamic_cast<SelectBonusControl*>(context->current_level()->select_bonus_control());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->button_count(), 3u);
  draw();
  EXPECT_TRUE(matches("level_with_bonus_panel"));
}

// A hint balloon about a cell beside the side column: beside the cell, inside the window, and
// clear of the column that tells the level's goal.
TEST_F(PlayLevelViewTest, AHintBalloonStandsBesideItsCellClearOfTheGoal) {
  play_level("fairy_wood", 1);  // weed to clear, told in the column on the left
  if (HasFatalFailure()) return;
  Level& level = *context->current_level();
  ScreenBox goal{};
  for (Kite::Widget* widget : screen->control().widget().mWidgets)
    if (const auto* column = dynamic_cast<const RemoveSpecCellsProgressControl*>(
            dravo::kite::Control::from_widget(widget))) {
      const dravo::math::Point2<int> at = column->absolute_position();
      goal = {at.x, at.y, at.x + column->size().width, at.y + column->size().height};
    }
  ASSERT_GT(goal.right, goal.left);
  const auto overlap = [](const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const CellGeometry& geometry = level.presentation().geometry();
  const ScreenPoint origin = geometry.board_origin();
  const ScreenSize cell = geometry.cell_size();
  for (int32_t column = 0; column < 2; ++column)
    for (int32_t row = 1; row < 10; row += 2) {
      const ScreenPoint at = geometry.cell_screen_position(column, row);
      const ScreenBox about{origin.x + at.x, origin.y + at.y, origin.x + at.x + cell.width,
                            origin.y + at.y + cell.height};
      screen->show_balloon("Make chains over the weed to clear it away.", about, [] {});
      ASSERT_NE(screen->balloon(), nullptr);
      const dravo::kite::Tooltip& tooltip = *screen->balloon()->tooltip;
      const dravo::math::Point2<int> p = tooltip.absolute_position();
      const ScreenBox box{p.x, p.y, p.x + tooltip.size().width, p.y + tooltip.size().height};
      SCOPED_TRACE("cell " + std::to_string(column) + ", " + std::to_string(row));
      EXPECT_FALSE(overlap(box, goal)) << "over the goal's column";
      EXPECT_FALSE(overlap(box, about)) << "over its cell";
      EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 800 && box.bottom <= 600) << "outside the window";
      screen->drop_balloon();
    }
}

// The balloon's dagger answers a press across its box, before what closes the balloon at a
// press anywhere; its release closes the balloon.
TEST_F(PlayLevelViewTest, AHintBalloonsDaggerAnswersAtItsCornersAndCentre) {
  play_level("fairy_wood", 1);
  if (HasFatalFailure()) return;
  int closed = 0;
  screen->show_balloon("Make chains over the weed to clear it away.", {400, 300, 440, 340}, [&] { ++closed; });
  ASSERT_NE(screen->balloon(), nullptr);
  const dravo::kite::ImagePushButton& dagger = *screen->balloon()->dagger;
  const dravo::math::Point2<int> at = dagger.absolute_position();
  const int right = at.x + dagger.size().width - 1, bottom = at.y + dagger.size().height - 1;
  const dravo::math::Point2<int> points[] = {
      {(at.x + right) / 2, (at.y + bottom) / 2}, at, {right, at.y}, {at.x, bottom}, {right, bottom}};
  dravo::kite::ScreenSystem& screens = app->screens();
  for (const dravo::math::Point2<int>& p : points) {
    const intptr_t where = window_point(p.x, p.y);
    screens.on_window_message(w32::WM_MOUSEMOVE, 0, where);
    screens.on_window_message(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, where);
    EXPECT_TRUE(dagger.is_pressed()) << p.x << ", " << p.y;
    screens.on_window_message(w32::WM_LBUTTONUP, 0, where);
  }
  EXPECT_EQ(closed, 5);
  screen->drop_balloon();
}

TEST_F(PlayLevelViewTest, AWhirlShowsItsStarsOverTheBoard) {
  play_first_level();
  Level& level = *context->current_level();
  level.start_whirl({400, 300});
  steps(4);
  ASSERT_TRUE(level.whirl().is_active());
  ASSERT_FALSE(level.whirl().stars().empty());
  for (const WhirlEffect::Star& star : level.whirl().stars())
    EXPECT_NE(dynamic_cast<const dravo::vindels::SpotWhirlStar*>(star.spot.get()), nullptr) << "the skin's star";
  EXPECT_TRUE(matches("whirl_stars_over_the_board"));
}

}  // namespace
}  // namespace frontend_test
