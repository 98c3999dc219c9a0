/*
 * Draws a button in one of two ways: without a component image the base class does all of it,
 * otherwise a nine-grid skin is laid down first and the centred label over it. Draw shifts the
 * Graphics before DrawSkin runs, so a pressed skin and its label move together.
 */
#include "framework/app/DialogButton.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kite {

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
  mDoFinger = true;
  static const int kColors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                   {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
  SetColors3(kColors, 6);
}

void DialogButton::Draw(Graphics* g) {
  if (!mComponentImage) {
    ButtonWidget::Draw(g);
    return;
  }
  Font* font = EnsureFont(12, FontCharset::Default);
  // An inverted button has the two looks swapped: it is drawn pressed until it is held down.
  const bool pressed = IsButtonDown() != mInverted;
  if (pressed) g->Translate(mTranslateX, mTranslateY);
  DrawSkin(g, pressed);
  if (!font) return;
  g->SetFont(font);
  const int ascent = font->GetAscent();
  const int x = (mWidth - font->StringWidth(mLabel)) / 2 + mTextOffsetX;
  // The baseline for a vertically centred label: height 30, ascent 12 and no padding give (30 + 12
  // - 2 - 0 - 1) / 2 = 19.
  const int y = mTextOffsetY + (mHeight + ascent - ascent / 6 - font->GetAscentPadding() - 1) / 2;
  g->SetColor(GetColor(mIsOver ? 1 : 0));
  g->DrawString(mLabel, x, y);
}

void DialogButton::DrawSkin(Graphics* g, bool pressed) {
  const Rect whole(0, 0, mWidth, mHeight);
  if (mNormalRect.mWidth == 0) {
    g->DrawImageNineGrid(whole, mComponentImage);
    return;
  }
  if (mOverAlpha > 0) {
    // The normal skin is needed only beneath a partial fade; at 0.5 the over skin follows with
    // alpha 127.
    if (mOverAlpha < 1) g->DrawImageNineGridPart(mNormalRect, whole, mComponentImage);
    const bool tinting = g->GetTintImages();
    g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
    g->SetTintImages(true);
    g->DrawImageNineGridPart(mOverRect, whole, mComponentImage);
    g->SetTintImages(tinting);
    return;
  }
  const Rect* part = &mNormalRect;
  if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
    part = &mDisabledRect;
  } else if (pressed) {
    part = &mDownRect;
  } else if (mIsOver) {
    part = &mOverRect;
  }
  g->DrawImageNineGridPart(*part, whole, mComponentImage);
}

}  // namespace Kite
