/*
 * Puts the drawn frame on the screen through DirectDraw, in a window or full screen, with a
 * software cursor over it. Init drops the previous state, creates the device, the surfaces and the
 * cursor's two areas, and reads the pixel format. After that Redraw and RedrawParts copy the draw
 * surface to the primary, and MoveCursor shifts the cursor between frames. Cursor painting saves
 * the background beneath in one area so that erasing can put it back; both steps go by the same
 * remembered position. One critical section guards this state, and nested calls enter it again, so
 * it has to be recursive.
 */
#include "framework/graphics/DDInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DirectXResultName.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/Graphics.h"
#include "platform/base/Clock.h"
#include "platform/base/Process.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/Video.h"
#include "platform/sdl/Window.h"

namespace Kite {

// Text here makes FinishFrame turn 3-D off and fail the frame. Init also appends it to its own
// message when attaching Direct3D fails.
std::string gD3DErrorText;
// Set again by each CreateSurface that gets a surface: true when blue has the lowest mask and red
// the highest, as with 0x1F, 0x7E0 and 0xF800.
bool gStandardChannelOrder = true;

namespace {

// Takes the pointer by reference so that the member itself becomes null. Cleanup can therefore run
// twice, or after an Init that stopped halfway, without a double release.
template <typename T>
void ReleaseAndNull(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The sizes count only when the flags name them (DDSD_WIDTH, DDSD_HEIGHT). Callers that pass caps
// alone leave them zero.
w32::DDSURFACEDESC2 SurfaceDesc(w32::DWORD flags, w32::DWORD caps, int width = 0, int height = 0) {
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = static_cast<w32::DWORD>(width);
  desc.dwHeight = static_cast<w32::DWORD>(height);
  return desc;
}

// Gives a channel's shift: 0x7E0 yields 5. An empty mask yields 0, the same as a mask that starts
// at bit 0.
int LowestBit(uint32_t mask) {
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) return i;
  return 0;
}

// Together with LowestBit this gives a channel's width: 0x7E0 has its top bit at 10, so it is 10 -
// 5 + 1 = 6 bits wide.
int HighestBit(uint32_t mask) {
  for (int i = 31; i >= 0; --i)
    if (mask & (1u << i)) return i;
  return 0;
}

// The index is the sum of two channel values, so the table reaches twice the maximum. For 5 bits
// the maximum is 31 and there are 63 entries; the sum 40 reads 31 instead of spilling into the
// next channel.
std::vector<uint32_t> SaturationTable(int bits) {
  const uint32_t max = (1u << bits) - 1;
  std::vector<uint32_t> table(2 * max + 1);
  for (uint32_t i = 0; i < table.size(); ++i) table[i] = std::min(i, max);
  return table;
}

// Scales an 8-bit level straight into the channel's place in a pixel. With mask 0xF800, level 128
// gives 63488 * 128 / 255 = 31868 (0x7C7C), and masking leaves 0x7800, which is 15 of 31. The
// product has to fit 32 bits; a mask of 0xFF0000 times 255 still does.
void ConversionTable(uint32_t mask, uint32_t* table) {
  for (uint32_t j = 0; j < 256; ++j) table[j] = (mask * j / 255) & mask;
}

// Rectangles that do not meet give an inverted result, with right below left or bottom below top.
// Test it with IsEmpty before using its size.
w32::RECT Intersect(const w32::RECT& a, const w32::RECT& b) {
  return w32::RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const w32::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void DebugLine(const char* format, int a, int b, int c, int d) {
  char line[128];
  std::snprintf(line, sizeof(line), format, a, b, c, d);
  w32::OutputDebugStringA(line);
}

}  // namespace

DDInterface::DDInterface(DisplayHost* app) : mApp(app) {
  // The assignment goes through the base reference, so it resets just the NativeDisplay part of
  // the object.
  static_cast<NativeDisplay&>(*this) = NativeDisplay{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  mD3DInterface = std::make_unique<D3DInterface>(this);
  SetD3D(mD3DInterface.get());
  w32::InitializeCriticalSection(&mCritSect);
  // A copy of the library that is already loaded is used as it is; it is loaded here only when the
  // process does not have it yet.
  w32::HMODULE ddraw = w32::GetModuleHandleA("ddraw.dll");
  if (!ddraw) ddraw = w32::LoadLibraryA("ddraw.dll");
  if (ddraw) {
    mDirectDrawCreate = plat::ProcAs<w32::DirectDrawCreateFunc>(w32::GetProcAddress(ddraw, "DirectDrawCreate"));
    mDirectDrawCreateEx = plat::ProcAs<w32::DirectDrawCreateExFunc>(w32::GetProcAddress(ddraw, "DirectDrawCreateEx"));
  }
}

DDInterface::~DDInterface() {
  // Cleanup calls into mD3DInterface, so it has to come before the reset below.
  Cleanup();
  mD3DInterface.reset();
  mTester.reset();
  // Images that outlive the display keep their pixels in memory and forget it.
  w32::EnterCriticalSection(&mCritSect);
  // The loop runs over a copy, outside the lock, so an image that takes itself out of mDDImageSet
  // while detaching cannot invalidate the iterator.
  const std::set<DDImage*> survivors = mDDImageSet;
  w32::LeaveCriticalSection(&mCritSect);
  for (DDImage* image : survivors) image->DetachFromDisplay();
  w32::DeleteCriticalSection(&mCritSect);
}

std::string DDInterface::ResultName(int code) {
  switch (code) {
    case RESULT_OK:
      return "RESULT_OK";
    case RESULT_FAIL:
      return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
      return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
      return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
      return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
      return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
      return "RESULT_INVALID_COLORDEPTH";
    default:
      return "RESULT_UNKNOWN";
  }
}

// Returns true on failure, so callers write "if (CheckResult(...)) return error". Negative results
// are failures. A success leaves mErrorText as it was, and a long text is cut to the buffer.
bool DDInterface::CheckResult(w32::HRESULT result, const char* context) {
  if (result >= 0) return false;
  char text[256];
  std::snprintf(text, sizeof(text), "%s: %s", context, DirectXErrorText(result).c_str());
  mErrorText = text;
  return true;
}

// True when the second ratio is the wider one. For 4:3 against 16:9, 9 * 4 / 3 = 12 is below 16,
// so true; with the two swapped, 3 * 16 / 9 = 5 is not below 4 and 16 is not below 12, so false.
// Equal ratios and zero denominators give false.
bool DDInterface::IsWiderAspect(const Fraction& first, const Fraction& second) {
  const int32_t a = first.numerator(), b = first.denominator(), c = second.numerator(), d = second.denominator();
  if (b == 0 || d == 0) return false;
  return d * a / b < c || a < c * b / d;
}

// The set does not own its images: the destructor detaches those still in it and deletes none.
// Adding the same image twice has no further effect.
void DDInterface::AddImage(DDImage* image) {
  w32::EnterCriticalSection(&mCritSect);
  mDDImageSet.insert(image);
  w32::LeaveCriticalSection(&mCritSect);
}

void DDInterface::RemoveImage(DDImage* image) {
  w32::EnterCriticalSection(&mCritSect);
  mDDImageSet.erase(image);
  w32::LeaveCriticalSection(&mCritSect);
}

void DDInterface::ReleaseImageTextures(MemoryImage* image) { mD3DInterface->ReleaseImageTextures(image); }

// Stores the pointer without drawing anything; the new image appears with the next redraw or
// cursor move. The image must stay alive while it is set, since painting reads it each time.
bool DDInterface::SetCursorImage(MemoryImage* image) {
  w32::EnterCriticalSection(&mCritSect);
  const bool changed = mCursorImage != image;
  mCursorImage = image;
  w32::LeaveCriticalSection(&mCritSect);
  return changed;
}

// This is where the cursor was last painted, or is about to be during a redraw. It can lag behind
// CursorPos, which holds the latest move.
w32::POINT DDInterface::DrawnCursorPos() {
  w32::EnterCriticalSection(&mCritSect);
  const w32::POINT p = mCursorDrawnPos;
  w32::LeaveCriticalSection(&mCritSect);
  return p;
}

// Makes a surface through whichever DirectDraw interface exists and hands it out as the older
// surface type, so the rest of the code deals with one type. On success the caller owns one
// reference.
w32::HRESULT DDInterface::CreateSurface(w32::DDSURFACEDESC2* desc, w32::IDirectDrawSurface** out) {
  w32::EnterCriticalSection(&mCritSect);
  w32::HRESULT result;
  if (mDD7) {
    w32::IDirectDrawSurface7* made = nullptr;
    result = mDD7->CreateSurface(desc, &made, nullptr);
    if (result >= 0) {
      // QueryInterface adds a reference of its own for the caller, so the temporary one is
      // released whether or not the query worked.
      result = made->QueryInterface(w32::IID_IDirectDrawSurface, reinterpret_cast<void**>(out));
      made->Release();
    }
  } else if (mDD) {
    // The older description: its prefix with one capability word.
    w32::DDSURFACEDESC2 old{};
    std::memcpy(&old, desc, offsetof(w32::DDSURFACEDESC2, ddckCKDestOverlay));
    // DirectDraw tells the structure's version from dwSize, so the older size has to replace the
    // one the copy brought along.
    old.dwSize = w32::kSurfaceDescSize;
    old.ddpfPixelFormat = desc->ddpfPixelFormat;
    old.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    result = mDD->CreateSurface(&old, out, nullptr);
  } else {
    result = w32::DDERR_INVALIDOBJECT;
  }
  if (result < 0) {
    w32::LeaveCriticalSection(&mCritSect);
    return result;
  }
  // The format checked is the display's. When the primary itself is being made, out points at
  // mPrimarySurface, so both choices are the same new surface.
  w32::IDirectDrawSurface* primary = mPrimarySurface ? mPrimarySurface : *out;
  w32::DDSURFACEDESC2 format{};
  format.dwSize = w32::kSurfaceDesc2Size;
  primary->GetSurfaceDesc(&format);
  const w32::DDPIXELFORMAT& pf = format.ddpfPixelFormat;
  gStandardChannelOrder = pf.dwBBitMask < pf.dwGBitMask && pf.dwGBitMask < pf.dwRBitMask;
  // Pixels of 16 and 32 bits are the two sizes accepted. Nulling through out also clears the
  // member it points at, so Cleanup will not release the rejected surface a second time.
  if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 32) {
    (*out)->Release();
    *out = nullptr;
    result = w32::DDERR_INVALIDPIXELFORMAT;
  }
  w32::LeaveCriticalSection(&mCritSect);
  return result;
}

// A null surface counts as success, so callers need not check for one.
w32::HRESULT DDInterface::ClearSurface(w32::IDirectDrawSurface* surface) {
  if (!surface) return 0;
  // A surface nothing has written since it was made is zero already: writing zeros into it would
  // only map its untouched pages (16 MB at 1920x1080, the primary and the back buffer), and
  // even its lock would count as a change, which presents the black primary before any frame.
  if (surface->Untouched()) return w32::DD_OK;
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  const w32::HRESULT locked = surface->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_WRITEONLY, nullptr);
  if (locked < 0) return locked;
  // Clears just the pixels of each row, 7680 bytes for 1920 pixels of 32 bits. The pitch may be
  // larger, so rows are stepped by lPitch and not by this length.
  const size_t row = static_cast<size_t>(desc.ddpfPixelFormat.dwRGBBitCount / 8) * desc.dwWidth;
  auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
  for (w32::DWORD y = 0; y < desc.dwHeight; ++y) std::memset(bytes + static_cast<size_t>(y) * desc.lPitch, 0, row);
  return surface->Unlock(nullptr);
}

// Takes everything down in the reverse order of use: Direct3D first, then the images attached to
// surfaces, then the surfaces, and the device last. Init starts with it, so it has to cope with
// members that are still null.
void DDInterface::Cleanup() {
  w32::EnterCriticalSection(&mCritSect);
  mInitialized = false;
  mD3DInterface->Cleanup();
  delete mOldCursorAreaImage;
  delete mNewCursorAreaImage;
  mOldCursorAreaImage = mNewCursorAreaImage = nullptr;
  ReleaseAndNull(mOldCursorArea);
  ReleaseAndNull(mNewCursorArea);
  delete mScreenImage;
  mScreenImage = nullptr;
  ReleaseAndNull(mDrawSurface);
  ReleaseAndNull(mSecondarySurface);
  ReleaseAndNull(mPrimarySurface);
  if (mDD) {
    // Gives up exclusive full screen mode, which needs the device, so it comes before the release.
    mDD->SetCooperativeLevel(mHWnd, w32::DDSCL_NORMAL);
    ReleaseAndNull(mDD);
  }
  // mDD was queried from mDD7 and holds its own reference, so both have to be released.
  ReleaseAndNull(mDD7);
  mCursorDrawn = false;
  w32::LeaveCriticalSection(&mCritSect);
}

// Drops what is shown but keeps the device and the draw surface. With mInitialized false, Redraw
// returns false and MoveCursor merely records the position until Init runs again.
void DDInterface::ReleaseShownSurfaces() {
  w32::EnterCriticalSection(&mCritSect);
  mInitialized = false;
  mCursorDrawn = false;
  // With drawing to video memory the secondary surface is the one mScreenImage draws into, so it
  // has to stay.
  if (!mVideoOnlyDraw) ReleaseAndNull(mSecondarySurface);
  ReleaseAndNull(mPrimarySurface);
  w32::LeaveCriticalSection(&mCritSect);
}

// Runs at most once per object, because mTester is kept afterwards. True means that the test ran
// in this call, not that it passed.
bool DDInterface::Run3DTest(w32::HWND window) {
  if (mTester || !mApp || (!mApp->Wants3DTest() && !mApp->AutoEnable3D())) return false;
  mTester = std::make_unique<D3DTester>(mApp);
  mTester->mMinVidMemory = static_cast<uint32_t>(mApp->MinVideoMemory());
  mTester->mRecVidMemory = static_cast<uint32_t>(mApp->RecommendedVideoMemory());
  mTester->RunTest(window, mDD7);
  const bool clean = mTester->mFailureReason.empty() && mTester->mWarning.empty();
  // A clean result turns 3-D on only if the application wants that done automatically. A failure
  // turns it off every time, a mere warning only when the results are new, so an already known
  // warning leaves the current choice alone.
  if (mApp->AutoEnable3D() && clean) mIs3D = true;
  if (!mTester->mFailureReason.empty()) mIs3D = false;
  if (mTester->mResultsNew && !clean) mIs3D = false;
  return true;
}

// Can be called again, for instance to change between window and full screen, since it cleans up
// first. The first failing step returns its code, and whatever was made before it stays for the
// next Cleanup.
int DDInterface::Init(w32::HWND window, bool windowed) {
  w32::EnterCriticalSection(&mCritSect);
  // Leaves the critical section on each of the early returns below.
  struct Leave {
    w32::CRITICAL_SECTION* cs;
    ~Leave() { w32::LeaveCriticalSection(cs); }
  } leave{&mCritSect};
  mInitialized = false;
  Cleanup();
  w32::HRESULT created = w32::DD_OK;
  if (mDirectDrawCreateEx) {
    if (CheckResult(mDirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDD7), w32::IID_IDirectDraw7, nullptr),
                    "DirectDrawCreateEx"))
      return RESULT_DD_CREATE_FAIL;
    if (CheckResult(mDD7->QueryInterface(w32::IID_IDirectDraw, reinterpret_cast<void**>(&mDD)),
                    "QueryrInterface IID_IDirectDraw"))
      return RESULT_DD_CREATE_FAIL;
  } else if (mDirectDrawCreate) {
    created = mDirectDrawCreate(nullptr, &mDD, nullptr);
  } else {
    created = w32::DDERR_UNSUPPORTED;
  }
  // The test has to come before the surfaces are made, because it may change mIs3D, which decides
  // their capabilities. The older creation path's result is checked after it, so a problem found
  // by the test is still reported when that creation failed.
  if (Run3DTest(window) && mTester->mResultsNew && mApp) mApp->On3DTestProblem();
  if (CheckResult(created, "DirectDrawCreate")) return RESULT_DD_CREATE_FAIL;

  mHWnd = window;
  mWidth = mApp ? mApp->DrawWidth() : 800;
  mHeight = mApp ? mApp->DrawHeight() : 600;
  mAspect.Set(mWidth, mHeight);
  mDesktopWidth = w32::GetSystemMetrics(w32::SM_CXSCREEN);
  mDesktopHeight = w32::GetSystemMetrics(w32::SM_CYSCREEN);
  mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
  // The picture starts out filling the display 1:1. InitFullScreen replaces these values when the
  // desktop is wider than the picture.
  mDisplayWidth = mWidth;
  mDisplayHeight = mHeight;
  mDisplayAspect = mAspect;
  mIsAspectCorrected = false;
  mPresentationRect = Rect(0, 0, mWidth, mHeight);
  mFullscreenBits = mApp ? mApp->FullScreenBits() : 16;
  mIsWindowed = windowed;
  mCursorDrawn = false;
  DebugLine("Application requests %4d x %4d [%2d:%2d]\n", mWidth, mHeight, mAspect.numerator(), mAspect.denominator());

  int result = windowed ? InitWindowed(mIs3D) : InitFullScreen();
  if (result != RESULT_OK) return result;
  DebugLine("Draw buffer is       %4d x %4d [%2d:%2d]\n", mWidth, mHeight, mAspect.numerator(), mAspect.denominator());
  ReadRefreshRate();
  if ((result = CreateCursorAreas()) != RESULT_OK) return result;
  if ((result = ReadPixelFormat()) != RESULT_OK) return result;
  // Also creates mScreenImage, so it has to run even when the flag does not change. It needs the
  // draw surface made above.
  SetDrawToVideoMemory(mVideoOnlyDraw);
  if (mIs3D && !InitDirect3D()) {
    mErrorText = "3D init error: " + gD3DErrorText;
    return RESULT_3D_INIT_FAIL;
  }
  ++mInitCount;
  mInitialized = true;
  // Nothing has been shown on the new surfaces yet, so the first RedrawParts has to go through a
  // whole Redraw.
  mWholeShown = false;
  mShownDrawVersion = mShownVersion = 0;
  return RESULT_OK;
}

int DDInterface::InitWindowed(bool with3D) {
  DebugLine("Window is            %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect.numerator(),
            mDisplayAspect.denominator());
  (void)mDD->SetCooperativeLevel(mHWnd, w32::DDSCL_NORMAL);
  w32::DDSURFACEDESC2 desc =
      SurfaceDesc(w32::DDSD_CAPS, w32::DDSCAPS_PRIMARYSURFACE | (with3D ? w32::DDSCAPS_3DDEVICE : 0));
  const w32::HRESULT hr = CreateSurface(&desc, &mPrimarySurface);
  // A wrong colour depth gets its own code, so that the caller can tell it from other surface
  // failures. CheckResult is called here just to record the text.
  if (hr == w32::DDERR_INVALIDPIXELFORMAT) {
    CheckResult(hr, "CreateSurface Windowed Primary");
    return RESULT_INVALID_COLORDEPTH;
  }
  if (CheckResult(hr, "CreateSurface Windowed Primary")) return RESULT_SURFACE_FAIL;
  if (const int r = CreateDrawSurface("CreateSurface Windowed DrawSurface")) return r;
  return CreateClipper("CreateClipper Windowed");
}

int DDInterface::InitFullScreen() {
  DebugLine("Desktop is           %4d x %4d [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect.numerator(),
            mDesktopAspect.denominator());
  // Without 3-D, or on a desktop no wider than the picture, the mode is set to the drawing size
  // itself and no bars are needed.
  if (mIs3D && IsWiderAspect(mAspect, mDesktopAspect)) {
    mDisplayWidth = mDesktopWidth;
    mDisplayHeight = mDesktopHeight;
    mDisplayAspect = mDesktopAspect;
    mIsAspectCorrected = true;
    // Fits the picture to the desktop's height and centres it. For 800x600 on 1920x1080 the width
    // is 1080 * 800 / 600 = 1440, which leaves a bar of (1920 - 1440) / 2 = 240 pixels on each
    // side.
    const int width = mDesktopHeight * mWidth / mHeight;
    mPresentationRect = Rect((mDesktopWidth - width) / 2, 0, width, mDesktopHeight);
  }
  DebugLine("Display is           %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect.numerator(),
            mDisplayAspect.denominator());
  // Exclusive mode comes first: DirectDraw gives a flipping primary only to the window that holds
  // it.
  if (CheckResult(mDD->SetCooperativeLevel(mHWnd, w32::DDSCL_FULLSCREEN | w32::DDSCL_EXCLUSIVE),
                  "SetCooperativeLevel FullScreen"))
    return RESULT_EXCLUSIVE_FAIL;
  if (CheckResult(mDD->SetDisplayMode(static_cast<w32::DWORD>(mDisplayWidth), static_cast<w32::DWORD>(mDisplayHeight),
                                      static_cast<w32::DWORD>(mFullscreenBits)),
                  "SetDisplayMode FullScreen"))
    return RESULT_DISPCHANGE_FAIL;
  // Where the window cannot take the mode's size (no window manager made it full screen), the
  // screen fits only the picture into it, not the bars around it as well.
  const Rect& p = mPresentationRect;
  plat::CurrentVideo().SetPictureArea(w32::RECT{p.mX, p.mY, p.mX + p.mWidth, p.mY + p.mHeight});
  w32::DDSURFACEDESC2 desc = SurfaceDesc(
      w32::DDSD_CAPS | w32::DDSD_BACKBUFFERCOUNT,
      w32::DDSCAPS_PRIMARYSURFACE | w32::DDSCAPS_FLIP | w32::DDSCAPS_COMPLEX | (mIs3D ? w32::DDSCAPS_3DDEVICE : 0));
  desc.dwBackBufferCount = 1;
  if (CheckResult(CreateSurface(&desc, &mPrimarySurface), "CreateSurface FullScreen Primary"))
    return RESULT_SURFACE_FAIL;
  // The back buffer was made together with the primary and is looked up here, not created. The
  // call adds a reference, which Cleanup releases.
  w32::DDSCAPS2 caps{w32::DDSCAPS_BACKBUFFER, 0, 0, 0};
  if (CheckResult(mPrimarySurface->GetAttachedSurface(&caps, &mSecondarySurface), "GetAttachedSurface"))
    return RESULT_SURFACE_FAIL;
  // Frames cover just mPresentationRect, so the bars have to be black beforehand, in both buffers
  // because a flip swaps them.
  if (mIsAspectCorrected) {
    ClearSurface(mPrimarySurface);
    ClearSurface(mSecondarySurface);
  }
  if (const int r = CreateDrawSurface("CreateSurface FullScreen DrawSurface")) return r;
  if (const int r = CreateClipper("CreateClipper FullScreen")) return r;
  // Without page flipping frames are copied to the primary, so the surface GDI uses is brought to
  // the front.
  if (mApp && !mApp->FullScreenPageFlip()) (void)mDD->FlipToGDISurface();
  return RESULT_OK;
}

// The surface has the drawing size, not the display's; any stretch happens when it is copied to
// the primary. Plain drawing uses system memory, 3-D needs a video memory surface the device can
// render to. Callers treat any nonzero return as a failure, so RESULT_OK has to be zero.
int DDInterface::CreateDrawSurface(const char* context) {
  const w32::DWORD caps = mIs3D ? w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_3DDEVICE | w32::DDSCAPS_VIDEOMEMORY
                                : w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_SYSTEMMEMORY;
  w32::DDSURFACEDESC2 desc = SurfaceDesc(w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT, caps, mWidth, mHeight);
  return CheckResult(CreateSurface(&desc, &mDrawSurface), context) ? RESULT_SURFACE_FAIL : RESULT_OK;
}

int DDInterface::CreateClipper(const char* context) {
  w32::IDirectDrawClipper* clipper = nullptr;
  if (CheckResult(mDD->CreateClipper(0, &clipper, nullptr), context)) return RESULT_FAIL;
  // The clipper keeps copies to the primary inside the visible part of the window. The primary
  // holds its own reference once it is set, so the local one can go.
  if (clipper->SetHWnd(0, mHWnd) >= 0) mPrimarySurface->SetClipper(clipper);
  clipper->Release();
  return RESULT_OK;
}

void DDInterface::ReadRefreshRate() {
  w32::DWORD rate = 0;
  const bool failed = mDD->GetMonitorFrequency(&rate) < 0;
  // The rate is held between 60 and 100, and a reading outside that range is reported to the
  // application: 50 becomes 60, 120 becomes 100, and a failed query counts as 60. The frame time
  // is cut to whole milliseconds, 1000 / 60 = 16.
  if (failed || rate < 60 || rate > 100) {
    rate = failed || rate < 60 ? 60 : 100;
    if (mApp) mApp->SetVSyncBroken();
  }
  mRefreshRate = rate;
  mMillisecondsPerFrame = static_cast<int>(1000u / rate);
}

// Makes two areas of the cursor's size. The old one holds the background under the painted cursor,
// and the new one is where background and cursor are put together before being copied out. If the
// second fails, the first stays for Cleanup.
int DDInterface::CreateCursorAreas() {
  const char* contexts[2] = {"CreateSurface OldCursorArea", "CreateSurface NewCursorArea"};
  w32::IDirectDrawSurface** surfaces[2] = {&mOldCursorArea, &mNewCursorArea};
  DDImage** images[2] = {&mOldCursorAreaImage, &mNewCursorAreaImage};
  for (int i = 0; i < 2; ++i) {
    w32::DDSURFACEDESC2 desc =
        SurfaceDesc(w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT,
                    w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_SYSTEMMEMORY, mCursorWidth, mCursorHeight);
    if (CheckResult(CreateSurface(&desc, surfaces[i]), contexts[i])) return RESULT_SURFACE_FAIL;
    *images[i] = new DDImage(this);
    (*images[i])->AttachSurface(*surfaces[i]);
    (*images[i])->ForceAlphaFlags(false, false);
  }
  return RESULT_OK;
}

int DDInterface::ReadPixelFormat() {
  // Without a primary the earlier masks and tables stay as they are, and this counts as success.
  if (!mPrimarySurface) return RESULT_OK;
  w32::DDSURFACEDESC2 desc = SurfaceDesc(w32::DDSD_PIXELFORMAT | w32::DDSD_WIDTH | w32::DDSD_HEIGHT, 0);
  mPrimarySurface->GetSurfaceDesc(&desc);
  const w32::DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 32) return RESULT_INVALID_COLORDEPTH;
  mRGBBits = static_cast<int32_t>(pf.dwRGBBitCount);
  mRedMask = pf.dwRBitMask;
  mGreenMask = pf.dwGBitMask;
  mBlueMask = pf.dwBBitMask;
  // The shifts have to be set before the widths, which are counted from them.
  mRedShift = LowestBit(mRedMask);
  mGreenShift = LowestBit(mGreenMask);
  mBlueShift = LowestBit(mBlueMask);
  mRedBits = HighestBit(mRedMask) - mRedShift + 1;
  mGreenBits = HighestBit(mGreenMask) - mGreenShift + 1;
  mBlueBits = HighestBit(mBlueMask) - mBlueShift + 1;
  mRedAddTable = SaturationTable(mRedBits);
  mGreenAddTable = SaturationTable(mGreenBits);
  mBlueAddTable = SaturationTable(mBlueBits);
  ConversionTable(mRedMask, mRedConvert);
  ConversionTable(mGreenMask, mGreenConvert);
  ConversionTable(mBlueMask, mBlueConvert);
  return RESULT_OK;
}

bool DDInterface::InitDirect3D() { return mD3DInterface->AttachToDisplay(this); }

// Chooses the surface that mScreenImage draws into and builds that image anew, so a pointer to the
// earlier image must not be kept across this call.
void DDInterface::SetDrawToVideoMemory(bool on) {
  w32::EnterCriticalSection(&mCritSect);
  mVideoOnlyDraw = on;
  // Full screen already has a back buffer to use; a window has none, so one is made. If that
  // fails, the flag is cleared and drawing stays on mDrawSurface.
  if (on && !mSecondarySurface) {
    w32::DDSURFACEDESC2 desc =
        SurfaceDesc(w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT, w32::DDSCAPS_VIDEOMEMORY, mWidth, mHeight);
    if (CreateSurface(&desc, &mSecondarySurface) < 0) mVideoOnlyDraw = false;
  }
  delete mScreenImage;
  mScreenImage = new DDImage(this);
  mScreenImage->AttachSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
  mScreenImage->mNoLock = mVideoOnlyDraw;
  mScreenImage->mVideoMemory = mVideoOnlyDraw;
  mScreenImage->ForceAlphaFlags(false, false);
  w32::LeaveCriticalSection(&mCritSect);
}

// Copies to the primary use screen coordinates, so window positions have to be shifted by this
// point.
w32::POINT DDInterface::ClientOrigin() const {
  w32::POINT origin{0, 0};
  w32::ClientToScreen(mHWnd, &origin);
  return origin;
}

// Shows the whole frame for a null rect, otherwise that part of it. Returns false when there is no
// initialized display, when the 3-D frame failed or when the copy failed.
bool DDInterface::Redraw(const Rect* rect) {
  w32::EnterCriticalSection(&mCritSect);
  if (!mInitialized) {
    w32::LeaveCriticalSection(&mCritSect);
    return false;
  }
  // While this is set, MoveCursor just stores the position and does not wait for the lock. Each
  // way out below has to clear it, or the cursor would stop following moves between frames.
  mInRedraw = true;
  if (!FinishFrame()) {
    w32::LeaveCriticalSection(&mCritSect);
    return false;
  }
  w32::RECT src, dest;
  // With bars the picture is stretched, and a partial rectangle in drawing coordinates would not
  // match the display, so the whole frame is shown instead.
  if (!rect || mIsAspectCorrected) {
    const Rect& p = mPresentationRect;
    dest = w32::RECT{p.mX, p.mY, p.mX + p.mWidth, p.mY + p.mHeight};
    src = w32::RECT{0, 0, mWidth, mHeight};
  } else {
    src = dest = w32::RECT{rect->mX, rect->mY, rect->mX + rect->mWidth, rect->mY + rect->mHeight};
  }
  w32::DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  if (mIsAspectCorrected) fx.dwDDFX = w32::DDBLTFX_ARITHSTRETCHY;
  const w32::POINT origin = ClientOrigin();
  // RedrawParts may build on this frame as long as the window stays at this place.
  if (!rect || mIsAspectCorrected) {
    mWholeShown = true;
    mShownOrigin = origin;
  }
  dest.left += origin.x;
  dest.right += origin.x;
  dest.top += origin.y;
  dest.bottom += origin.y;
  bool failed;
  if (mIsWindowed) {
    const w32::HRESULT result = RedrawWindowed(src, dest, &fx);
    mInRedraw = false;
    failed = CheckResult(result, "Redraw Windowed");
  } else {
    const bool blt = (mApp && mApp->InPopup()) || (mApp && !mApp->FullScreenPageFlip());
    // The rectangles are not passed on: full screen shows the whole frame even when a part was
    // asked for. The flag above just picks the error text.
    const w32::HRESULT result = RedrawFullScreen(&fx);
    mInRedraw = false;
    failed = CheckResult(result, blt ? "Redraw FullScreen Blt" : "Redraw FullScreen Flip");
  }
  plat::CurrentVideo().PresentPending();
  w32::LeaveCriticalSection(&mCritSect);
  return !failed;
}

// The frame's drawing done, 3-D scene and all; false (3-D off, in-redraw cleared) when a
// Direct3D call of the frame failed.
bool DDInterface::FinishFrame() {
  if (mIs3D) {
    // An error from any Direct3D call since the last frame ends 3-D here. The callers return at
    // once, so mInRedraw has to be cleared on this path.
    if (!gD3DErrorText.empty()) {
      mInRedraw = false;
      mIs3D = false;
      return false;
    }
    mD3DInterface->EndFrame();
  }
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  // Nothing is read. The waiting lock succeeds once the surface is no longer busy, so drawing
  // still under way on it is finished before it is copied.
  if (mDrawSurface->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_READONLY, nullptr) >= 0)
    mDrawSurface->Unlock(nullptr);
  return true;
}

bool DDInterface::PartsNeedWholeRedraw() const {
  // In this case the frame is in the secondary surface, while the parts are copied from
  // mDrawSurface.
  if (mVideoOnlyDraw) return true;
  // Window parts are copied 1:1 and without regard to the beam, so a stretched picture or a wait
  // for the beam calls for the whole frame. Full screen, the cases listed are those that
  // RedrawFullScreen handles with one plain copy.
  if (mIsWindowed)
    return mIsAspectCorrected || mPresentationRect != Rect(0, 0, mWidth, mHeight) ||
           (mApp && mApp->WaitForVSync() && !mApp->SoftVSync());
  return (mApp && mApp->InPopup()) || (mApp && !mApp->FullScreenPageFlip());
}

bool DDInterface::RedrawParts(const std::vector<Rect>& parts) {
  w32::EnterCriticalSection(&mCritSect);
  const w32::POINT origin = ClientOrigin();
  // Parts make sense only on top of a whole frame at the same place. After the window has moved,
  // the rest of the picture would still be missing at the new place.
  if (!mInitialized || PartsNeedWholeRedraw() || !mWholeShown || origin.x != mShownOrigin.x ||
      origin.y != mShownOrigin.y) {
    const bool presented = Redraw(nullptr);
    w32::LeaveCriticalSection(&mCritSect);
    return presented;
  }
  mInRedraw = true;
  if (!FinishFrame()) {
    w32::LeaveCriticalSection(&mCritSect);
    return false;
  }
  std::vector<w32::RECT> rects;
  for (const Rect& part : parts) {
    // Parts are cut to the drawing area, and those with nothing left are dropped: in a width of
    // 800, a part at 790 that is 30 wide keeps 10. If none is left, the calls below still bring
    // the cursor up to date.
    const Rect r = part.Intersection(Rect(0, 0, mWidth, mHeight));
    if (r.mWidth > 0 && r.mHeight > 0) rects.push_back(w32::RECT{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight});
  }
  const w32::HRESULT result = mIsWindowed ? RedrawWindowedParts(rects) : RedrawFullScreenParts(rects);
  mInRedraw = false;
  const bool failed = CheckResult(result, mIsWindowed ? "Redraw Windowed" : "Redraw FullScreen Flip");
  plat::CurrentVideo().PresentPending();
  w32::LeaveCriticalSection(&mCritSect);
  return !failed;
}

// The parts go 1:1 into the window; the cursor's old and new places go too, so that the
// cursor drawn into the frame for the copy leaves no trace where it was.
w32::HRESULT DDInterface::RedrawWindowedParts(std::vector<w32::RECT> rects) {
  // This has to run before mCursorDrawnPos is updated, since it still needs the old place. The
  // rectangles are in drawing coordinates, hence no origin is added.
  if (mCursorImage) {
    const w32::POINT now = CursorPos();
    for (const w32::POINT at : {mCursorDrawnPos, now}) {
      const w32::RECT r = CursorRect(at.x, at.y, false);
      if (!IsEmpty(r)) rects.push_back(r);
    }
  }
  mCursorDrawnPos = CursorPos();
  PaintCursorOn(mDrawSurface, false);
  const w32::POINT origin = ClientOrigin();
  w32::HRESULT result = w32::DD_OK;
  for (w32::RECT src : rects) {
    w32::RECT dest{src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
    result = mPrimarySurface->Blt(&dest, mDrawSurface, &src, w32::DDBLT_WAIT, nullptr);
    if (result < 0) break;
  }
  // The erase restores the draw surface and clears the flag, but the window still shows the
  // cursor. Setting the flag again lets MoveCursor shift it, with mOldCursorArea still holding its
  // background.
  if (mCursorDrawn) {
    EraseCursorFrom(mDrawSurface, false);
    mCursorDrawn = true;
  }
  return result;
}

namespace {

// The first destination pixel of a stretch of `span` source pixels over `size` that takes a
// source pixel at or past `at` (the stretch takes at * span / size, rounded down).
int FirstTaking(int at, int span, int size) {
  // Rounds at * size / span up. With 800 source pixels over 1440, source pixel 1 gives (1440 +
  // 799) / 800 = 2: pixel 2 takes 2 * 800 / 1440 = 1, while pixel 1 still takes 0. Neighbouring
  // parts share the edge computed here, so they leave no gap and no overlap.
  return static_cast<int>((int64_t{at} * size + span - 1) / span);
}

}  // namespace

// Full screen, the parts are stretched into the shown surface as the whole frame's stretch
// stretches them, the cursor taken off first and drawn again over them.
w32::HRESULT DDInterface::RedrawFullScreenParts(const std::vector<w32::RECT>& rects) {
  const w32::POINT o = ClientOrigin();
  const Rect& p = mPresentationRect;
  const w32::RECT dest{p.mX + o.x, p.mY + o.y, p.mX + o.x + p.mWidth, p.mY + o.y + p.mHeight};
  const w32::RECT src{0, 0, mWidth, mHeight};
  // The erase goes by mCursorDrawnPos, so it comes before that is updated. It also comes before
  // the copies, or it would put old background over the new frame.
  if (mCursorDrawn) EraseCursorFrom(mPrimarySurface, true);
  w32::HRESULT result = w32::DD_OK;
  for (const w32::RECT& r : rects) {
    const w32::RECT part{dest.left + FirstTaking(r.left, mWidth, p.mWidth),
                         dest.top + FirstTaking(r.top, mHeight, p.mHeight),
                         dest.left + FirstTaking(r.right, mWidth, p.mWidth),
                         dest.top + FirstTaking(r.bottom, mHeight, p.mHeight)};
    // Passing the whole rectangles along with the part keeps the scale of the full stretch.
    // Stretching each part by itself could round differently and show seams.
    result = mPrimarySurface->BltPart(dest, mDrawSurface, src, part);
    if (result < 0) break;
  }
  mCursorDrawnPos = CursorPos();
  PaintCursorOn(mPrimarySurface, true);
  return result;
}

w32::HRESULT DDInterface::RedrawWindowed(const w32::RECT& src, const w32::RECT& dest, w32::DDBLTFX* fx) {
  const bool waitForBeam = mApp && mApp->WaitForVSync() && !mApp->SoftVSync();
  w32::RECT s = src, d = dest;
  if (mVideoOnlyDraw) {
    if (waitForBeam) (void)mDD->WaitForVerticalBlank(w32::DDWAITVB_BLOCKBEGIN, nullptr);
    // The position is fixed first because PaintCursorOn reads it from mCursorDrawnPos, and a move
    // may arrive at any time.
    mCursorDrawnPos = CursorPos();
    PaintCursorOn(mSecondarySurface, false);
    return mPrimarySurface->Blt(&d, mSecondarySurface, &s, w32::DDBLT_WAIT, fx);
  }
  mCursorDrawnPos = CursorPos();
  PaintCursorOn(mDrawSurface, false);
  w32::HRESULT result = w32::DD_OK;
  bool whole = true;
  if (waitForBeam) {
    bool gaveUp = true;
    // After three give-ups with no success between them the split copy is no longer tried, which
    // saves its wait in each frame. The frame then goes in one copy at the start of the vertical
    // blank.
    if (mScanLineFailures < 3) {
      result = SplitBlit(src, dest, fx, &gaveUp);
      if (gaveUp) ++mScanLineFailures;
    }
    whole = gaveUp;
    if (whole) (void)mDD->WaitForVerticalBlank(w32::DDWAITVB_BLOCKBEGIN, nullptr);
  }
  if (whole) result = mPrimarySurface->Blt(&d, mDrawSurface, &s, w32::DDBLT_WAIT, fx);
  if (mCursorDrawn) {
    EraseCursorFrom(mDrawSurface, false);
    mCursorDrawn = true;
  }
  return result;
}

// Copies the frame in two halves, each while the beam is elsewhere: the upper half once the beam
// has passed the middle, the lower half once it has wrapped or left the picture. When the beam
// cannot be followed, gaveUp stays true, nothing has been copied, and the caller copies the whole
// frame.
w32::HRESULT DDInterface::SplitBlit(const w32::RECT& src, const w32::RECT& dest, w32::DDBLTFX* fx, bool* gaveUp) {
  const int half = (mApp ? mApp->DrawHeight() : mHeight) / 2;
  // Scan lines count from the top of the screen, so both marks include the window's place: at top
  // 100 with a height of 600, the middle is 400 and the bottom 700.
  const int middle = dest.top + half;
  const int bottom = dest.top + mHeight;
  const int screenHeight = w32::GetSystemMetrics(w32::SM_CYSCREEN);
  const uint32_t start = w32::GetTickCount();
  bool seenAbove = false;
  w32::DWORD line = 0;
  *gaveUp = true;
  for (;;) {
    // The unsigned difference stays right when the tick count wraps around to zero.
    if (w32::GetTickCount() - start > static_cast<uint32_t>(kScanWaitLimitMs)) return w32::DD_OK;
    const w32::HRESULT hr = mDD->GetScanLine(&line);
    // The beam has to be seen above the middle first. Otherwise the loop could end with the beam
    // already far down the screen, leaving too little time for the upper half.
    if (hr >= 0 && middle - static_cast<int>(line) > 0 && static_cast<int>(line) < screenHeight) {
      seenAbove = true;
      continue;
    }
    if (hr >= 0 || hr == w32::DDERR_VERTICALBLANKINPROGRESS) {
      if (seenAbove) break;
      continue;
    }
    return w32::DD_OK;
  }
  *gaveUp = false;
  mScanLineFailures = 0;
  w32::RECT s1{src.left, src.top, src.right, half}, d1{dest.left, dest.top, dest.right, middle};
  (void)mPrimarySurface->Blt(&d1, mDrawSurface, &s1, w32::DDBLT_WAIT, fx);
  const w32::DWORD last = line;
  // The beam wraps to the top or passes the bottom line; bounded like the first wait.
  const uint32_t second = w32::GetTickCount();
  for (;;) {
    if (w32::GetTickCount() - second > static_cast<uint32_t>(kScanWaitLimitMs)) break;
    // A failed reading, as during the vertical blank, is simply tried again until the time limit.
    // Once that has passed the lower half is copied anyway, because the upper one is already on
    // the screen.
    if (mDD->GetScanLine(&line) < 0) continue;
    if (line < last || bottom - static_cast<int>(line) < 1) break;
  }
  w32::RECT s2{src.left, half, src.right, src.bottom}, d2{dest.left, middle, dest.right, dest.bottom};
  return mPrimarySurface->Blt(&d2, mDrawSurface, &s2, w32::DDBLT_WAIT, fx);
}

w32::HRESULT DDInterface::RedrawFullScreen(w32::DDBLTFX* fx) {
  if ((mApp && mApp->InPopup()) || (mApp && !mApp->FullScreenPageFlip()))
    return mPrimarySurface->Blt(nullptr, mDrawSurface, nullptr, w32::DDBLT_WAIT, fx);
  // The whole frame goes straight into the shown surface, as its parts do: the screen takes
  // its copy for the window at the presentation, so a flip would only keep a second surface of
  // the display's size (8 MB at 1920x1080) in memory. Drawing to video memory draws into the
  // back buffer, which is flipped.
  if (!mVideoOnlyDraw) {
    // The same frame again (a quiet second's presentation) is not stretched again: the shown
    // surface holds it as the last whole frame left it, cursor and all.
    const w32::POINT cursor = CursorPos();
    // Both versions have to match: the draw surface's changes with a new frame, the primary's when
    // something was written over the shown one, such as a cursor shift. A moved cursor needs a new
    // copy too.
    if (mDrawSurface->ContentVersion() == mShownDrawVersion && mPrimarySurface->ContentVersion() == mShownVersion &&
        cursor.x == mCursorDrawnPos.x && cursor.y == mCursorDrawnPos.y) {
      plat::CurrentVideo().RequestPresent();
      return w32::DD_OK;
    }
    const w32::HRESULT hr = RedrawFullScreenParts({w32::RECT{0, 0, mWidth, mHeight}});
    // Read after the copy, since the copy and the cursor painting themselves change the primary.
    mShownDrawVersion = mDrawSurface->ContentVersion();
    mShownVersion = mPrimarySurface->ContentVersion();
    return hr;
  }
  mCursorDrawnPos = CursorPos();
  // The cursor goes into the back buffer before the flip, so it appears together with the frame.
  PaintCursorOn(mSecondarySurface, true);
  return mPrimarySurface->Flip(nullptr, w32::DDFLIP_WAIT);
}

void DDInterface::PresentPending() {
  w32::EnterCriticalSection(&mCritSect);
  plat::CurrentVideo().PresentPending();
  w32::LeaveCriticalSection(&mCritSect);
}

// --- the software cursor ---

w32::RECT DDInterface::CursorRect(int x, int y, bool addOrigin) const {
  // The right edge is the left edge plus the full width, so odd sizes keep their width: 5 at x =
  // 10 covers 8 to 13.
  w32::RECT r{x - mCursorWidth / 2, y - mCursorHeight / 2, x - mCursorWidth / 2 + mCursorWidth,
              y - mCursorHeight / 2 + mCursorHeight};
  const Rect& p = mPresentationRect;
  r = Intersect(r, w32::RECT{p.mX, p.mY, p.mX + p.mWidth, p.mY + p.mHeight});
  if (addOrigin) {
    const w32::POINT o = ClientOrigin();
    r = w32::RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  }
  return r;
}

// Copies the rectangle of the surface into the area at the offset; when that fails the
// rectangle is clipped to the primary's size and copied again.
w32::HRESULT DDInterface::CopyToArea(w32::IDirectDrawSurface* surface, w32::IDirectDrawSurface* area, w32::RECT rect,
                                     int areaX, int areaY) {
  // Reported as a failure, so that PaintCursorOn takes a cursor outside the picture as not drawn.
  if (IsEmpty(rect)) return w32::DDERR_INVALIDRECT;
  w32::RECT to{areaX, areaY, areaX + rect.right - rect.left, areaY + rect.bottom - rect.top};
  w32::HRESULT hr = area->Blt(&to, surface, &rect, w32::DDBLT_WAIT, nullptr);
  if (hr >= 0) return hr;
  const w32::RECT clipped = Intersect(rect, w32::RECT{0, 0, mPrimarySurface->Width(), mPrimarySurface->Height()});
  if (IsEmpty(clipped)) return hr;
  // What was cut off is added to the offset, so each pixel keeps its place in the area: with 10
  // columns cut at the left, the copy starts at areaX + 10.
  to = w32::RECT{areaX + clipped.left - rect.left, areaY + clipped.top - rect.top, areaX + clipped.right - rect.left,
                 areaY + clipped.bottom - rect.top};
  return area->Blt(&to, surface, const_cast<w32::RECT*>(&clipped), w32::DDBLT_WAIT, nullptr);
}

void DDInterface::DrawCursorInto(DDImage* image, int x, int y) {
  Graphics g(image);
  g.DrawImage(mCursorImage, x, y);
}

// Saves the background at mCursorDrawnPos into mOldCursorArea and draws the cursor there. The
// caller sets the position first; mCursorDrawn tells afterwards whether there is a cursor to
// erase.
void DDInterface::PaintCursorOn(w32::IDirectDrawSurface* surface, bool addOrigin) {
  if (!mCursorImage || !mPrimarySurface || !surface) {
    mCursorDrawn = false;
    return;
  }
  const int x = mCursorDrawnPos.x, y = mCursorDrawnPos.y;
  const w32::RECT full{x - mCursorWidth / 2, y - mCursorHeight / 2, 0, 0};
  w32::RECT r = CursorRect(x, y, addOrigin);
  const w32::POINT o = addOrigin ? ClientOrigin() : w32::POINT{0, 0};
  // Counts how much was cut off at the left and the top. For a cursor area 64 wide at x = 10 the
  // full rectangle starts at -22 and the cut one at 0, so the saved background begins at column 22
  // of the area.
  const int ax = r.left - o.x - full.left, ay = r.top - o.y - full.top;
  mCursorDrawn = CopyToArea(surface, mOldCursorArea, r, ax, ay) >= 0;
  if (!mCursorDrawn) return;
  // Centres an image smaller than the area: 32 in 64 starts at 16.
  const int cx = (mCursorWidth - mCursorImage->mWidth) / 2, cy = (mCursorHeight - mCursorImage->mHeight) / 2;
  // Here background and cursor are put together in the new area and copied in one go, so a visible
  // surface does not show a half-drawn cursor. The plain draw surface has mScreenImage attached,
  // unless drawing goes to video memory, and is drawn into directly.
  if (surface != mDrawSurface || mIs3D) {
    mNewCursorArea->Blt(nullptr, mOldCursorArea, nullptr, w32::DDBLT_WAIT, nullptr);
    DrawCursorInto(mNewCursorAreaImage, cx, cy);
    w32::RECT from{ax, ay, ax + r.right - r.left, ay + r.bottom - r.top};
    surface->Blt(&r, mNewCursorArea, &from, w32::DDBLT_WAIT, nullptr);
  } else {
    DrawCursorInto(mScreenImage, cx + x - mCursorWidth / 2, cy + y - mCursorHeight / 2);
  }
}

// Reverses PaintCursorOn. It works out the same rectangle from mCursorDrawnPos, so the position
// and the window's place must not change between the two. The flag is cleared even when the copies
// fail.
void DDInterface::EraseCursorFrom(w32::IDirectDrawSurface* surface, bool addOrigin) {
  if (!mCursorDrawn || !mPrimarySurface || !surface) return;
  const int x = mCursorDrawnPos.x, y = mCursorDrawnPos.y;
  const w32::RECT r = CursorRect(x, y, addOrigin);
  const w32::POINT o = addOrigin ? ClientOrigin() : w32::POINT{0, 0};
  const int ax = r.left - o.x - (x - mCursorWidth / 2), ay = r.top - o.y - (y - mCursorHeight / 2);
  w32::RECT from{ax, ay, ax + r.right - r.left, ay + r.bottom - r.top};
  w32::RECT to = r;
  if (surface->Blt(&to, mOldCursorArea, &from, w32::DDBLT_WAIT, nullptr) < 0) {
    const w32::RECT clipped = Intersect(r, w32::RECT{0, 0, mPrimarySurface->Width(), mPrimarySurface->Height()});
    if (!IsEmpty(clipped)) {
      w32::RECT cf{from.left + clipped.left - r.left, from.top + clipped.top - r.top,
                   from.left + clipped.right - r.left, from.top + clipped.bottom - r.top};
      to = clipped;
      surface->Blt(&to, mOldCursorArea, &cf, w32::DDBLT_WAIT, nullptr);
    }
  }
  mCursorDrawn = false;
}

// Moves a painted cursor with few visible steps. It needs the cursor to be on the surface at
// mCursorDrawnPos and its background in mOldCursorArea.
void DDInterface::ShiftCursorOn(w32::IDirectDrawSurface* surface, bool addOrigin, int x, int y) {
  if (!mCursorImage || !mPrimarySurface) {
    mCursorDrawn = false;
    return;
  }
  // The background of the new place, without the old cursor, goes to the new area; the old
  // area then puts the background back (with the cursor at its new place where they overlap).
  const int ox = mCursorDrawnPos.x, oy = mCursorDrawnPos.y;
  const int hw = mCursorWidth / 2, hh = mCursorHeight / 2;
  const w32::POINT o = addOrigin ? ClientOrigin() : w32::POINT{0, 0};
  const w32::RECT oldRect = CursorRect(ox, oy, addOrigin), newRect = CursorRect(x, y, addOrigin);
  const int nax = newRect.left - o.x - (x - hw), nay = newRect.top - o.y - (y - hh);
  // When the new place cannot be read, for instance wholly outside the picture, nothing has been
  // changed yet, and the old cursor stays with its saved background.
  if (CopyToArea(surface, mNewCursorArea, newRect, nax, nay) < 0) return;
  const int dx = x - ox, dy = y - oy;
  // The overlap is in the old area's coordinates. For an area of 64x64 moved right by 10 it covers
  // columns 10 to 64, which are columns 0 to 54 of the new area.
  w32::RECT overlap =
      Intersect(w32::RECT{dx, dy, dx + mCursorWidth, dy + mCursorHeight}, w32::RECT{0, 0, mCursorWidth, mCursorHeight});
  const int cx = (mCursorWidth - mCursorImage->mWidth) / 2, cy = (mCursorHeight - mCursorImage->mHeight) / 2;
  if (!IsEmpty(overlap)) {
    w32::RECT to{overlap.left - dx, overlap.top - dy, overlap.right - dx, overlap.bottom - dy};
    // The copy just taken from the surface has the old cursor in it where the two places overlap.
    // The saved background replaces those pixels.
    mNewCursorArea->Blt(&to, mOldCursorArea, &overlap, w32::DDBLT_WAIT, nullptr);
    // Putting the old area back then already shows the cursor at its new place in the overlap, so
    // it does not blink out there between the two copies.
    DrawCursorInto(mOldCursorAreaImage, cx + dx, cy + dy);
  }
  const int oax = oldRect.left - o.x - (ox - hw), oay = oldRect.top - o.y - (oy - hh);
  w32::RECT oldFrom{oax, oay, oax + oldRect.right - oldRect.left, oay + oldRect.bottom - oldRect.top};
  w32::RECT oldTo = oldRect;
  if (!IsEmpty(oldRect)) surface->Blt(&oldTo, mOldCursorArea, &oldFrom, w32::DDBLT_WAIT, nullptr);
  // The new area still holds bare background here, which becomes the saved background for the next
  // move. This has to come after the old place was restored and before the cursor is drawn into
  // the new area.
  mOldCursorArea->Blt(nullptr, mNewCursorArea, nullptr, w32::DDBLT_WAIT, nullptr);
  DrawCursorInto(mNewCursorAreaImage, cx, cy);
  w32::RECT newFrom{nax, nay, nax + newRect.right - newRect.left, nay + newRect.bottom - newRect.top};
  w32::RECT newTo = newRect;
  surface->Blt(&newTo, mNewCursorArea, &newFrom, w32::DDBLT_WAIT, nullptr);
  // Updated last, so that the position again matches the background in mOldCursorArea.
  mCursorDrawnPos = w32::POINT{x, y};
}

// Both coordinates come from one atomic value, x in the upper half and y in the lower, so a reader
// cannot get the x of one move with the y of another.
w32::POINT DDInterface::CursorPos() const {
  const uint64_t packed = mCursorPos.load();
  return w32::POINT{static_cast<int32_t>(static_cast<uint32_t>(packed >> 32)),
                    static_cast<int32_t>(static_cast<uint32_t>(packed))};
}

void DDInterface::MoveCursor(int x, int y) {
  // Going through uint32_t keeps a negative y from spreading its sign into the upper half: -1
  // becomes 0xFFFFFFFF and x stays intact. Stored before any test, so the next frame uses it even
  // when nothing is drawn now.
  mCursorPos.store((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y));
  // A redraw in progress draws the cursor at the latest position itself.
  if (mInRedraw.load()) return;
  w32::EnterCriticalSection(&mCritSect);
  if (mInitialized) {
    // A painted cursor has to be shifted so that its old place is restored; otherwise it is
    // painted afresh at the new point.
    if (mCursorDrawn) {
      ShiftCursorOn(mPrimarySurface, true, x, y);
    } else {
      mCursorDrawnPos = w32::POINT{x, y};
      PaintCursorOn(mPrimarySurface, true);
    }
    if (mCursorDrawn) plat::CurrentVideo().RequestPresent();
  }
  w32::LeaveCriticalSection(&mCritSect);
}

}  // namespace Kite
