#pragma once
// A widget that hosts a Flash player control without a window: the control comes from the
// "flash.ocx" module, is activated in place as a windowless, transparent control, paints into
// an offscreen image of the widget's size over the widget's background, and gets the widget's
// mouse input as window messages. The end of the movie and the movie's commands go to a
// listener. No player module is built in: without one the widget has no control, LoadMovie
// answers false, the end is never reported, and the widget draws only its background.
//
//   FlashWidget flash(1, &listener);
//   flash.Resize(0, 0, 800, 600);
//   if (!flash.LoadMovie("logo.swf")) ShowStillLogo();
#include <memory>
#include <string>

#include "framework/app/ControlSite.h"
#include "framework/app/FlashControl.h"
#include "framework/app/Widget.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Image;
class MemoryImage;

class FlashListener {
 public:
  virtual ~FlashListener() = default;
  virtual void FlashMovieEnded(int id) {}
  virtual void FlashCommand(int id, const std::string& command, const std::string& arguments) {}
};

class FlashWidget : public Widget {
 public:
  enum State { kStopped = 0, kPlaying = 1, kFinished = 2 };

  // The listener is borrowed and may be null. The control is made at once when the module is
  // there.
  FlashWidget(int id, FlashListener* listener);
  ~FlashWidget() override;

  // Fills the background colour (when not clear), then draws the background image (its
  // background rectangle when that has a size, else whole).
  virtual void DrawBackground(Graphics* g);

  void Update() override;
  void Draw(Graphics* g) override;
  void SysColorChanged() override;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;

  // Gives the control the movie (made absolute against the current folder) and plays it unless
  // paused. False without a control or when the control refuses to play.
  bool LoadMovie(const std::string& path);
  // Pauses nest: the control stops at the first and plays again when the last is resumed; a
  // finished movie stays finished. A resume without a pause does nothing.
  void PauseMovie();
  void ResumeMovie();
  void CreateOffscreenImage();
  // Shows the control's own cursor while it has one other than the arrow.
  void TakeControlCursor();

  bool HasControl() const { return mControl != nullptr; }
  int GetState() const { return mState; }
  int GetPauseCount() const { return mPauseCount; }
  bool NeedsRender() const { return mNeedsRender; }
  const Rect& GetInvalidRect() const { return mInvalidRect; }

  bool mPauseWhenInactive = true;
  Image* mBackgroundImage = nullptr;  // borrowed
  Rect mBackgroundRect;               // empty: the whole image
  Color mBackgroundColor{0, 0, 0, 0};

 private:
  friend class ControlSite;
  friend class FlashSink;

  void CreateControl();
  void SendMouseMessage(w32::UINT msg, w32::WPARAM flags, int x, int y);
  // The widget's rectangle in its parent, as the control sees it.
  w32::RECT ControlRect() const;

  int mState = kStopped;
  int mId;
  FlashListener* mListener;  // borrowed
  w32::HMODULE mControlModule = nullptr;
  ControlSite* mSite;                // reference counted
  FlashSink* mSink;                  // reference counted
  FlashControl* mControl = nullptr;  // reference counted; null without a player
  std::unique_ptr<MemoryImage> mOffscreen;
  int mPauseCount = 0;
  bool mPausedForInactivity = false;
  Rect mInvalidRect;
  bool mNeedsRender = true;
  int mControlCursor = 0;
};

}  // namespace Kite
