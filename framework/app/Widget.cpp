/*
 * Gives widgets their default behaviour for visibility, colours, disabling, size, Tab and click
 * codes, and helpers that draw text and numbers. Changes of state request a redraw through the
 * container's dirty calls, and showing, hiding or resizing also has the manager recheck the mouse.
 * Calls to the manager are skipped while there is none, so a widget can be set up before it is
 * added.
 */
#include "framework/app/Widget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/KiteAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

ClickCode DecodeClick(int click_code) {
  // Tested first, since the last return would read 3 as three left clicks. Code -2 becomes right,
  // count 2, bit 2.
  if (click_code == 3) return {2, 1, 4};
  if (click_code < 0) return {1, -click_code, 2};
  return {0, click_code, 1};
}

void Widget::SetVisible(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  if (visible) {
    SetDirty();
  } else {
    // A hidden widget uncovers what lies beneath, so the siblings under it must be drawn again as
    // well.
    SetFullyDirty();
  }
  if (mWidgetManager) mWidgetManager->RecheckMouse();
}

void Widget::SetColors4(const int (*rows)[4], int count) {
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
  SetDirty();
}

void Widget::SetColors3(const int (*rows)[3], int count) {
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], 255));
  SetDirty();
}

void Widget::SetColor(int index, const Color& color) {
  if (index < 0) return;
  // Skipped indices become opaque black: setting index 4 in an empty list also creates 0 to 3.
  if (static_cast<size_t>(index) >= mColors.size()) mColors.resize(index + 1, Color(0, 0, 0, 255));
  mColors[index] = color;
  SetDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) const {
  if (index >= 0 && static_cast<size_t>(index) < mColors.size()) return mColors[index];
  return fallback;
}

// The reference points into mColors and is valid until the colours are replaced or the list grows.
// An index out of range gives a shared opaque black.
const Color& Widget::GetColor(int index) const {
  static const Color kMissing(0, 0, 0, 255);
  if (index >= 0 && static_cast<size_t>(index) < mColors.size()) return mColors[index];
  return kMissing;
}

void Widget::SetDisabled(bool disabled) {
  if (disabled == mDisabled) return;
  mDisabled = disabled;
  if (disabled && mWidgetManager) mWidgetManager->DisableWidget(this);
  SetDirty();
  if (!disabled && mWidgetManager && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
    mWidgetManager->TrackMouse(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool on) {
  if (!mWidgetManager || !mWidgetManager->mApp) return;
  mWidgetManager->mApp->mCursorId = on ? 1 : 0;
  mWidgetManager->mApp->ApplyCursor();
}

void Widget::Resize(int x, int y, int width, int height) {
  if (x == mX && y == mY && width == mWidth && height == mHeight) return;
  // Called before the fields change, so that the old rectangle is redrawn with what it covered.
  // The SetDirty after them reports the new one.
  SetFullyDirty();
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  SetDirty();
  if (mWidgetManager) mWidgetManager->RecheckMouse();
}

void Widget::KeyDown(int key) {
  // Key 9 is Tab and 16 is Shift: Shift+Tab goes to the previous widget. A null link leaves the
  // focus where it is.
  if (key != 9 || !mWidgetManager) return;
  Widget* target = mWidgetManager->mKeyDown[16] ? mTabPrev : mTabNext;
  if (target) mWidgetManager->SetFocus(target);
}

void Widget::MouseDownByCode(int x, int y, int click_code) {
  const ClickCode c = DecodeClick(click_code);
  MouseDown(x, y, c.button, c.count);
}

void Widget::MouseUpByCode(int x, int y, int click_code) {
  // Subclasses get MouseRelease first, for any button, and then MouseUp with the decoded button
  // and count.
  MouseRelease(x, y);
  const ClickCode c = DecodeClick(click_code);
  MouseUp(x, y, c.button, c.count);
}

namespace {

// Turns colour codes on for one call and puts the context's own setting back afterwards.
class ColorCodesOn {
 public:
  // The old setting is saved by the initialisers, which run before the body changes it.
  explicit ColorCodesOn(Graphics* g) : mG(g), mSaved(g->mWriteColoredString) { g->SetColorCodesInStrings(true); }
  ~ColorCodesOn() { mG->SetColorCodesInStrings(mSaved); }
  ColorCodesOn(const ColorCodesOn&) = delete;
  ColorCodesOn& operator=(const ColorCodesOn&) = delete;

 private:
  Graphics* mG;
  bool mSaved;
};

}  // namespace

Rect Widget::WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& color,
                                         const Color& shadow_color, const Point& shadow_offset) {
  Font* font = g->GetFont();
  if (!font) return Rect();
  const int width = font->StringWidth(text);
  const int x = (mWidth - width) / 2;
  // The shadow goes first so that the text covers it.
  g->SetColor(shadow_color);
  g->DrawString(text, x + shadow_offset.mX, y + shadow_offset.mY);
  g->SetColor(color);
  g->DrawString(text, x, y);
  const int dx = shadow_offset.mX, dy = shadow_offset.mY;
  // The box around both text and shadow: for text at x = 10, 50 wide, and a shadow offset of -2,
  // it starts at 8 and is 52 wide.
  return Rect(x + std::min(dx, 0), y + std::min(dy, 0) - font->GetAscent(), width + std::abs(dx),
              font->GetHeight() + std::abs(dy));
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& text) {
  Font* font = g->GetFont();
  if (!font) return Rect();
  const int width = font->StringWidth(text);
  const int x = (mWidth - width) / 2;
  g->DrawString(text, x, y);
  return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

int Widget::WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                        bool justify, int offset, int length) {
  ColorCodesOn codes(g);
  return g->DrawTextLine(text, x, y, width, justification, justify, offset, length, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int line_spacing,
                             int justification) {
  ColorCodesOn codes(g);
  return g->DrawWrappedText(rect, text, line_spacing, justification, 0, -1, 0);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int line_spacing) {
  return g->MeasureWrappedText(width, text, line_spacing);
}

int Widget::GetNumDigits(int number) {
  int digits = 1;
  // Zero counts as one digit, and a minus sign is not counted: 305 gives 3, -42 gives 2.
  for (int n = number / 10; n != 0; n /= 10) ++digits;
  return digits;
}

void Widget::WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing) {
  const int digit_width = strip->GetWidth() / 10;
  const int digits = GetNumDigits(number);
  int divisor = 1;
  // Built from the digit count, so the divisor stays at or below the number's own power of ten and
  // cannot overflow: at most 1000000000 for a 32-bit int.
  for (int i = 1; i < digits; ++i) divisor *= 10;
  int offset = 0;
  for (; divisor > 0; divisor /= 10) {
    const int digit = number / divisor % 10;
    // A fresh copy for each digit, because intersecting one clip again would leave no area for the
    // next digit.
    Graphics clipped(*g);
    clipped.IntersectClip(x + offset, y, digit_width, strip->GetHeight());
    // Shifts the strip left until the digit lies in the clip: for digit 3 and cells 20 wide, by
    // 60.
    clipped.DrawImage(strip, x + offset - digit_width * digit, y);
    offset += digit_width + spacing;
  }
}

Rect Widget::GetInsetRect() const {
  return Rect(mX + mMouseInsets.mLeft, mY + mMouseInsets.mTop, mWidth - mMouseInsets.mLeft - mMouseInsets.mRight,
              mHeight - mMouseInsets.mTop - mMouseInsets.mBottom);
}

}  // namespace Kite
