#pragma once
// The root of the widget tree and the one place where input, focus, modality, the update pass
// and the draw pass are decided. The application owns the one manager; widgets are referenced,
// never owned, and a widget that leaves the tree is forgotten as over, last-down, focus, modal
// base and popup widget.
#include <climits>
#include <cstdint>
#include <list>
#include <vector>

#include "framework/app/DirtyRegion.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetContainer.h"
#include "framework/graphics/KeptPixels.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Image;
class KiteAppBase;

class WidgetManager : public WidgetContainer {
 public:
  struct DeferredOverlay {
    Widget* mWidget;
    int mPriority;
  };

  explicit WidgetManager(KiteAppBase* app);
  ~WidgetManager() override = default;

  void DisableWidget(Widget* widget) override;
  void SetFocus(Widget* widget) override;

  bool UpdateFrame();
  bool UpdateFrameF(float fraction);
  // Draws again what asked for it: every visible widget that meets the dirty region, bottom to
  // top, clipped to it, so that the picture there is what drawing everything would make; the
  // rest of the picture is left as it is. True when anything was drawn; DrawnRects then names
  // where, in the drawing target's pixels.
  bool DrawWidgets();
  const std::vector<Rect>& DrawnRects() const { return mDrawnRects; }
  // A widget of this tree changes what it shows: its rectangle is drawn again at the next
  // pass (the manager itself: everything). Nothing is noted while a request climbs or spreads
  // (DirtySpread), as what started it was noted already.
  void NoteDirty(const WidgetContainer* widget);
  // An area (the manager's coordinates) drawn again at the next pass, whoever paints there;
  // `from` is the widget that asks (null: unknown).
  void NoteDirtyArea(const Rect& area, const WidgetContainer* from = nullptr);
  // Counts the requests noted so far, and a flag set by hand on a top-level widget that the
  // next pass would draw, so that a caller can tell whether anything asked between two looks.
  uint64_t RedrawRequests() const;
  // A top-level widget whose own drawing changes over a picture that stays (a pulsing
  // highlight) has the picture under `box` (the manager's coordinates) kept: a redraw inside
  // the box puts the kept picture back and draws that widget and those over it, not the ones
  // below. The picture is kept again at a redraw of the whole box after anything under the
  // widget asked to be drawn there, or changed place, order or visibility; it is let go with
  // the widget, or by ForgetPictureUnder. The picture drawn is the same either way.
  void KeepPictureUnder(Widget* owner, const Rect& box);
  void ForgetPictureUnder(const Widget* owner);
  // Whether the next redraw inside the box would put the kept picture back.
  bool HoldsPictureUnder() const { return mUnder.mValid; }
  void DrawWidgetsTo(Graphics* g);
  void DrawDeferredOverlays(int highest_priority);
  void GetModalFlags(ModalFlags* flags) const;

  bool OnMouseMove(int x, int y);
  bool OnMouseDown(int x, int y, int click_code);
  bool OnMouseUp(int x, int y, int click_code);
  bool OnMouseDrag(int x, int y);
  void OnMouseWheel(int delta);
  bool OnMouseExit(int x, int y);
  bool OnKeyDown(int key);
  bool OnKeyUp(int key);
  bool OnKeyChar(char c);
  void AppGotFocus();
  void AppLostFocus();
  void ReleaseMouseButtons();
  void RecheckMouse();
  Widget* GetWidgetAt(int x, int y, int* rel_x = nullptr, int* rel_y = nullptr);
  void TrackMouse(int x, int y);
  void EnterWidget(Widget* widget);
  void LeaveWidget(Widget* widget);
  void SendMouseUps(Widget* widget, int button_bits);

  void SetBaseModal(Widget* widget, const FlagsMod& below_modal);
  void PushBaseModal(Widget* widget) { PushBaseModal(widget, mDefaultBelowModalFlagsMod); }
  void PushBaseModal(Widget* widget, const FlagsMod& below_modal);
  void PopBaseModal(Widget* widget);
  void AddPopup(Widget* widget);
  void RemovePopup();

  void SetAppRect(const Rect& app, const Rect& window);
  void WindowToAppCoords(int* x, int* y) const;
  // The smallest window point that WindowToAppCoords takes to the application point.
  void AppToWindowCoords(int* x, int* y) const;

  Widget* mCtrlTabWidget = nullptr;
  Graphics* mCurG = nullptr;  // only while a draw pass runs
  KiteAppBase* mApp;
  Image* mImage = nullptr;  // the drawing target
  Widget* mPopupWidget = nullptr;
  std::vector<DeferredOverlay> mDeferredOverlayWidgets;
  int mMinDeferredOverlayPriority = INT_MAX;
  bool mHasFocus = true;
  Widget* mFocusWidget = nullptr;
  Widget* mLastDownWidget = nullptr;
  Widget* mOverWidget = nullptr;
  Widget* mBaseModalWidget = nullptr;
  FlagsMod mLostFocusFlagsMod;
  FlagsMod mBelowModalFlagsMod;
  FlagsMod mDefaultBelowModalFlagsMod{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
  std::list<PreModalState> mPreModalInfoList;  // newest last
  Rect mAppRect;
  Rect mWindowRect;
  bool mMouseIn = false;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  int mDownButtons = 0;
  int mActualDownButtons = 0;
  int mLastInputUpdateCnt = 0;
  bool mKeyDown[255] = {};
  int mLastDownButtonId = 0;
  int mWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP | WIDGETFLAGS_ALLOW_MOUSE |
                     WIDGETFLAGS_ALLOW_FOCUS;

 private:
  friend class DirtySpread;
  int DefaultFlags() const;
  void ForgetOverWidget();
  bool DrawRegionPart(const Rect& part, const ModalFlags& flags, Graphics* image_g);
  // What the picture under the kept box depends on besides the drawing of the widgets there.
  void UnderState(std::vector<intptr_t>* state) const;
  bool DrawsOverKeptPicture(const WidgetContainer* widget) const;
  void NoteUnder(const Rect& area, const WidgetContainer* from);
  Rect KeptBoxInImage() const;
  void KeepUnder(const Rect& box);

  DirtyRegion mDirtyRegion;  // in the manager's coordinates
  uint64_t mRedrawRequests = 0;
  int mDirtySpreading = 0;
  std::vector<Rect> mDrawnRects;
  struct PictureUnder {
    Widget* mOwner = nullptr;
    Rect mBox;                     // the manager's coordinates
    bool mValid = false;           // mPixels hold what the widgets below the owner draw in the box
    KeptPixels mPixels;            // in the drawing target's pixels
    std::vector<intptr_t> mState;  // UnderState when they were kept
  } mUnder;
  std::vector<intptr_t> mUnderNow;  // UnderState at the last draw
};

// While it lives, the manager notes no dirty rectangle: a request on its way up the tree, or
// spreading over the widgets that overlap, adds nothing to what started it.
class DirtySpread {
 public:
  explicit DirtySpread(WidgetManager* manager) : mManager(manager) {
    if (mManager) ++mManager->mDirtySpreading;
  }
  ~DirtySpread() {
    if (mManager) --mManager->mDirtySpreading;
  }
  DirtySpread(const DirtySpread&) = delete;
  DirtySpread& operator=(const DirtySpread&) = delete;

 private:
  WidgetManager* mManager;
};

}  // namespace Kite
