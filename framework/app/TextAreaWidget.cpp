/*
 * Wraps, edits, scrolls and paints text over several lines. The wrapped lines are cached as byte
 * ranges into mText; new text, a new font, an edit or a resize clears mLayoutValid, and Layout
 * rebuilds the ranges when they are next asked for. Keys and characters meet in ProcessKey, which
 * edits or moves mCaret and then scrolls it into view. Wheel, paging and thumb moves go through
 * ScrollTo, which clamps mTopLine, the line where Draw starts.
 */
#include "framework/app/TextAreaWidget.h"

#include <algorithm>

#include "framework/app/FrameworkFont.h"
#include "framework/app/KiteAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "platform/sdl/Keys.h"

namespace Kite {

namespace {

constexpr char kPaste = 22;
// The count must exceed this, so the caret flips on the 41st update after a reset.
constexpr int kBlinkDelay = 40;

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextAreaWidget::TextAreaWidget() {
  static const int kColors[][3] = {{255, 255, 255}, {128, 128, 128}, {0, 0, 0},
                                   {0, 0, 0},       {224, 224, 224}, {160, 160, 160}};
  SetColors3(kColors, 6);
}

TextAreaWidget::~TextAreaWidget() = default;

Font* TextAreaWidget::EnsureFont() {
  if (!mFont) mFont.reset(NewFrameworkFont(10, FontCharset::Ansi));
  return mFont.get();
}

void TextAreaWidget::SetFont(Font* font) {
  mFont.reset(font ? font->Clone() : nullptr);
  mLayoutValid = false;
  SetDirty();
}

void TextAreaWidget::SetText(const std::string& text) {
  // Stored as given: neither the character filter nor the mMaxChars limit of Insert applies here.
  mText = text;
  mCaret = static_cast<int>(mText.size());
  mTopLine = 0;
  mLayoutValid = false;
  SetDirty();
}

int TextAreaWidget::TextWidth() const {
  // A box 200 wide with a scroll bar leaves 200 - 6 - 14 = 180 for text.
  return std::max(1, mWidth - 2 * kPadding - (mScrollBar ? kScrollBarWidth : 0));
}

// At least 1, because VisibleLineCount and MouseDown divide by it.
int TextAreaWidget::LineHeight() { return std::max(1, EnsureFont()->GetLineSpacing()); }

// Counts whole lines: a height of 106 with 15 per line gives 100 / 15 = 6. Draw may still show
// part of a seventh.
int TextAreaWidget::VisibleLineCount() { return std::max(1, (mHeight - 2 * kPadding) / LineHeight()); }

// Each paragraph (ended by "\r\n", "\n" or a lone "\r") wraps at the last blank that lets the
// line fit; a word wider than the box is cut where it reaches the edge. The blank that ends a
// wrapped line belongs to no line.
void TextAreaWidget::Layout() {
  if (mLayoutValid) return;
  mLayoutValid = true;
  mLines.clear();
  Font* font = EnsureFont();
  const int room = TextWidth();
  const int size = static_cast<int>(mText.size());
  int start = 0;
  while (true) {
    int end = start;
    while (end < size && !IsBreak(mText[end])) ++end;
    int pos = start;
    // The body runs once even for an empty paragraph, so mLines has at least one entry after a
    // layout; IndexAt and MoveCaretLines index it without checking.
    do {
      int width = 0, cut = pos, blank = -1;
      while (cut < end) {
        const int w = font->CharWidth(mText[cut]);
        // The first character is taken even when it is wider than the room; otherwise pos would
        // not advance and the loop would not end.
        if (width + w > room && cut > pos) break;
        if (mText[cut] == ' ') blank = cut;
        width += w;
        ++cut;
      }
      // The character that did not fit is itself a blank. With room for 5 equal characters, "hello
      // world" gives [0, 5), skips byte 5 and goes on at 6.
      if (cut < end && mText[cut] == ' ') {
        mLines.push_back({pos, cut});
        pos = cut + 1;
      } else if (cut < end && blank > pos) {
        // Goes back to the last blank: with room for 8, "hello world" stops at 8 and the line ends
        // at 5. A blank at pos itself does not count, as it would leave an empty line.
        mLines.push_back({pos, blank});
        pos = blank + 1;
      } else {
        mLines.push_back({pos, cut});
        pos = cut;
      }
    } while (pos < end);
    // Text that ends in a break goes round once more with start equal to size, which adds the
    // empty last line the caret can stand on.
    if (end >= size) break;
    start = end + (mText.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

const std::vector<TextAreaWidget::Line>& TextAreaWidget::Lines() {
  Layout();
  return mLines;
}

int TextAreaWidget::LineOf(int index) {
  Layout();
  int line = 0;
  for (int i = 0; i < static_cast<int>(mLines.size()); ++i)
    if (mLines[i].mStart <= index) line = i;
  return line;
}

int TextAreaWidget::IndexAt(int line, int x) {
  Layout();
  // Clamping lets callers pass any line: a click below the text or a page move past the end lands
  // on the last line.
  line = std::max(0, std::min(line, static_cast<int>(mLines.size()) - 1));
  const Line& l = mLines[line];
  Font* font = EnsureFont();
  int width = 0;
  for (int i = l.mStart; i < l.mEnd; ++i) {
    const int w = font->CharWidth(mText[i]);
    // The middle of a character decides: for one 10 wide, x = 4 gives the place before it and x =
    // 5 the place after.
    if (x < width + w / 2) return i;
    width += w;
  }
  return l.mEnd;
}

void TextAreaWidget::ScrollTo(int topLine) {
  // With 20 lines and 6 visible the top stops at 14, so callers may overshoot freely.
  const int last = std::max(0, static_cast<int>(Lines().size()) - VisibleLineCount());
  const int top = std::max(0, std::min(topLine, last));
  if (top != mTopLine) SetDirty();
  mTopLine = top;
}

void TextAreaWidget::ScrollToCaret() {
  const int line = LineOf(mCaret);
  if (line < mTopLine) ScrollTo(line);
  if (line >= mTopLine + VisibleLineCount()) ScrollTo(line - VisibleLineCount() + 1);
}

// Puts the text in at the caret with its breaks made "\r\n", tabs turned into blanks and other
// control characters dropped. The '\r' of a "\r\n" pair is skipped because its '\n' adds both
// bytes. The caller must invalidate the layout afterwards.
void TextAreaWidget::Insert(const std::string& text) {
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 || c == '\t') {
      kept += static_cast<char>(c == '\t' ? ' ' : c);
    } else if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      kept += "\r\n";
    }
  }
  if (mMaxChars >= 0) {
    const size_t room = mMaxChars > static_cast<int>(mText.size()) ? mMaxChars - mText.size() : 0;
    if (kept.size() > room) kept.resize(room);
    // A line break is never split.
    if (!kept.empty() && kept.back() == '\r') kept.pop_back();
  }
  mText.insert(static_cast<size_t>(mCaret), kept);
  mCaret += static_cast<int>(kept.size());
}

void TextAreaWidget::EraseBack() {
  if (mCaret == 0) return;
  // A "\r\n" goes as one unit, so the caret is not left between its two bytes.
  const int n = mCaret >= 2 && mText.compare(mCaret - 2, 2, "\r\n") == 0 ? 2 : 1;
  mText.erase(static_cast<size_t>(mCaret - n), static_cast<size_t>(n));
  mCaret -= n;
}

void TextAreaWidget::EraseForward() {
  if (mCaret >= static_cast<int>(mText.size())) return;
  const int n = mText.compare(mCaret, 2, "\r\n") == 0 ? 2 : 1;
  mText.erase(static_cast<size_t>(mCaret), static_cast<size_t>(n));
}

void TextAreaWidget::MoveCaretLines(int count) {
  Layout();
  const int line = LineOf(mCaret);
  const Line& l = mLines[line];
  // The caret may stand on the blank skipped after a wrapped line, past mEnd, so the measured text
  // is cut at mEnd.
  const int x = EnsureFont()->StringWidth(mText.substr(l.mStart, std::min(mCaret, l.mEnd) - l.mStart));
  mCaret = IndexAt(line + count, x);
}

void TextAreaWidget::ProcessKey(int key, char c) {
  const int size = static_cast<int>(mText.size());
  bool edited = false;
  if (key == 0) {
    if (mReadOnly) return;
    // As a plain char, codes from 128 up could be negative and fail the test against 32.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == kPaste) {
      if (gApp) Insert(gApp->ReadClipboard());
    } else if (u >= 32) {
      Insert(std::string(1, c));
    } else {
      return;
    }
    edited = true;
  } else if (mReadOnly) {
    // Only the view moves.
    const int page = VisibleLineCount();
    if (key == w32::VK_UP) ScrollTo(mTopLine - 1);
    if (key == w32::VK_DOWN) ScrollTo(mTopLine + 1);
    if (key == w32::VK_PRIOR) ScrollTo(mTopLine - page);
    if (key == w32::VK_NEXT) ScrollTo(mTopLine + page);
    if (key == w32::VK_HOME) ScrollTo(0);
    if (key == w32::VK_END) ScrollTo(static_cast<int>(Lines().size()));
    return;
  } else {
    switch (key) {
      case w32::VK_RETURN:
        Insert("\r\n");
        edited = true;
        break;
      case w32::VK_BACK:
        EraseBack();
        edited = true;
        break;
      case w32::VK_DELETE:
        EraseForward();
        edited = true;
        break;
      case w32::VK_LEFT:
        if (mCaret > 0) mCaret -= mCaret >= 2 && mText.compare(mCaret - 2, 2, "\r\n") == 0 ? 2 : 1;
        break;
      case w32::VK_RIGHT:
        if (mCaret < size) mCaret += mText.compare(mCaret, 2, "\r\n") == 0 ? 2 : 1;
        break;
      case w32::VK_UP:
        MoveCaretLines(-1);
        break;
      case w32::VK_DOWN:
        MoveCaretLines(1);
        break;
      case w32::VK_PRIOR:
        MoveCaretLines(-VisibleLineCount());
        break;
      case w32::VK_NEXT:
        MoveCaretLines(VisibleLineCount());
        break;
      case w32::VK_HOME:
        mCaret = Lines()[LineOf(mCaret)].mStart;
        break;
      case w32::VK_END:
        mCaret = Lines()[LineOf(mCaret)].mEnd;
        break;
      default:
        return;
    }
  }
  // Must come before ScrollToCaret, which would otherwise look for the caret in the lines of the
  // old text.
  if (edited) mLayoutValid = false;
  mShowingCaret = true;
  mBlinkAcc = 0;
  ScrollToCaret();
  SetDirty();
}

void TextAreaWidget::KeyChar(char c) { ProcessKey(0, c); }

void TextAreaWidget::KeyDown(int key) {
  if (key >= 'A' && key <= 'Z') return;  // letters arrive as characters
  ProcessKey(key, 0);
  // ProcessKey ignores Tab; the base class uses it to move the focus.
  if (key == w32::VK_TAB) Widget::KeyDown(key);
}

void TextAreaWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  mLayoutValid = false;
  // A new size can change the number of lines and how many fit, so the old top is clamped again.
  ScrollTo(mTopLine);
}

void TextAreaWidget::Update() {
  Widget::Update();
  if (!mHasFocus || mReadOnly) return;
  if (++mBlinkAcc > kBlinkDelay) {
    mShowingCaret = !mShowingCaret;
    mBlinkAcc = 0;
    SetDirty();
  }
}

void TextAreaWidget::GotFocus() {
  Widget::GotFocus();
  mShowingCaret = true;
  mBlinkAcc = 0;
  SetDirty();
}

void TextAreaWidget::LostFocus() {
  Widget::LostFocus();
  mShowingCaret = false;
  SetDirty();
}

Rect TextAreaWidget::ThumbRect() {
  const int lines = static_cast<int>(Lines().size());
  const int shown = VisibleLineCount();
  const int track = mHeight - 2;
  const int thumb = lines <= shown ? track : std::max(8, track * shown / lines);
  const int last = std::max(1, lines - shown);
  const int y = 1 + (lines <= shown ? 0 : (track - thumb) * mTopLine / last);
  return Rect(mWidth - kScrollBarWidth - 1, y, kScrollBarWidth, thumb);
}

void TextAreaWidget::MouseDown(int x, int y, int, int) {
  if (mScrollBar && x >= mWidth - kScrollBarWidth - 1) {
    const Rect thumb = ThumbRect();
    if (y < thumb.mY) {
      ScrollTo(mTopLine - VisibleLineCount());
    } else if (y >= thumb.mY + thumb.mHeight) {
      ScrollTo(mTopLine + VisibleLineCount());
    } else {
      // Remembers where the thumb was taken, so that it does not jump to the pointer when the drag
      // starts.
      mDragOffset = y - thumb.mY;
    }
    return;
  }
  if (mReadOnly) return;
  mCaret = IndexAt(mTopLine + (y - kPadding) / LineHeight(), x - kPadding);
  mShowingCaret = true;
  mBlinkAcc = 0;
  SetDirty();
}

void TextAreaWidget::MouseDrag(int, int y) {
  if (mDragOffset < 0) return;
  const int lines = static_cast<int>(Lines().size());
  const int shown = VisibleLineCount();
  const Rect thumb = ThumbRect();
  const int travel = mHeight - 2 - thumb.mHeight;
  if (travel > 0) ScrollTo((y - mDragOffset - 1) * (lines - shown) / travel);
}

void TextAreaWidget::MouseUp(int, int, int, int) { mDragOffset = -1; }

void TextAreaWidget::MouseWheel(int delta) {
  if (delta > 0) ScrollTo(mTopLine - 3);
  if (delta < 0) ScrollTo(mTopLine + 3);
}

void TextAreaWidget::Draw(Graphics* g) {
  Font* font = EnsureFont();
  Layout();
  g->SetColor(GetColor(0));
  g->FillRect(0, 0, mWidth, mHeight);
  const int lineHeight = LineHeight();
  // The font and the clip go on a copy, so the scroll bar and outline can still be drawn outside
  // the text area with g.
  Graphics text(*g);
  text.SetFont(font);
  text.SetColorCodesInStrings(false);  // the text as it stands
  text.IntersectClip(kPadding, kPadding, TextWidth(), mHeight - 2 * kPadding);
  text.SetColor(GetColor(2));
  const int caretLine = LineOf(mCaret);
  for (int i = mTopLine, y = kPadding; i < static_cast<int>(mLines.size()) && y < mHeight; ++i, y += lineHeight) {
    const Line& l = mLines[i];
    // DrawString takes the baseline, while y is the top of the line.
    text.DrawString(mText.substr(l.mStart, l.mEnd - l.mStart), kPadding, y + font->GetAscent());
    if (i == caretLine && mHasFocus && !mReadOnly && mShowingCaret) {
      const int x = font->StringWidth(mText.substr(l.mStart, std::min(mCaret, l.mEnd) - l.mStart));
      text.SetColor(GetColor(3));
      text.FillRect(kPadding + x, y, 1, font->GetHeight());
      text.SetColor(GetColor(2));
    }
  }
  if (mScrollBar) {
    g->SetColor(GetColor(4));
    g->FillRect(mWidth - kScrollBarWidth - 1, 1, kScrollBarWidth, mHeight - 2);
    if (static_cast<int>(mLines.size()) > VisibleLineCount()) {
      g->SetColor(GetColor(5));
      g->FillRect(ThumbRect());
    }
  }
  if (mBorder) {
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  }
}

}  // namespace Kite
