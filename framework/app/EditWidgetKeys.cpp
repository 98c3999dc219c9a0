// The edit widget's keys: clipboard, undo, deleting, cursor moves and typing, then the limits,
// the listener's say on the new text and the undo record.
#include <algorithm>

#include "framework/app/EditWidget.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Font.h"

namespace Kite {

namespace {

enum : char { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };
enum : int {
  kBackspace = 8,
  kEnter = 13,
  kShift = 16,
  kControl = 17,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kRight = 39,
  kDelete = 46
};

}  // namespace

// Every key runs the same course: remember the old state, edit, apply the limits, scroll, tidy the
// selection, ask the listener, and record undo. The limits come before the listener so that it
// judges the text as it would really stay.
void EditWidget::ProcessKey(int key, char c) {
  if (key == kShift || key == kControl) return;
  const bool shift = mWidgetManager && mWidgetManager->mKeyDown[kShift];
  const bool ctrl = mWidgetManager && mWidgetManager->mKeyDown[kControl];
  // The anchor must be set before the cursor moves. If the key then moves nothing, the two are
  // equal and the selection is dropped again below.
  if (shift && mHilitePos == -1) mHilitePos = mCursorPos;
  const std::string oldText = mString;
  const int oldCursor = mCursorPos, oldHilite = mHilitePos;
  bool clearSelection = !shift;
  bool modified = false;

  if (c == kCopy || c == kCut) {
    modified = CopyOrCut(c == kCut, &clearSelection);
  } else if (c == kPaste) {
    modified = Paste();
  } else if (c == kUndo) {
    mLastModifyIdx = -1;
    // Swapping, not copying, is what lets a second undo redo. modified stays false, as otherwise
    // the record just swapped in would be overwritten at the end.
    std::swap(mString, mUndoString);
    std::swap(mCursorPos, mUndoCursor);
    std::swap(mHilitePos, mUndoHilitePos);
    clearSelection = false;
  } else if (key == kBackspace) {
    modified = Backspace();
  } else if (key == kEnter) {
    if (mEditListener) mEditListener->EditTextEntered(mId, mString);
  } else if (key == kEnd) {
    mCursorPos = static_cast<int>(mString.size());
  } else if (key == kHome) {
    mCursorPos = 0;
  } else if (key == kLeft) {
    MoveLeft(shift, ctrl);
  } else if (key == kRight) {
    MoveRight(shift, ctrl);
  } else if (key == kDelete) {
    modified = DeleteForward();
  } else {
    modified = TypeChar(c, &clearSelection);
  }

  ApplyLimits();
  if (mCursorPos != oldCursor) {
    // A moving cursor restarts the blink in its visible phase, so it can be followed while a key
    // is held.
    mBlinkAcc = 0;
    mShowingCursor = true;
  }
  ScrollToCursor(true);
  if (clearSelection || mHilitePos == mCursorPos) mHilitePos = -1;
  // The listener is asked after cursor moves as well, and its refusal puts back the cursor and the
  // selection along with the text.
  if (mEditListener && !mEditListener->AllowText(mId, mString)) {
    mString = oldText;
    mCursorPos = oldCursor;
    mHilitePos = oldHilite;
  } else if (modified) {
    // The record is the state before the key. Typing "abc" into a new, empty field records the
    // empty text at "a"; "b" and "c" continue the run and leave it alone, so one undo removes all
    // three.
    mUndoString = oldText;
    mUndoCursor = oldCursor;
    mUndoHilitePos = oldHilite;
  }
  SetDirty();
}

bool EditWidget::CopyOrCut(bool cut, bool* clearSelection) {
  if (!HasSelection()) return false;
  const int start = SelectionStart();
  // The text is taken as shown, so copying from a password field yields only mask characters.
  if (gApp) gApp->CopyToClipboard(ShownText().substr(start, SelectionEnd() - start));
  if (!cut) {
    *clearSelection = false;
    return false;
  }
  DeleteSelection();
  return true;
}

bool EditWidget::Paste() {
  std::string clip = gApp ? gApp->ReadClipboard() : std::string();
  // The field has one line, so only the clipboard's first line is used; with no line break
  // find_first_of gives npos and substr keeps everything.
  clip = clip.substr(0, clip.find_first_of("\r\n"));
  std::string accepted;
  Font* font = EnsureFont();
  for (char ch : clip)
    if (font->CharWidth(ch) > 0 && (!mEditListener || mEditListener->AllowChar(mId, ch))) accepted += ch;
  // Filtering comes before deleting, so a paste with nothing acceptable does not remove the
  // selected text.
  if (accepted.empty()) return false;
  if (HasSelection()) DeleteSelection();
  mCursorPos = std::min(mCursorPos, static_cast<int>(mString.size()));
  mString.insert(mCursorPos, accepted);
  mHilitePos = -1;
  mCursorPos += static_cast<int>(accepted.size());
  return true;
}

// The answer is whether a new undo record is needed, not whether a character went: it is false
// when the key continues a run.
bool EditWidget::Backspace() {
  if (mString.empty()) return false;
  if (HasSelection()) {
    DeleteSelection();
    return true;
  }
  const int before = mCursorPos;
  if (before <= 0 || before > static_cast<int>(mString.size())) return false;
  mString.erase(before - 1, 1);
  mCursorPos = before - 1;
  mHilitePos = -1;
  // A run of backspaces is one undo step.
  const bool modified = before != mLastModifyIdx + 1;
  // Leaves mLastModifyIdx one below the new cursor, just as TypeChar does. From cursor 4 the
  // cursor becomes 3 and the index 2, so the next backspace finds 3 == 2 + 1 and joins the run.
  mLastModifyIdx = before - 2;
  return modified;
}

bool EditWidget::DeleteForward() {
  if (mString.empty()) return false;
  if (HasSelection()) {
    DeleteSelection();
    return true;
  }
  if (mCursorPos < 0 || mCursorPos >= static_cast<int>(mString.size())) return false;
  mString.erase(mCursorPos, 1);
  // Deleting forward leaves the cursor in place, so a run is recognised by the same index and not
  // by the one after it.
  const bool modified = mCursorPos != mLastModifyIdx;
  mLastModifyIdx = mCursorPos;
  return modified;
}

void EditWidget::MoveLeft(bool shift, bool ctrl) {
  if (ctrl) {
    // Skips separators and then the word before them: in "one two" from 7 to 4, then to 0. A mask
    // is one run of equal characters, so in a password field the jump goes straight to the start.
    const std::string& shown = ShownText();
    while (mCursorPos > 0 && !IsWordChar(shown[mCursorPos - 1])) --mCursorPos;
    while (mCursorPos > 0 && IsWordChar(shown[mCursorPos - 1])) --mCursorPos;
  } else if (shift || !HasSelection()) {
    // May give -1 at the start of the text; ApplyLimits brings it back to 0.
    --mCursorPos;
  } else {
    mCursorPos = SelectionStart();
  }
}

void EditWidget::MoveRight(bool shift, bool ctrl) {
  if (ctrl) {
    const std::string& shown = ShownText();
    const int last = static_cast<int>(shown.size()) - 1;
    while (mCursorPos < last && IsWordChar(shown[mCursorPos])) ++mCursorPos;
    while (mCursorPos < last && !IsWordChar(shown[mCursorPos])) ++mCursorPos;
  }
  if (shift || mHilitePos == -1) {
    ++mCursorPos;
  } else {
    // Without shift a selection collapses to its right end and the cursor goes no further.
    mCursorPos = std::max(mCursorPos, mHilitePos);
  }
}

bool EditWidget::TypeChar(char c, bool* clearSelection) {
  // Through unsigned, a byte such as 0xE9 counts as 233 and not as a negative number, and so
  // passes only when high characters are allowed.
  const unsigned code = static_cast<unsigned char>(c);
  const unsigned highest = gApp && gApp->mAllowHighChars ? 255 : 127;
  if (code < 32 || code > highest || EnsureFont()->CharWidth(c) <= 0 ||
      (mEditListener && !mEditListener->AllowChar(mId, c))) {
    *clearSelection = false;  // a refused character keeps the selection
    return false;
  }
  bool modified = false;
  if (HasSelection()) {
    DeleteSelection();
    // Replacing a selection always starts a new undo step, even in the middle of a run.
    modified = true;
  }
  mCursorPos = std::max(0, std::min(mCursorPos, static_cast<int>(mString.size())));
  mString.insert(mString.begin() + mCursorPos, c);
  // A run of typed characters is one undo step.
  if (mCursorPos != mLastModifyIdx + 1) modified = true;
  mLastModifyIdx = mCursorPos;
  ++mCursorPos;
  mHilitePos = -1;
  ScrollToCursor(false);
  return modified;
}

void EditWidget::ApplyLimits() {
  // The cut is made at the end, wherever the edit was: with a maximum of 5, typing X at index 2 of
  // "abcde" leaves "abXcd".
  if (mMaxChars != -1 && static_cast<int>(mString.size()) > mMaxChars) mString.resize(std::max(0, mMaxChars));
  TrimToPixelLimits();
  const int length = static_cast<int>(mString.size());
  // Clamped only after both cuts, since either may shorten the text. mHilitePos is capped from
  // above alone, so that -1 keeps its meaning.
  mCursorPos = std::max(0, std::min(mCursorPos, length));
  if (mHilitePos > length) mHilitePos = length;
}

}  // namespace Kite
