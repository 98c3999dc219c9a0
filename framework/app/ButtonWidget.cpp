/*
 * Turns mouse events into listener calls and repaints, and draws the button from its current
 * state. The mouse handlers and Update keep mOverAlpha, the strength of the over image, which
 * DrawReleasedImages reads. Draw places the label, then picks the bevel, the pressed images or the
 * released images, and writes the label on top. A button with neither a button image nor a down
 * image gets the bevel.
 */
#include "framework/app/ButtonWidget.h"

#include <algorithm>

#include "framework/app/ButtonListener.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener) {
  mHasAlpha = true;
  // The rows follow the colour numbers that Draw and DrawBevel pass to GetColor.
  static const int kColors[][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
  SetColors3(kColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::SetFont(Font* font) { mFont.reset(font ? font->Clone() : nullptr); }

bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

// Size and character set matter only when the font is first made; a font that exists already is
// returned unchanged, even for an empty label.
Font* ButtonWidget::EnsureFont(int pointSize, FontCharset charset) {
  if (!mFont && !mLabel.empty()) mFont.reset(NewFrameworkFont(pointSize, charset));
  return mFont.get();
}

// With the default colours 0 and 1 both black, a plain button that is not held skips the repaint
// when the mouse passes over it.
void ButtonWidget::SetDirtyIfLookChanges() {
  if (mIsDown || HasOverLook() || GetColor(0) != GetColor(1)) SetDirty();
}

void ButtonWidget::Update() {
  Widget::Update();
  if (mIsDown && mIsOver && mButtonListener) mButtonListener->ButtonHeldTick(mId);
  // A speed of 0.25 takes the over image from 1 to 0 in four updates, and a speed of 0 drops it at
  // once. While the button is held with the mouse outside, neither branch runs and the strength
  // stays where it is.
  if (!mIsOver && !mIsDown) {
    if (mOverAlpha > 0) {
      mOverAlpha = mOverAlphaSpeed > 0 ? std::max(0.0, mOverAlpha - mOverAlphaSpeed) : 0.0;
      SetDirty();
    }
  } else if (mIsOver && mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
    mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
    SetDirty();
  }
}

void ButtonWidget::SetDisabled(bool disabled) {
  Widget::SetDisabled(disabled);
  if (HasDisabledLook()) SetDirty();
}

void ButtonWidget::MouseEnter() {
  // Without a fade-in, the leftover of a fade-out is dropped, and DrawReleasedImages then shows
  // the over image at full strength because mIsOver is set.
  if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0) mOverAlpha = 0;
  SetDirtyIfLookChanges();
  if (mButtonListener) mButtonListener->ButtonEnter(mId);
}

void ButtonWidget::MouseLeave() {
  if (mOverAlphaSpeed == 0 && mOverAlpha > 0) {
    mOverAlpha = 0;
  } else if (mOverAlphaSpeed > 0 && mOverAlpha == 0) {
    // Zero here means that the over image was shown without a fade-in; a fade-in cut short keeps
    // its partial strength and fades from there.
    mOverAlpha = 1;  // the fade-out starts from full
  }
  SetDirtyIfLookChanges();
  if (mButtonListener) mButtonListener->ButtonLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
  if (mButtonListener) mButtonListener->ButtonMove(mId, x, y);
}

void ButtonWidget::MouseDown(int, int, int, int clickCount) {
  if (mButtonListener) mButtonListener->ButtonPressClicks(mId, clickCount);
  SetDirty();
}

void ButtonWidget::MouseUp(int, int, int, int) {
  // Releasing outside the button gives no click, so a press can be cancelled by dragging away.
  if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus && mButtonListener) mButtonListener->ButtonClick(mId);
  SetDirty();
}

// A rectangle is cut from mButtonImage, whatever image was passed in.
void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& rect, int x, int y) {
  if (rect.mWidth != 0) {
    if (mButtonImage) g->DrawImagePart(mButtonImage, x, y, rect);
  } else if (image) {
    g->DrawImage(image, x, y);
  }
}

void ButtonWidget::Draw(Graphics* g) {
  if (mSkipDraw) return;
  Font* font = EnsureFont(10, FontCharset::Ansi);
  // An inverted button looks pressed while it is up and released while it is held.
  const bool pressed = IsButtonDown() != mInverted;
  int labelX = 0, labelY = 0;
  if (font) {
    const int width = font->StringWidth(mLabel);
    // A label 40 wide in a button 100 wide starts at 30 centred, 60 right-justified, or 0
    // otherwise.
    labelX = mLabelJustify == 0 ? (mWidth - width) / 2 : mLabelJustify == 1 ? mWidth - width : 0;
    const int ascent = font->GetAscent();
    labelY = (mHeight - ascent / 6 + ascent - 1) / 2;
    g->SetFont(font);
  }
  // Pressing moves the label one pixel right and down along with the artwork.
  int shift = 0;
  if (!mButtonImage && !mDownImage) {
    DrawBevel(g, pressed);
    shift = pressed ? 1 : 0;
    g->SetColor(GetColor(mIsOver ? 1 : 0));
  } else if (pressed) {
    DrawPressedImages(g);
    shift = 1;
    g->SetColor(GetColor(1));
  } else {
    DrawReleasedImages(g);
    g->SetColor(GetColor(mIsOver ? 1 : 0));
  }
  if (font) g->DrawString(mLabel, labelX + shift, labelY + shift);
}

// mSkipFrame leaves out the body fill as well as the lines. The top and left lines stop one pixel
// short, leaving the corners to the bottom and right lines.
void ButtonWidget::DrawBevel(Graphics* g, bool pressed) {
  if (mSkipFrame) return;
  const int w = mWidth, h = mHeight;
  g->SetColor(GetColor(5));
  g->FillRect(0, 0, w, h);
  // The top-left lines are dark when pressed and light when released; the bottom-right ones
  // the other way round.
  g->SetColor(GetColor(pressed ? 2 : 3));
  g->FillRect(0, 0, w - 1, 1);
  g->FillRect(0, 0, 1, h - 1);
  g->SetColor(GetColor(pressed ? 3 : 2));
  g->FillRect(0, h - 1, w, 1);
  g->FillRect(w - 1, 0, 1, h);
  g->SetColor(GetColor(4));
  if (pressed) {
    g->FillRect(1, 1, w - 3, 1);
    g->FillRect(1, 1, 1, h - 3);
  } else {
    g->FillRect(1, h - 2, w - 2, 1);
    g->FillRect(w - 2, 1, 1, h - 2);
  }
}

// The disabled look wins over any hover state.
void ButtonWidget::DrawReleasedImages(Graphics* g) {
  if (mDisabled && HasDisabledLook()) {
    DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
  } else if (mOverAlpha > 0 && HasOverLook()) {
    // The normal image is needed underneath only while the over image is partly transparent.
    if (mOverAlpha < 1) DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
    const bool tinting = g->GetTintImages();
    // Tinting makes the image take the colour's alpha, 127 at half strength. The previous setting
    // is put back so that later drawing is not tinted.
    g->SetTintImages(true);
    DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
    g->SetTintImages(tinting);
  } else if ((mIsOver || mIsDown) && HasOverLook()) {
    DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
  } else {
    DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
  }
}

// Without a down look, the over or normal image is moved by one pixel to suggest the press.
void ButtonWidget::DrawPressedImages(Graphics* g) {
  if (HasDownLook()) {
    DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
  } else if (HasOverLook()) {
    DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
  } else {
    DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
  }
}

}  // namespace Kite
