// The play screen over the rules' headless level: warnings, pausing, the ill-move question, the
// end of a won and of a lost level, survival's game over and the game menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/GameSlot.h"
#include "game/rules/GameStat.h"
#include "game/rules/Level.h"
#include "game/view/MenuButton.h"
#include "game/view/PressAnyKeyToContinueControl.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "tests/game/frontend/PlayScreenFixture.h"
#include "tests/game/frontend/ScreenInput.h"

namespace frontend_test {
namespace {

using PlayScreenTest = PlayScreenFixture;

// Counts the entries that begin with prefix, so "question" takes in both "question 1 ..." and
// "question 2 ...". An entry shorter than the prefix compares unequal and is not counted; an empty
// prefix would count every entry.
int count_of(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
}

TEST_F(PlayScreenTest, WarningsShowOneAfterAnotherInsideTheWindowAndQueuedOnesCutTheTime) {
  play();
  WarningBalloons warnings(screen->control());
  // The balloons are driven directly here, with no step of the application, so the times below
  // depend only on the seconds passed to update().
  warnings.queue("first");
  EXPECT_EQ(warnings.position().y, 0) << "its top edge at the top of the window, never beyond it";
  warnings.update(0.5f);
  EXPECT_EQ(warnings.time_left(), WarningBalloons::kDisplaySeconds - 0.5f) << "its time runs at once";
  warnings.queue("second");
  warnings.queue("third");
  // Two warnings waiting behind the first bring its time down to 15 seconds. Steps of 0.5 have an
  // exact binary form, so the times can be compared for equality.
  EXPECT_EQ(warnings.time_left(), 15.0f);
  EXPECT_EQ(warnings.waiting(), 2u);
  int updates = 0;
  // The first warning gives way when the count of waiting ones drops from 2 to 1: 15 / 0.5 = 30
  // updates. The bound of 10000 makes a warning that stays put fail the check below instead of
  // hanging the test.
  while (warnings.waiting() == 2 && updates < 10000) {
    warnings.update(0.5f);
    ++updates;
  }
  EXPECT_EQ(updates, 30) << "15 seconds";
  EXPECT_TRUE(warnings.is_showing());
  EXPECT_EQ(warnings.position().y, 0) << "the second in its place";
  warnings.update(40.0f);
  // Queuing may only shorten the time. The second warning has 5 seconds left, already under the 15
  // that queuing cut the first one to, so it keeps its 5.
  warnings.queue("fourth");
  EXPECT_EQ(warnings.time_left(), 5.0f) << "a shorter time is not raised";
  warnings.clear();
  EXPECT_FALSE(warnings.is_showing());
  EXPECT_EQ(warnings.waiting(), 0u);
}

TEST_F(PlayScreenTest, AWarningBalloonAtRest) {
  play();
  screen->queue_warning(screen->text("root/tooltips/@no_connection_warning"));
  EXPECT_TRUE(screen->has_warning());
  // The picture is compared only once the balloon's top edge has reached 0, so no frame of its
  // movement gets into it.
  ASSERT_TRUE(step_until([&] { return screen->warnings().position().y == 0; }));
  draw();
  EXPECT_TRUE(matches("warning_balloon"));
}

TEST_F(PlayScreenTest, SpacePausesTimedLevelsOnlyAndAKeyGoesOn) {
  play(false);
  post_key(w32::VK_SPACE);
  step();
  EXPECT_EQ(top(), screen.get()) << "an untimed level goes on";
  // The screen is dropped before its game is closed, so it does not outlive the level it shows.
  // The restart test below clears up in the same order.
  screen.reset();
  context->close_game();

  play(true);
  post_key(w32::VK_SPACE);
  step();
  ASSERT_NE(top(), screen.get());
  EXPECT_TRUE(screen->is_paused());
  // Asking for a pause while already paused must not stack a second one: the single key posted
  // next has to bring the play screen back on top.
  screen->pause_if_timed();
  step();
  post_key('A');
  step();
  EXPECT_EQ(top(), screen.get());
  EXPECT_FALSE(screen->is_paused());
}

TEST_F(PlayScreenTest, AMoveThatWouldKillTheLastIllVindelsAsksWithTheLastWarning) {
  play();
  struct Case {
    const char* name;
    int32_t limit;
    const char* text;
  };
  // Three ill vindels moved, none dead yet: the level is lost when limit - 3 <= 0.
  const Case cases[] = {{"lost by the move", 3, "root/rotate_ill_warning/@text_last"},
                        {"not yet", 4, "root/rotate_ill_warning/@text"}};
  for (const Case& c : cases) {
    // With a limit of 3, 3 - 3 = 0 and the move would lose the level, so the last warning is
    // expected; with 4, one is still left and the plain text is. The limit is set before the
    // screen is opened again, so each case plays under its own.
    record.dead_limit = c.limit;
    screen.reset();
    play();
    PositionList cells{{0, 0}, {1, 0}, {0, 1}};
    for (const Position& p : cells) level->board().at(p).state = state_ill;
    // Emptied so that the single entry expected below can only be this question.
    log.clear();
    // False does not mean that the player refused: the call returns while the question is still
    // open, and the move is held back until the answer. Here the answer is 2, No, so the move
    // count stays 0.
    EXPECT_FALSE(screen->confirm_ill_rotation(cells));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "question 2 " + screen->text(c.text)) << c.name << ": Yes and No, and Enter answers No";
    EXPECT_FALSE(screen->is_playing()) << "the level waits for the answer";
    step();
    dialog->answer(2);
    step();
    EXPECT_TRUE(screen->is_playing());
    EXPECT_EQ(level->statistics().moves, 0) << "No drops the move";
  }
}

TEST_F(PlayScreenTest, AWinWaitsForTheBuyersThenBooksTheLevelAndSavesTheLocation) {
  play(false, 1);
  ASSERT_FALSE(level->has_no_bouquets_control());
  steps(10);
  // Reaching the goal is not enough to win while the bouquets control is unfinished: three steps
  // pass without a win, and only setting done lets it come.
  level->goal = true;
  level->statistics().points = 123;
  steps(3);
  EXPECT_FALSE(screen->is_winning()) << "the buyers are still there";
  view().bouquets->done = true;
  ASSERT_TRUE(step_until([&] { return screen->is_winning(); }, 3));
  std::vector<int> xs;
  int decor_updates = 0;
  for (int i = 0; i < 100 && (xs.empty() || xs.back() < 800); ++i) {
    step();
    // i counts from 0, so i + 1 steps have run here, and the decor is gone one step later at the
    // earliest: i + 2. When it was last seen at i = 29, that gives the 31 expected below. The loop
    // ends with the button's slide, so the count holds only while the slide outlasts the fade.
    if (screen->decor_alpha() > 0) decor_updates = i + 2;
    xs.push_back(screen->menu_button()->position().x);
  }
  EXPECT_EQ(decor_updates, 31) << "the decor fades in one second of steps";
  // Without at least two positions the loop below would compare nothing and pass.
  ASSERT_GE(xs.size(), 2u);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], 10) << i;
  EXPECT_GE(xs.back(), 800);
  step();
  EXPECT_EQ(screen->menu_button()->position().x, xs.back()) << "it stops once outside";

  ASSERT_TRUE(step_until([&] { return screen->press_any_key() != nullptr; }));
  EXPECT_EQ(top(), screen.get());
  post_key('A');
  step();
  step();
  EXPECT_EQ(top(), map) << "the screen popped back to the map";
  ASSERT_TRUE(context->has_game());
  Game& game = *context->game();
  EXPECT_EQ(game.levels_passed("meadow"), 1);
  EXPECT_EQ(game.level(), nullptr);
  EXPECT_NE(screen->final_snapshot(), nullptr);

  // The location's last level completed it, and the save kept the level's points.
  ScreenPresentation presentation(*context);
  // A second slot over the same folder reads the save back from disk, so the checks below do not
  // rest on the game still in memory. The factory captures the presentation by reference; it is
  // declared first and so outlives the slot.
  GameSlot slot(context->game_slot()->folder(), [&](const std::string& name) {
    return std::make_unique<Game>(name, presentation, front_end.levels_path);
  });
  ASSERT_TRUE(slot.load_game("adventure"));
  EXPECT_EQ(slot.game()->game_stat().level_points(), 123);
  EXPECT_EQ(slot.game()->levels_passed("meadow"), 1);
}

TEST_F(PlayScreenTest, ALossAsksAgainAfterEachFinishAndNoGoesBackToTheMap) {
  // The F11 key posted later in this test is a developer key, so cheats are switched on first.
  cheats_enable_value().set_value(true);
  play();
  steps(5);
  level->lost = true;
  level->vetoes = 120;  // the finish effect lasts longer than the menu's slide
  int first_wait = 0;
  // The log is searched after each step and the count of steps kept, so the wait can be compared
  // with the 120 vetoes. The bound of 400 ends the loop if no question comes.
  while (count_of(log, "question") == 0 && first_wait < 400) {
    step();
    ++first_wait;
  }
  ASSERT_EQ(count_of(log, "question"), 1);
  EXPECT_GT(first_wait, 120) << "the question waits for the level's finish effect";
  EXPECT_EQ(log.back(), "question 1 " + screen->text("root/level_fin/@dead_limit"));
  EXPECT_FALSE(screen->is_losing());
  EXPECT_EQ(screen->menu_button()->is_visible(), false);
  // Both records are emptied before the retry, so the board and the arrival sound found below
  // belong to the fresh level and not to the first one.
  presentation().log.events.clear();
  presentation().played.clear();
  dialog->answer(1);
  step();
  // After a retry the level has to be fetched from the context again. The old pointer is used
  // below only for its address, to show that a different level is being played.
  Level* again = context->current_level();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, static_cast<Level*>(level)) << "a fresh level";
  EXPECT_EQ(screen->decor_alpha(), 1.0f);
  EXPECT_FALSE(screen->is_level_over());
  steps(3);
  EXPECT_TRUE(presentation().log.has("board shown")) << "it slides in again";
  EXPECT_EQ(std::count(presentation().played.begin(), presentation().played.end(), "/board/board_arrive"), 1)
      << "with its arrival sound";

  // With true as its second argument the F11 key loses the level; the level-view tests win with
  // the plain key.
  post_key(w32::VK_F11, true);
  int updates = 0;
  // The log still holds the first question, so the loop runs until the count goes from 1 to 2.
  while (count_of(log, "question") == 1 && updates < 400) {
    step();
    ++updates;
  }
  EXPECT_GE(updates, 31) << "the question waits for the new finish effect, the menu and the decor";
  EXPECT_EQ(log.back(), "question 1 " + screen->text("root/level_fin/@level_failed"))
      << "the developer key ends the level for no reason of its own";
  dialog->answer(2);
  step();
  step();
  EXPECT_EQ(top(), map);
  EXPECT_EQ(context->current_level(), nullptr) << "the level was dropped";
}

TEST_F(PlayScreenTest, TheQuestionAfterALossSaysWhatEndedTheLevel) {
  struct Case {
    LossReason reason;
    const char* text;
  };
  const Case cases[] = {{LossReason::out_of_time, "root/level_fin/@out_of_time"},
                        {LossReason::dead_limit, "root/level_fin/@dead_limit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh context and an emptied log keep the first case's game and question out of the
    // second, where the count must again reach exactly 1.
    make_context();
    log.clear();
    play(true);
    level->lost_as = c.reason;
    level->lost = true;
    ASSERT_TRUE(step_until([&] { return count_of(log, "question") == 1; }));
    EXPECT_EQ(log.back(), "question 1 " + screen->text(c.text));
  }
}

TEST_F(PlayScreenTest, ASurvivalGameEndsInTheGameOverThenTheScoreAndTheMainMenu) {
  cheats_enable_value().set_value(true);
  context->start_survival(true);
  ASSERT_NE(context->current_level(), nullptr);
  open_screen();
  steps(5);
  post_key(w32::VK_F11, true);
  ASSERT_TRUE(step_until([&] { return count_of(log, "game over") == 1; }));
  // Survival drops its level as soon as the game over is shown. Once that is answered the score is
  // submitted and the map goes too, whereas a lost adventure level returns to the map.
  EXPECT_EQ(context->current_level(), nullptr);
  EXPECT_EQ(count_of(log, "question"), 0) << "no retry in survival";
  dialog->answer(0);
  step();
  step();
  EXPECT_EQ(count_of(log, "score survival"), 1);
  EXPECT_FALSE(context->has_game()) << "the submitted game is gone";
  EXPECT_TRUE(app->screens().stack_empty()) << "the play screen and the map popped";
}

TEST_F(PlayScreenTest, EscapeOpensTheMenuReturnResumesAndExitLeavesBothScreens) {
  play();
  steps(3);
  // Posted messages wait in the window's queue until a step handles them, so steps follow each
  // post before anything is checked.
  const auto post = [this](w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam) {
    w32::PostMessageA(app->mMainWindow, message, wparam, lparam);
  };
  // A click in the middle of the button, through the window.
  const auto click = [&](dravo::kite::StringButton* button) {
    const dravo::math::Point2<int> p = button->absolute_position();
    // A mouse message packs y into the high 16 bits and x into the low 16. The point lies 5 pixels
    // in from the button's top left corner: a button at (300, 200) is pressed at (305, 205).
    const w32::LPARAM at = static_cast<w32::LPARAM>(((p.y + 5) << 16) | (p.x + 5));
    post(w32::WM_MOUSEMOVE, 0, at);
    post(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at);
    post(w32::WM_LBUTTONUP, 0, at);
  };
  post(w32::WM_KEYDOWN, w32::VK_ESCAPE, 0);
  post(w32::WM_KEYUP, w32::VK_ESCAPE, 0);
  steps(2);
  GameMenuScreen* menu = screen->game_menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(top(), menu);
  EXPECT_FALSE(screen->is_playing());
  ASSERT_NE(menu->restart_button(), nullptr) << "the level is still played";
  steps(8);  // the menu arrives
  // The button's position is read now but the click is handled in a later step, so the menu has to
  // be at rest by this point or the click could miss.
  click(menu->return_button());
  steps(2);
  EXPECT_EQ(top(), screen.get());
  EXPECT_TRUE(screen->is_playing());
  EXPECT_EQ(screen->game_menu(), nullptr);

  // The key going down is enough to open the menu; no release is posted this time.
  post(w32::WM_KEYDOWN, w32::VK_ESCAPE, 0);
  steps(10);
  ASSERT_NE(screen->game_menu(), nullptr);
  click(screen->game_menu()->exit_button());
  steps(3);
  EXPECT_TRUE(context->exit_game_requested());
  EXPECT_TRUE(app->screens().stack_empty()) << "the play screen and the map";
}

// Restart from the menu of a level still played: a fresh level of the same place slides in; a
// survival game starts again from no points and no time, an adventure keeps what it earned.
TEST_F(PlayScreenTest, TheMenusRestartStartsTheLevelAgain) {
  struct Case {
    const char* name;
    bool survival;
    int32_t points_after;
  };
  for (const Case& c : {Case{"adventure", false, 500}, Case{"survival", true, 0}}) {
    SCOPED_TRACE(c.name);
    screen.reset();
    if (context->has_game()) context->close_game();
    if (c.survival) {
      context->start_survival(true);
      open_screen();
    } else {
      play();
    }
    steps(5);
    Level* before = context->current_level();
    ASSERT_NE(before, nullptr);
    // Place and index are copied out before the restart, so nothing has to be read through the old
    // level afterwards.
    const std::string location = before->location_name();
    const int32_t index = before->index();
    // The 777 points belong to the level and are not yet booked to the game, which holds 500. A
    // restart throws them away, so an adventure ends with 500, not 1277, and survival with 0.
    before->statistics().points = 777;
    // This reference is read again after the restart, which relies on the restart renewing the
    // level within the same game object.
    GameStat& stat = context->game()->game_stat();
    stat.clear_points();
    stat.add_points(500);
    stat.set_play_time(600);
    presentation().log.events.clear();

    screen->open_game_menu();
    steps(10);  // the menu arrives
    GameMenuScreen* menu = screen->game_menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(top(), menu);
    ASSERT_NE(menu->restart_button(), nullptr);
    const dravo::math::Point2<int> p = menu->restart_button()->absolute_position();
    const w32::LPARAM at = static_cast<w32::LPARAM>(((p.y + 5) << 16) | (p.x + 5));
    for (const w32::UINT message : {w32::WM_MOUSEMOVE, w32::WM_LBUTTONDOWN, w32::WM_LBUTTONUP}) {
      w32::PostMessageA(app->mMainWindow, message, message == w32::WM_LBUTTONDOWN ? w32::MK_LBUTTON : 0, at);
    }
    steps(2);
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(screen->game_menu(), nullptr);
    EXPECT_TRUE(screen->is_playing());
    Level* again = context->current_level();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->statistics().points, 0) << "a fresh level";
    EXPECT_EQ(again->location_name(), location);
    EXPECT_EQ(again->index(), index);
    EXPECT_FALSE(screen->is_level_over());
    EXPECT_EQ(stat.points(), c.points_after);
    if (c.survival) {
      // A few steps may already have run on the new clock, so the time is checked to be under a
      // second, not exactly 0.
      EXPECT_LT(stat.play_time(), 1.0f) << "the time starts again";
    } else {
      EXPECT_GE(stat.play_time(), 600.0f);
    }
    steps(3);
    EXPECT_TRUE(presentation().log.has("board shown")) << "it slides in again";
  }
}

// The goal is asked once a step, by the level's own check: a goal answered only once (the
// puzzle's, after the move that completes it) wins.
TEST_F(PlayScreenTest, AGoalAnsweredOnceWinsTheLevel) {
  play();
  steps(5);
  level->goal_answered_once = true;
  level->goal = true;
  // Waiting for either outcome stops the wait as soon as the level ends, and the next line tells
  // which it was. A second asking in the same step would use up the one answer and lose the win.
  ASSERT_TRUE(step_until([&] { return screen->is_winning() || screen->is_losing(); }, 3));
  EXPECT_TRUE(screen->is_winning());
  EXPECT_TRUE(level->is_won());
}

TEST_F(PlayScreenTest, TheMenuOfAWonLevelHasNoRestart) {
  play();
  steps(5);
  level->goal = true;
  step_until([&] { return screen->is_winning(); });
  // The menu can still be opened during a win, and it exists at once, with no step needed; only
  // its restart button is missing.
  screen->open_game_menu();
  ASSERT_NE(screen->game_menu(), nullptr);
  EXPECT_EQ(screen->game_menu()->restart_button(), nullptr);
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// A tooltip shown when the level ends goes, and the play screen shows none until it plays again.
TEST_F(PlayScreenTest, TheEndOfALevelTakesTheTooltipsAway) {
  play();
  steps(5);
  // The panel covers x 300 to 400 and y 200 to 250, so the hover at (320, 220) falls inside it. As
  // a local it is destroyed before the screen control that is its parent.
  dravo::kite::Control panel(&screen->control(), "");
  panel.set_position(dravo::math::Point2<int>(300, 200));
  panel.set_size(dravo::math::Dimensions2<int>(100, 50));
  panel.set_tooltip(boost::shared_ptr<dravo::kite::Control>(new dravo::kite::Control()));
  app->screens().on_window_message(w32::WM_MOUSEHOVER, 0, window_point(320, 220));
  // Shows that this hover does bring up a tooltip while the level is played; without it the two
  // null checks below would prove nothing.
  ASSERT_NE(app->screens().current_tooltip(), nullptr);
  level->goal = true;
  ASSERT_TRUE(step_until([&] { return screen->is_winning(); }));
  EXPECT_EQ(app->screens().current_tooltip(), nullptr);
  // The same hover as before, now during the win: the tooltip must not only be taken away but also
  // be refused when asked for again.
  app->screens().on_window_message(w32::WM_MOUSEHOVER, 0, window_point(320, 220));
  EXPECT_EQ(app->screens().current_tooltip(), nullptr);
}

}  // namespace
}  // namespace frontend_test
