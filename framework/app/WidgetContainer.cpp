/*
 * Keeps a tree of widgets: child lists in z-order, entry to and exit from the manager, redraw
 * requests, and the walks that update and draw. A redraw request climbs through the parents to the
 * root, which also marks overlapping siblings. Update and draw walks use a WalkCursor registered
 * in mWalks, so that a widget can be unlinked while its container is being walked. Removing a
 * widget does not delete it unless RemoveAllWidgets is told to.
 */
#include "framework/app/WidgetContainer.h"

#include <iterator>

#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/Graphics.h"

namespace Kite {

// Puts itself at the head of the owner's list of walks, so several walks over one container can be
// open at once, as when a callback starts another.
WidgetContainer::WalkCursor::WalkCursor(WidgetContainer* owner)
    : mOwner(owner), mIt(owner->mWidgets.begin()), mNext(owner->mWalks) {
  owner->mWalks = this;
}

WidgetContainer::WalkCursor::~WalkCursor() {
  // Searches the whole list, so the cursor need not be the newest. The owner must still exist
  // here.
  for (WalkCursor** link = &mOwner->mWalks; *link; link = &(*link)->mNext) {
    if (*link == this) {
      *link = mNext;
      break;
    }
  }
}

Rect WidgetContainer::GetRect() const { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(const WidgetContainer* other) const {
  const Rect a = GetRect();
  const Rect b = other->GetRect();
  // Strict comparisons: rectangles that merely touch, such as 0 to 10 and 10 to 20, do not
  // intersect. Both must be in the same parent's coordinates.
  return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

WidgetContainer::WidgetList::iterator WidgetContainer::FindEntry(const Widget* widget) {
  for (auto it = mWidgets.begin(); it != mWidgets.end(); ++it)
    if (*it == widget) return it;
  return mWidgets.end();
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
  for (const Widget* w : mWidgets)
    if (w == widget) return true;
  return false;
}

// Keeps the list ascending by z-order; among equal z-orders the hint decides the place.
void WidgetContainer::InsertWidget(Widget* widget, WidgetList::iterator hint) {
  // With the hint at the end, the widget goes above its equals: z 0 into the z-orders 0, 0, 5
  // lands just before the 5.
  const int z = widget->mZOrder;
  auto it = hint;
  if (it != mWidgets.end()) {
    while (it != mWidgets.end() && (*it)->mZOrder < z) ++it;
    // From a hint inside the list, the widget goes in front of the first entry that is not lower,
    // if that is an equal or the list's first. Otherwise the backward scan finds the place.
    if (it != mWidgets.end() && (it == mWidgets.begin() || (*it)->mZOrder == z)) {
      mWidgets.insert(it, widget);
      return;
    }
  }
  while (it != mWidgets.begin() && (*std::prev(it))->mZOrder > z) --it;
  mWidgets.insert(it, widget);
}

void WidgetContainer::UnlinkWidget(WidgetList::iterator entry) {
  // Moves cursors off the entry before it is erased; otherwise a running walk would hold an
  // invalid iterator.
  for (WalkCursor* c = mWalks; c; c = c->mNext) {
    if (c->mIt == entry) {
      ++c->mIt;
      c->mMoved = true;
    }
  }
  mWidgets.erase(entry);
}

void WidgetContainer::AddWidget(Widget* widget) {
  // Looks for duplicates in this list alone; a widget that has another parent must be removed from
  // it first.
  if (!widget || HasWidget(widget)) return;
  InsertWidget(widget, mWidgets.end());
  widget->mWidgetManager = mWidgetManager;
  widget->mParent = this;
  if (mWidgetManager) {
    {
      // The widget's own rectangle is what changes on screen: the requests its subtree
      // makes on the way in only climb.
      DirtySpread spread(mWidgetManager);
      widget->AddedToManager(mWidgetManager);
    }
    widget->SetFullyDirty();
    mWidgetManager->RecheckMouse();
  }
  DirtySpread spread(mWidgetManager);
  SetDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
  auto entry = FindEntry(widget);
  if (entry == mWidgets.end()) return;
  // Done while the widget is still listed, because SetFullyDirtyFor needs its entry to find the
  // siblings it covered.
  DetachFromManager(widget);
  widget->mParent = nullptr;
  // The detach may have reordered the list: find the entry again.
  entry = FindEntry(widget);
  if (entry != mWidgets.end()) UnlinkWidget(entry);
}

void WidgetContainer::DetachFromManager(Widget* widget) {
  WidgetManager* manager = widget->mWidgetManager;
  if (!manager) return;
  // Goes depth first, so the descendants have left the manager before the widget itself does.
  for (Widget* child : widget->mWidgets) widget->DetachFromManager(child);
  manager->DisableWidget(widget);
  // Saved modal states may still name the widget; clearing them keeps a later restore from using
  // one that has left.
  for (PreModalState& state : manager->mPreModalInfoList) {
    if (state.mPrevBaseModalWidget == widget) state.mPrevBaseModalWidget = nullptr;
    if (state.mPrevFocusWidget == widget) state.mPrevFocusWidget = nullptr;
  }
  widget->RemovedFromManager(manager);
  widget->SetFullyDirtyFor(widget);
  widget->mWidgetManager = nullptr;
}

void WidgetContainer::RemoveAllWidgets(bool delete_widgets, bool recursive) {
  while (!mWidgets.empty()) {
    Widget* w = mWidgets.front();
    RemoveWidget(w);
    // Must come before the delete, while w and its own list still exist.
    if (recursive) w->RemoveAllWidgets(delete_widgets, recursive);
    if (delete_widgets) delete w;
  }
}

// Searches in drawing order, parent before children and back before front: 1 when a is met first,
// 2 for b, 0 for neither. A parent therefore counts as below its children.
int WidgetContainer::FindFirstOf(const Widget* a, const Widget* b) const {
  if (this == a) return 1;
  if (this == b) return 2;
  for (const Widget* w : mWidgets) {
    const int found = static_cast<const WidgetContainer*>(w)->FindFirstOf(a, b);
    if (found) return found;
  }
  return 0;
}

bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const { return FindFirstOf(a, b) == 1; }

void WidgetContainer::SetAllDirty() {
  if (mWidgetManager) mWidgetManager->NoteDirty(this);
  DirtySpread spread(mWidgetManager);
  SetDirty();
  for (Widget* w : mWidgets) {
    // Set before the descent, so the child's own SetDirty stops at the early return in SetDirtyFor
    // and does not climb again.
    w->mDirty = true;
    w->SetAllDirty();
  }
}

// where: 0 front, 1 back, 2 behind the reference, 3 in front of it.
bool WidgetContainer::MoveWidget(Widget* widget, const Widget* reference, int where) {
  auto entry = FindEntry(widget);
  if (entry == mWidgets.end()) return false;
  UnlinkWidget(entry);
  auto hint = mWidgets.end();
  if (where == 1) {
    hint = mWidgets.begin();
  } else if (where >= 2) {
    // A reference that is not a child here leaves the hint at the end, which acts as bringing to
    // front. The z-order itself stays, so a widget moves among its equals and not past a higher
    // one.
    hint = FindEntry(reference);
    if (where == 3 && hint != mWidgets.end()) ++hint;
  }
  InsertWidget(widget, hint);
  widget->OrderInManagerChanged();
  return true;
}

void WidgetContainer::BringToFront(Widget* widget) { MoveWidget(widget, nullptr, 0); }
void WidgetContainer::BringToBack(Widget* widget) { MoveWidget(widget, nullptr, 1); }
void WidgetContainer::PutBehind(Widget* widget, Widget* reference) { MoveWidget(widget, reference, 2); }
void WidgetContainer::PutInFront(Widget* widget, Widget* reference) { MoveWidget(widget, reference, 3); }

Point WidgetContainer::GetAbsPos() const {
  // Adds up the offsets to the root: (10, 5) inside a parent at (100, 50) gives (110, 55).
  Point p(mX, mY);
  if (mParent) {
    const Point parent = mParent->GetAbsPos();
    p.mX += parent.mX;
    p.mY += parent.mY;
  }
  return p;
}

void WidgetContainer::SetDirty() {
  if (mParent) {
    // The cast holds because mParent is set by AddWidget, which takes a Widget.
    mParent->SetDirtyFor(static_cast<Widget*>(this));
  } else {
    mDirty = true;
  }
}

void WidgetContainer::SetFullyDirty() {
  if (mParent) {
    mParent->SetFullyDirtyFor(static_cast<Widget*>(this));
  } else {
    mDirty = true;
  }
}

void WidgetContainer::SetDirtyArea(const Rect& area) {
  if (!mWidgetManager) return;
  const Point at = GetAbsPos();
  mWidgetManager->NoteDirtyArea(Rect(at.mX + area.mX, at.mY + area.mY, area.mWidth, area.mHeight), this);
  DirtySpread spread(mWidgetManager);
  SetDirty();
}

void WidgetContainer::SetDirtyFor(Widget* child) {
  // Comes before the early return, so that a widget already marked can still report a new
  // rectangle, as Resize needs.
  if (mWidgetManager) mWidgetManager->NoteDirty(child);
  if (child->mDirty) return;
  // The request climbs to the root and marks what lies over the child: the rectangle noted
  // above is all that must be drawn again.
  DirtySpread spread(mWidgetManager);
  SetDirty();
  // Set before the siblings are visited: it ends the recursion when overlapping widgets lead back
  // to this one.
  child->mDirty = true;
  if (mParent) return;
  // At the root: what overlaps the child must be drawn again too.
  if (child->mHasAlpha) {
    // What lies beneath shows through such a child, so the lower siblings are needed too.
    SetFullyDirtyFor(child);
    return;
  }
  auto it = FindEntry(child);
  if (it == mWidgets.end()) return;
  // Later entries are drawn on top, and redrawing the child would paint over them.
  for (++it; it != mWidgets.end(); ++it) {
    Widget* above = *it;
    if (above->mVisible && above->Intersects(child)) SetDirtyFor(above);
  }
}

void WidgetContainer::SetFullyDirtyFor(Widget* child) {
  if (mWidgetManager) mWidgetManager->NoteDirty(child);
  DirtySpread spread(mWidgetManager);
  SetFullyDirty();
  child->mDirty = true;
  if (mParent) return;
  auto entry = FindEntry(child);
  if (entry == mWidgets.end()) return;
  // Cut to the root's area, so that a background filling just that area counts as covering the
  // child.
  const Rect covered = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
  for (auto it = entry; it != mWidgets.begin();) {
    Widget* below = *--it;
    if (!below->mVisible) continue;
    // Going down, an opaque widget that covers the area hides everything below it, so the search
    // ends there. Two opposite corners suffice for rectangles; the -1 is the last pixel inside, so
    // x = 10 with width 50 tests 10 and 59.
    if (!below->mHasTransparencies && !below->mHasAlpha && below->Contains(covered.mX, covered.mY) &&
        below->Contains(covered.mX + covered.mWidth - 1, covered.mY + covered.mHeight - 1)) {
      below->SetDirty();
      break;
    }
    if (below->Intersects(child)) SetDirtyFor(below);
  }
  for (auto it = entry; it != mWidgets.end(); ++it) {
    Widget* w = *it;
    if (w->mVisible && w->Intersects(child)) SetDirtyFor(w);
  }
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
  for (Widget* w : mWidgets) {
    // Set before the hook, so that the child can already reach its manager in AddedToManager.
    w->mWidgetManager = manager;
    w->AddedToManager(manager);
    SetDirty();
  }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
  for (Widget* w : mWidgets) {
    manager->DisableWidget(w);
    w->RemovedFromManager(manager);
    w->mWidgetManager = nullptr;
  }
  if (manager->mPopupWidget == this) manager->mPopupWidget = nullptr;
}

void WidgetContainer::UpdateAll(ModalFlags* flags) {
  ModalFlagsScope scope(flags, mWidgetFlagsMod);
  const int effective = flags->GetFlags();
  if (effective & WIDGETFLAGS_MARK_DIRTY) SetDirty();
  if (!mWidgetManager) return;
  // The stored count keeps Update to one run for each count of the manager, even if the walk comes
  // by again.
  if ((effective & WIDGETFLAGS_UPDATE) && mLastWMUpdateCount != mWidgetManager->mUpdateCnt) {
    mLastWMUpdateCount = mWidgetManager->mUpdateCnt;
    Update();
  }
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    if (!mWidgetManager) break;  // this container left the tree during the walk
    Widget* child = walk.Current();
    // Comes before the child's code runs, since that code may unlink the entry under the cursor.
    walk.Begin();
    if (child == mWidgetManager->mBaseModalWidget) flags->mIsOver = true;
    child->UpdateAll(flags);
  }
}

void WidgetContainer::SmoothUpdateAll(ModalFlags* flags, float fraction) {
  ModalFlagsScope scope(flags, mWidgetFlagsMod);
  if (flags->GetFlags() & WIDGETFLAGS_UPDATE) SmoothUpdate(fraction);
  if (!mWidgetManager) return;
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    if (!mWidgetManager) break;  // this container left the tree during the walk
    Widget* child = walk.Current();
    walk.Begin();
    // Set before the descent, so the modal widget and its children already run with the flag.
    if (child == mWidgetManager->mBaseModalWidget) flags->mIsOver = true;
    child->SmoothUpdateAll(flags, fraction);
  }
}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g) {
  if (mWidgetManager && mPriority > mWidgetManager->mMinDeferredOverlayPriority)
    mWidgetManager->DrawDeferredOverlays(mPriority);
  ModalFlagsScope scope(flags, mWidgetFlagsMod);
  const int effective = flags->GetFlags();
  // The clip is set outside the PushState below, so it also bounds the children, whose contexts
  // are copied from g.
  if (mClip && (effective & WIDGETFLAGS_CLIP)) g->IntersectClip(0, 0, mWidth, mHeight);
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnWidget(this);
  if (mWidgets.empty()) {
    if (effective & WIDGETFLAGS_DRAW) Draw(g);
    return;
  }
  if (effective & WIDGETFLAGS_DRAW) {
    // Keeps what Draw changes in the context from reaching the children. A widget without children
    // returned above and needs no such guard.
    g->PushState();
    Draw(g);
    g->PopState();
  }
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    Widget* child = walk.Current();
    walk.Begin();
    if (!child->mVisible) continue;
    if (mWidgetManager && child == mWidgetManager->mBaseModalWidget) flags->mIsOver = true;
    Graphics child_g(*g);
    // Moves the origin to the child's corner, so its Draw works in coordinates relative to itself.
    child_g.Translate(child->mX, child->mY);
    child->DrawAll(flags, &child_g);
    // A child that left the list while drawing may have been deleted, so it must not be touched.
    if (!walk.ChildLeft()) child->mDirty = false;
  }
}

void WidgetContainer::SysColorChangedAll() {
  SysColorChanged();
  // Walks with a cursor because a child may leave the list while it handles the change.
  for (WalkCursor walk(this); !walk.Done(); walk.Advance()) {
    Widget* child = walk.Current();
    walk.Begin();
    child->SysColorChangedAll();
  }
}

}  // namespace Kite
