#pragma once
// The framework's dialog box: a header, word-wrapped lines and a footer over a nine-grid image
// or a drawn box, with up to two buttons (ids 1000 and 1001) that close it. Dialogs are
// dragged by their body. The buttons are not children: they join the manager beside the dialog
// and are kept directly in front of it.
//
// Colours: 0 header, 1 lines, 2 footer, 3 button label, 4 button label while over, 5 box fill,
// 6 box outline.
//
//   Dialog* d = app->ShowDialog(5, true, "Quit?", "Leave the game now?", "", Dialog::BUTTONS_YES_NO);
//   if (d->WaitForResult(true) == Dialog::ID_YES) ...
#include <climits>
#include <memory>
#include <string>

#include "framework/app/ButtonListener.h"
#include "framework/app/Widget.h"

namespace Kite {

class DialogButton;
class DialogListener;
class Font;

class Dialog : public Widget, public ButtonListener {
 public:
  enum { BUTTONS_NONE = 0, BUTTONS_YES_NO = 1, BUTTONS_OK_CANCEL = 2, BUTTONS_FOOTER = 3 };
  enum { ID_YES = 1000, ID_NO = 1001, ID_OK = 1000, ID_CANCEL = 1001 };
  // The result while no button has closed the dialog.
  static constexpr int kNoResult = INT_MAX;

  // Images are borrowed and must outlive the dialog (null: the drawn box, plain buttons).
  Dialog(Image* componentImage, Image* buttonComponentImage, int dialogId, bool modal, const std::string& header,
         const std::string& lines, const std::string& footer, int buttonMode);
  ~Dialog() override;

  virtual void SetButtonFont(Font* font);
  // The dialog keeps a clone of the font; its previous one is deleted.
  virtual void SetHeaderFont(Font* font);
  virtual void SetLinesFont(Font* font);
  virtual int GetPreferredHeight(int width);
  virtual bool IsModal() { return mIsModal; }
  // Runs steps of the application's main loop until a button closes the dialog, it leaves the
  // manager or the loop may not go on; with kill the application then removes it. Answers the
  // result (kNoResult when it closed without a click). Survives the dialog's deletion during
  // a step: the result then comes from the waiter's own record, and nothing is removed.
  virtual int WaitForResult(bool kill);

  void Draw(Graphics* g) override;
  void Resize(int x, int y, int width, int height) override;
  void SetColor(int index, const Color& color) override;
  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void OrderInManagerChanged() override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void ButtonPress(int id) override;
  void ButtonClick(int id) override;

  // Makes the missing fonts: header 14 points, lines 12.
  void EnsureFonts();
  int GetResult() const { return mResult; }
  void SetResult(int result);

  DialogListener* mDialogListener;  // borrowed
  Image* mComponentImage;           // borrowed
  std::unique_ptr<DialogButton> mYesButton;
  std::unique_ptr<DialogButton> mNoButton;
  std::string mDialogHeader;
  std::string mDialogFooter;
  std::string mDialogLines;
  int mButtonMode;
  std::unique_ptr<Font> mHeaderFont;
  std::unique_ptr<Font> mLinesFont;
  int mTextAlign = 0;
  int mLineSpacingOffset = 0;
  int mButtonHeight;
  Insets mContentInsets;
  Insets mBackgroundInsets{24, 24, 24, 24};
  int mSpaceAfterHeader = 10;
  bool mDragging = false;
  int mDragMouseX = 0;
  int mDragMouseY = 0;
  int mId;
  bool mIsModal;
  int mButtonSidePadding = 8;  // between the two buttons
  int mButtonHorzSpacing = 0;  // extra inset of the two-button row

 private:
  struct WaitRecord {
    bool mAlive = true;
    int mResult = kNoResult;
  };
  int mResult = kNoResult;
  // Shared with running waiters, so they learn of the dialog's deletion.
  std::shared_ptr<WaitRecord> mWaitRecord;
};

}  // namespace Kite
