#pragma once
// The button of a dialog: white labels and the hand cursor, and, with a component image, a
// nine-grid skin (the whole image, or the state rectangles of a sheet) in place of the box.
#include "framework/app/ButtonWidget.h"

namespace Kite {

class DialogButton : public ButtonWidget {
 public:
  // The component image is borrowed (null: drawn as a plain button).
  DialogButton(Image* componentImage, int id, ButtonListener* listener);

  void Draw(Graphics* g) override;

  Image* mComponentImage;
  int mTranslateX = 1;  // the shift of image and label while pressed
  int mTranslateY = 1;
  int mTextOffsetX = 0;
  int mTextOffsetY = 0;

 private:
  void DrawSkin(Graphics* g, bool pressed);
};

}  // namespace Kite
