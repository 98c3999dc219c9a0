/*
 * Hosts a windowless Flash control inside a widget. The constructor tries to make the control,
 * Resize gives it a rectangle and an offscreen image, and LoadMovie starts it. Update follows the
 * application's active state and polls for the end of the movie, while Draw repaints the offscreen
 * image only when mNeedsRender is set and otherwise reuses it. Mouse calls go to the control as
 * window messages, after which its cursor is taken over. Most control calls are guarded, since
 * mControl may stay null for the widget's whole life.
 */
#include "framework/app/FlashWidget.h"

#include "framework/app/KiteAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/common/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/CodePage.h"
#include "platform/sdl/Cursor.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Modules.h"

namespace Kite {
namespace {

constexpr w32::WPARAM kLeftButtonFlag = 1;  // MK_LBUTTON
constexpr int kLeftButton = 0;
constexpr int kLeftButtonBit = 1;

// Packs x into the low word and y into the high word, as mouse messages carry them: (3, 5) becomes
// 0x00050003. The masks keep a negative x from spilling into y, so -1 travels as 0xFFFF.
w32::LPARAM PackPoint(int x, int y) {
  return static_cast<w32::LPARAM>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

}  // namespace

FlashWidget::FlashWidget(int id, FlashListener* listener)
    : mId(id), mListener(listener), mSite(new ControlSite(this)), mSink(new FlashSink(this)) {
  CreateControl();
}

FlashWidget::~FlashWidget() {
  mOffscreen.reset();
  if (mControl) {
    // The order matters: the sink leaves while the control still exists, and the control is
    // released before its module is unloaded, because the control's code lives in that module.
    mSink->Disconnect();
    mControl->Close(OLECLOSE_NOSAVE);
    mControl->Release();
    mControl = nullptr;
  }
  mSink->Release();
  mSite->Release();
  if (mControlModule) w32::FreeLibrary(mControlModule);
}

// Only the player module can make the control: this platform has no registry of controls to
// fall back on.
void FlashWidget::CreateControl() {
  mControlModule = w32::LoadLibraryA(kFlashModuleName);
  if (!mControlModule) return;
  const auto getClassObject = plat::ProcAs<FlashGetClassObject>(w32::GetProcAddress(mControlModule, kFlashModuleEntry));
  FlashControl* control = nullptr;
  // On failure the module stays loaded with no control; the destructor unloads it.
  if (!getClassObject || w32::FAILED(getClassObject(kFlashControlClass, &control)) || !control) return;
  mControl = control;
  // The site and the transparent mode are in place before activation, which is when the control
  // settles how it will be shown.
  mControl->SetClientSite(mSite);
  mControl->PutWMode(u"Transparent");
  mControl->DoVerb(OLEIVERB_INPLACEACTIVATE, mSite);
  mSink->Connect(mControl);
}

w32::RECT FlashWidget::ControlRect() const { return w32::RECT{mX, mY, mX + mWidth, mY + mHeight}; }

bool FlashWidget::LoadMovie(const std::string& path) {
  if (!mControl) return false;
  mControl->PutMovie(plat::Cp1251ToUtf16(GetFullPath(path)));
  if (mPauseCount == 0 && w32::FAILED(mControl->Play())) return false;
  // Repeats the last mouse position, so a new movie under a resting pointer learns of it without
  // waiting for a move.
  if (mIsOver && mWidgetManager) MouseMove(mWidgetManager->mLastMouseX - mX, mWidgetManager->mLastMouseY - mY);
  // A movie loaded while paused starts when the last pause is resumed.
  mState = mPauseCount == 0 ? kPlaying : kStopped;
  return true;
}

void FlashWidget::PauseMovie() {
  // Counted even for a finished movie, so that each later resume still has its pause to match.
  ++mPauseCount;
  if (mState == kFinished) return;
  mState = kStopped;
  if (mPauseCount == 1 && mControl) mControl->StopPlay();
}

void FlashWidget::ResumeMovie() {
  if (mPauseCount == 0) return;
  // After two pauses the first resume leaves a count of 1 and returns; the second reaches 0 and
  // plays.
  if (--mPauseCount > 0 || mState == kFinished) return;
  mState = kPlaying;
  if (mControl) mControl->Play();
}

void FlashWidget::Update() {
  Widget::Update();
  if (mPauseWhenInactive) {
    const bool active = !gApp || gApp->mActive;
    if (!active) {
      // The flag makes inactivity add a single pause however many updates pass, and only that
      // pause is taken back later. Pauses made by other callers stay counted.
      if (!mPausedForInactivity) {
        PauseMovie();
        mPausedForInactivity = true;
      }
      return;
    }
    if (mPausedForInactivity) {
      ResumeMovie();
      mPausedForInactivity = false;
    }
  }
  if (mState == kPlaying && mControl) {
    // Starts as true so that a call that fails without giving an answer does not end the movie.
    w32::BOOL playing = w32::TRUE;
    mControl->IsPlaying(&playing);
    if (!playing) {
      // Set before the listener is told, so the end is reported once per movie. The widget reads
      // its members after the call, so the listener must not delete it there.
      mState = kFinished;
      if (mListener && mPauseCount == 0) mListener->FlashMovieEnded(mId);
    }
  }
  if (mNeedsRender) SetDirty();
}

void FlashWidget::Draw(Graphics* g) {
  if (!mOffscreen) return;
  if (mNeedsRender) {
    Graphics canvas(mOffscreen.get());
    DrawBackground(&canvas);
    if (mControl) {
      const Point abs = GetAbsPos();
      const w32::RECT bounds{0, 0, mWidth, mHeight};
      // Moves the invalid rectangle into the image's coordinates: a 40 by 20 area at (110, 60)
      // with the widget at (100, 50) gives a clip from (10, 10) to (50, 30).
      const w32::RECT clip{mInvalidRect.mX - abs.mX, mInvalidRect.mY - abs.mY,
                           mInvalidRect.mX + mInvalidRect.mWidth - abs.mX,
                           mInvalidRect.mY + mInvalidRect.mHeight - abs.mY};
      mControl->Draw(&canvas, bounds, clip);
    }
    mNeedsRender = false;
  }
  g->DrawImage(mOffscreen.get(), 0, 0);
}

void FlashWidget::DrawBackground(Graphics* g) {
  if (mBackgroundColor.mAlpha != 0) {
    g->SetColor(mBackgroundColor);
    g->FillRect(0, 0, mWidth, mHeight);
  }
  if (!mBackgroundImage) return;
  if (mBackgroundRect.mWidth > 0 && mBackgroundRect.mHeight > 0)
    g->DrawImagePart(mBackgroundImage, 0, 0, mBackgroundRect);
  else
    g->DrawImage(mBackgroundImage, 0, 0);
}

void FlashWidget::SysColorChanged() {
  mNeedsRender = true;
  mInvalidRect = GetRect();
  SetDirty();
}

void FlashWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  mInvalidRect = Rect(x, y, width, height);
  CreateOffscreenImage();
  if (mControl) {
    const w32::RECT rect = ControlRect();
    mControl->SetObjectRects(rect, rect);
  }
}

void FlashWidget::CreateOffscreenImage() {
  mOffscreen.reset();
  DDInterface* display = gApp ? gApp->GetDDInterface() : nullptr;
  if (display)
    mOffscreen = std::make_unique<DDImage>(display);
  else
    mOffscreen = std::make_unique<MemoryImage>();
  mOffscreen->Create(mWidth, mHeight);
  mOffscreen->mHasTrans = false;
  mOffscreen->mHasAlpha = false;
}

// Takes a point relative to the widget and adds its absolute position, as the control expects
// application coordinates.
void FlashWidget::SendMouseMessage(w32::UINT msg, w32::WPARAM flags, int x, int y) {
  if (!mControl) return;
  const Point abs = GetAbsPos();
  w32::LRESULT result = 0;
  mControl->OnWindowMessage(msg, flags, PackPoint(x + abs.mX, y + abs.mY), &result);
}

void FlashWidget::MouseMove(int x, int y) {
  SendMouseMessage(w32::WM_MOUSEMOVE, 0, x, y);
  if (mIsOver) TakeControlCursor();
}

void FlashWidget::MouseDown(int x, int y, int button, int clickCount) {
  if (button != kLeftButton) return;
  SendMouseMessage(w32::WM_LBUTTONDOWN, kLeftButtonFlag, x, y);
  TakeControlCursor();
}

void FlashWidget::MouseUp(int x, int y, int button, int clickCount) {
  if (button != kLeftButton) return;
  SendMouseMessage(w32::WM_LBUTTONUP, 0, x, y);
  TakeControlCursor();
}

void FlashWidget::MouseDrag(int x, int y) {
  if (mWidgetManager && (mWidgetManager->mActualDownButtons & kLeftButtonBit))
    SendMouseMessage(w32::WM_MOUSEMOVE, kLeftButtonFlag, x, y);
  TakeControlCursor();
}

void FlashWidget::MouseLeave() {
  // A point just outside the widget lets the movie drop its hover state; the cursor override is
  // then cleared whatever the control chose.
  MouseMove(-1, -1);
  if (!gApp) return;
  gApp->mOverrideCursor = nullptr;
  gApp->SelectCursor(0);
}

// Reads the cursor the control may have set while handling a message, so it is called after
// sending one. The arrow clears the override, another cursor becomes the override, and no cursor
// changes nothing.
void FlashWidget::TakeControlCursor() {
  if (!gApp) return;
  const w32::HCURSOR current = w32::GetCursor();
  if (current == w32::LoadCursorA(nullptr, w32::MAKEINTRESOURCEA(w32::IDC_ARROW))) {
    mControlCursor = 0;
    gApp->mOverrideCursor = nullptr;
    gApp->SelectCursor(0);
  } else if (current) {
    gApp->mOverrideCursor = current;
    mControlCursor = 1;
    gApp->SelectCursor(1);
  }
}

}  // namespace Kite
