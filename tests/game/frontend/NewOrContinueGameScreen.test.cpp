// The continue-or-new question, in the words of the saved game's mode, with its confirmation.
#include "game/frontend/NewOrContinueGameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dravo/kite/gui/StaticText.h"
#include "dravo/kite/gui/StringButton.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/MessageScreen.h"
#include "tests/game/frontend/DialogFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;

// The question's box is centred on x = 210, which the last test relies on. The message screen is
// described as well, because the confirmation is one.
const char kSkin[] =
    "<root><new_or_continue_game position=\"190, 170\" dimensions=\"420, 260\">"
    "<text position=\"30, 30\" dimensions=\"360, 90\" color=\"43, 35, 64\"/>"
    "<new_game position=\"40, 140\" dimensions=\"60, 30\"/><continue_game position=\"220, 140\" dimensions=\"60, 30\"/>"
    "<return position=\"130, 196\" dimensions=\"60, 30\"/></new_or_continue_game>"
    "<message_screen position=\"190, 190\" dimensions=\"420, 220\"><text position=\"30, 30\" dimensions=\"360, 110\"/>"
    "<yes position=\"90, 160\" dimensions=\"60, 30\"/><no position=\"230, 160\" dimensions=\"60, 30\"/>"
    "</message_screen></root>";
const char kTexts[] =
    "<root><buttons><new_game label=\"New\"/><yes label=\"Yes\"/><no label=\"No\"/></buttons>"
    "<new_or_continue_game><text>Go on</text><survival_text>Survive on, or start again</survival_text>"
    "<confirmation>Sure</confirmation></new_or_continue_game></root>";

// Every test starts with the dialog already open over the base screen. The dialog is declared
// after the results its callback writes to, so it is destroyed before them.
class NewOrContinueTest : public DialogFixture {
 protected:
  NewOrContinueTest() {
    load_dialog_skin(kSkin, kTexts, {"root/message_screen/font", "root/new_or_continue_game/text/font"});
    dialog.reset(new NewOrContinueGameScreen(*app, screens(), kAdventure, [this](int32_t r) { results.push_back(r); }));
    open(*dialog);
  }
  // The confirmation of a press on New game, shown.
  MessageScreen& confirm() {
    // The click only queues the confirmation; the update after it puts it on the stack. The
    // reference returned is good only until the confirmation is popped, when the dialog releases
    // it, so each use has to call this again.
    click(dialog->new_game_button());
    screens().update();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NE(dialog->confirmation(), nullptr);
    EXPECT_EQ(screens().top_screen(), dialog->confirmation());
    return *dialog->confirmation();
  }

  std::vector<int32_t> results;
  std::unique_ptr<NewOrContinueGameScreen> dialog;
};

// Goes through the confirmation three times on one dialog: No, Enter and then Yes. The first two
// must leave it open, with nothing reported.
TEST_F(NewOrContinueTest, NoAsksAgainAndYesReportsANewGameOnce) {
  EXPECT_EQ(dialog->question().spot().color(), Kite::Color(43, 35, 64, 255)) << "the skin's, readable on the dialog";
  EXPECT_EQ(dialog->question().spot().text(), "Go on");
  EXPECT_EQ(confirm().message().text(), "Sure");
  click(dialog->confirmation()->no_button());
  screens().update();
  EXPECT_EQ(screens().top_screen(), dialog.get());
  EXPECT_EQ(dialog->confirmation(), nullptr) << "released once popped";
  EXPECT_TRUE(results.empty());
  confirm();
  key(w32::VK_RETURN);
  screens().update();
  // A second update, because a wrongly accepted answer would take two: the first pops the
  // confirmation and lets the dialog report, the next pops the dialog itself.
  screens().update();
  EXPECT_EQ(screens().top_screen(), dialog.get());
  EXPECT_TRUE(results.empty()) << "Enter answers No: a hurried key keeps the saved game";

  // Yes is only remembered at the click. The next update pops the confirmation, and the dialog, on
  // top again, reports and queues its own pop, which the update after that carries out.
  click(confirm().yes_button());
  EXPECT_TRUE(results.empty()) << "not before the dialog is back on top";
  screens().update();
  EXPECT_EQ(results, std::vector<int32_t>{NewOrContinueGameScreen::new_game});
  EXPECT_EQ(screens().top_screen(), dialog.get()) << "the report comes while it is still on the stack";
  screens().update();
  EXPECT_EQ(screens().top_screen(), &base);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(NewOrContinueTest, ContinueReturnAndEscapeReportTheirChoice) {
  struct Case {
    const char* name;
    int how;
    int32_t result;
  };
  const Case cases[] = {{"continue", 0, NewOrContinueGameScreen::continue_game},
                        {"return", 1, NewOrContinueGameScreen::go_back},
                        {"Escape", 2, NewOrContinueGameScreen::go_back}};
  for (const Case& c : cases) {
    results.clear();
    // The fixture has opened the dialog for the first row; each row closes it, so the later ones
    // open the same object again. A dialog that has answered must therefore be able to answer
    // anew.
    if (screens().top_screen() != dialog.get()) open(*dialog);
    if (c.how == 0) click(dialog->continue_button());
    if (c.how == 1) click(dialog->return_button());
    if (c.how == 2) key(w32::VK_ESCAPE);
    // Reported within the click or key itself, before any update, as these choices need no
    // confirmation.
    EXPECT_EQ(results, std::vector<int32_t>{c.result}) << c.name;
    screens().update();
    EXPECT_EQ(screens().top_screen(), &base) << c.name;
  }
  open(*dialog);
  key(w32::VK_RETURN);
  screens().update();
  EXPECT_EQ(screens().top_screen(), dialog.get()) << "Enter does nothing";
}

TEST_F(NewOrContinueTest, TheQuestionNamesTheSavedGamesModeCentredInItsBox) {
  const struct {
    const char* mode;
    const char* text;
  } cases[] = {{kAdventure, "Go on"}, {kSurvival, "Survive on, or start again"}};
  for (const auto& c : cases) {
    // Never pushed on the stack: the question's text and place are ready once the constructor is
    // done.
    NewOrContinueGameScreen asked(*app, screens(), c.mode, {});
    const dravo::kite::StaticText& question = asked.question();
    EXPECT_EQ(question.spot().text(), c.text) << c.mode;
    // The tolerance of 1 is for odd widths, where halving rounds twice. A width of 55 would start
    // at 30 + 305 / 2 = 182, and 182 + 27 gives 209 instead of 210.
    EXPECT_NEAR(question.position().x + question.size().width / 2, 30 + 360 / 2, 1) << c.mode << ": fitted to its text";
  }
}

}  // namespace
}  // namespace frontend_test
