// The message box and the exit menu.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/kite/KitePropertyHolder.h"
#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/MenuExitScreen.h"
#include "game/frontend/MessageScreen.h"
#include "game/frontend/PauseScreen.h"
#include "tests/game/frontend/DialogFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::math::Dimensions2;
using dravo::math::Point2;

// The numbers matter to the tests below. The message's text box is deliberately small, 120 by 40
// at 30, 30, so that short strings already wrap or overflow it, and its odd colour can come from
// nowhere but here. The exit menu's box is 360 wide, far wider than its question, which lets the
// shrinking and centring show.
const char kSkin[] =
    "<root><message_screen position=\"190, 190\" dimensions=\"420, 220\">"
    "<text position=\"30, 30\" dimensions=\"120, 40\" color=\"10, 20, 30\"/>"
    "<ok position=\"160, 160\" dimensions=\"60, 30\"/><yes position=\"90, 160\" dimensions=\"60, 30\"/>"
    "<no position=\"230, 160\" dimensions=\"60, 30\"/></message_screen>"
    "<menu_exit position=\"190, 170\" dimensions=\"420, 260\"><text position=\"30, 30\" dimensions=\"360, 90\" "
    "color=\"43, 35, 64\"/>"
    "<exit position=\"40, 140\" dimensions=\"60, 30\"/><logoff position=\"220, 140\" dimensions=\"60, 30\"/>"
    "<cancel position=\"130, 196\" dimensions=\"60, 30\"/></menu_exit></root>";
// The doubled backslash leaves a backslash and an n in the text, not a line break; the break is
// made when the text is laid out. The strings in the wrapping test are written in the same way.
const char kTexts[] =
    "<root><buttons><ok label=\"OK\"/><yes label=\"Yes\"/><no label=\"No\"/><exit_menu label=\"Exit\"/>"
    "<logoff label=\"Log off\"/><cancel label=\"Cancel\"/></buttons>"
    "<menu_exit><text>Leave now</text></menu_exit><pause_screen text=\"Paused\\nPress a key\"/></root>";

// Each test builds its own dialogs, but the skin and texts are loaded here first, because a dialog
// takes its places, colours and labels from them when it is made.
class MessageScreenTest : public DialogFixture {
 protected:
  MessageScreenTest() { load_dialog_skin(kSkin, kTexts, {"root/message_screen/font", "root/menu_exit/text/font"}); }
  // Notes the state of the screen stack at the moment of the answer, since afterwards the order of
  // answer and pop could no longer be told. The callback writes into the fixture, so a dialog
  // holding it must not answer after the fixture is gone.
  MessageScreen::ResultCallback recorder() {
    return [this](int32_t result) {
      results.push_back(result);
      top_at_answer = screens().top_screen();
      pop_queued_at_answer = screens().pop_pending();
    };
  }

  std::vector<int32_t> results;
  dravo::screens::Screen* top_at_answer = nullptr;
  // Starts as true, the failing value, so that a callback which never ran cannot pass for one that
  // came before the pop.
  bool pop_queued_at_answer = true;
};

// Runs every row through a dialog of its own: open, act, check what the callback saw, then let one
// update do the queued pop.
TEST_F(MessageScreenTest, EachWayOfClosingAnswersOnceBeforeThePop) {
  enum How { ok_button, yes_button, no_button, escape, enter };
  struct Case {
    const char* name;
    int32_t buttons;
    How how;
    int32_t result;
  };
  // The risky question differs from the plain one in Enter alone, which answers no instead of yes.
  // Escape takes the mildest answer of each set: ok where there is only OK, otherwise no.
  const Case cases[] = {
      {"OK", MessageScreen::ok_only, ok_button, MessageScreen::ok},
      {"Escape on OK", MessageScreen::ok_only, escape, MessageScreen::ok},
      {"Enter on OK", MessageScreen::ok_only, enter, MessageScreen::ok},
      {"Yes", MessageScreen::yes_no, yes_button, MessageScreen::yes},
      {"No", MessageScreen::yes_no, no_button, MessageScreen::no},
      {"Escape on yes/no", MessageScreen::yes_no, escape, MessageScreen::no},
      {"Enter on yes/no", MessageScreen::yes_no, enter, MessageScreen::yes},
      {"Yes of a risky question", MessageScreen::yes_no_risky, yes_button, MessageScreen::yes},
      {"Escape on a risky question", MessageScreen::yes_no_risky, escape, MessageScreen::no},
      {"Enter on a risky question", MessageScreen::yes_no_risky, enter, MessageScreen::no},
  };
  for (const Case& c : cases) {
    results.clear();
    // Cleared before the dialog opens, so the 1 expected at the end counts only the return to the
    // base screen.
    base.entered = 0;
    // Lives for one turn of the loop, while the stack refers to it by address; the update below
    // has to pop it before it is destroyed.
    MessageScreen message(*app, screens(), c.buttons, "Sure", recorder());
    open(message);
    switch (c.how) {
      case ok_button:
        click(message.ok_button());
        break;
      case yes_button:
        click(message.yes_button());
        break;
      case no_button:
        click(message.no_button());
        break;
      case escape:
        key(w32::VK_ESCAPE);
        break;
      case enter:
        key(w32::VK_RETURN);
        break;
    }
    // Comparing the whole vector checks the count as well as the value: a second answer would make
    // it longer.
    EXPECT_EQ(results, std::vector<int32_t>{c.result}) << c.name;
    EXPECT_EQ(top_at_answer, &message) << c.name;
    EXPECT_FALSE(pop_queued_at_answer) << c.name << ": the answer comes before the pop request";
    // Closing only queues a pop; the stack changes here.
    screens().update();
    EXPECT_EQ(screens().top_screen(), &base) << c.name;
    EXPECT_EQ(base.entered, 1) << c.name << ": one pop";
  }
}

TEST_F(MessageScreenTest, TheButtonSetShowsItsButtonsAndAnyOtherIsRefused) {
  MessageScreen ok(*app, screens(), MessageScreen::ok_only, "", {});
  EXPECT_TRUE(ok.ok_button().is_visible());
  EXPECT_FALSE(ok.yes_button().is_visible() || ok.no_button().is_visible());
  EXPECT_EQ(ok.ok_button().text(), "OK");
  MessageScreen yes_no(*app, screens(), MessageScreen::yes_no, "", {});
  EXPECT_FALSE(yes_no.ok_button().is_visible());
  EXPECT_TRUE(yes_no.yes_button().is_visible() && yes_no.no_button().is_visible());
  EXPECT_EQ(yes_no.no_button().text(), "No");
  MessageScreen risky(*app, screens(), MessageScreen::yes_no_risky, "", {});
  EXPECT_FALSE(risky.ok_button().is_visible());
  EXPECT_TRUE(risky.yes_button().is_visible() && risky.no_button().is_visible());
  // A refused set has to throw from the constructor. If it does not, the failure after it is
  // recorded; an exception of another type is not caught here and fails the test too.
  for (int32_t set : {-1, 3}) {
    try {
      MessageScreen bad(*app, screens(), set, "", {});
      ADD_FAILURE() << set << " made a dialog";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "unknown button set type");
    }
  }
}

TEST_F(MessageScreenTest, WithoutACallbackItOnlyCloses) {
  // An empty callback is a valid argument: Enter has an answer to give here but nobody to give it
  // to, and the dialog must still close.
  MessageScreen message(*app, screens(), MessageScreen::yes_no, "", {});
  open(message);
  key(w32::VK_RETURN);
  screens().update();
  EXPECT_EQ(screens().top_screen(), &base);
}

TEST_F(MessageScreenTest, TheTextIsWrappedAndCentredInTheSkinBox) {
  // The step from one line to the next. The spacing lies only between lines, so a block of n lines
  // is n steps less one spacing: with two lines, two glyph heights and one spacing.
  const int line = font->GetHeight() + font->GetLineSpacingOffset();
  struct Case {
    const char* name;
    const char* text;
    int lines;
  };
  // The box is 120 wide and 40 high; a glyph is 6 wide.
  const Case cases[] = {{"one word", "Hi", 1},
                        {"wrapped", "aaaa bbbb cccc dddd eeee ffff", 2},
                        {"taller than the box", "a\\nb\\nc\\nd\\ne\\nf\\ng", 7}};
  for (const Case& c : cases) {
    MessageScreen message(*app, screens(), MessageScreen::ok_only, c.text, {});
    const dravo::kite::TextSpot& spot = message.message();
    const Dimensions2<int> block = spot.size();
    EXPECT_EQ(block.height, c.lines * line - font->GetLineSpacingOffset()) << c.name;
    EXPECT_LE(block.width, 120) << c.name;
    // Centred both ways. "Hi" is 12 wide and so starts at 30 + 108 / 2 = 84. A block higher than
    // 40 makes the second difference negative, which moves its top above the box.
    EXPECT_EQ(spot.position(), Point2<int>(30 + (120 - block.width) / 2, 30 + (40 - block.height) / 2)) << c.name;
    EXPECT_EQ(spot.color().mRed, 10) << c.name;
  }
  MessageScreen tall(*app, screens(), MessageScreen::ok_only, "a\\nb\\nc\\nd\\ne\\nf\\ng", {});
  EXPECT_LT(tall.message().position().y, 30) << "grows upwards too";
}

TEST_F(MessageScreenTest, TheExitMenuLogsOffAfterItsPopAndExitEmptiesTheStack) {
  std::vector<std::string> log;
  // The reverse of the message box's order: here the pop must already be queued when the callback
  // runs, and the log records which came first.
  MenuExitScreen menu(*app, screens(), [&] { log.push_back(screens().pop_pending() ? "after pop" : "before pop"); });
  EXPECT_EQ(menu.question().spot().color(), Kite::Color(43, 35, 64, 255)) << "the skin's, readable on the dialog";
  const int width = menu.question().size().width;
  EXPECT_LT(width, 360) << "shrunk to its text";
  // Centred across the box only; the top stays at 30, unlike the message box's text, which is
  // centred in height too.
  EXPECT_EQ(menu.question().position(), Point2<int>(30 + (360 - width) / 2, 30));
  EXPECT_EQ(menu.exit_button().text(), "Exit");

  open(menu);
  key(w32::VK_RETURN);
  screens().update();
  EXPECT_EQ(screens().top_screen(), &menu) << "Enter does nothing";
  click(menu.log_off_button());
  // Checked before the update, so the callback has run within the click itself.
  EXPECT_EQ(log, std::vector<std::string>{"after pop"});
  screens().update();
  EXPECT_EQ(screens().top_screen(), &base);

  // Both ways out must leave the log at its one entry, as neither is a log-off.
  for (bool escape : {true, false}) {
    open(menu);
    if (escape) {
      key(w32::VK_ESCAPE);
    } else {
      click(menu.cancel_button());
    }
    screens().update();
    EXPECT_EQ(screens().top_screen(), &base) << (escape ? "Escape" : "Cancel");
  }
  EXPECT_EQ(log.size(), 1u);

  // Two more screens under the menu, so that Exit has to remove more than itself and the base.
  // Both are local and must be off the stack by the end of the test, which emptying it also
  // ensures.
  BaseScreen second(screens()), third(screens());
  screens().request_push_screen(second);
  screens().request_push_modal_screen(third);
  screens().update();
  open(menu);
  ASSERT_EQ(screens().stack().size(), 4u);
  click(menu.exit_button());
  screens().update();
  EXPECT_TRUE(screens().stack_empty());
  // Exit does not pass through the log-off callback.
  EXPECT_EQ(log.size(), 1u);
}

// The pause text's box is where the dialog's picture leaves room for it: the lines wrap at its
// width and the block stands in its middle, not at its top-left corner.
TEST_F(MessageScreenTest, ThePauseTextStandsInTheMiddleOfItsBox) {
  // The skin has no pause screen, so the reads below plant its box: a first read with a default
  // leaves that default as the property's value. This has to happen before the screen is made.
  dravo::kite::KitePropertyHolder box("root/pause_screen/text");
  (void)box.get_int_pair("position", dravo::kite::IntPair(30, 60));
  (void)box.get_int_pair("dimensions", dravo::kite::IntPair(360, 100));
  dravo::kite::KitePropertyHolder pause_set("root/pause_screen");
  (void)pause_set.get_string("text_font", "root/message_screen/font");
  PauseScreen pause(screens());
  const Dimensions2<int> block = pause.text().size();
  EXPECT_GT(block.height, 0) << "laid out";
  EXPECT_LT(block.width, 360);
  EXPECT_LT(block.height, 100);
  EXPECT_EQ(pause.text().position(), Point2<int>(30 + (360 - block.width) / 2, 60 + (100 - block.height) / 2));
  // Read with an empty default, so the old value can come only from the property itself. It would
  // differ if the screen had written the size of its text block back into the box.
  EXPECT_EQ(box.get_int_pair("dimensions", dravo::kite::IntPair()), dravo::kite::IntPair(360, 100)) << "the box stays";
}

}  // namespace
}  // namespace frontend_test
