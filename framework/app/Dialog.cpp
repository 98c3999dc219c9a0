/*
 * Lays out, draws and drags a dialog box, and carries its button clicks back to a listener or to a
 * waiting caller. GetPreferredHeight, Draw and Resize each work out the same vertical layout, so a
 * change of spacing in one has to be matched in the others. A click stores the result before it
 * reaches the listener, and WaitForResult steps the application until that result appears. The
 * dialog may be deleted during such a step, so waiters share a small record that outlives it.
 */
#include "framework/app/Dialog.h"

#include <algorithm>

#include "framework/app/DialogButton.h"
#include "framework/app/FrameworkFont.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

namespace {

const int kDefaultColors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
                                  {255, 255, 255}, {80, 80, 80},  {255, 255, 255}};

}  // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int dialogId, bool modal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mDialogListener(gApp),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage ? buttonComponentImage->GetHeight() : 24),
      mId(dialogId),
      mIsModal(modal) {
  mHasTransparencies = true;
  mHasAlpha = true;
  mPriority = 1;
  const char* yes = nullptr;
  const char* no = nullptr;
  if (buttonMode == BUTTONS_YES_NO) {
    yes = "YES";
    no = "NO";
  } else if (buttonMode == BUTTONS_OK_CANCEL) {
    yes = "OK";
    no = "CANCEL";
  }
  // In footer mode the footer text becomes the label of a single button, which answers ID_YES; a
  // wait then ends with the same result as OK.
  if (yes || buttonMode == BUTTONS_FOOTER) {
    mYesButton = std::make_unique<DialogButton>(buttonComponentImage, ID_YES, this);
    mYesButton->mLabel = yes ? yes : footer;
  }
  if (no) {
    mNoButton = std::make_unique<DialogButton>(buttonComponentImage, ID_NO, this);
    mNoButton->mLabel = no;
  }
  // Each dialog takes its own copy of the defaults, so black labels for plain buttons stay
  // with this dialog.
  int colors[7][3];
  std::copy(&kDefaultColors[0][0], &kDefaultColors[0][0] + 21, &colors[0][0]);
  if (!buttonComponentImage) {
    for (int row = 3; row <= 4; ++row) std::fill(colors[row], colors[row] + 3, 0);
  }
  SetColors3(colors, 7);
}

Dialog::~Dialog() {
  // Hands the last result to waiters still inside a step; the shared pointer keeps the record
  // alive after the dialog is gone.
  if (mWaitRecord) {
    mWaitRecord->mAlive = false;
    mWaitRecord->mResult = mResult;
  }
}

void Dialog::SetResult(int result) {
  mResult = result;
  // Keeps the waiters' copy in step with mResult, since that copy is all they can read once the
  // dialog is deleted.
  if (mWaitRecord) mWaitRecord->mResult = result;
}

void Dialog::SetButtonFont(Font* font) {
  if (mYesButton) mYesButton->SetFont(font);
  if (mNoButton) mNoButton->SetFont(font);
}

// Clone first: the font given may be the dialog's own.
void Dialog::SetHeaderFont(Font* font) { mHeaderFont.reset(font ? font->Clone() : nullptr); }

void Dialog::SetLinesFont(Font* font) { mLinesFont.reset(font ? font->Clone() : nullptr); }

// Runs at the start of measuring and drawing, so a font set earlier is kept, and one set to null
// is replaced by the default at the next use.
void Dialog::EnsureFonts() {
  if (!mHeaderFont) mHeaderFont.reset(NewFrameworkFont(14, FontCharset::Ansi));
  if (!mLinesFont) mLinesFont.reset(NewFrameworkFont(12, FontCharset::Ansi));
}

int Dialog::GetPreferredHeight(int width) {
  EnsureFonts();
  int height = mBackgroundInsets.mTop + mBackgroundInsets.mBottom + mContentInsets.mTop + mContentInsets.mBottom;
  // True once some part has been added, so gaps only go between parts that are present. With zero
  // content insets, default background insets and a lone 24-pixel button, the height is 48 + 24 +
  // 8 = 80.
  bool counted = false;
  if (!mDialogHeader.empty()) {
    height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
    counted = true;
  }
  if (!mDialogLines.empty()) {
    if (counted) height += mSpaceAfterHeader;
    // Has no target image; it is only used to measure the wrapped text.
    Graphics g;
    g.SetFont(mLinesFont.get());
    // Has to equal the text width used in Draw, or the lines would break differently and the
    // height would be wrong. The 4 is 2 pixels on each side: a width of 300 with background insets
    // of 24 and no content insets leaves 248.
    const int wrapWidth =
        width - mBackgroundInsets.mLeft - mBackgroundInsets.mRight - mContentInsets.mLeft - mContentInsets.mRight - 4;
    height += GetWordWrappedHeight(&g, wrapWidth, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
    counted = true;
  }
  if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    if (counted) height += 8;
    height += mHeaderFont->GetLineSpacing();
    counted = true;
  }
  if (mYesButton || mNoButton) {
    if (counted) height += 8;
    height += mButtonHeight + 8;
  }
  return height;
}

void Dialog::Draw(Graphics* g) {
  EnsureFonts();
  const Rect box(mContentInsets.mLeft, mContentInsets.mTop, mWidth - mContentInsets.mLeft - mContentInsets.mRight,
                 mHeight - mContentInsets.mTop - mContentInsets.mBottom);
  if (mComponentImage) {
    g->DrawImageNineGrid(box, mComponentImage);
  } else {
    g->SetColor(GetColor(6));
    g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
    g->SetColor(GetColor(5));
    g->FillRect(13, 13, mWidth - 26, mHeight - 26);
    // Half-transparent shadow to the right of and below the box. The right strip ends at mHeight -
    // 12, where the bottom one starts, so they do not overlap and darken the corner twice.
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
    g->FillRect(24, mHeight - 12, mWidth - 24, 12);
  }
  int y = mBackgroundInsets.mTop + mContentInsets.mTop;
  if (!mDialogHeader.empty()) {
    // y becomes the header's baseline here; after the text it moves on by the rest of the font's
    // height.
    y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
    g->SetFont(mHeaderFont.get());
    g->SetColor(GetColor(0));
    WriteCenteredLine(g, y, mDialogHeader);
    y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
  }
  g->SetFont(mLinesFont.get());
  g->SetColor(GetColor(1));
  const int left = mContentInsets.mLeft + mBackgroundInsets.mLeft;
  const Rect text(left + 2, y, mWidth - mBackgroundInsets.mRight - left - mContentInsets.mRight - 4, 0);
  // Moves y down by the height the wrapped text took, so the footer follows however many lines
  // there were.
  y += WriteWordWrapped(g, text, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
  if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    y += 8 + mHeaderFont->GetLineSpacing();
    g->SetFont(mHeaderFont.get());
    g->SetColor(GetColor(2));
    WriteCenteredLine(g, y, mDialogFooter);
  }
}

// The buttons sit beside the dialog in the manager, so they are placed with x and y added, while
// Draw works from the dialog's own corner. They are measured up from the bottom edge.
void Dialog::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const int top = y + height - mBackgroundInsets.mBottom - mContentInsets.mBottom - mButtonHeight;
  const int left = x + mContentInsets.mLeft + mBackgroundInsets.mLeft;
  const int row =
      width - mBackgroundInsets.mRight - mContentInsets.mRight - mContentInsets.mLeft - mBackgroundInsets.mLeft;
  if (mYesButton && mNoButton) {
    // With a row of 252, padding 8 and no extra spacing, each button is (252 - 8) / 2 = 122 wide
    // and No starts 130 after Yes.
    const int each = (row - mButtonSidePadding - 2 * mButtonHorzSpacing) / 2;
    const int yesLeft = left + mButtonHorzSpacing;
    mYesButton->Resize(yesLeft, top, each, mButtonHeight);
    mNoButton->Resize(yesLeft + each + mButtonSidePadding, top, each, mButtonHeight);
  } else if (mYesButton) {
    mYesButton->Resize(left, top, row, mButtonHeight);
  }
}

void Dialog::SetColor(int index, const Color& color) {
  Widget::SetColor(index, color);
  // Dialog colours 3 and 4 are the buttons' colours 0 and 1. They only reach buttons that exist at
  // the time of the call.
  if (index != 3 && index != 4) return;
  for (DialogButton* b : {mYesButton.get(), mNoButton.get()})
    if (b) b->SetColor(index - 3, color);
}

void Dialog::AddedToManager(WidgetManager* manager) {
  Widget::AddedToManager(manager);
  if (mYesButton) manager->AddWidget(mYesButton.get());
  if (mNoButton) manager->AddWidget(mNoButton.get());
}

// The manager was given plain pointers to buttons the dialog owns, so they must leave it together
// with the dialog.
void Dialog::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mYesButton) manager->RemoveWidget(mYesButton.get());
  if (mNoButton) manager->RemoveWidget(mNoButton.get());
}

// Restacking the dialog alone would leave its buttons at their old depth, possibly behind it.
void Dialog::OrderInManagerChanged() {
  if (!mWidgetManager) return;
  if (mNoButton) mWidgetManager->PutInFront(mNoButton.get(), this);
  if (mYesButton) mWidgetManager->PutInFront(mYesButton.get(), this);
}

void Dialog::MouseDown(int x, int y, int, int clickCount) {
  if (clickCount != 1) return;
  if (gApp) gApp->SelectCursor(2);
  mDragging = true;
  // Remembers where the dialog was gripped, relative to its own corner; MouseDrag keeps that point
  // under the mouse.
  mDragMouseX = x;
  mDragMouseY = y;
}

void Dialog::MouseUp(int, int, int, int) {
  // A release without a drag, such as after a double click, leaves the cursor alone.
  if (!mDragging) return;
  if (gApp) gApp->SelectCursor(0);
  mDragging = false;
}

namespace {

// One axis of a drag: the wanted start clamped to [-8, extent - size + 8], and the grip offset
// moved by what the clamp took away, kept within [8, size - 9].
void DragAxis(int pos, int mouse, int size, int extent, int* offset, int* result) {
  // The mouse is relative to the dialog's present position: at 100, gripped at 50 with the mouse
  // now at 70, the wanted start is 120.
  const int wanted = pos + mouse - *offset;
  // With size 200 in an extent of 640 the limit is 448, so a wanted 460 is cut by 12 and a grip of
  // 50 becomes 62, still under the mouse. If the dialog is too big for both limits, -8 wins.
  const int clamped = std::max(-8, std::min(wanted, extent - size + 8));
  *offset = std::max(8, std::min(*offset + wanted - clamped, size - 9));
  *result = clamped;
}

}  // namespace

void Dialog::MouseDrag(int x, int y) {
  if (!mDragging || !mWidgetManager) return;
  int left = 0, top = 0;
  // Both axes are worked out from the old position before Move changes it.
  DragAxis(mX, x, mWidth, mWidgetManager->mWidth, &mDragMouseX, &left);
  DragAxis(mY, y, mHeight, mWidgetManager->mHeight, &mDragMouseY, &top);
  Move(left, top);
}

void Dialog::ButtonPress(int id) {
  if ((id == ID_YES || id == ID_NO) && mDialogListener) mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonClick(int id) {
  if (id != ID_YES && id != ID_NO) return;
  // Stored before the callback, so a listener can already read the result, and a waiter still gets
  // it if the listener deletes the dialog.
  SetResult(id);
  if (mDialogListener) mDialogListener->DialogButtonClick(mId, id);
}

int Dialog::WaitForResult(bool kill) {
  if (!gApp) return mResult;
  KiteAppBase* app = gApp;
  // Nested waits on the same dialog share one record. The local pointer, like the copies of the
  // application and the id, stays usable after the dialog is deleted.
  std::shared_ptr<WaitRecord> record = mWaitRecord ? mWaitRecord : (mWaitRecord = std::make_shared<WaitRecord>());
  record->mResult = mResult;
  const int id = mId;
  // The order matters: the step may delete the dialog, so mAlive is tested before any member is
  // read. At least one step runs even if a result is already set.
  while (app->StepOnce(nullptr) && record->mAlive && mWidgetManager && mResult == kNoResult) {
  }
  if (!record->mAlive) return record->mResult;
  // Copied first because KillDialog may delete this dialog.
  const int result = mResult;
  if (kill) app->KillDialog(id);
  return result;
}

}  // namespace Kite
