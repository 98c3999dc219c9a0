#pragma once
// The root of the widget tree as the application shell uses it: input in application
// coordinates, focus, the update and smooth passes, the draw pass into the screen image and
// the application's rectangles. Top-level widgets only; they are not owned.
#include <vector>

#include "framework/app/Widget.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Image;
class KiteAppBase;

class WidgetManager {
 public:
  explicit WidgetManager(KiteAppBase* app);

  void AddWidget(Widget* widget);
  void RemoveWidget(Widget* widget);
  void RemoveAllWidgets();
  void SetFocus(Widget* widget);
  Widget* GetWidgetAt(int x, int y) const;

  bool UpdateFrame();
  bool UpdateFrameF(float fraction);
  // Draws the dirty visible widgets into the drawing target; true when any was drawn.
  bool DrawWidgets();
  void MarkAllDirty();
  void SysColorChangedAll();

  void SetAppRect(const Rect& app, const Rect& window);
  void WindowToAppCoords(int* x, int* y) const;

  bool OnMouseMove(int x, int y);
  bool OnMouseDown(int x, int y, int click_code);
  bool OnMouseUp(int x, int y, int click_code);
  void OnMouseWheel(int delta);
  bool OnMouseExit(int x, int y);
  bool OnKeyDown(int key);
  bool OnKeyUp(int key);
  bool OnKeyChar(char c);
  void AppGotFocus();
  void AppLostFocus();
  void ReleaseMouseButtons();

  KiteAppBase* mApp;
  Image* mImage = nullptr;
  std::vector<Widget*> mWidgets;  // bottom first
  Widget* mFocusWidget = nullptr;
  Widget* mLastDownWidget = nullptr;
  Widget* mOverWidget = nullptr;
  Rect mAppRect;
  Rect mWindowRect;
  int mWidth = 0;
  int mHeight = 0;
  bool mHasFocus = true;
  bool mMouseIn = false;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  int mDownButtons = 0;
  int mActualDownButtons = 0;
  int mUpdateCnt = 0;
  int mLastInputUpdateCnt = 0;
  bool mKeyDown[255] = {};
};

}  // namespace Kite
