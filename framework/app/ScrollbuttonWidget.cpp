/*
 * Paints the arrow button from its current state: body, then edge, then the arrow on top. Only
 * drawing is overridden; presses are left to ButtonWidget.
 */
#include "framework/app/ScrollbuttonWidget.h"

#include "framework/app/ScrollbarWidget.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int type)
    : ButtonWidget(id, listener), mType(type) {}

void ScrollbuttonWidget::Draw(Graphics* g) {
  // A held button looks released while the mouse is off it.
  const bool pressed = mIsDown && mIsOver && !mDisabled;
  const int shift = pressed ? 1 : 0;
  g->SetColor(Color(212, 212, 212));
  g->FillRect(0, 0, mWidth, mHeight);
  if (pressed) {
    g->SetColor(Color(132, 132, 132));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  } else {
    DrawBevelLines(g, 0, 0, mWidth, mHeight);
  }
  g->SetColor(mDisabled ? Color(132, 132, 132) : Color(0, 0, 0));
  const bool horizontal = mHorizontal || mType == 3 || mType == 4;
  // Four rows of 1, 3, 5 and 7 pixels; a horizontal arrow uses them as columns.
  for (int k = 0; k < 4; ++k) {
    // Centres each row: at width 16 the rows start at 7, 6, 5 and 4, all around pixel 7.
    const int across = (horizontal ? mHeight : mWidth) / 2 - k - 1 + shift;
    if (horizontal) {
      const bool right = mId != 0 && mType != 3;
      const int x = (right ? (mWidth - 4) / 2 - k + 3 : (mWidth - 4) / 2 + k) + shift;
      g->FillRect(x, across, 1, 2 * k + 1);
    } else {
      const bool down = mId != 0 && mType != 1;
      // At height 16 an up arrow widens from row 6 to 9; a down arrow runs from 9 back to 6.
      const int y = (down ? (mHeight - 4) / 2 - k + 3 : (mHeight - 4) / 2 + k) + shift;
      g->FillRect(across, y, 2 * k + 1, 1);
    }
  }
}

}  // namespace Kite
