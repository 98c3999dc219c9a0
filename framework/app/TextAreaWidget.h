#pragma once
// A box of text over several lines, as a multi-line edit: word-wrapped to its width, scrolled
// up and down by the wheel, the page keys and its scroll bar, either read-only or typed into
// with a caret. Enter breaks the line with "\r\n"; a lone "\n" in a given text breaks it too.
// Characters are single bytes in the program's code page: 32 to 255 are typed, Ctrl+V (the
// character 22) pastes the clipboard's text.
//
// Colours: 0 background, 1 outline, 2 text, 3 caret, 4 scroll bar track, 5 scroll bar thumb.
#include <memory>
#include <string>
#include <vector>

#include "framework/app/Widget.h"

namespace Kite {

class Font;

class TextAreaWidget : public Widget {
 public:
  // One shown line: the bytes [mStart, mEnd) of the text, without its break.
  struct Line {
    int mStart;
    int mEnd;
  };

  TextAreaWidget();
  ~TextAreaWidget() override;

  // Keeps a clone; null goes back to the framework's font.
  void SetFont(Font* font);
  // The caret at the end, the view at the top.
  void SetText(const std::string& text);
  const std::string& GetText() const { return mText; }
  // One key (virtual-key code) or one character (key 0).
  void ProcessKey(int key, char c);
  // The wrapped lines of the text at the current width and font.
  const std::vector<Line>& Lines();
  // The first shown line; scrolling keeps it between 0 and the last full page.
  int GetTopLine() const { return mTopLine; }
  void ScrollTo(int topLine);
  int VisibleLineCount();
  int GetCaret() const { return mCaret; }

  void Resize(int x, int y, int width, int height) override;
  void Update() override;
  void Draw(Graphics* g) override;
  // A read-only box takes the focus only to scroll.
  bool WantsFocus() override { return !mReadOnly || mScrollBar; }
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(char c) override;
  void KeyDown(int key) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseWheel(int delta) override;

  bool mReadOnly = false;
  bool mBorder = true;
  bool mScrollBar = true;
  int mMaxChars = -1;  // typing and pasting stop there; -1 none

  static constexpr int kPadding = 3;
  static constexpr int kScrollBarWidth = 14;

 private:
  Font* EnsureFont();
  int TextWidth() const;
  void Layout();
  // The line that shows the byte at the index (the last line starting at or before it).
  int LineOf(int index);
  int IndexAt(int line, int x);
  int LineHeight();
  void Insert(const std::string& text);
  void EraseBack();
  void EraseForward();
  void MoveCaretLines(int count);
  void ScrollToCaret();
  Rect ThumbRect();

  std::string mText;
  std::unique_ptr<Font> mFont;
  std::vector<Line> mLines;
  bool mLayoutValid = false;
  int mCaret = 0;
  int mTopLine = 0;
  bool mShowingCaret = false;
  int mBlinkAcc = 0;
  int mDragOffset = -1;  // where the thumb was taken; -1 not dragging
};

}  // namespace Kite
