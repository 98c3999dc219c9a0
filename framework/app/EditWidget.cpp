/*
 * Holds the text, cursor, selection and scroll position of a one-line entry field, and draws them.
 * Mouse handlers turn pixels into character indices and then scroll the cursor into view, while
 * key events are handed to ProcessKey. Measuring and drawing both go through ShownText, so a
 * password field is laid out by its mask and not by its real characters. The selection lies
 * between mCursorPos and mHilitePos, in either order, and its code relies on -1 meaning that there
 * is none. Whatever changes the look calls SetDirty, which passes the request on to the parent.
 */
#include "framework/app/EditWidget.h"

#include <algorithm>

#include "framework/app/FrameworkFont.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener) {
  static const int kColors[][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
  SetColors3(kColors, 5);
}

EditWidget::~EditWidget() = default;

Font* EditWidget::EnsureFont() {
  // Created on first use, so a widget without a font of its own still measures and draws.
  if (!mFont) mFont.reset(NewFrameworkFont(10, FontCharset::Ansi));
  return mFont.get();
}

const std::string& EditWidget::ShownText() {
  if (mPasswordChar == 0) return mString;
  // All mask characters are alike, so comparing lengths is enough to notice that the text has
  // grown or shrunk.
  if (mPasswordDisplayString.size() != mString.size()) mPasswordDisplayString.assign(mString.size(), mPasswordChar);
  return mPasswordDisplayString;
}

int EditWidget::ShownWidth(int from, int to) {
  const std::string& shown = ShownText();
  // Out-of-range indices are clamped and a reversed range measures as empty, so callers may pass
  // positions that have run past the text.
  from = std::max(0, std::min(from, static_cast<int>(shown.size())));
  to = std::max(from, std::min(to, static_cast<int>(shown.size())));
  return EnsureFont()->StringWidth(shown.substr(from, to - from));
}

int EditWidget::SelectionStart() const { return std::min(mCursorPos, mHilitePos); }
int EditWidget::SelectionEnd() const { return std::max(mCursorPos, mHilitePos); }

// Callers check HasSelection first: with mHilitePos at -1 the start would be -1 too, which is no
// valid index for erase.
void EditWidget::DeleteSelection() {
  const int start = SelectionStart();
  mString.erase(start, SelectionEnd() - start);
  mHilitePos = -1;
  mCursorPos = start;
}

void EditWidget::SelectCursor(int id) {
  if (mWidgetManager && mWidgetManager->mApp) mWidgetManager->mApp->SelectCursor(id);
}

void EditWidget::SetFont(Font* font, Font* limitFont) {
  // A null font drops the current one, and EnsureFont then makes the default at the next use.
  mFont.reset(font ? font->Clone() : nullptr);
  ClearLimitFonts();
  if (limitFont) AddLimitFont(limitFont, -1);
}

void EditWidget::AddLimitFont(Font* font, int maxPixels) { mLimitFonts.emplace_back(font->Clone(), maxPixels); }

void EditWidget::ClearLimitFonts() { mLimitFonts.clear(); }

void EditWidget::SetText(const std::string& text, bool leftPosToZero) {
  mString = text;
  mCursorPos = static_cast<int>(text.size());
  mHilitePos = 0;
  // kNoEdit is -2, so neither it nor the index after it can equal a cursor position, and the next
  // typed or deleted character cannot join an earlier run.
  mLastModifyIdx = kNoEdit;
  if (leftPosToZero) {
    mLeftPos = 0;
  } else {
    ScrollToCursor(true);
  }
  SetDirty();
}

bool EditWidget::IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// The longest prefix of text no wider than limit in the font; widths grow with the prefix.
size_t FittingPrefix(Font* font, const std::string& text, int limit) {
  if (font->StringWidth(text) <= limit) return text.size();
  // Binary search: fits characters are known to fit (none at all is taken to fit) and tooLong
  // characters are known not to. With 8 characters of 10 pixels and a limit of 50, it tries 4
  // (fits), 6 (too long) and 5 (fits), and answers 5.
  size_t fits = 0, tooLong = text.size();
  while (tooLong - fits > 1) {
    const size_t mid = fits + (tooLong - fits) / 2;
    if (font->StringWidth(text.substr(0, mid)) <= limit) {
      fits = mid;
    } else {
      tooLong = mid;
    }
  }
  return fits;
}

}  // namespace

void EditWidget::TrimToPixelLimits() {
  if (mMaxPixels <= 0 && mLimitFonts.empty()) return;
  if (mLimitFonts.empty()) {
    mString.resize(FittingPrefix(EnsureFont(), mString, mMaxPixels));
    return;
  }
  // Each font cuts what the previous one left, so the result fits them all. The widget's own font
  // is not measured here unless it was added to the list too.
  for (auto& [font, own] : mLimitFonts) {
    const int limit = own > 0 ? own : mMaxPixels;
    if (limit > 0) mString.resize(FittingPrefix(font.get(), mString, limit));
  }
}

int EditWidget::GetCharIndexAt(int x, int) {
  const int length = static_cast<int>(ShownText().size());
  int index = 0;
  for (int i = mLeftPos; i < length; ++i) {
    const int before = ShownWidth(mLeftPos, i), through = ShownWidth(mLeftPos, i + 1);
    // A click beyond the middle of a character puts the cursor after it. Unscrolled, with 10-pixel
    // characters and a left margin of 4, x 9 gives index 0, x 10 to 19 give 1, and x 20 gives 2.
    if (x >= (before + through) / 2 + mTextLeft + 1) index = i + 1;
  }
  return index;
}

void EditWidget::ScrollToCursor(bool bigJump) {
  // Big jumps reveal several characters at once instead of one: from mLeftPos 15 to a cursor at 3
  // the steps are 5 and then 0.
  const int step = bigJump ? 10 : 1;
  while (mCursorPos < mLeftPos) {
    mLeftPos = std::max(0, mLeftPos - step);
    SetDirty();
  }
  const int room = TextRoom();
  // Without room the width test below would hold for every position and scroll the text for
  // nothing, for example before the widget has been given a size.
  if (room < 1) return;
  const int last = static_cast<int>(mString.size()) - 1;
  while (ShownWidth(mLeftPos, mCursorPos) >= room) {
    // Never past the cursor or the last character; stop when the first shown one cannot move.
    const int next = std::min({mLeftPos + step, last, mCursorPos});
    if (next <= mLeftPos) break;
    mLeftPos = next;
    SetDirty();
  }
}

void EditWidget::SelectWordAtCursor() {
  const std::string& shown = ShownText();
  const int length = static_cast<int>(shown.size());
  if (mCursorPos >= length) return;
  // The selection grows both ways from the character at the cursor, and the cursor ends one past
  // the last one: in "one two" with the cursor at 1, mHilitePos becomes 0 and the cursor 3.
  mHilitePos = mCursorPos;
  while (mHilitePos > 0 && IsWordChar(shown[mHilitePos - 1])) --mHilitePos;
  while (mCursorPos < length - 1 && IsWordChar(shown[mCursorPos + 1])) ++mCursorPos;
  if (mCursorPos < length) ++mCursorPos;
}

void EditWidget::SetDirty() {
  if (!mParent) {
    mDirty = true;
  } else if (GetColor(0).mAlpha == 255) {
    mParent->SetDirtyFor(this);
  } else {
    mParent->SetFullyDirtyFor(this);  // a see-through background needs what lies beneath
  }
}

void EditWidget::Update() {
  Widget::Update();
  if (!mHasFocus) return;
  // The count must exceed the delay, so a delay of 40 flips the caret on every 41st update.
  if (++mBlinkAcc > mBlinkDelay) {
    SetDirty();
    mShowingCursor = !mShowingCursor;
    mBlinkAcc = 0;
  }
}

void EditWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  // A new width changes the room for text, so the cursor may have fallen outside it.
  ScrollToCursor(false);
}

void EditWidget::GotFocus() {
  mHasFocus = true;
  mShowingCursor = true;
  mBlinkAcc = 0;
  SetDirty();
}

void EditWidget::LostFocus() {
  mHasFocus = false;
  mShowingCursor = false;
  SetDirty();
}

void EditWidget::MouseEnter() { SelectCursor(3); }

void EditWidget::MouseLeave() { SelectCursor(0); }

void EditWidget::MouseDown(int x, int y, int, int clickCount) {
  mHilitePos = -1;
  mCursorPos = GetCharIndexAt(x, y);
  if (clickCount > 1) {
    mHadDoubleClick = true;
    SelectWordAtCursor();
  }
  SetDirty();
  ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
  // The first drag after a press anchors the selection where the press put the cursor; later drags
  // move only the cursor end.
  if (mHilitePos == -1) mHilitePos = mCursorPos;
  mCursorPos = GetCharIndexAt(x, y);
  SetDirty();
  ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int, int) {
  // A selection of no characters is stored as none, so that the next drag or shifted key sets a
  // fresh anchor.
  if (mHilitePos == mCursorPos) mHilitePos = -1;
  if (mHadDoubleClick) {
    mHilitePos = -1;
    mCursorPos = GetCharIndexAt(x, y);
    mHadDoubleClick = false;
    SelectWordAtCursor();
  }
  SetDirty();
}

void EditWidget::Draw(Graphics* g) {
  Font* font = EnsureFont();
  g->SetColor(GetColor(0));
  g->FillRect(0, 0, mWidth, mHeight);
  const std::string shown = ShownText().substr(std::min(static_cast<size_t>(mLeftPos), ShownText().size()));
  const int top = (mHeight - font->GetHeight()) / 2;
  const int baseline = top + font->GetAscent();
  // Clip, font and colours are set on copies, which leaves g unclipped for the outline drawn last.
  Graphics text(*g);
  text.SetFont(font);
  // The text as typed: no colour codes.
  text.SetColorCodesInStrings(false);
  const int room = TextRoom();
  text.IntersectClip(mTextLeft, 0, room, mHeight);
  text.SetColor(GetColor(2));
  text.DrawString(shown, mTextLeft, baseline);
  if (mHasFocus || mDrawSelOverride) {
    // Both widths are measured from the start of the text, so a position scrolled off to the left
    // comes out negative and is clamped to 0 below.
    const int caret = ShownWidth(0, mCursorPos) - ShownWidth(0, mLeftPos);
    // The caret is a span two pixels wide: at 30 it covers 30 to 32 when shown, and 32 to 32,
    // which is nothing, when blinked off.
    int from = mShowingCursor ? caret : caret + 2;
    int to = caret + 2;
    if (HasSelection()) to = ShownWidth(0, mHilitePos) - ShownWidth(0, mLeftPos);
    from = std::max(0, std::min(from, room));
    to = std::max(0, std::min(to, room));
    Graphics span(text);
    // The same string is drawn again through this clip in the selected colour, so a glyph cut by
    // the span's edge changes colour exactly there. The cursor may be at either end, hence min and
    // abs.
    span.IntersectClip(mTextLeft + std::min(from, to), top, std::abs(to - from), font->GetHeight());
    span.SetColor(GetColor(3));
    span.FillRect(0, 0, mWidth, mHeight);
    span.SetColor(GetColor(4));
    span.DrawString(shown, mTextLeft, baseline);
  }
  g->SetColor(GetColor(1));
  g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::KeyChar(char c) { ProcessKey(0, c); }

void EditWidget::KeyDown(int key) {
  const bool letter = key >= 'A' && key <= 'Z';  // letters arrive as characters
  // Other printable keys do pass through here with character 0, which TypeChar refuses without
  // touching the text or the selection.
  if (!letter && (!mEditListener || mEditListener->AllowKey(mId, key))) ProcessKey(key, 0);
  if (key == 9) Widget::KeyDown(key);
}

}  // namespace Kite
