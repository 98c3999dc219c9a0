// The stock widgets in a running application under SDL's offscreen driver: SDL events become
// window messages, the window procedure queues them and the main loop's steps deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "WidgetFixtures.h"
#include "framework/app/ButtonWidget.h"
#include "framework/app/Dialog.h"
#include "framework/app/DialogButton.h"
#include "framework/app/EditWidget.h"

namespace {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetSdlWindowsEnabled(true);  // another test of the process may have turned them off
    ASSERT_TRUE(plat::InitSdl()) << "tests run under the offscreen video driver";
    app_ = std::make_unique<kite_test::LoggingApp>();
    app_->Initialize();
    app_->mLoaderFinished.store(true);
    w32::ShowWindow(app_->mMainWindow, w32::SW_SHOW);
    Settle();
    ASSERT_NE(plat::SdlWindowIdOf(app_->mMainWindow), 0u);
  }
  void TearDown() override {
    app_.reset();
    plat::ResetWindowSystem();
  }

  // Steps until the queued input is delivered (a step delivers one queued message).
  void Settle() {
    for (int i = 0; i < 5 || (!app_->mMessageQueue.empty() && i < 1000); ++i) app_->StepOnce(nullptr);
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  SDL_Event Event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    return e;
  }
  // Down and up, or only one of them.
  void Key(SDL_Keycode sym, SDL_Scancode code, Uint16 mod, int only = 0) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      if ((only > 0 && type != SDL_KEYDOWN) || (only < 0 && type != SDL_KEYUP)) continue;
      SDL_Event e = Event(type);
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = sym;
      e.key.keysym.scancode = code;
      e.key.keysym.mod = mod;
      Push(e);
    }
  }
  void Text(const char* utf8) {
    SDL_Event e = Event(SDL_TEXTINPUT);
    e.text.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    Push(e);
  }
  void Click(int x, int y) {
    SDL_Event move = Event(SDL_MOUSEMOTION);
    move.motion.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
    move.motion.x = x;
    move.motion.y = y;
    Push(move);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = Event(type);
      e.button.windowID = plat::SdlWindowIdOf(app_->mMainWindow);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      Push(e);
    }
  }

  kite_test::PinnedFrameworkFont font_;
  kite_test::EventLog events_;
  std::unique_ptr<kite_test::LoggingApp> app_;
};

TEST_F(HeadlessTest, TypingCopyingAndPastingThroughThePlatformClipboard) {
  Kite::EditWidget edit(1, &events_);
  edit.Resize(10, 10, 200, 24);
  app_->mWidgetManager->AddWidget(&edit);
  app_->mWidgetManager->SetFocus(&edit);
  Text("Hi \xD0\x96");  // a Cyrillic letter arrives in the program's code page
  Settle();
  EXPECT_EQ(edit.mString, "Hi \xC6");
  Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 1);
  Key(SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LSHIFT);
  Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, -1);
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1);
  Key(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, -1);
  Settle();
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "Hi \xD0\x96") << "the system clipboard holds UTF-8";
  SDL_free(clip);
  SDL_SetClipboardText("pasted\nnot this");
  Key(SDLK_END, SDL_SCANCODE_END, KMOD_NONE);
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1);
  Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL);
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, -1);
  Settle();
  EXPECT_EQ(edit.mString, "Hi \xC6pasted");
  app_->mWidgetManager->RemoveWidget(&edit);
}

// "José Müller ß Ł Ω 漢 Жи € … ‰" typed, then pasted: a Latin letter the code page lacks
// arrives as its base letters, anything else it lacks is left out, so the entry holds what it
// shows.
TEST_F(HeadlessTest, LettersTheCodePageLacksAreTypedAndPastedAsTheirBaseLetters) {
  // In pieces, as a text event holds at most 31 bytes.
  const std::vector<std::string> kPieces = {"Jos\xC3\xA9 M\xC3\xBCller ", "\xC3\x9F \xC5\x81 \xCE\xA9 \xE6\xBC\xA2 ",
                                            "\xD0\x96\xD0\xB8 \xE2\x82\xAC \xE2\x80\xA6 \xE2\x80\xB0"};
  const std::string kHeld = "Jose Muller ss L   \xC6\xE8 \x88 \x85 \x89";
  Kite::EditWidget edit(1, &events_);
  edit.Resize(10, 10, 400, 24);
  app_->mWidgetManager->AddWidget(&edit);
  app_->mWidgetManager->SetFocus(&edit);
  std::string name;
  for (const std::string& piece : kPieces) {
    Text(piece.c_str());
    name += piece;
  }
  Settle();
  EXPECT_EQ(edit.mString, kHeld) << "typed";
  SDL_SetClipboardText(name.c_str());
  edit.SetText("");
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1);
  Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL);
  Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, -1);
  Settle();
  EXPECT_EQ(edit.mString, kHeld) << "pasted";
  app_->mWidgetManager->RemoveWidget(&edit);
}

// Each letter of a folding is a typed character of its own, so a limit of characters counts the
// letters kept: "ß" takes two places, and at the last place only its first letter fits, as
// only the first of two typed letters would.
TEST_F(HeadlessTest, AFoldingIntoTwoLettersCountsTwoAgainstTheLengthLimit) {
  const struct {
    int limit;
    const char* kept;
  } cases[] = {{7, "Strasse"}, {6, "Strass"}, {5, "Stras"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    Kite::EditWidget edit(1, &events_);
    edit.Resize(10, 10, 400, 24);
    edit.mMaxChars = c.limit;
    app_->mWidgetManager->AddWidget(&edit);
    app_->mWidgetManager->SetFocus(&edit);
    Text("Stra\u00DFe");
    Settle();
    EXPECT_EQ(edit.mString, c.kept);
    app_->mWidgetManager->RemoveWidget(&edit);
  }
}

TEST_F(HeadlessTest, ClicksReachButtonsAndDialogs) {
  Kite::ButtonWidget button(7, &events_);
  button.Resize(20, 20, 60, 20);
  app_->mWidgetManager->AddWidget(&button);
  Click(30, 30);
  Settle();
  const auto lines = events_.Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "click 7"), lines.end());
  app_->mWidgetManager->RemoveWidget(&button);

  Kite::Dialog* dialog = app_->ShowDialog(5, true, "Done?", "", "", Kite::Dialog::BUTTONS_YES_NO);
  const Kite::Rect yes = dialog->mYesButton->GetRect();
  Click(yes.mX + yes.mWidth / 2, yes.mY + yes.mHeight / 2);
  EXPECT_EQ(dialog->WaitForResult(true), 1000);
  EXPECT_EQ(app_->GetDialogCount(), 0);
}

}  // namespace
