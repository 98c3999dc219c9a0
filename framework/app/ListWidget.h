#pragma once
// A column of text lines with a highlight under the mouse, a selection, a colour per line,
// sorting, and optional linked columns (a chain through parent and child) and scroll bar.
// Operations that change lines act on every column of the chain; the other columns get "-"
// for a line added to one. Lines outside the list are ignored by the changing operations and
// read as empty text.
//
// Colours: 0 background, 1 outline, 2 text of new lines, 3 highlighted text, 4 selection (and
// highlight) background, 5 selected text.
#include <string>
#include <vector>

#include "framework/app/ScrollListeners.h"
#include "framework/app/Widget.h"

namespace Kite {

class Font;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
 public:
  // Font and listener are borrowed and must outlive the list.
  ListWidget(int id, Font* font, ListListener* listener);

  // The line, left-padded with "0" to the minimum sort width, joined with the child column's
  // key (before it with sort by child first, else after it).
  virtual std::string GetSortKey(int index);
  // A bubble sort over the keys as unsigned bytes; every column takes the new order.
  virtual void Sort(bool ascending);
  virtual std::string GetLineText(int index);
  // Sorted: before the first line that compares greater; else at the end. Answers the index.
  virtual int AddLine(const std::string& line, bool sorted);
  virtual void SetLine(int index, const std::string& line);
  virtual int GetLineCount() { return static_cast<int>(mLines.size()); }
  // The first equal line (case-sensitive), or -1.
  virtual int FindLine(const std::string& line);
  virtual void SetColorByText(const std::string& line, const Color& color);
  virtual void SetLineColor(int index, const Color& color);
  virtual void RemoveLine(int index);
  virtual void RemoveAll();
  // In the font, plus 16.
  virtual int GetWidestLineWidth();
  virtual int GetTotalHeight();
  virtual void SetSelection(int index);

  void RemovedFromManager(WidgetManager* manager) override;
  void Draw(Graphics* g) override;
  void OrderInManagerChanged() override;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseWheel(int delta) override;
  void ScrollPosition(int id, double position) override;

  int mId;
  Font* mFont;                            // borrowed
  ScrollbarWidget* mScrollbar = nullptr;  // borrowed
  int mJustify = 0;                       // 0 left, 1 centred, else right
  std::vector<std::string> mLines;
  std::vector<Color> mLineColors;
  double mPosition = 0;  // the first visible line, may be fractional
  double mPageSize = 0;
  int mHiliteIdx = -1;
  int mSelectIdx = -1;
  ListListener* mListListener;          // borrowed
  ListWidget* mParentColumn = nullptr;  // borrowed: the previous linked column
  ListWidget* mChildColumn = nullptr;   // borrowed: the next linked column
  bool mSortFromChild = false;
  bool mDrawOutline = true;
  int mMaxNumericPlaces = 0;  // minimum sort width
  int mItemHeight;            // -1: the font's height when used
  bool mDrawSelectWhenHilited = false;
  bool mDoFingerWhenHilited = true;

 private:
  int ItemHeight() const;
  ListWidget* FirstColumn();
  template <typename F>
  void ForEachColumn(F fn);
  void SetHighlight(int index);
  void SetCursor(int id);
};

}  // namespace Kite
