#pragma once
// The one display device of the application: the DirectDraw objects (primary surface, back
// buffer or video-memory work surface, the draw surface frames are drawn into), the screen
// image over the surface frames are drawn into, the software cursor it draws itself, the set of
// display images, the display lock and the display's pixel format (the NativeDisplay base).
// Redraw presents each frame: a blit into the window, a blit onto the screen or a page flip.
//
// Threads: the main thread initialises, draws and presents; the cursor thread calls
// MoveCursor. Both hold the display lock (a recursive critical section) while they touch
// surfaces. Only the main thread reaches the screen (PresentPending).
//
//   DDInterface display(&host);
//   if (display.Init(window, true) == DDInterface::RESULT_OK) {
//     display.GetScreenImage()->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
//     display.Redraw(nullptr);
//   }
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/common/Fraction.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/graphics/Rect.h"
#include "platform/base/CriticalSection.h"
#include "platform/sdl/DirectDraw.h"

namespace Kite {

class D3DDraws;
class D3DInterface;
class D3DTester;
class DDImage;
class DisplayHost;
class MemoryImage;

// The last failed Direct3D call ("context: name"); empty when none.
extern std::string gD3DErrorText;
// Blue mask < green mask < red mask in the primary's pixel format.
extern bool gStandardChannelOrder;
// The name the drawing paths use for the same flag.
inline bool DisplayIsRGBOrder() { return gStandardChannelOrder; }

class DDInterface : public NativeDisplay {
 public:
  enum InitResult {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_INIT_FAIL = 7,
  };
  static constexpr int kScanWaitLimitMs = 200;

  // Borrowed; the host outlives the display. Looks up the entry points of "ddraw.dll".
  explicit DDInterface(DisplayHost* app);
  virtual ~DDInterface();
  DDInterface(const DDInterface&) = delete;
  DDInterface& operator=(const DDInterface&) = delete;

  // Brings the display up for the window; a second Init re-creates everything. On failure
  // the error text says why.
  int Init(w32::HWND window, bool windowed);
  static std::string ResultName(int code);
  void Cleanup();
  // For a display about to be made anew: lets go of the surfaces that show the picture (the
  // primary and its back buffer, unless frames are drawn into that), keeping the drawing
  // surface, the device and the images' textures for the images to take their pictures back
  // from before Cleanup.
  void ReleaseShownSurfaces();
  // Runs the 3-D test once per display when the application asks for it; true when it ran now.
  bool Run3DTest(w32::HWND window);
  void SetDrawToVideoMemory(bool on);

  // Presents the frame (or the rectangle of it); false when the display is not initialised,
  // a Direct3D call failed (3-D is then off) or the presentation failed (see ErrorText).
  bool Redraw(const Rect* rect);
  // Presents only the parts of the frame that were drawn again (rectangles of the screen
  // image), as the whole presentation would show them there; none: the picture stands, only
  // the cursor follows. Where a part cannot be presented alone (drawing to video memory, a
  // scan-line wait, a popup over full screen) the whole frame is. The same answer as Redraw.
  bool RedrawParts(const std::vector<Rect>& parts);
  // Shows what the cursor thread drew into the primary (main thread).
  void PresentPending();

  DDImage* GetScreenImage() { return mScreenImage; }
  w32::HRESULT CreateSurface(w32::DDSURFACEDESC2* desc, w32::IDirectDrawSurface** out);
  // Zeroes every row of the surface in its own pixel size; a null surface gives 0.
  w32::HRESULT ClearSurface(w32::IDirectDrawSurface* surface);
  // False for a success; else keeps "context: name" as the error text and answers true.
  bool CheckResult(w32::HRESULT result, const char* context);
  static bool IsWiderAspect(const Fraction& first, const Fraction& second);

  void AddImage(DDImage* image);
  void RemoveImage(DDImage* image);
  void ReleaseImageTextures(MemoryImage* image);
  // The software cursor: false when the image is already the cursor.
  bool SetCursorImage(MemoryImage* image);
  MemoryImage* CursorImage() const { return mCursorImage; }
  // Cursor thread: moves the drawn cursor on the visible surface (skipped during a Redraw).
  void MoveCursor(int x, int y);

  w32::CRITICAL_SECTION& Lock() { return mCritSect; }
  bool Is3D() const { return mIs3D; }
  void Set3D(bool on) { mIs3D = on; }
  // The Direct3D interface that draws into the Direct3D target (borrowed; null: none).
  D3DDraws* GetD3D() const { return mD3D; }
  void SetD3D(D3DDraws* d3d) { mD3D = d3d; }
  bool IsInitialized() const { return mInitialized; }
  bool IsWindowed() const { return mIsWindowed; }
  int InitCount() const { return mInitCount; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  Rect PresentationRect() const { return mPresentationRect; }
  int RefreshRate() const { return static_cast<int>(mRefreshRate); }
  int FrameIntervalMs() const { return mMillisecondsPerFrame; }
  const std::string& ErrorText() const { return mErrorText; }
  int ScanLineFailures() const { return mScanLineFailures; }
  int DisplayWidth() const { return mDisplayWidth; }
  int DisplayHeight() const { return mDisplayHeight; }
  bool IsAspectCorrected() const { return mIsAspectCorrected; }
  w32::POINT DrawnCursorPos();
  bool CursorDrawn() const { return mCursorDrawn; }
  bool IsCursorAreaImage(const DDImage* image) const {
    return image == mOldCursorAreaImage || image == mNewCursorAreaImage;
  }

  w32::IDirectDrawSurface* GetPrimarySurface() const { return mPrimarySurface; }
  w32::IDirectDrawSurface* GetBackSurface() const { return mSecondarySurface; }
  w32::IDirectDrawSurface* GetDrawSurface() const { return mDrawSurface; }
  w32::IDirectDraw7* GetDirectDraw7() const { return mDD7; }
  DisplayHost* GetApp() const { return mApp; }
  // The display images registered now (under the display lock: the loader adds them).
  int ImageCount() {
    w32::EnterCriticalSection(&mCritSect);
    const int count = static_cast<int>(mDDImageSet.size());
    w32::LeaveCriticalSection(&mCritSect);
    return count;
  }
  w32::HWND Window() const { return mHWnd; }
  D3DInterface* GetD3DInterface() const { return mD3DInterface.get(); }
  // Null until the 3-D test has run.
  D3DTester* GetTester() const { return mTester.get(); }

  // The additive saturation tables (2 x max + 1 entries, entry i = min(i, max)) and the
  // 8-bit-to-channel tables (entry j = (j x mask / 255) AND mask).
  const std::vector<uint32_t>& RedAddTable() const { return mRedAddTable; }
  const std::vector<uint32_t>& GreenAddTable() const { return mGreenAddTable; }
  const std::vector<uint32_t>& BlueAddTable() const { return mBlueAddTable; }
  uint32_t mRedConvert[256] = {};
  uint32_t mGreenConvert[256] = {};
  uint32_t mBlueConvert[256] = {};

 private:
  int InitWindowed(bool windowed3D);
  int InitFullScreen();
  int CreateDrawSurface(const char* context);
  int CreateClipper(const char* context);
  void ReadRefreshRate();
  int CreateCursorAreas();
  int ReadPixelFormat();
  bool InitDirect3D();
  w32::RECT CursorRect(int x, int y, bool addOrigin) const;
  w32::POINT ClientOrigin() const;
  w32::HRESULT CopyToArea(w32::IDirectDrawSurface* surface, w32::IDirectDrawSurface* area, w32::RECT rect, int areaX,
                          int areaY);
  void DrawCursorInto(DDImage* image, int x, int y);
  void PaintCursorOn(w32::IDirectDrawSurface* surface, bool addOrigin);
  void EraseCursorFrom(w32::IDirectDrawSurface* surface, bool addOrigin);
  void ShiftCursorOn(w32::IDirectDrawSurface* surface, bool addOrigin, int x, int y);
  w32::HRESULT RedrawWindowed(const w32::RECT& src, const w32::RECT& dest, w32::DDBLTFX* fx);
  w32::HRESULT SplitBlit(const w32::RECT& src, const w32::RECT& dest, w32::DDBLTFX* fx, bool* gaveUp);
  w32::HRESULT RedrawFullScreen(w32::DDBLTFX* fx);
  bool FinishFrame();
  bool PartsNeedWholeRedraw() const;
  w32::HRESULT RedrawWindowedParts(std::vector<w32::RECT> rects);
  w32::HRESULT RedrawFullScreenParts(const std::vector<w32::RECT>& rects);

  DisplayHost* mApp;
  std::unique_ptr<D3DInterface> mD3DInterface;
  std::unique_ptr<D3DTester> mTester;
  bool mIs3D = false;
  D3DDraws* mD3D = nullptr;
  w32::CRITICAL_SECTION mCritSect;
  std::atomic<bool> mInRedraw{false};
  w32::IDirectDraw* mDD = nullptr;
  w32::IDirectDraw7* mDD7 = nullptr;
  w32::IDirectDrawSurface* mPrimarySurface = nullptr;
  w32::IDirectDrawSurface* mSecondarySurface = nullptr;
  w32::IDirectDrawSurface* mDrawSurface = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  Fraction mAspect;
  int mDesktopWidth = 0;
  int mDesktopHeight = 0;
  Fraction mDesktopAspect;
  bool mIsAspectCorrected = false;
  int mDisplayWidth = 0;
  int mDisplayHeight = 0;
  Fraction mDisplayAspect;
  Rect mPresentationRect;
  int mFullscreenBits = 0;
  uint32_t mRefreshRate = 60;
  int mMillisecondsPerFrame = 16;
  int mScanLineFailures = 0;
  std::vector<uint32_t> mRedAddTable;
  std::vector<uint32_t> mGreenAddTable;
  std::vector<uint32_t> mBlueAddTable;
  bool mInitialized = false;
  // A whole frame went to the screen since the initialisation, with the window's client
  // area at this origin: parts alone may follow.
  bool mWholeShown = false;
  w32::POINT mShownOrigin{0, 0};
  // Full screen: the versions of the draw surface and of the shown surface when the last whole
  // frame was shown (0: none since the initialisation).
  uint64_t mShownDrawVersion = 0;
  uint64_t mShownVersion = 0;
  w32::HWND mHWnd = nullptr;
  bool mIsWindowed = true;
  DDImage* mScreenImage = nullptr;  // owned
  std::set<DDImage*> mDDImageSet;
  bool mVideoOnlyDraw = false;
  int mInitCount = 0;
  int mCursorWidth = 64;
  int mCursorHeight = 64;
  // The cursor thread writes both coordinates as one unit; Redraw reads them.
  std::atomic<uint64_t> mCursorPos{0};
  w32::POINT CursorPos() const;
  w32::POINT mCursorDrawnPos{0, 0};
  MemoryImage* mCursorImage = nullptr;  // borrowed
  bool mCursorDrawn = false;
  w32::IDirectDrawSurface* mOldCursorArea = nullptr;
  w32::IDirectDrawSurface* mNewCursorArea = nullptr;
  DDImage* mOldCursorAreaImage = nullptr;  // owned
  DDImage* mNewCursorAreaImage = nullptr;  // owned
  std::string mErrorText;
  w32::DirectDrawCreateFunc mDirectDrawCreate = nullptr;
  w32::DirectDrawCreateExFunc mDirectDrawCreateEx = nullptr;
};

}  // namespace Kite
