// Choosing, making and deleting players through the user selection and new user screens, on
// the game's application and context with a table skin; a deleted player's running scores.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/Property.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/NewUserScreen.h"
#include "game/frontend/ScoreTable.h"
#include "game/frontend/SelectUserScreen.h"
#include "platform/sdl/Clipboard.h"
#include "support/StreamBytes.h"
#include "support/TableResources.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/FrontEndFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;
using kite_test::StreamBytes;

// Tests fill a profiles folder through make_context(), build a GameContext over it and put the
// real selection and new user screens on the application's screen stack. Input goes straight to
// the screens' handlers and the edit box, and step() then draws a frame and updates the stack, so
// a pushed or popped screen is looked for after stepping. The delete question comes through a
// FrontEnd hook that hands out a FakeQuestion, which the test answers itself. Results are read
// from the current user, the user list, the top screen and, in places, the stored files.
const char kSkin[] =
    "<root>"
    "<select_user position=\"190, 120\" dimensions=\"420, 360\"><header position=\"210, 20\"/>"
    "<list_box position=\"60, 80\" dimensions=\"300, 200\"/>"
    "<ok position=\"30, 300\" dimensions=\"110, 44\"/><new position=\"155, 300\" dimensions=\"110, 44\"/>"
    "<delete position=\"280, 300\" dimensions=\"110, 44\"/></select_user>"
    "<new_user position=\"190, 120\" dimensions=\"420, 360\"><header position=\"210, 40\"/>"
    "<edit position=\"90, 140\" dimensions=\"240, 36\"/>"
    "<ok position=\"80, 280\" dimensions=\"120, 44\"/><cancel position=\"220, 280\" dimensions=\"120, 44\"/></new_user>"
    "</root>";
// %name% gives way to the selected user's name, so with Bob's line selected the question reads
// "Delete Bob?".
const char kTexts[] = "<root><delete_confirmation text=\"Delete %name%?\"/></root>";

// The question's stand-in: the test answers for the player, which pops it as the message
// screen does.
class FakeQuestion : public BasicScreen {
 public:
  FakeQuestion(dravo::kite::ScreenSystem& screens, std::string text, std::function<void(int32_t)> on_result)
      : BasicScreen(screens, ""), text(std::move(text)), on_result_(std::move(on_result)) {}
  // The callback runs at once, while the question is still on the stack; the pop is only
  // requested, so the caller steps before looking at top() again.
  void answer(int32_t result) {
    on_result_(result);
    screen_system().request_pop_screen();
  }
  std::string text;

 private:
  std::function<void(int32_t)> on_result_;
};

class UserScreensTest : public AppFixture {
 protected:
  // The skin files are written and named before Skin::create() and load_resources(), and front_end
  // gets its folder and hook before make_context() builds a context from it. A test that changes
  // front_end has to do so before make_context() too.
  UserScreensTest() {
    start();
    for (const char* id : {"root/title/font", "root/header/font", "root/select_user/list_box/font"})
      resources.AddFont("Common", id, font.get());
    kite_test::WriteFile("skin.xml", kSkin);
    kite_test::WriteFile("texts.xml", kTexts);
    dravo::kite::Skin::set_skin_file("skin.xml");
    dravo::kite::Skin::set_text_file("texts.xml");
    dravo::kite::Skin::create(&resources)->load_resources("Common");
    front_end.profiles_folder = folder.path() + "/profiles";
    // The caller owns the returned screen. The fixture's question is only an observing pointer to
    // the newest one, so it is to be read after a fresh ask_delete() and a step, not after an
    // answered question has been popped.
    front_end.make_message_screen = [this](App& a, const std::string& text, int32_t buttons,
                                           std::function<void(int32_t)> on_result) {
      EXPECT_EQ(buttons, 2) << "Yes and No, and Enter answers No: deleting loses the player";
      auto question = std::make_unique<FakeQuestion>(a.screens(), text, std::move(on_result));
      // The local unique_ptr hides the member of the same name, hence this->. The raw pointer is
      // taken before the move below empties the local.
      this->question = question.get();
      return std::unique_ptr<BasicScreen>(std::move(question));
    };
    canvas.Create(800, 600);
  }
  // Members are destroyed in reverse order, which would take base and canvas, declared after
  // context, away first. The reset here ends the context while they and front_end still exist.
  ~UserScreensTest() override { context.reset(); }

  // Writes the users, in the given order, and the last user's name when there is one, then builds
  // the context over the same folder. last need not be among users: a test passes "Bob" with only
  // "Ann" made.
  GameContext& make_context(const std::vector<std::string>& users, const std::string& last = "") {
    {
      // The inner scope ends this list before the context is built, so the context starts from
      // what the folder holds and not beside a second live list.
      UserList list(front_end.profiles_folder);
      for (const std::string& name : users) list.create_user(name);
      if (!last.empty()) list.set_last_user(last);
    }
    context = std::make_unique<GameContext>(*app, front_end);
    return *context;
  }
  // A drawn frame, then one step of the screen stack.
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Kite::Graphics g(&canvas);
      app->mWidgetManager->DrawWidgetsTo(&g);
      app->screens().update();
    }
  }
  // Null when the stack is empty or its top screen is not a BasicScreen, so comparisons with a
  // screen's address simply fail then.
  BasicScreen* top() { return dynamic_cast<BasicScreen*>(app->screens().top_screen()); }
  // A missing user becomes the text "(none)", which lets tests compare names without first
  // checking for null.
  std::string current_name() const {
    const auto user = context->current_user();
    return user ? user->name : "(none)";
  }
  // Sends one KeyChar per byte and appends to what the box holds. The length limit is tested this
  // way, with characters arriving one by one as from a keyboard.
  void type(NewUserScreen& screen, const std::string& text) {
    for (char c : text) screen.edit().KeyChar(c);
  }
  // The screen over a base screen, pushed and stepped until its arrival is over.
  void open(SelectUserScreen& screen) {
    // Base is pushed only on an empty stack, so a test can call open() repeatedly and still have a
    // single base under its screens.
    if (!app->screens().top_screen()) app->screens().request_push_screen(base);
    app->screens().request_push_modal_screen(screen);
    step(8);
  }
  // Makes a user through New, the typed name and Enter.
  void make_through_new(SelectUserScreen& screen, const std::string& name) {
    screen.open_new_user_screen(false);
    step(8);
    auto* made = dynamic_cast<NewUserScreen*>(top());
    // A failed ASSERT leaves only this helper, not the test that called it; the caller's own check
    // of current_name() then fails as well.
    ASSERT_NE(made, nullptr);
    type(*made, name);
    made->on_enter_key();
    step(2);
  }

  kite_test::TableResourcesOf<dravo::kite::ResourceManager> resources;
  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  FrontEnd front_end;
  std::unique_ptr<GameContext> context;
  FakeQuestion* question = nullptr;
  // Initialised before the fixture's constructor body runs, so app must already exist once
  // AppFixture's own constructor is done; start() comes too late for it.
  BasicScreen base{app->screens(), ""};
  Kite::MemoryImage canvas;
};

TEST_F(UserScreensTest, WithoutUsersTheFirstUsersScreenShowsAtOnceAndItsUserIsChosen) {
  GameContext& c = make_context({});
  // The second argument asks for automatic selection. With no user to select, the screen brings up
  // the new user screen by itself, which is why open() ends with that one on top.
  SelectUserScreen select(c, true);
  open(select);
  auto* made = dynamic_cast<NewUserScreen*>(top());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->create_push_effect(), nullptr) << "no slide-in for the first user";
  EXPECT_TRUE(made->control().is_visible());
  type(*made, "Ann");
  made->on_enter_key();
  step(3);
  EXPECT_EQ(top(), &base) << "both screens closed";
  EXPECT_EQ(current_name(), "Ann");
  EXPECT_EQ(c.user_list().last_user_name(), "Ann");
}

TEST_F(UserScreensTest, AutomaticSelectionTakesTheOnlyUserOrTheLastOne) {
  struct Case {
    const char* name;
    std::vector<std::string> users;
    std::string last;
    std::string chosen;
  };
  // In the first case the stored last user "Bob" does not exist: the only user, Ann, is chosen,
  // and the check below expects the stored name to change from "Bob" to "Ann".
  const Case cases[] = {
      {"the only user, whoever was last", {"Ann"}, "Bob", "Ann"},
      {"the only user, nobody last", {"Ann"}, "", "Ann"},
      {"the last of several", {"Ann", "Bob", "Cid"}, "Bob", "Bob"},
      {"several, nobody last: the list waits", {"Ann", "Bob"}, "", "(none)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Declared outside the inner block, so the folder outlives the screen and the context that use
    // it.
    kite_test::InTempFolder own;  // fresh profiles for each case
    front_end.profiles_folder = own.path() + "/profiles";
    GameContext& c = make_context(test.users, test.last);
    {
      SelectUserScreen select(c, true);
      open(select);
      EXPECT_EQ(current_name(), test.chosen);
      // Checks both directions: the selection screen is still on top exactly when nobody was
      // chosen.
      EXPECT_EQ(top() == &select, test.chosen == "(none)") << "a choice closes the screen";
      if (test.chosen != "(none)") {
        EXPECT_EQ(c.user_list().last_user_name(), test.chosen);
      }
      // Empties the stack while select still lives. The next case then starts without a top
      // screen, and open() pushes base again.
      app->screens().request_pop_all_screens();
      step();
    }
    // The context goes after the screen built on it and before this case's folder is left at the
    // end of the loop body.
    context.reset();
  }
}

TEST_F(UserScreensTest, AfterALogOffTheLastUsersLineWaitsAndOneChoiceCounts) {
  GameContext& c = make_context({"Ann", "Bob", "Cid"}, "Bob");
  // Without automatic selection the last user is only preselected: Bob's line is marked, but the
  // current user stays null until a choice is made.
  SelectUserScreen select(c, false);
  open(select);
  EXPECT_EQ(current_name(), "(none)");
  ASSERT_EQ(select.list().GetLineCount(), 3);
  EXPECT_EQ(select.list().line_text(select.list().selected_index()), "Bob");
  EXPECT_TRUE(select.ok_button().is_enabled());

  // A double click and OK in the same moment: the second finds the choice made.
  select.list().on_double_click(1);
  select.list().set_selected_index(2);
  select.confirm_selection();
  EXPECT_EQ(current_name(), "Bob");
  EXPECT_EQ(c.user_list().last_user_name(), "Bob");
}

TEST_F(UserScreensTest, ANewNameMustBeNewByteForByteAndAtMostSixteenCharacters) {
  GameContext& c = make_context({"Ann"});
  NewUserScreen screen(app->screens(), c, false);
  app->screens().request_push_screen(screen);
  struct Case {
    const char* typed;
    bool ok;
  };
  // Only the empty name and an exact duplicate are refused. "ann" differs from "Ann" in case and
  // "Ann " by its trailing space, so both count as new, and two spaces alone are a name too.
  const Case cases[] = {{"", false}, {"Ann", false}, {"ann", true}, {"  ", true}, {"Ann ", true}};
  for (const Case& test : cases) {
    // type() appends, so the previous case's text has to be cleared first.
    screen.edit().SetText("");
    type(screen, test.typed);
    step();
    EXPECT_EQ(screen.ok_button().is_enabled(), test.ok) << "\"" << test.typed << "\"";
  }
  screen.edit().SetText("");
  // Eighteen characters are typed: 5 + 1 + 6 + 1 make 13 up to the last word, which leaves room
  // for "Abc"; the "d" and "e" are dropped.
  type(screen, "Alice Tester Abcde");
  EXPECT_EQ(screen.edit().GetText(), "Alice Tester Abc") << "a first and a last name, and no seventeenth character";

  screen.edit().SetText("Ann");
  // No step comes between the text and the key, so Enter is tested on the name as it stands at
  // that moment, not on a button state from an earlier frame.
  screen.on_enter_key();
  EXPECT_EQ(c.user_list().users_by_name().size(), 1u) << "Enter on a name in use does nothing";
  screen.edit().SetText("Bob");
  screen.on_enter_key();
  // The screen has not been stepped off the stack yet and still receives this key, by which time
  // Bob already exists.
  screen.on_enter_key();
  EXPECT_EQ(c.user_list().entries().size(), 2u) << "two Enters in one step make one user";
  EXPECT_EQ(current_name(), "Bob");
}

// The clipboard holds "José Жи€‰" as another program put it there: the entry takes what the
// code page holds, and the player made is named as the entry showed.
TEST_F(UserScreensTest, APastedNameIsKeptAsTheProfilesCanHoldIt) {
  GameContext& c = make_context({});
  NewUserScreen screen(app->screens(), c, false);
  app->screens().request_push_screen(screen);
  step();
  const std::u16string pasted = u"Jos\u00E9 \u0416\u0438\u20AC\u2030";
  ASSERT_TRUE(w32::OpenClipboard(app->mMainWindow));
  w32::EmptyClipboard();
  // Nine UTF-16 units and the terminating zero make 20 bytes; the copy below takes the terminator
  // along from c_str().
  w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(char16_t));
  std::memcpy(w32::GlobalLock(block), pasted.c_str(), (pasted.size() + 1) * sizeof(char16_t));
  w32::GlobalUnlock(block);
  // By the Win32 rule the clipboard owns the block from here on, so the test does not free it.
  w32::SetClipboardData(w32::CF_UNICODETEXT, block);
  w32::CloseClipboard();
  screen.edit().KeyChar(22);  // Ctrl+V
  // The last four bytes are the two Cyrillic letters, the euro sign and the per mille sign in
  // Windows-1251. That code page has no accented e, so a plain "e" takes its place.
  const std::string shown = "Jose \xC6\xE8\x88\x89";
  EXPECT_EQ(screen.edit().GetText(), shown) << "the accented letter as its base letter";
  step();
  screen.on_enter_key();
  EXPECT_EQ(current_name(), shown);
  EXPECT_EQ(c.user_list().users_by_name().count(shown), 1u);
}

TEST_F(UserScreensTest, EscapeAndCancelLeaveWithoutAUser) {
  GameContext& c = make_context({});
  SelectUserScreen select(c, true);
  open(select);
  auto* first = dynamic_cast<NewUserScreen*>(top());
  ASSERT_NE(first, nullptr);
  // "Ann" would be accepted by Enter, so the checks below show that Escape drops even a usable
  // name.
  type(*first, "Ann");
  first->on_escape_key();
  step(2);
  // The new user screen does not come back by itself although the list is still empty, so the
  // player is not caught in a loop.
  EXPECT_EQ(top(), &select) << "the empty list stays";
  EXPECT_EQ(current_name(), "(none)");
  EXPECT_TRUE(c.user_list().users_by_name().empty());
  EXPECT_FALSE(select.ok_button().is_enabled());
  EXPECT_FALSE(select.delete_button().is_enabled());
}

TEST_F(UserScreensTest, DeletingAsksFirstAndNoDeletesNothing) {
  GameContext& c = make_context({"Ann", "Bob"}, "Bob");
  SelectUserScreen select(c, false);
  open(select);
  // The question is about the selected line, here Bob's as the last user, and appears on the stack
  // with the next step.
  select.ask_delete();
  step();
  ASSERT_EQ(top(), question);
  EXPECT_EQ(question->text, "Delete Bob?");
  // 2 is the answer No, and 1, used in the loop below, is Yes.
  question->answer(2);
  step(2);
  EXPECT_EQ(top(), &select);
  EXPECT_EQ(c.user_list().users_by_name().size(), 2u);
  EXPECT_EQ(select.list().GetLineCount(), 2);
  EXPECT_EQ(select.list().line_text(select.list().selected_index()), "Bob") << "the last user's line again";

  // Once Bob is deleted the selection moves to the remaining line, so the second round asks about
  // Ann without the test selecting her. After that the list is empty.
  for (const char* expected : {"Delete Bob?", "Delete Ann?"}) {
    select.ask_delete();
    step();
    EXPECT_EQ(question->text, expected);
    question->answer(1);
    step(2);
  }
  EXPECT_TRUE(c.user_list().users_by_name().empty());
  EXPECT_EQ(select.list().GetLineCount(), 0);
  EXPECT_FALSE(select.ok_button().is_enabled());
  EXPECT_FALSE(select.delete_button().is_enabled());
  EXPECT_TRUE(select.new_button().is_enabled());
}

// The tables would otherwise show the deleted player "in the middle of a game" for good.
TEST_F(UserScreensTest, ADeletedPlayersRunningScoresStayAsFinishedEntriesInBothTables) {
  const std::string profiles = front_end.profiles_folder;
  // Points the shared score tables at this test's folder and puts them back in its destructor,
  // which also runs when an ASSERT returns early. It is declared before the screen, so it is
  // destroyed after it.
  struct Tables {
    explicit Tables(const std::string& folder) { reset_score_tables(folder, folder + "/no_defaults.xml"); }
    ~Tables() { reset_score_tables(); }
  } tables(profiles);
  // Takes over the program's own hook for releasing running scores, before make_context() builds
  // the context, so that the deletion works on the real tables.
  front_end.release_in_game_score = program_front_end().release_in_game_score;
  // The third value marks a game still running. Ann has a running entry in each table, and Bob's
  // running entry is there to show that deleting Ann leaves other players alone.
  score_table(kAdventure).enter(ScoreEntry{"Ann", 7835, true});
  score_table(kAdventure).enter(ScoreEntry{"Bob", 900, true});
  score_table(kSurvival).enter(ScoreEntry{"Ann", 100, false});
  score_table(kSurvival).enter(ScoreEntry{"Ann", 300, true});
  GameContext& c = make_context({"Ann", "Bob"}, "Ann");
  SelectUserScreen select(c, false);
  open(select);
  select.ask_delete();
  step();
  ASSERT_EQ(question->text, "Delete Ann?");
  question->answer(1);
  step(2);
  using Entries = std::vector<ScoreEntry>;
  // Only Ann's flags change from true to false; her scores stay and Bob's 900 is still running. In
  // survival the 300 stands before the 100 although it was entered later, as the higher score
  // comes first.
  const Entries adventure{{"Ann", 7835, false}, {"Bob", 900, true}};
  const Entries survival{{"Ann", 300, false}, {"Ann", 100, false}};
  EXPECT_EQ(score_table(kAdventure).entries(), adventure);
  EXPECT_EQ(score_table(kSurvival).entries(), survival);
  // Resetting onto the same folder makes the tables load again, so the two checks below compare
  // what was stored and not what was still in memory.
  reset_score_tables(profiles, profiles + "/no_defaults.xml");
  EXPECT_EQ(score_table(kAdventure).entries(), adventure) << "as stored";
  EXPECT_EQ(score_table(kSurvival).entries(), survival) << "as stored";
}

TEST_F(UserScreensTest, UsersMadeAndDeletedThroughTheScreensLeaveTheListFile) {
  GameContext& c = make_context({});
  std::unique_ptr<SelectUserScreen> select;
  // Logged off, the user selection again.
  const auto reopen = [&] {
    c.set_current_user(boost::shared_ptr<User>());
    // The new screen is built before reset() destroys the old one, which has already left the
    // stack: the checks after each new user find another screen on top.
    select.reset(new SelectUserScreen(c, false));
    open(*select);
  };
  reopen();
  // Automatic selection is off here, yet an empty user list still leads straight to the new user
  // screen. The later users have to go through New.
  auto* first = dynamic_cast<NewUserScreen*>(top());
  ASSERT_NE(first, nullptr) << "no user yet";
  type(*first, "a");
  first->on_enter_key();
  step(3);
  EXPECT_EQ(current_name(), "a");
  for (const char* name : {"b", "c"}) {
    reopen();
    make_through_new(*select, name);
    EXPECT_EQ(current_name(), name);
    EXPECT_EQ(top(), &base) << "the user selection closed after the new user";
  }
  reopen();
  select->list().set_selected_index(0);
  ASSERT_EQ(select->list().line_text(0), "a");
  select->ask_delete();
  step();
  question->answer(1);
  step(2);
  const std::string profiles = front_end.profiles_folder;
  // One record holds the name, the number and the path made from it, for example "c", "2" and
  // "2/user.dat".
  const auto entry = [&](const std::string& name, const std::string& number) {
    return StreamBytes().str(name).str(number).str(number + "/user.dat").bytes();
  };
  // After "a" is gone, "b" and "c" keep their numbers 1 and 2 instead of moving up, and "c", made
  // later, stands first.
  EXPECT_EQ(kite_test::ReadFileBytes(profiles + "/users.id"),
            StreamBytes().header().i32(3).i32(2).raw(entry("c", "2") + entry("b", "1")).bytes());
  app->screens().request_pop_all_screens();
  step();
}

TEST_F(UserScreensTest, TheListAndTheEditBoxFollowTheirProperties) {
  GameContext& c = make_context({"Ann"});
  SelectUserScreen select(c, false);
  NewUserScreen made(app->screens(), c, false);
  EXPECT_EQ(select.list().mX, 60) << "from the skin";
  // A second holder on the same path reaches the properties the screen already uses, so setting a
  // value here changes the live list box without a step or a new screen.
  dravo::kite::KitePropertyHolder users("root/select_user");
  users.find_property("list_box_x", "")->set_value("70");
  users.find_property("list_box_height", "")->set_value("150");
  users.find_property("select_color", "")->set_value("1; 2; 3");
  users.find_property("border_color", "")->set_value("4; 5; 6");
  EXPECT_EQ(select.list().mX, 70);
  // Only the x property was set, so y keeps the 80 of the skin's list_box position.
  EXPECT_EQ(select.list().mY, 80);
  EXPECT_EQ(select.list().mHeight, 150);
  EXPECT_EQ(select.list().GetColor(4), Kite::Color(1, 2, 3)) << "the selected line";
  EXPECT_EQ(select.list().GetColor(1), Kite::Color(4, 5, 6)) << "the outline";
  dravo::kite::KitePropertyHolder names("root/new_user");
  // The edit box takes its width from plain "width", while its position uses the "edit_" prefix.
  // Width goes from the skin's 240 to 120 and y from 140 to 150; x stays at 90.
  names.find_property("width", "")->set_value("120");
  names.find_property("edit_y", "")->set_value("150");
  EXPECT_EQ(made.edit().mWidth, 120);
  EXPECT_EQ(made.edit().mY, 150);
  EXPECT_EQ(made.edit().mX, 90);
}

}  // namespace
}  // namespace frontend_test
