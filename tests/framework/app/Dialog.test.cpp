// The framework's dialog box and its buttons: looks, layout, dragging and results.
#include "framework/app/Dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "AppFixture.h"
#include "WidgetFixtures.h"
#include "framework/app/DialogButton.h"
#include "framework/app/FrameworkFont.h"
#include "framework/graphics/Font.h"
#include "platform/sdl/Sdl.h"

namespace {

using kite_test::Probe;
using kite_test::WidgetTest;

// Renders the same 70 by 22 button released and then held, and compares both looks with one golden
// picture.
TEST_F(WidgetTest, DialogButtonNineGridReleasedAndPressed) {
  auto skin = kite_test::FramedImage(9, 0xFFFFD040, 0xFF804000);
  Kite::DialogButton button(skin.get(), 1000, &events_);
  button.Resize(0, 0, 70, 22);
  button.mLabel = "OK";
  auto released = kite_test::Render(button);
  // Down and over are both set, which is the state of a button held with the pointer still on it.
  button.mIsDown = button.mIsOver = true;
  auto pressed = kite_test::Render(button);
  std::vector<uint32_t> both(released->GetPixels(), released->GetPixels() + released->PixelCount());
  // Appending the second buffer stacks the pictures vertically, because both have rows of 70
  // pixels: 22 + 22 rows give the 44 passed below.
  both.insert(both.end(), pressed->GetPixels(), pressed->GetPixels() + pressed->PixelCount());
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "dialog_button", both.data(), 70, 44));
}

TEST_F(WidgetTest, DialogBoxInEachButtonMode) {
  auto skin = kite_test::FramedImage(30, 0xFFE0E0E0, 0xFF203050);
  struct Case {
    const char* golden;
    int mode;
    bool image;
  };
  const Case cases[] = {
      {"dialog_yes_no", Kite::Dialog::BUTTONS_YES_NO, false},
      {"dialog_ok_cancel", Kite::Dialog::BUTTONS_OK_CANCEL, false},
      {"dialog_footer_button", Kite::Dialog::BUTTONS_FOOTER, false},
      {"dialog_component_image", Kite::Dialog::BUTTONS_NONE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Kite::Dialog dialog(c.image ? skin.get() : nullptr, nullptr, 1, false, "Header",
                        "Lines of text that wrap across the dialog", "Footer", c.mode);
    // The box takes the height it asks for at this width, so the golden picture also changes when
    // the preferred height does.
    dialog.Resize(0, 0, 240, dialog.GetPreferredHeight(240));
    // The box with its buttons drawn where the manager would draw them.
    auto image = kite_test::Render(dialog);
    Kite::Graphics g(image.get());
    // A mode with fewer than two buttons leaves the missing pointers null, so they are tested
    // before drawing.
    for (Kite::DialogButton* b : {dialog.mYesButton.get(), dialog.mNoButton.get()}) {
      if (!b) continue;
      // The copy keeps the translation local to one button. Translating g itself would add the
      // first button's offset to the second's. The dialog sits at 0, 0, so the button positions
      // can be used directly as image positions.
      Kite::Graphics bg(g);
      bg.Translate(b->mX, b->mY);
      b->Draw(&bg);
    }
    EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", c.golden, image->GetPixels(), 240,
                                         image->GetHeight()));
  }
}

// Builds the expected height from its parts: 48 for the insets, the header's height, 8 between
// header and footer, one line for the footer, and 24 + 8 for a button row. An empty string adds
// nothing. In mode 3 the footer text becomes the button label, so no footer line is counted and
// the total is 48 + 24 + 8 = 80.
TEST_F(WidgetTest, DialogPreferredHeightCountsEachPart) {
  // Measuring the font here keeps the table free of pixel heights that depend on the font.
  std::unique_ptr<Kite::Font> header(Kite::NewFrameworkFont(14, Kite::FontCharset::Ansi));
  const int insets = 48, line = header->GetLineSpacing(), headerHeight = header->GetHeight();
  struct Case {
    const char* what;
    const char* header;
    const char* footer;
    int mode;
    int want;
  };
  const Case cases[] = {
      {"nothing: the background insets", "", "", 0, insets},
      {"buttons alone", "", "", 1, insets + 24 + 8},
      {"header alone", "H", "", 0, insets + headerHeight},
      {"header and footer", "H", "F", 0, insets + headerHeight + 8 + line},
      {"footer and buttons", "", "F", 2, insets + line + 8 + 24 + 8},
      {"mode 3: the footer is the button", "", "F", 3, insets + 24 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kite::Dialog dialog(nullptr, nullptr, 1, false, c.header, "", c.footer, c.mode);
    EXPECT_EQ(dialog.GetPreferredHeight(300), c.want);
  }
}

// The 300 wide dialog keeps 24 on both sides, leaving 252. Two buttons share that as 122 + 8 +
// 122, so the second starts at 124 + 122 + 8 = 254. The row is 24 high and ends 24 above the
// bottom: 50 + 200 - 24 - 24 = 202. Button rectangles include the dialog's own position.
TEST_F(WidgetTest, DialogResizePlacesTheButtonsAlongTheBottom) {
  Kite::Dialog two(nullptr, nullptr, 1, false, "", "", "", Kite::Dialog::BUTTONS_YES_NO);
  two.Resize(100, 50, 300, 200);
  EXPECT_EQ(two.mYesButton->GetRect(), Kite::Rect(124, 202, 122, 24));
  EXPECT_EQ(two.mNoButton->GetRect(), Kite::Rect(254, 202, 122, 24));
  Kite::Dialog one(nullptr, nullptr, 1, false, "", "", "Close", Kite::Dialog::BUTTONS_FOOTER);
  one.Resize(100, 50, 300, 200);
  EXPECT_EQ(one.mNoButton, nullptr);
  EXPECT_EQ(one.mYesButton->mLabel, "Close");
  // A single button takes the whole 252, with no gap to subtract.
  EXPECT_EQ(one.mYesButton->GetRect(), Kite::Rect(124, 202, 252, 24));
}

TEST_F(WidgetTest, EachDialogKeepsItsOwnButtonLabelColours) {
  auto skin = kite_test::FilledImage(9, 9, 0xFF000000);
  // Both dialogs exist before the first check, so a colour leaking from either one into the other
  // would show up, whichever was built first.
  Kite::Dialog plain(nullptr, nullptr, 1, false, "", "", "", Kite::Dialog::BUTTONS_YES_NO);
  Kite::Dialog skinned(nullptr, skin.get(), 2, false, "", "", "", Kite::Dialog::BUTTONS_YES_NO);
  EXPECT_EQ(plain.GetColor(3), Kite::Color(0, 0, 0));
  EXPECT_EQ(plain.mYesButton->GetColor(0), Kite::Color(0, 0, 0));
  EXPECT_EQ(skinned.GetColor(3), Kite::Color(255, 255, 255)) << "a plain dialog before it changes nothing";
  EXPECT_EQ(skinned.mNoButton->GetColor(1), Kite::Color(255, 255, 255));
  // The button height comes from the 9 by 9 button image here, in place of the 24 used without
  // one.
  EXPECT_EQ(skinned.mButtonHeight, 9);
}

// Adding the dialog also adds its two buttons, so with the other widget the manager holds 4. The
// list runs from back to front. Raising the dialog must carry the buttons along and keep them
// after it, or the box would be drawn over them.
TEST_F(WidgetTest, DialogButtonsFollowTheDialogInTheManager) {
  Kite::Dialog dialog(nullptr, nullptr, 1, false, "", "", "", Kite::Dialog::BUTTONS_YES_NO);
  dialog.Resize(0, 0, 200, 100);
  Probe& other = P("other");
  auto in_dialog = Add(dialog);
  auto in_other = Add(other);
  wm_.BringToFront(&dialog);
  ASSERT_EQ(wm_.mWidgets.size(), 4u);
  auto it = wm_.mWidgets.begin();
  EXPECT_EQ(*it++, &other);
  EXPECT_EQ(*it++, &dialog);
  // Which of the two buttons comes first is left open, since they don't overlap.
  EXPECT_TRUE(*it == dialog.mYesButton.get() || *it == dialog.mNoButton.get());
  wm_.RemoveWidget(&dialog);
  EXPECT_EQ(wm_.mWidgets.size(), 1u) << "the buttons leave with it";
}

// The press at 150, 150 grips the dialog 50 pixels in from its corner. Dragging to -500 would put
// the corner at -550, but it is held at -8, and dragging to 5000 holds it at 800 - 200 + 8 = 608
// across and 600 - 100 + 8 = 508 down.
TEST_F(WidgetTest, DraggedDialogStopsEightPixelsPastTheEdge) {
  Kite::Dialog dialog(nullptr, nullptr, 1, false, "", "", "", 0);
  dialog.Resize(100, 100, 200, 100);
  auto in_dialog = Add(dialog);
  wm_.OnMouseMove(150, 150);
  wm_.OnMouseDown(150, 150, 1);
  wm_.OnMouseDrag(-500, -500);
  EXPECT_EQ(dialog.mX, -8);
  EXPECT_EQ(dialog.mY, -8);
  EXPECT_EQ(dialog.mDragMouseX, 8) << "the grip keeps inside the dialog";
  wm_.OnMouseDrag(5000, 5000);
  EXPECT_EQ(dialog.mX, 800 - 200 + 8);
  EXPECT_EQ(dialog.mY, 600 - 100 + 8);
  // The grip is limited to 8 pixels from either side, so its largest value is 200 - 8 - 1 = 191.
  EXPECT_EQ(dialog.mDragMouseX, 200 - 9);
  wm_.OnMouseUp(5000, 5000, 1);
  EXPECT_FALSE(dialog.mDragging);
}

TEST_F(WidgetTest, DialogButtonsReportToTheDialogListener) {
  Kite::Dialog dialog(nullptr, nullptr, 5, false, "", "", "", Kite::Dialog::BUTTONS_YES_NO);
  // No application shows this dialog, so the listener is connected by hand.
  dialog.mDialogListener = &events_;
  dialog.ButtonPress(1001);
  dialog.ButtonClick(1001);
  dialog.ButtonClick(7);  // not one of its buttons
  EXPECT_EQ(events_.Take(), (Lines{"dialog press 5 1001", "dialog click 5 1001"}));
  // The unknown id 7 was neither reported nor stored, so the earlier click still gives the result.
  EXPECT_EQ(dialog.GetResult(), 1001);
}

using kite_test::AppTest;

// Runs its hook in every update of the tree.
struct Ticker : kite_test::BusyWidget {
  // Runs after the base class's update. It may be empty, and a test can replace it between waits.
  std::function<void()> onUpdate;
  void Update() override {
    BusyWidget::Update();
    if (onUpdate) onUpdate();
  }
};

// WaitForResult blocks while it keeps updating the widgets, so the click has to come from inside
// an update. The ticker supplies it on its third one.
TEST_F(AppTest, WaitForResultEndsWithTheClickedButton) {
  kite_test::PinnedFrameworkFont font;
  Kite::Dialog* dialog = app_->ShowDialog(5, true, "Quit?", "", "", Kite::Dialog::BUTTONS_YES_NO);
  EXPECT_EQ(dialog->mWidth, 400);
  EXPECT_EQ(dialog->mX, 200);
  EXPECT_EQ(dialog->mY, 120);
  EXPECT_EQ(app_->mWidgetManager->mBaseModalWidget, dialog);
  Ticker ticker;
  int steps = 0;
  ticker.onUpdate = [&] {
    // Comparing with exactly 3 makes the hook touch the dialog once, so an update after the
    // dialog's deletion would not use the dead pointer.
    if (++steps == 3) dialog->mYesButton->MouseUp(1, 1, 0, 1);  // released over it
  };
  // The release goes straight to the button without a mouse move through the manager, so the hover
  // flag it depends on is set here.
  dialog->mYesButton->mIsOver = true;
  app_->mWidgetManager->AddWidget(&ticker);
  EXPECT_EQ(dialog->WaitForResult(true), 1000);
  // The dialog is gone by now, so it is looked up by id and the old pointer is not followed.
  EXPECT_EQ(app_->GetDialog(5), nullptr) << "killed when asked";
  EXPECT_EQ(app_->mWidgetManager->mBaseModalWidget, nullptr);
  // The ticker lives on the stack and the manager holds its address, so it has to leave before the
  // function returns.
  app_->mWidgetManager->RemoveWidget(&ticker);
}

TEST_F(AppTest, WaitForResultWithoutAClickAndAcrossTheDialogsDeletion) {
  kite_test::PinnedFrameworkFont font;
  Ticker ticker;
  app_->mWidgetManager->AddWidget(&ticker);

  Kite::Dialog* removed = app_->ShowDialog(1, false, "", "", "", Kite::Dialog::BUTTONS_OK_CANCEL);
  // The last argument keeps the object alive when it leaves the manager, which is why the test
  // deletes it after the wait.
  ticker.onUpdate = [&] { app_->KillDialogEx(1, true, false); };
  EXPECT_EQ(removed->WaitForResult(false), Kite::Dialog::kNoResult) << "left the manager unclicked";
  delete removed;

  // Clicked and killed inside one step: the dialog is deleted before the waiter looks again.
  Kite::Dialog* killed = app_->ShowDialog(2, false, "", "", "", Kite::Dialog::BUTTONS_OK_CANCEL);
  ticker.onUpdate = [&] {
    // Later updates find no dialog 2 and skip the deleted pointer.
    if (app_->GetDialog(2)) {
      killed->ButtonClick(1001);
      app_->KillDialog(2);
    }
  };
  // The result outlives the dialog, so the waiter cannot depend on reading it from the dialog
  // after the step.
  EXPECT_EQ(killed->WaitForResult(true), 1001);
  ticker.onUpdate = nullptr;
  app_->mWidgetManager->RemoveWidget(&ticker);
}

TEST_F(AppTest, ShowDialogReplacesAnOpenDialogOfTheSameId) {
  kite_test::PinnedFrameworkFont font;
  Kite::Dialog* first = app_->ShowDialog(3, false, "", "", "", 0);
  Kite::Dialog* second = app_->ShowDialog(3, false, "", "", "", 0);
  EXPECT_EQ(app_->GetDialog(3), second);
  EXPECT_EQ(app_->GetDialogCount(), 1);
  // The first pointer serves just as an address to search for, as its dialog has been replaced.
  EXPECT_FALSE(app_->mWidgetManager->HasWidget(first));
  EXPECT_EQ(second->mDialogListener, static_cast<Kite::DialogListener*>(app_.get()));
}

TEST(AppDialogs, DialogButtonsBecomeTheApplicationsButtonIds) {
  // Turned off before the application object is built, and restored at the end for the tests that
  // follow.
  plat::SetSdlWindowsEnabled(false);
  struct Recorder : Kite::KiteAppBase {
    std::vector<int> seen;
    // Presses are stored negated so that one list shows both kinds of event and their order.
    void ButtonPress(int id) override { seen.push_back(-id); }
    void ButtonClick(int id) override { seen.push_back(id); }
  } app;
  app.DialogButtonPress(5, 1000);
  app.DialogButtonClick(5, 1000);
  app.DialogButtonClick(5, 1001);
  app.DialogButtonClick(5, 1002);
  // Button 1000 of dialog 5 becomes 2000 + 5 and button 1001 becomes 3000 + 5. Button 1002 maps to
  // nothing and leaves no entry.
  EXPECT_EQ(app.seen, (std::vector<int>{-2005, 2005, 3005}));
  plat::ResetWindowSystem();
}

}  // namespace
