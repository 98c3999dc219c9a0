// The game menu and the pause screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/kite/KitePropertyManager.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/PauseScreen.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "tests/dravo/kite/gui/GuiFixtures.h"
#include "tests/game/frontend/ScreenAppFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

// Packs a point as mouse messages carry it, y in the high 16 bits and x in the low ones: at(110,
// 160) is 160 x 65536 + 110 = 10485870. Both must be non-negative and x below 65536, or x would
// run into y.
w32::LPARAM at(int x, int y) { return static_cast<w32::LPARAM>((y << 16) | x); }

// The two layouts share no place: the full menu stands at x 100 and the one without Restart at x
// 300. Each button is 80 by 30, so a click 10 in from its corner hits it.
const char kMenuSkin[] =
    "<root><game_menu>"
    "<exit_game position=\"100; 100\" dimensions=\"80; 30\"/><restart position=\"100; 150\" dimensions=\"80; 30\"/>"
    "<options position=\"100; 200\" dimensions=\"80; 30\"/><cancel position=\"100; 250\" dimensions=\"80; 30\"/>"
    "<without_restart><exit_game position=\"300; 100\" dimensions=\"80; 30\"/>"
    "<options position=\"300; 200\" dimensions=\"80; 30\"/><cancel position=\"300; 250\" dimensions=\"80; 30\"/>"
    "</without_restart></game_menu></root>";
// The options button has no label here on purpose of the test below, which expects its id in place
// of the text.
const char kMenuTexts[] = "<root><buttons><exit_game label=\"Exit game\"/><restart label=\"Restart\"/></buttons></root>";

// A screen below the menu, so that the menu can be popped to it.
class Below : public BasicScreen {
 public:
  explicit Below(dravo::kite::ScreenSystem& s) : BasicScreen(s, "") {}
  void on_entered() override {
    BasicScreen::on_entered();
    ++entered;
  }
  // Counts every arrival on this screen, its own first push included, so a test that counts pops
  // sets it to 0 first.
  int entered = 0;
};

class GameMenuTest : public ScreenAppFixture {
 protected:
  // The plain screen goes on the stack before any menu, so that closing a menu leaves a known
  // screen on top.
  GameMenuTest() {
    load_skin(kMenuSkin, kMenuTexts);
    screens().request_push_screen(below);
    screens().update();
  }
  // Pushes the menu and plays its arrival.
  void open(BasicScreen& screen) {
    // The first update carries out the requested push; the ten frames then play the arrival, and
    // only after them do the tests send input.
    screens().request_push_modal_screen(screen);
    screens().update();
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(screen.control().is_visible());
    ASSERT_EQ(screens().top_screen(), &screen);
  }
  // Sends the whole sequence a real mouse gives: the move to the point, then the press and the
  // release there. The button flag is set for the press only.
  void click(int x, int y) {
    screens().on_window_message(w32::WM_MOUSEMOVE, 0, at(x, y));
    screens().on_window_message(w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at(x, y));
    screens().on_window_message(w32::WM_LBUTTONUP, 0, at(x, y));
  }
  void key(int vk) {
    screens().on_window_message(w32::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
    screens().on_window_message(w32::WM_KEYUP, static_cast<uintptr_t>(vk), 0);
  }
  // The options screen is another Below, which does nothing by itself; the test closes it with a
  // plain pop. The counter shows how often the menu asked for it.
  GameMenuScreen::OptionsMaker options_maker() {
    return [this] {
      ++options_made;
      return std::unique_ptr<BasicScreen>(new Below(screens()));
    };
  }

  Below below{screens()};
  int options_made = 0;
};

TEST_F(GameMenuTest, TheButtonsRecordTheChoiceAndClose) {
  struct Case {
    const char* name;
    int x, y;
    bool exit, restart;
  };
  const Case cases[] = {
      {"exit game", 110, 110, true, false}, {"restart", 110, 160, false, true}, {"return", 110, 260, false, false}};
  for (const Case& c : cases) {
    // A new menu for each case, because the recorded choice stays readable after the menu has
    // closed and would carry over.
    GameMenuScreen menu(*app, screens(), options_maker());
    open(menu);
    click(c.x, c.y);
    screens().update();
    EXPECT_EQ(screens().top_screen(), &below) << c.name;
    EXPECT_EQ(menu.exit_chosen(), c.exit) << c.name;
    EXPECT_EQ(menu.restart_chosen(), c.restart) << c.name;
  }
  GameMenuScreen menu(*app, screens(), options_maker());
  EXPECT_EQ(menu.exit_button()->text(), "Exit game");
  // The text is looked up under options_but, whereas the skin places the button under options.
  EXPECT_EQ(menu.options_button()->text(), "root/buttons/options_but/@label") << "a missing label shows its id";
  open(menu);
  key(w32::VK_ESCAPE);
  screens().update();
  EXPECT_EQ(screens().top_screen(), &below) << "Escape closes it";
  EXPECT_FALSE(menu.exit_chosen() || menu.restart_chosen());
}

TEST_F(GameMenuTest, AfterTheLevelEndedTheMenuHasThreeButtonsOnTheirOwnPaths) {
  GameMenuScreen menu(*app, screens(), options_maker());
  // Called before the menu is opened. It drops the Restart button and moves the others to the
  // without_restart paths: Exit goes from 100, 100 to 300, 100.
  menu.remove_restart();
  EXPECT_EQ(menu.restart_button(), nullptr);
  EXPECT_EQ(menu.exit_button()->position(), dravo::math::Point2<int>(300, 100));
  open(menu);
  click(110, 160);  // where Restart was
  screens().update();
  EXPECT_EQ(screens().top_screen(), &menu);
  click(310, 110);
  screens().update();
  EXPECT_TRUE(menu.exit_chosen());
}

TEST_F(GameMenuTest, ClosingTheOptionsClosesTheMenu) {
  GameMenuScreen menu(*app, screens(), options_maker());
  open(menu);
  click(110, 210);
  screens().update();
  ASSERT_EQ(options_made, 1);
  BasicScreen* options = dynamic_cast<BasicScreen*>(screens().top_screen());
  ASSERT_NE(options, nullptr);
  EXPECT_NE(options, &menu);
  // The menu closes in two updates: the first pops the options and brings the menu back to the
  // top, the second carries out the menu's own pop. One update alone would still find the menu
  // there.
  screens().request_pop_screen();
  screens().update();
  EXPECT_EQ(screens().top_screen(), &menu) << "the options are gone";
  screens().update();
  EXPECT_EQ(screens().top_screen(), &below) << "and the menu went after them";
  EXPECT_FALSE(menu.exit_chosen() || menu.restart_chosen());
}

TEST_F(GameMenuTest, TheMenuTakesTheSizeOfItsBackground) {
  std::unique_ptr<Kite::MemoryImage> back = kite_test::SolidImage(300, 200, 0xFF808080u);
  resources.AddImage("Common", "root/game_menu/background", back.get());
  // The skin is loaded again because the fixture loaded it before the background was added to the
  // resources.
  load_skin(kMenuSkin, kMenuTexts).load_resources("Common");
  GameMenuScreen menu(*app, screens(), options_maker());
  EXPECT_EQ(menu.size(), dravo::math::Dimensions2<int>(300, 200));
  open(menu);
  // On the 800 by 600 screen: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
  EXPECT_EQ(menu.control().position(), dravo::math::Point2<int>(250, 200)) << "centred";
}

class PauseTest : public GameMenuTest {};

TEST_F(PauseTest, AnyKeyOrALeftClickClosesIt) {
  struct Case {
    const char* name;
    bool key;
    int vk;
  };
  const Case cases[] = {{"a letter", true, 'A'}, {"Escape", true, w32::VK_ESCAPE}, {"a click", false, 0}};
  for (const Case& c : cases) {
    PauseScreen pause(screens());
    open(pause);
    // Clears the count from the first push and from the case before. A key or click sends both a
    // press and a release, and the 1 expected below shows that the pair pops only one screen.
    below.entered = 0;
    if (c.key) {
      key(c.vk);
    } else {
      click(20, 20);
    }
    screens().update();
    EXPECT_EQ(screens().top_screen(), &below) << c.name;
    EXPECT_EQ(below.entered, 1) << c.name << ": one pop";
  }
}

// Takes every key press.
class KeyTaker : public dravo::kite::Control {
 public:
  using Control::Control;
  dravo::kite::EventResult wants(dravo::kite::events::Event&) override { return true; }
  // Only key presses are reported as handled. Other events are wanted but passed on, so the click
  // later in the test still closes the pause.
  dravo::kite::EventResult handle(dravo::kite::events::Event& e) override {
    return dynamic_cast<dravo::kite::KeyPressEvent*>(&e) != nullptr;
  }
};

TEST_F(PauseTest, AKeyAnotherControlTookLeavesItOpen) {
  PauseScreen pause(screens());
  // Given the pause's control as its parent, it takes part in the screen's input. Declared after
  // the pause, it is destroyed before it.
  KeyTaker taker(&pause.control(), "");
  open(pause);
  key('A');
  screens().update();
  EXPECT_EQ(screens().top_screen(), &pause);
  click(20, 20);
  screens().update();
  EXPECT_EQ(screens().top_screen(), &below);
}

TEST_F(PauseTest, TheTextAndItsFontComeFromTheSkinAndProperties) {
  std::unique_ptr<Kite::ImageFont> font = kite_test::MakeTestFont();
  resources.AddFont("Common", "pause_font", font.get());
  load_skin("<root/>", "<root><pause_screen text=\"PAUSED\"/></root>").load_resources("Common");
  PauseScreen plain(screens());
  EXPECT_EQ(plain.text().text(), "PAUSED");
  EXPECT_EQ(plain.text().font(), nullptr) << "no font named";
  EXPECT_EQ(plain.size(), dravo::math::Dimensions2<int>(800, 600));

  kite_test::WriteFile("props.xml",
                       "<root><pause_screen text_font=\"pause_font\" text_color=\"10; 20; 30\"/></root>");
  // Loaded before the second screen is made, which then finds the font's name and the color; the
  // first was made without them and has no font.
  app->property_manager().load("props.xml");
  PauseScreen styled(screens());
  EXPECT_EQ(styled.text().font(), font.get());
  EXPECT_EQ(styled.text().color().mGreen, 20);
  EXPECT_EQ(styled.text().size().height, 7) << "laid out to its one line";
}

}  // namespace
}  // namespace frontend_test
