#pragma once
// The stock push button. It draws from images (whole images, or rectangles of one sheet, with
// an over image that can fade) or, without images, as a bevelled grey box; the label uses a
// system font made on first draw. Everything that happens to it goes to its listener.
//
// Colours: 0 label, 1 label while over, 2 dark frame line, 3 light frame line, 4 middle frame
// line, 5 body.
#include <memory>
#include <string>

#include "framework/app/FrameworkFont.h"
#include "framework/app/Widget.h"

namespace Kite {

class ButtonListener;
class Font;

class ButtonWidget : public Widget {
 public:
  // The listener is borrowed and must outlive the button (null: nobody is told).
  ButtonWidget(int id, ButtonListener* listener);
  ~ButtonWidget() override;

  // Draws that rectangle of the button image when its width is not 0, else the whole image.
  virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& rect, int x, int y);
  // Keeps a clone; the button's previous font is deleted.
  virtual void SetFont(Font* font);
  // Down, over and enabled.
  virtual bool IsButtonDown();

  void Update() override;
  void Draw(Graphics* g) override;
  void SetDisabled(bool disabled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;

  int mId;
  std::string mLabel;
  int mLabelJustify = 0;  // 0 centred, 1 right, anything else left
  std::unique_ptr<Font> mFont;
  Image* mButtonImage = nullptr;    // borrowed; also the sheet the rectangles cut from
  Image* mOverImage = nullptr;      // borrowed
  Image* mDownImage = nullptr;      // borrowed
  Image* mDisabledImage = nullptr;  // borrowed
  Rect mNormalRect;
  Rect mOverRect;
  Rect mDownRect;
  Rect mDisabledRect;
  bool mInverted = false;
  bool mSkipDraw = false;
  bool mSkipFrame = false;
  ButtonListener* mButtonListener;
  double mOverAlpha = 0;
  double mOverAlphaSpeed = 0;        // fade-out per update while the mouse is away
  double mOverAlphaFadeInSpeed = 0;  // fade-in per update while the mouse is over

 protected:
  bool HasOverLook() const { return mOverImage || mOverRect.mWidth != 0; }
  bool HasDownLook() const { return mDownImage || mDownRect.mWidth != 0; }
  bool HasDisabledLook() const { return mDisabledImage || mDisabledRect.mWidth != 0; }
  void SetDirtyIfLookChanges();
  // The label's font, made when missing and a label exists; null when there is none.
  Font* EnsureFont(int pointSize, FontCharset charset);

 private:
  void DrawBevel(Graphics* g, bool pressed);
  void DrawReleasedImages(Graphics* g);
  void DrawPressedImages(Graphics* g);
};

}  // namespace Kite
