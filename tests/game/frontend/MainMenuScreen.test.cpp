// The main menu: asking for a player, the log-off button, leaving a game, waiting high scores,
// the first fade and its buttons.
#include "game/frontend/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/StringPushButton.h"
#include "dravo/properties/Property.h"
#include "game/frontend/GameSlot.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/rules/LevelFakes.h"
#include "game/rules/RulesFactories.h"
#include "support/PassingReadErrors.h"
#include "tests/game/frontend/GameScreensFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Point2;
using Log = std::vector<std::string>;

// Twelve cells fill the 4 by 3 board. The one location, prehistory, is the one a new adventure
// starts with in these tests.
const char kLevels[] = R"(<root>
  <boards><small width="4" height="3" position="150, 55" dimensions="425, 500" cells="5;5;5;5;1;1;1;1;1;1;1;1"/></boards>
  <adventure board="small" vindels_count="4" turns_to_ill="15" dead_limit="5">
    <prehistory><level mode="gather_vindels" count="5"/></prehistory>
  </adventure>
</root>)";

// Play's position here is what the cover test expects for cover 0. The log-off button has no
// element in main_menu; the tests move it through the properties of root/main_menu/logoff.
const char kSkin[] =
    "<root><main_menu position=\"0, 0\" dimensions=\"800, 600\"><title position=\"150, 30\"/>"
    "<play position=\"300, 210\" dimensions=\"200, 48\"/><survival position=\"300, 270\" dimensions=\"200, 48\"/>"
    "<highscores position=\"300, 330\" dimensions=\"200, 48\"/><options position=\"300, 390\" dimensions=\"200, 48\"/>"
    "<exit position=\"300, 450\" dimensions=\"200, 48\"/></main_menu>"
    "<message_screen dimensions=\"420, 220\"><text position=\"30, 30\" dimensions=\"360, 110\"/></message_screen>"
    "<menu_exit dimensions=\"420, 260\"><text position=\"30, 30\" dimensions=\"360, 90\"/>"
    "<logoff position=\"220, 140\" dimensions=\"60, 30\"/></menu_exit></root>";
// The menu puts the player's name in place of %name%, so Guest is greeted with "Hi Guest".
const char kTexts[] = "<root><buttons><menu_logoff label=\"Hi %name%\"/></buttons></root>";

// A screen a maker of the front end made: it records its making.
class MadeScreen : public dravo::kite::BasicScreen {
 public:
  // The entry is logged on construction, not when the screen is shown. A test can therefore see
  // what the menu asked for before an update pushes it.
  MadeScreen(dravo::kite::ScreenSystem& s, Log& log, std::string what) : BasicScreen(s, ""), log_(log) {
    log_.push_back(std::move(what));
  }

 private:
  Log& log_;
};

// Runs the real menu and game context, while the front end's makers are replaced by ones that
// write to the log. The tests drive the menu through the screen stack and compare that log with
// what should have been asked for, and in which order.
class MainMenuTest : public GameScreensFixture {
 protected:
  MainMenuTest() {
    register_rules_factories();
    kite_test::WriteFile("levels.xml", kLevels);
    resources.AddImage("Common", "root/main_menu/title", title.get());
    resources.AddFont("Common", "fonts/test", font.get());
    load_skin(kSkin, kTexts, {"root/message_screen/font", "root/menu_exit/text/font"});
    // The log-off style is given the test font, whose characters are 6 pixels wide. The widths in
    // the label tests rest on that.
    dravo::kite::KitePropertyHolder("root/button_styles/logoff")
        .find_property("normal_font", "")
        ->set_value("fonts/test");
    front_end.levels_path = folder->path() + "/levels.xml";
    front_end.make_game_presentation = [](GameContext&) {
      return std::unique_ptr<GamePresentation>(new rules_test::FakeGamePresentation);
    };
    // The automatic flag is part of the logged text, so a selection the menu opened by itself can
    // be told from one that follows a log off.
    front_end.make_select_user_screen = [this](GameContext&, bool automatic) {
      return made(automatic ? "select user, automatic" : "select user");
    };
    front_end.make_high_scores_screen = [this](App&, const std::string& table, int32_t index, int32_t score) {
      return made("high scores '" + table + "' " + std::to_string(index) + " " + std::to_string(score));
    };
    front_end.make_options_screen = [this](GameContext&) { return made("options"); };
    // Logs the table and whether the game was still being played, which separates a save on
    // leaving from a finished game. The 0 returned is a first place, and the waiting high scores
    // are then expected at index 0.
    front_end.enter_score = [this](const std::string& table, const ScoreEntry& e) {
      log.push_back("score " + table + (e.in_game ? " in game" : ""));
      return 0;
    };
  }
  // The menu refers to the context and may own a child screen that refers to the log, so it goes
  // before either of them.
  ~MainMenuTest() override { menu.reset(); }

  std::unique_ptr<dravo::kite::BasicScreen> made(const std::string& what) {
    return std::unique_ptr<dravo::kite::BasicScreen>(new MadeScreen(screens(), log, what));
  }
  // The menu pushed on the context and entered.
  MainMenuScreen& enter_menu() {
    // The push is only a request. The update carries it out and enters the menu, so whatever the
    // menu does on entry has happened when this returns. The context must have been made before.
    menu.reset(new MainMenuScreen(*context));
    screens().request_push_screen(*menu);
    screens().update();
    return *menu;
  }
  // The screen on top goes; the one below is entered.
  void pop() {
    screens().request_pop_screen();
    screens().update();
  }
  // Another screen covers the menu and goes again.
  void cover_and_return() {
    // The covering screen is a local, so pop() must take it off the stack before this method
    // returns. The menu is entered a second time on the way, which is what the callers want.
    BaseScreen over(screens());
    screens().request_push_screen(over);
    screens().update();
    pop();
  }
  // Makes a fresh context and gives it a new player. Call it before enter_menu(), as the menu
  // looks at the player on its entry.
  GameContext& context_with(const char* user) {
    GameContext& c = make_context();
    c.set_current_user(c.user_list().create_user(user));
    return c;
  }

  std::unique_ptr<Kite::MemoryImage> title = kite_test::SolidImage(500, 150, 0xFF336699u);
  Log log;
  std::unique_ptr<MainMenuScreen> menu;
};

TEST_F(MainMenuTest, WithoutAPlayerItAsksAutomaticallyButNotAfterALogOff) {
  make_context();
  MainMenuScreen& m = enter_menu();
  EXPECT_EQ(log, Log{"select user, automatic"});
  // The first update entered the menu, which made the selection and asked for its push. It takes
  // this second update to bring it to the top.
  screens().update();
  EXPECT_EQ(screens().top_screen(), m.child_screen()) << "pushed";
  EXPECT_FALSE(m.log_off_button().is_visible());

  // The player chose Ann.
  context->set_current_user(context->user_list().create_user("Ann"));
  // The player is set before the selection is popped, so the menu finds one when it is entered
  // again and does not ask a second time.
  pop();
  EXPECT_EQ(m.child_screen(), nullptr) << "the selection went once popped";
  EXPECT_TRUE(m.log_off_button().is_visible());
  log.clear();
  // Called directly, the log off takes effect at once: the player is dropped, the button hides and
  // a selection is made that is not automatic.
  m.on_log_off();
  EXPECT_EQ(log, Log{"select user"});
  EXPECT_EQ(context->current_user(), nullptr);
  EXPECT_FALSE(m.log_off_button().is_visible());

  // Through the exit menu: it pops, logs off, and the menu asks on its entry.
  context->set_current_user(context->user_list().load_user("Ann"));
  // Ann is loaded again first, for the same reason as before: an entry without a player would add
  // an automatic selection to the log.
  pop();
  log.clear();
  m.on_exit();
  screens().update();
  auto* exit_menu = dynamic_cast<MenuExitScreen*>(screens().top_screen());
  ASSERT_NE(exit_menu, nullptr);
  // The exit menu does not ask for a player itself. Nothing is logged until the update pops it and
  // the menu below is entered.
  exit_menu->on_log_off();
  EXPECT_TRUE(log.empty());
  screens().update();
  EXPECT_EQ(log, Log{"select user"});
  // The menu is entered once more and still has no player. The log off has been used up by the
  // entry before, so this time the selection is automatic.
  pop();
  EXPECT_EQ(log, (Log{"select user", "select user, automatic"})) << "only the entry after the log off";
}

TEST_F(MainMenuTest, TheLogOffLabelGreetsThePlayerCentredOn400) {
  context_with("Guest");
  MainMenuScreen& m = enter_menu();
  dravo::kite::StringPushButton& button = m.log_off_button();
  EXPECT_EQ(button.look().text, "Hi Guest");
  const int width = button.size().width;
  EXPECT_EQ(width, 360) << "as wide as the plate";
  // With a width of 360 the button starts at 400 - 180 = 220.
  EXPECT_EQ(button.position(), Point2<int>(400 - width / 2, 550));
  // Cover 5 lies exactly over the log-off button, while cover 0 sits where the skin puts play.
  EXPECT_EQ(m.cover(5).position(), button.position());
  EXPECT_EQ(m.cover(5).size(), button.size());
  dravo::kite::KitePropertyHolder("root/main_menu/logoff").find_property("y", "")->set_value("520");
  EXPECT_EQ(button.position().y, 520) << "live";
  EXPECT_EQ(m.cover(0).position(), Point2<int>(300, 210));
}

// The name is cut, by the font's measure, to what the rest of the line leaves of its width.
TEST_F(MainMenuTest, ANameTooWideForTheLogOffLineIsCutToIt) {
  context_with("Wilhelmina");
  MainMenuScreen& m = enter_menu();
  dravo::kite::StringPushButton& button = m.log_off_button();
  EXPECT_EQ(button.look().text, "Hi Wilhelmina");
  // The whole line needs 13 * 6 = 78 pixels, which fits the plate's 360 but not 60. The menu is
  // entered again after the change and before the label is read.
  dravo::kite::KitePropertyHolder("root/main_menu/logoff").find_property("width", "")->set_value("60");
  cover_and_return();
  // "Hi " takes 18 of the 60 pixels (6 a character), "..." (no ellipsis in the font) 18 more.
  EXPECT_EQ(button.look().text, "Hi Wilh...");
  EXPECT_EQ(button.size().width, 60);
  EXPECT_EQ(button.position().x, 370);
  // Six pixels more make room for exactly one more character: 66 - 18 - 18 leaves 30, which is
  // "Wilhe". The button at 60 wide was centred at 400 - 30 = 370.
  dravo::kite::KitePropertyHolder("root/main_menu/logoff").find_property("width", "")->set_value("66");
  cover_and_return();
  EXPECT_EQ(button.look().text, "Hi Wilhe...");
}

TEST_F(MainMenuTest, LeavingAGameSavesAndClosesItOnce) {
  GameContext& c = context_with("Ann");
  c.play_adventure();
  ASSERT_TRUE(c.has_game());
  // The request is set while the game is still open, as when a player leaves from the map. The
  // menu's entry acts on it: it saves, closes the game and clears the request.
  c.set_exit_game_requested(true);
  log.clear();
  enter_menu();
  EXPECT_FALSE(c.exit_game_requested());
  EXPECT_FALSE(c.has_game());
  EXPECT_EQ(log, Log{"score adventure in game"}) << "saved once";
  EXPECT_TRUE(c.game_slot()->saved_game_exists("adventure"));
  // A second entry finds neither the request nor a game, so it must not enter the score again.
  cover_and_return();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(MainMenuTest, WaitingHighScoresShowOnce) {
  GameContext& c = context_with("Ann");
  c.play_adventure();
  // The score is submitted while the game is open, and closing it afterwards logs nothing more.
  // The result then waits in the context until the menu is entered.
  c.submit_high_score();
  c.close_game();
  ASSERT_EQ(log.back(), "score adventure");
  log.clear();
  MainMenuScreen& m = enter_menu();
  EXPECT_EQ(log, Log{"high scores 'adventure' 0 0"});
  screens().update();
  EXPECT_EQ(screens().top_screen(), m.child_screen());
  pop();
  EXPECT_EQ(log.size(), 1u);
  // The menu's own button passes no table and -1 for index and score, unlike the waiting result,
  // which names its table and place.
  m.on_high_scores();
  EXPECT_EQ(log.back(), "high scores '' -1 -1") << "the menu's own shows nothing highlighted";
}

// The continue of a saved game that cannot be read: the player is told and asked whether to
// start a new game, which starts once the question has gone.
TEST_F(MainMenuTest, AnUnreadableSavedGameIsToldAndANewGameOffered) {
  front_end.make_message_screen = [](App& a, const std::string& text, int32_t buttons,
                                     std::function<void(int32_t)> on_result) {
    return std::unique_ptr<dravo::kite::BasicScreen>(new MessageScreen(a, buttons, text, std::move(on_result)));
  };
  front_end.make_map_screen = [this](GameContext&) {
    return std::unique_ptr<MapScreen>(new FakeMapScreen(screens(), log));
  };
  GameContext& c = context_with("Ann");
  MainMenuScreen& m = enter_menu();
  const std::string saved = c.game_slot()->saved_game_path("adventure");
  // No comes first because it leaves no game behind, so the second pass starts from the same
  // state. Yes opens a game, which is closed after the loop.
  for (const int32_t answer : {MessageScreen::no, MessageScreen::yes}) {
    SCOPED_TRACE(answer);
    // Written anew in each pass, since the pass before moved the damaged file aside.
    ASSERT_TRUE(kite_test::WriteFile(saved, "damaged"));
    log.clear();
    // False asks to continue the saved game and not to start afresh.
    c.start_adventure(false);
    screens().update();
    auto* question = dynamic_cast<MessageScreen*>(screens().top_screen());
    ASSERT_NE(question, nullptr) << "the player is told";
    EXPECT_EQ(question->message().text(), dravo::kite::Skin::instance()->text("root/new_or_continue_game/damaged"));
    EXPECT_TRUE(question->yes_button().is_visible()) << "and asked";
    EXPECT_FALSE(c.game_slot()->saved_game_exists("adventure"));
    EXPECT_EQ(kite_test::ReadFileBytes(saved + ".damaged"), "damaged") << "kept aside";
    // The answer only takes effect with the next update, when the question leaves the stack and is
    // released. For yes the new game exists then, and its map needs one more update to reach the
    // top.
    question->on_button(answer);
    screens().update();
    EXPECT_EQ(c.unreadable_game_question(), nullptr);
    if (answer == MessageScreen::yes) {
      ASSERT_TRUE(c.has_game());
      EXPECT_EQ(log, (Log{"pending prehistory"}));
      screens().update();
      EXPECT_EQ(screens().top_screen(), c.map_screen()) << "the new game's map stays";
    } else {
      EXPECT_FALSE(c.has_game());
      EXPECT_EQ(screens().top_screen(), &m);
    }
    // Removed so that the second pass checks the copy it made itself.
    std::remove((saved + ".damaged").c_str());
  }
  // After the yes pass the new game's map is on top. It leaves the stack before the game that goes
  // with it is closed.
  pop();
  c.close_game();
}

// A saved game that cannot be read for now (here a disk whose reads fail) stays where it is for
// a later start: the player is told so, and no new game is offered in its place, as its first
// save would replace the file.
TEST_F(MainMenuTest, ASavedGameThatCannotBeReadNowIsToldAndLeftForALaterStart) {
  front_end.make_message_screen = [](App& a, const std::string& text, int32_t buttons,
                                     std::function<void(int32_t)> on_result) {
    return std::unique_ptr<dravo::kite::BasicScreen>(new MessageScreen(a, buttons, text, std::move(on_result)));
  };
  GameContext& c = context_with("Ann");
  MainMenuScreen& m = enter_menu();
  const std::string saved = c.game_slot()->saved_game_path("adventure");
  // What is planted at the path is a symbolic link to something that opens but fails to read,
  // which lets the end of the test recognise it.
  ASSERT_TRUE(kite_test::PlantFileMeeting(kite_test::PassingError::kFailedRead, saved, ""));
  c.start_adventure(false);
  screens().update();
  auto* notice = dynamic_cast<MessageScreen*>(screens().top_screen());
  ASSERT_NE(notice, nullptr) << "the player is told";
  EXPECT_EQ(notice->message().text(), dravo::kite::Skin::instance()->text("root/new_or_continue_game/unreadable_now"));
  EXPECT_FALSE(notice->yes_button().is_visible()) << "and asked nothing";
  notice->on_enter_key();
  screens().update();
  EXPECT_EQ(c.unreadable_game_question(), nullptr);
  EXPECT_FALSE(c.has_game());
  EXPECT_EQ(screens().top_screen(), &m);
  // With no game open the save has nothing to write, and it must leave the planted link alone.
  c.save();
  struct stat left {};
  // lstat looks at the link itself and does not follow it. Had the path been replaced by an
  // ordinary file, S_ISLNK would be false.
  ASSERT_EQ(lstat(saved.c_str(), &left), 0);
  EXPECT_TRUE(S_ISLNK(left.st_mode)) << "left in place";
  EXPECT_NE(lstat((saved + ".damaged").c_str(), &left), 0) << "nothing kept aside";
  pop();
}

TEST_F(MainMenuTest, OnlyAFirstEntryWithPlayersFades) {
  {
    // A context without players comes first: its menu is visible at once. The second context has
    // Ann, so the same kind of first entry fades.
    make_context();
    MainMenuScreen& m = enter_menu();
    EXPECT_FALSE(m.is_fading()) << "no players yet";
    EXPECT_TRUE(m.control().is_visible());
  }
  context_with("Ann");
  MainMenuScreen& m = enter_menu();
  EXPECT_TRUE(m.is_fading());
  EXPECT_FALSE(m.control().is_visible());
  int steps = 0;
  // The limit of 100 ends the loop if the fade never does. One second takes 1 / 0.033, so about 31
  // steps, and the bounds leave one step either way for rounding.
  while (m.is_fading() && steps < 100) {
    frame();
    ++steps;
  }
  EXPECT_GE(steps, 30) << "one second of 0.033 s steps";
  EXPECT_LE(steps, 32);
  EXPECT_TRUE(m.control().is_visible());
  cover_and_return();
  EXPECT_FALSE(m.is_fading()) << "never again";
}

TEST_F(MainMenuTest, ClosedSurvivalExplainsItselfAndEscapeOpensTheExitMenu) {
  GameContext& c = context_with("Ann");
  MainMenuScreen& m = enter_menu();
  while (m.is_fading()) frame();
  // Survival is closed here, so no game starts and the menu shows a message with OK only. Its text
  // is the path of the text itself, as kTexts holds none for it.
  m.on_survival();
  EXPECT_FALSE(c.has_game());
  auto* message = dynamic_cast<MessageScreen*>(m.child_screen());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->button_set(), MessageScreen::ok_only);
  EXPECT_EQ(message->message().text(), "root/survival_disabled/@text");
  screens().update();
  // The message has to be shown and popped before the keys are sent, or they would go to it and
  // not to the menu.
  pop();
  key(w32::VK_RETURN);
  screens().update();
  EXPECT_EQ(screens().top_screen(), &m) << "Enter does nothing";
  key(w32::VK_ESCAPE);
  screens().update();
  EXPECT_NE(dynamic_cast<MenuExitScreen*>(screens().top_screen()), nullptr);
  // The options are made as soon as the method is called, so the log shows them although the exit
  // menu is still on top and no update follows.
  m.on_options();
  EXPECT_EQ(log.back(), "options");
}

}  // namespace
}  // namespace frontend_test
