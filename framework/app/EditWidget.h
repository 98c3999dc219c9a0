#pragma once
// The framework's one-line text entry: a cursor and a selection, horizontal scrolling, an
// optional password character, limits in characters and pixels (also in extra fonts), clipboard
// copy, cut and paste, one level of undo (a second undo redoes), a blinking caret, and a
// listener that filters keys, characters and whole texts. Typing and deleting runs are one undo
// step each. Characters are single bytes in the program's code page, compared unsigned: 32 to
// 127 always, 128 to 255 when the application allows high characters.
//
// Colours: 0 background, 1 outline, 2 text, 3 selection and caret, 4 selected text.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/Widget.h"

namespace Kite {

class Font;

class EditListener {
 public:
  virtual ~EditListener() = default;
  // Enter was pressed.
  virtual void EditTextEntered(int id, const std::string& text) {}
  virtual bool AllowKey(int id, int key) { return true; }
  virtual bool AllowChar(int id, char c) { return true; }
  // The text an edit would leave; false undoes the edit.
  virtual bool AllowText(int id, const std::string& text) { return true; }
};

class EditWidget : public Widget {
 public:
  // The listener is borrowed and must outlive the widget (null: everything is allowed).
  EditWidget(int id, EditListener* listener);
  ~EditWidget() override;

  // One key (virtual-key code) or one character (key 0); Ctrl+C, X, V and Z arrive as the
  // characters 3, 24, 22 and 26.
  virtual void ProcessKey(int key, char c);
  virtual void SelectWordAtCursor();
  // Keeps a clone of the font; the limit fonts become a clone of limitFont (when given) at
  // the widget's own pixel limit.
  virtual void SetFont(Font* font, Font* limitFont = nullptr);
  // The whole text ends up selected, the cursor at its end; the next edit starts a new undo
  // step.
  virtual void SetText(const std::string& text, bool leftPosToZero = true);
  // Letters A-Z and a-z, digits and the underscore.
  virtual bool IsWordChar(char c);
  virtual int GetCharIndexAt(int x, int y);
  virtual void ScrollToCursor(bool bigJump);

  void SetDirty() override;
  void Update() override;
  void Draw(Graphics* g) override;
  void Resize(int x, int y, int width, int height) override;
  bool WantsFocus() override { return true; }
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(char c) override;
  void KeyDown(int key) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;

  // The text as drawn: the password character repeated, or the text itself.
  const std::string& ShownText();
  // Cuts the text to the longest prefix that fits every pixel limit.
  void TrimToPixelLimits();
  // A clone of the font; a limit of 0 or -1 means the widget's maximum pixels.
  void AddLimitFont(Font* font, int maxPixels);
  void ClearLimitFonts();
  const std::string& GetText() const { return mString; }

  int mId;
  std::string mString;
  std::string mPasswordDisplayString;
  std::unique_ptr<Font> mFont;
  std::vector<std::pair<std::unique_ptr<Font>, int>> mLimitFonts;
  EditListener* mEditListener;  // borrowed
  bool mShowingCursor = false;
  bool mDrawSelOverride = false;  // selection and caret also without the focus
  bool mHadDoubleClick = false;   // selecting words until the button is released
  int mCursorPos = 0;
  int mHilitePos = -1;  // the selection's other end; -1 none
  int mBlinkAcc = 0;
  int mBlinkDelay = 40;
  int mLeftPos = 0;  // the first shown character
  int mMaxChars = -1;
  int mMaxPixels = -1;
  // The text's margins inside the widget, in pixels: what is typed is drawn, scrolled and hit
  // between them, clear of a frame drawn at the widget's edges.
  int mTextLeft = 4;
  int mTextRight = 4;
  char mPasswordChar = 0;
  std::string mUndoString;
  int mUndoCursor = 0;
  int mUndoHilitePos = 0;
  // Where the last single-character edit happened; kNoEdit before any.
  static constexpr int kNoEdit = -2;
  int mLastModifyIdx = kNoEdit;

 private:
  Font* EnsureFont();
  bool HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }
  int SelectionStart() const;
  int SelectionEnd() const;
  // Removes the selection and puts the cursor at its start.
  void DeleteSelection();
  int ShownWidth(int from, int to);
  // The width between the text's margins.
  int TextRoom() const { return mWidth - mTextLeft - mTextRight; }
  void SelectCursor(int id);
  // The parts of ProcessKey; each answers whether the text was modified.
  bool CopyOrCut(bool cut, bool* clearSelection);
  bool Paste();
  bool Backspace();
  bool DeleteForward();
  void MoveLeft(bool shift, bool ctrl);
  void MoveRight(bool shift, bool ctrl);
  bool TypeChar(char c, bool* clearSelection);
  void ApplyLimits();
};

}  // namespace Kite
