// The edit widget, driven through the application's widget manager as the window procedure
// drives it: keys, characters (Ctrl+C, X, V, Z as 3, 24, 22, 26), the clipboard, undo,
// limits, the mouse, the caret and its look.
#include "framework/app/EditWidget.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "WidgetFixtures.h"
#include "framework/graphics/Font.h"

namespace {

class EditTest : public kite_test::AppTest {
 protected:
  void SetUp() override {
    // The base creates the application first, since wm() reads its widget manager.
    AppTest::SetUp();
    edit_ = std::make_unique<Kite::EditWidget>(6, &events_);
    edit_->Resize(10, 10, 200, 24);
    wm().AddWidget(edit_.get());
    // Keys and characters sent to the manager go to the focused widget, so the scripts depend on
    // this.
    wm().SetFocus(edit_.get());
  }
  void TearDown() override {
    // The widget leaves the manager and is destroyed while the application still exists, the
    // reverse of the order in SetUp.
    wm().RemoveWidget(edit_.get());
    edit_.reset();
    AppTest::TearDown();
  }
  Kite::WidgetManager& wm() { return *app_->mWidgetManager; }

  // Characters typed; "<name>" for a key, "^X" for a control character, "+" / "-" before a
  // key name to press or release Shift or Ctrl ("+shift").
  void Play(const std::string& script) {
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '^') {
        // Subtracting '@' turns a letter into its control code: 'Z' is 90 and '@' is 64, giving
        // 26. The index also steps past the letter.
        wm().OnKeyChar(static_cast<char>(script[++i] - '@'));
      } else if (script[i] == '<') {
        const size_t end = script.find('>', i);
        Key(script.substr(i + 1, end - i - 1));
        // Moves to the closing bracket, and the loop then steps past it.
        i = end;
      } else {
        wm().OnKeyChar(script[i]);
      }
    }
  }
  void Key(const std::string& name) {
    // Virtual key codes by script name. An unknown name makes at() throw, so a misspelt script
    // fails instead of being skipped.
    static const std::map<std::string, int> keys = {{"bs", 8},   {"enter", 13}, {"shift", 16}, {"ctrl", 17},
                                                    {"end", 35}, {"home", 36},  {"left", 37},  {"right", 39},
                                                    {"del", 46}, {"up", 38}};
    if (name[0] == '+' || name[0] == '-') {
      const int key = keys.at(name.substr(1));
      // A signed name sends half of a key stroke, which lets Shift or Ctrl stay down across the
      // keys that follow.
      if (name[0] == '+') {
        wm().OnKeyDown(key);
      } else {
        wm().OnKeyUp(key);
      }
      return;
    }
    wm().OnKeyDown(keys.at(name));
    wm().OnKeyUp(keys.at(name));
  }
  // The text with the selection in brackets and the cursor as '|'.
  std::string State() {
    std::string out = edit_->mString;
    const int cursor = edit_->mCursorPos, anchor = edit_->mHilitePos;
    std::string marked;
    // Runs one past the last character, so that a cursor or anchor at the end of the text is shown
    // too.
    for (int i = 0; i <= static_cast<int>(out.size()); ++i) {
      // Marks just the anchor, as the cursor bar is the selection's other end. With the cursor at
      // 2 and the anchor at 4, "abcd" reads "ab|cd]"; the other way round it reads "ab[cd|". An
      // anchor of -1 means no selection.
      if (anchor != -1 && i == anchor && anchor != cursor) marked += cursor < anchor ? ']' : '[';
      if (i == cursor) marked += '|';
      if (i < static_cast<int>(out.size())) marked += out[i];
    }
    return marked;
  }

  kite_test::PinnedFrameworkFont font_;
  kite_test::EventLog events_;
  std::unique_ptr<Kite::EditWidget> edit_;
};

TEST_F(EditTest, KeysAndCharacters) {
  struct Case {
    const char* what;
    const char* start;  // set with SetText, then the cursor put at the end without a selection
    const char* script;
    const char* want;
  };
  // Undo swaps the text with the saved one, so a second ^Z brings the edit back. Ctrl+Right in
  // "one two" finds the word at 4 and lands at 5, which gives "one t|wo".
  const Case cases[] = {
      {"typing", "", "abc", "abc|"},
      {"backspace and delete", "abcd", "<bs><home><del>", "|bc"},
      {"a run of typing undoes as one step", "x", "<end>abc^Z", "x|"},
      {"undo twice restores the edit", "x", "<end>abc^Z^Z", "xabc|"},
      {"a run of backspaces undoes as one step", "abcd", "<end><bs><bs><bs>^Z", "abcd|"},
      {"Shift+Left extends the selection", "abcd", "<+shift><left><left><-shift>", "ab|cd]"},
      {"Left without Shift collapses it to its start", "abcd", "<+shift><left><left><-shift><left>", "ab|cd"},
      {"a typed character replaces the selection", "abcd", "<+shift><left><left><-shift>X", "abX|"},
      {"Ctrl+Left jumps over a word and the blanks before it", "one two  three", "<+ctrl><left><left><-ctrl>",
       "one |two  three"},
      {"Ctrl+Right stops at the next word, then one on", "one two", "<home><+ctrl><right><-ctrl>", "one t|wo"},
      {"Home and End", "abc", "<home>x<end>y", "xabcy|"},
      {"control characters are refused and keep the selection", "ab", "<+shift><left><-shift>^A", "a|b]"},
      {"Ctrl+X cuts the selection", "abcd", "<+shift><left><left><-shift>^X", "ab|"},
      {"Ctrl+C without a selection does nothing", "abcd", "^C", "abcd|"},
      {"windows-1251 letters pass", "", "\xC0\xFF", "\xC0\xFF|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit_->SetText(c.start);
    // SetText selects the whole text, and without this the first typed character would replace it.
    edit_->mHilitePos = -1;
    // Drops the undo text left by the previous case, since the cases share one widget.
    edit_->mUndoString.clear();
    Play(c.script);
    EXPECT_EQ(State(), c.want);
  }
}

TEST_F(EditTest, ClipboardRoundTrip) {
  edit_->SetText("hello world");  // all selected
  Play("^C");
  EXPECT_EQ(app_->ReadClipboard(), "hello world");
  EXPECT_EQ(State(), "[hello world|") << "copying keeps the selection";
  app_->CopyToClipboard("ab\r\ncd");
  // End clears the selection first, so the paste is appended and does not replace the text.
  Play("<end>^V");
  EXPECT_EQ(State(), "hello worldab|") << "only the part before the line break";
  Play("^Z");
  EXPECT_EQ(edit_->mString, "hello world");

  edit_->mPasswordChar = '*';
  edit_->SetText("secret");
  Play("^C");
  EXPECT_EQ(app_->ReadClipboard(), "******") << "a password field copies what it shows";
  // The text is still wholly selected after the copy, so the paste replaces "secret", and "123"
  // loses its refused 2.
  events_.refusedChars = "2";
  app_->CopyToClipboard("123");
  Play("^V");
  EXPECT_EQ(edit_->mString, "13") << "each pasted character is offered to the listener";
}

TEST_F(EditTest, LimitsAndRefusals) {
  edit_->mMaxChars = 3;
  // The fourth character goes over the limit and is dropped. A limit of -1 below switches the
  // check off.
  Play("abcd");
  EXPECT_EQ(State(), "abc|");

  edit_->mMaxChars = -1;
  edit_->SetText("");
  // A recognisable value in the undo text: typing must overwrite it with the empty start text, or
  // ^Z would bring "before" back.
  edit_->mUndoString = "before";
  // The listener judges the whole resulting text, so the first three letters pass and the X fails.
  events_.refusedText = "abcX";
  Play("abcX");
  EXPECT_EQ(State(), "abc|") << "the refused text leaves the text as it was";
  Play("^Z");
  EXPECT_EQ(edit_->mString, "") << "and records no undo step";

  events_.refusedText.clear();
  edit_->SetText("");
  edit_->mMaxPixels = 30;
  // Far more text than 30 pixels can hold, so the paste has to be cut. The two checks below fix
  // the cut exactly: the text fits, and one more w would not.
  app_->CopyToClipboard(std::string(20000, 'w'));
  Play("^V");
  Kite::Font* font = edit_->mFont.get();
  EXPECT_LE(font->StringWidth(edit_->mString), 30);
  EXPECT_GT(font->StringWidth(edit_->mString + "w"), 30) << "the longest prefix that fits";
}

TEST_F(EditTest, EnterReportsAndTabIsNotText) {
  Play("ok<enter>");
  // The event carries the widget's id 6 and its text.
  EXPECT_EQ(events_.Take(), (std::vector<std::string>{"entered 6 ok"}));
  Play("\t");
  EXPECT_EQ(edit_->mString, "ok");
}

TEST_F(EditTest, MouseWordsAndScrolling) {
  edit_->SetText("alpha beta_2 gamma");
  edit_->mHilitePos = -1;
  // The text starts 4 pixels in from the widget's left edge, so that is added to the measured
  // width.
  const int x = 4 + edit_->mFont->StringWidth("alpha be");  // inside "beta_2"
  // The last two arguments are the left button and a click count of 2. The underscore and the
  // digit belong to the word, so "beta_2" is selected whole.
  edit_->MouseDown(x, 5, 0, 2);
  EXPECT_EQ(State(), "alpha [beta_2| gamma");
  edit_->MouseUp(x, 5, 0, 2);
  EXPECT_EQ(State(), "alpha [beta_2| gamma") << "the release selects the word again";
  edit_->MouseDown(0, 5, 0, 1);
  // The press put the cursor and anchor at 0, and the drag moves just the cursor.
  edit_->MouseDrag(x, 5);
  EXPECT_EQ(State(), "[alpha be|ta_2 gamma");
  edit_->MouseUp(x, 5, 0, 1);

  // A widget too narrow for one character still scrolls to its cursor and stops.
  edit_->Resize(10, 10, 9, 24);
  edit_->SetText("wwwwwwwwww", false);
  // The cursor is behind the tenth character, and scrolling stops with that character, index 9, at
  // the left edge.
  EXPECT_EQ(edit_->mLeftPos, 9);
  edit_->mCursorPos = 0;
  edit_->ScrollToCursor(true);
  EXPECT_EQ(edit_->mLeftPos, 0);
}

TEST_F(EditTest, CaretBlinksInPhasesOfFortyOneUpdates) {
  ASSERT_TRUE(edit_->mShowingCursor) << "shown when the focus comes";
  std::vector<int> flips;
  bool shown = edit_->mShowingCursor;
  // Ninety updates cover two changes, at 41 and 2 * 41 = 82. The first phase starts when SetUp
  // gives the focus.
  for (int update = 1; update <= 90; ++update) {
    edit_->Update();
    if (edit_->mShowingCursor != shown) {
      flips.push_back(update);
      shown = edit_->mShowingCursor;
    }
  }
  EXPECT_EQ(flips, (std::vector<int>{41, 82}));
  wm().SetFocus(nullptr);
  EXPECT_FALSE(edit_->mShowingCursor);
}

TEST_F(EditTest, LooksLikeGolden) {
  kite_test::PictureStack stack;
  edit_->Resize(0, 0, 120, 22);
  edit_->SetText("Caret here");
  edit_->mHilitePos = -1;
  stack.Add(*kite_test::Render(*edit_));  // caret at the end
  edit_->mCursorPos = 2;
  // Cursor 2 and anchor 7 select the five characters "ret h".
  edit_->mHilitePos = 7;
  stack.Add(*kite_test::Render(*edit_));  // a selection: inverted text
  edit_->mPasswordChar = '*';
  edit_->mHilitePos = -1;
  // Set directly, which saves running the updates of a whole caret phase.
  edit_->mShowingCursor = false;
  stack.Add(*kite_test::Render(*edit_));  // password, caret in its hidden phase
  EXPECT_TRUE(stack.Matches("edit_field"));
}

}  // namespace
