#pragma once
// The arrow button at either end of a scroll bar: a grey bevelled square with a black arrow
// (grey when disabled) that moves one pixel while pressed.
#include "framework/app/ButtonWidget.h"

namespace Kite {

class ScrollbuttonWidget : public ButtonWidget {
 public:
  // Arrow types: 1 forces up, 3 forces left, 3 and 4 force a horizontal arrow; other values
  // follow the id (0 up or left, else down or right) and the horizontal switch.
  ScrollbuttonWidget(int id, ButtonListener* listener, int type);

  void Draw(Graphics* g) override;

  bool mHorizontal = false;
  int mType;
};

}  // namespace Kite
