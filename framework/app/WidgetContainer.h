#pragma once
// A node of the widget tree: its children in drawing order (bottom first, ascending by
// z-order), its rectangle in the parent, its dirty state and flag mod, and the recursive
// update, smooth-update and draw walks. Children are referenced, never owned, except by
// RemoveAllWidgets with delete. A child removed while a walk of this container stands on it
// is skipped by the walk and never touched again by it.
#include <list>

#include "framework/app/WidgetFlags.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
 public:
  using WidgetList = std::list<Widget*>;

  WidgetContainer() = default;
  WidgetContainer(const WidgetContainer&) = delete;
  WidgetContainer& operator=(const WidgetContainer&) = delete;

  virtual ~WidgetContainer() = default;
  virtual Rect GetRect() const;
  virtual bool Intersects(const WidgetContainer* other) const;
  virtual void AddWidget(Widget* widget);
  virtual void RemoveWidget(Widget* widget);
  virtual bool HasWidget(const Widget* widget) const;
  virtual void DisableWidget(Widget* widget) {}
  virtual void RemoveAllWidgets(bool delete_widgets = false, bool recursive = false);
  virtual void SetFocus(Widget* widget) {}
  virtual bool IsBelow(const Widget* a, const Widget* b) const;
  virtual void SetAllDirty();
  virtual void BringToFront(Widget* widget);
  virtual void BringToBack(Widget* widget);
  virtual void PutBehind(Widget* widget, Widget* reference);
  virtual void PutInFront(Widget* widget, Widget* reference);
  virtual Point GetAbsPos() const;
  virtual void SetDirtyFor(Widget* child);
  virtual void SetDirty();
  virtual void SetFullyDirtyFor(Widget* child);
  virtual void SetFullyDirty();
  // As SetDirty, for a container that paints past its own box: `area` (its own coordinates,
  // within its box or not) is what is drawn again.
  void SetDirtyArea(const Rect& area);
  virtual void AddedToManager(WidgetManager* manager);
  virtual void RemovedFromManager(WidgetManager* manager);
  virtual void Update() { ++mUpdateCnt; }
  virtual void UpdateAll(ModalFlags* flags);
  virtual void SmoothUpdate(float fraction) {}
  virtual void SmoothUpdateAll(ModalFlags* flags, float fraction);
  virtual void Draw(Graphics* g) {}
  virtual void DrawAll(ModalFlags* flags, Graphics* g);
  virtual void SysColorChangedAll();
  virtual void SysColorChanged() {}

  // The hit test below this container, x and y in its coordinates: the topmost widget that
  // takes the point (disabled ones included), with the point relative to it.
  Widget* FindWidgetAt(int x, int y, int flags, int* rel_x, int* rel_y);

  WidgetList mWidgets;  // drawing order: first drawn first
  WidgetManager* mWidgetManager = nullptr;
  WidgetContainer* mParent = nullptr;
  int mLastWMUpdateCount = 0;
  int mUpdateCnt = 0;
  bool mDirty = false;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mHasAlpha = false;
  bool mClip = true;
  FlagsMod mWidgetFlagsMod;
  int mPriority = 0;
  int mZOrder = 0;

 protected:
  // A walk of the child list that survives removals: unlinking the entry a cursor stands on
  // moves the cursor to the next entry and marks it moved. Walks may nest and interleave.
  class WalkCursor {
   public:
    explicit WalkCursor(WidgetContainer* owner);
    ~WalkCursor();
    WalkCursor(const WalkCursor&) = delete;
    WalkCursor& operator=(const WalkCursor&) = delete;
    bool Done() const { return mIt == mOwner->mWidgets.end(); }
    Widget* Current() const { return *mIt; }
    // Starts a child's visit; true afterwards when that child left the list meanwhile.
    void Begin() { mMoved = false; }
    bool ChildLeft() const { return mMoved; }
    // To the next entry, unless a removal already moved there.
    void Advance() {
      if (!mMoved) ++mIt;
    }

   private:
    friend class WidgetContainer;
    WidgetContainer* mOwner;
    WidgetList::iterator mIt;
    bool mMoved = false;
    WalkCursor* mNext;
  };

  void InsertWidget(Widget* widget, WidgetList::iterator hint);
  void UnlinkWidget(WidgetList::iterator entry);
  WidgetList::iterator FindEntry(const Widget* widget);
  void DetachFromManager(Widget* widget);

 private:
  // 0 when neither is met in this subtree, 1 when a is met first, 2 when b is.
  int FindFirstOf(const Widget* a, const Widget* b) const;
  bool MoveWidget(Widget* widget, const Widget* reference, int where);

  WalkCursor* mWalks = nullptr;
};

}  // namespace Kite
