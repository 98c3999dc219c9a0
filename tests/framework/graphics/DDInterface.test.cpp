/*
 * Checks the display object from initialisation to the shown picture, against a simulated
 * DirectDraw whose desktop mode, refresh rate, failures and scan lines the tests set through
 * video_. Init picks the mode, makes the surfaces and answers with a result code and an error
 * text; Redraw and RedrawParts then carry the frame to the primary surface. The tests follow that
 * path by reading pixels, content versions, the number of presents and the log of calls. The log
 * keeps growing until it is taken, so tests that count calls usually empty it first. Further tests
 * cover vertical sync, both DirectDraw interfaces and the cursor.
 */
#include "framework/graphics/DDInterface.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/graphics/DisplayFixture.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_test {
namespace {

using Kite::DDInterface;

TEST(DDInterfaceNames, ResultNames) {
  // A number without a name, here 7 and -1, gives RESULT_UNKNOWN rather than an empty or invalid
  // string.
  const struct {
    int code;
    const char* name;
  } cases[] = {{0, "RESULT_OK"},
               {1, "RESULT_FAIL"},
               {2, "RESULT_DD_CREATE_FAIL"},
               {3, "RESULT_SURFACE_FAIL"},
               {4, "RESULT_EXCLUSIVE_FAIL"},
               {5, "RESULT_DISPCHANGE_FAIL"},
               {6, "RESULT_INVALID_COLORDEPTH"},
               {7, "RESULT_UNKNOWN"},
               {-1, "RESULT_UNKNOWN"}};
  for (const auto& c : cases) EXPECT_EQ(DDInterface::ResultName(c.code), c.name) << c.code;
}

TEST_F(DisplayTest, RedrawNeedsAnInitialisedDisplayAndTouchesNothingWithout) {
  EXPECT_FALSE(display_->Redraw(nullptr));
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_TRUE(display_->Redraw(nullptr));
  display_->Cleanup();
  // Drops the calls Cleanup made itself, so that an empty log afterwards speaks for Redraw alone.
  video_->TakeCallLog();
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_TRUE(video_->TakeCallLog().empty());
}

TEST_F(DisplayTest, ADesktopOf24BitsIsRefusedAtThePrimary) {
  video_->SetDesktopMode(1024, 768, plat::kFormat888);
  // The depth is known only from the primary once it is made, so Init has to give that surface
  // back before it fails. The refusal is reported under the name of the step that made it.
  EXPECT_EQ(display_->Init(window_, true), DDInterface::RESULT_INVALID_COLORDEPTH);
  EXPECT_EQ(display_->GetPrimarySurface(), nullptr) << "the surface made is released";
  EXPECT_EQ(display_->ErrorText(), "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT");
}

TEST_F(DisplayTest, RefreshRateIsClampedAndMarksBrokenRates) {
  // Rates are held between 60 and 100, and a rate that had to be changed marks vsync as broken.
  // The unknown rate 0 becomes 60 as well. The interval is 1000 / rate, cut to whole milliseconds:
  // 1000 / 60 gives 16 and 1000 / 75 gives 13.
  const struct {
    int monitor;
    int rate;
    bool broken;
    int period;
  } cases[] = {{50, 60, true, 16}, {0, 60, true, 16}, {120, 100, true, 10}, {75, 75, false, 13}};
  for (const auto& c : cases) {
    // Cleared for each row, or the true left by an earlier one could be taken for the answer of
    // the 75 Hz row.
    host_.vsync_broken = false;
    video_->SetRefreshRate(c.monitor);
    ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
    EXPECT_EQ(display_->RefreshRate(), c.rate) << c.monitor;
    EXPECT_EQ(host_.vsync_broken, c.broken) << c.monitor;
    EXPECT_EQ(display_->FrameIntervalMs(), c.period) << c.monitor;
  }
}

TEST_F(DisplayTest, FullScreenLetterboxesOnlyWith3D) {
  video_->SetDesktopMode(1280, 800, plat::kFormat8888);
  display_->Set3D(true);
  EXPECT_EQ(display_->Init(window_, false), DDInterface::RESULT_OK);
  // With 3-D the desktop's mode is kept and the picture is stretched into it; without, the mode
  // changes to the picture's own 800 x 600, as the end of the test shows.
  EXPECT_EQ(video_->ScreenWidth(), 1280);
  EXPECT_EQ(video_->ScreenHeight(), 800);
  // A 4:3 picture 800 high is 800 x 4 / 3 = 1066 wide, cut down. The rest is shared by the two
  // bars: (1280 - 1066) / 2 = 107.
  EXPECT_EQ(display_->PresentationRect(), Kite::Rect(107, 0, 1066, 800));
  EXPECT_TRUE(display_->IsAspectCorrected());
  // The new flip surfaces come zeroed, bars and all: the clear leaves them alone, and nothing
  // asks for the black primary to be presented before the first frame.
  const auto log = video_->TakeCallLog();
  // A lock to write zeros would be the sign of a needless clear.
  EXPECT_EQ(CountCalls(log, "Lock"), 0);
  display_->PresentPending();
  EXPECT_EQ(video_->Presents(), 0);
  // A device that cannot be made fails the 3-D initialisation after the display is set up.
  video_->FailCall("CreateDevice", w32::DDERR_OUTOFVIDEOMEMORY, 1);
  EXPECT_EQ(display_->Init(window_, false), DDInterface::RESULT_3D_INIT_FAIL);
  EXPECT_EQ(display_->ErrorText(), "3D init error: CreateDevice IID_IDirect3DHALDevice: DDERR_OUTOFVIDEOMEMORY");

  display_->Set3D(false);
  ASSERT_EQ(display_->Init(window_, false), DDInterface::RESULT_OK);
  EXPECT_EQ(video_->ScreenWidth(), 800);
  EXPECT_EQ(video_->ScreenHeight(), 600);
  EXPECT_EQ(display_->PresentationRect(), Kite::Rect(0, 0, 800, 600));
  EXPECT_FALSE(display_->IsAspectCorrected());
}

// Every byte of every row is zeroed however little of it was drawn on (a surface nothing wrote
// on is left as it came: zero).
TEST_F(DisplayTest, ClearSurfaceZeroesEveryRowDrawnOn) {
  using namespace w32;
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  DDSURFACEDESC2 desc{};
  // DirectDraw tells the versions of this structure apart by its size, so it has to be set before
  // the call.
  desc.dwSize = kSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // Odd on purpose of the row check: at 32 bits a row has 28 bytes of pixels, while the surface's
  // pitch may be larger.
  desc.dwWidth = 7;
  desc.dwHeight = 4;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(display_->CreateSurface(&desc, &surface), DD_OK);
  EXPECT_TRUE(surface->Untouched());
  // Locks the surface and passes each row with the number of bytes its pixels take. Used once to
  // write and once to check. A failed ASSERT in here leaves the lambda only.
  const auto rows = [&](const std::function<void(uint8_t* row, size_t bytes)>& each) {
    DDSURFACEDESC2 locked{};
    locked.dwSize = kSurfaceDesc2Size;
    ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    const size_t bytes = locked.ddpfPixelFormat.dwRGBBitCount / 8 * locked.dwWidth;
    // Rows are lPitch bytes apart, which can be more than the pixel bytes handed on.
    for (DWORD y = 0; y < locked.dwHeight; ++y) each(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch, bytes);
    surface->Unlock(nullptr);
  };
  int y = 0;
  rows([&](uint8_t* row, size_t bytes) {
    // The writes sit at the start, the end and the middle of different rows, and row 2 gets none.
    // A clear that judged a row by its first bytes would leave some of them behind.
    if (y == 0) row[0] = 1;              // the first byte only
    if (y == 1) row[bytes - 1] = 2;      // the last byte only
    if (y == 3) row[bytes / 2] = 3;      // one in the middle
    ++y;
  });
  // Writing through a lock is enough to end the untouched state. If it were not, the clear would
  // skip this surface and leave the bytes.
  EXPECT_FALSE(surface->Untouched());
  EXPECT_EQ(display_->ClearSurface(surface), DD_OK);
  rows([&](uint8_t* row, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) EXPECT_EQ(row[i], 0) << i;
  });
  surface->Release();
  // A null surface is accepted and reported as success, so callers may pass one that was never
  // made.
  EXPECT_EQ(display_->ClearSurface(nullptr), 0);
}

TEST_F(DisplayTest, FullScreenFailuresGiveTheirCodes) {
  // Every step fails with the same DirectDraw error, so the code and the text alone tell which
  // step it was. The codes are those of the name table: 4 for exclusive mode, 5 for the mode
  // change, 3 for a surface, and the general 1 for the clipper.
  const struct {
    const char* call;
    int code;
    const char* text;
  } cases[] = {{"SetCooperativeLevel", 4, "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE"},
               {"SetDisplayMode", 5, "SetDisplayMode FullScreen: DDERR_NOEXCLUSIVEMODE"},
               {"CreateClipper", 1, "CreateClipper FullScreen: DDERR_NOEXCLUSIVEMODE"},
               {"GetAttachedSurface", 3, "GetAttachedSurface: DDERR_NOEXCLUSIVEMODE"}};
  for (const auto& c : cases) {
    // Failures stay set until they are cleared. Without this the failing step of the first row
    // would stop Init before the later ones are reached.
    video_->ClearFailures();
    video_->FailCall(c.call, w32::DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(display_->Init(window_, false), c.code) << c.call;
    EXPECT_EQ(display_->ErrorText(), c.text);
  }
}

TEST_F(DisplayTest, A565DisplayGivesItsShiftsWidthsAndTables) {
  video_->SetDesktopMode(1024, 768, plat::kFormat565);
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_EQ(display_->mRGBBits, 16);
  EXPECT_EQ((std::vector<int>{display_->mRedShift, display_->mGreenShift, display_->mBlueShift}),
            (std::vector<int>{11, 5, 0}));
  EXPECT_EQ((std::vector<int>{display_->mRedBits, display_->mGreenBits, display_->mBlueBits}),
            (std::vector<int>{5, 6, 5}));
  // The add tables are indexed by the sum of two channel values: 31 + 31 needs entries 0 to 62, so
  // 63 of them, and six bits need 63 + 63 + 1 = 127.
  EXPECT_EQ(display_->RedAddTable().size(), 63u);
  EXPECT_EQ(display_->GreenAddTable().size(), 127u);
  EXPECT_EQ(display_->BlueAddTable().size(), 63u);
  // A sum above the channel's largest value is held there: 100 gives 63, while 40 fits and stays
  // 40.
  EXPECT_EQ(display_->GreenAddTable()[100], 63u);
  EXPECT_EQ(display_->GreenAddTable()[40], 40u);
  EXPECT_EQ(display_->mRedConvert[255], 0xF800u);
  // Scaled by 31 / 255 and cut, not shifted: 128 x 31 / 255 is 15.56, so 15, and 15 << 11 is
  // 0x7800. A shift by three would give 16. In the same way 8 x 31 / 255 is below 1 and gives 0.
  EXPECT_EQ(display_->mRedConvert[128], 0x7800u);
  EXPECT_EQ(display_->mRedConvert[8], 0u);
  EXPECT_EQ(display_->mRedConvert[0], 0u);
  // A free function, so the channel order found by Init is also kept outside the display object.
  EXPECT_TRUE(Kite::DisplayIsRGBOrder());
}

// A small change is presented alone: drawn in 2-D or through the 3-D device's scene, it reaches
// the shown picture as its own few pixels (stretched with the picture in full screen), never as
// the whole frame.
TEST_F(DisplayTest, ASmallChangeIsPresentedAlone) {
  const struct {
    const char* name;
    bool is_3d;
    bool windowed;
  } cases[] = {{"2-D windowed", false, true},
               {"2-D full screen", false, false},
               {"3-D windowed", true, true},
               {"3-D full screen, letterboxed", true, false}};
  // Wider than 4:3, so that the full-screen 3-D row gets bars and a stretch, while the 2-D row
  // changes to 800 x 600.
  video_->SetDesktopMode(1280, 800, plat::kFormat8888);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    display_->Set3D(c.is_3d);
    ASSERT_EQ(display_->Init(window_, c.windowed), DDInterface::RESULT_OK);
    display_->GetScreenImage()->FillRect(Kite::Rect(0, 0, 800, 600), Kite::Color(0, 0, 128), 0);
    // Shows the whole frame first, so that the small rectangle is the only thing left to present.
    ASSERT_TRUE(display_->Redraw(nullptr));
    const Kite::Rect change(300, 200, 10, 10);
    display_->GetScreenImage()->FillRect(change, Kite::Color(255, 0, 0), 0);
    ASSERT_TRUE(display_->RedrawParts({change}));
    const w32::RECT shown = video_->LastPresentedRect();
    // Letterboxed, the scale is 1066 / 800 = 1.3325. In 2-D full screen the presented width is 800
    // and the scale 1.
    const double scale = c.windowed ? 1.0 : display_->PresentationRect().mWidth / 800.0;
    // One pixel more for rounding at the edges: 10 x 1.3325 gives 13, so at most 14, and 11 where
    // nothing is stretched.
    const int most = static_cast<int>(10 * scale) + 1;
    // An empty rectangle would pass the upper limits, so it is ruled out here.
    EXPECT_GT(shown.right - shown.left, 0);
    EXPECT_LE(shown.right - shown.left, most) << shown.left << "," << shown.top;
    EXPECT_LE(shown.bottom - shown.top, most) << shown.left << "," << shown.top;
  }
}

// Letterboxed full screen: whole frames and their parts go straight into the shown surface, so
// the back buffer, as large as the display, is never written and never takes memory; the same
// frame presented again (a quiet second) costs no stretch.
TEST_F(DisplayTest, FullScreenFramesLeaveTheBackBufferUntouched) {
  video_->SetDesktopMode(1280, 800, plat::kFormat8888);
  display_->Set3D(true);
  ASSERT_EQ(display_->Init(window_, false), DDInterface::RESULT_OK);
  ASSERT_TRUE(display_->IsAspectCorrected());
  // The version changes when a surface is written, so equal versions at the end prove that no step
  // in between touched the back buffer.
  const uint64_t back = display_->GetBackSurface()->ContentVersion();
  w32::DDBLTFX fill{};
  fill.dwSize = sizeof(fill);
  fill.dwFillColor = 0x00FF0000;
  // Paints the draw surface directly, which gives the pixel checks below a known colour.
  ASSERT_EQ(display_->GetDrawSurface()->Blt(nullptr, nullptr, nullptr, w32::DDBLT_COLORFILL, &fill), w32::DD_OK);
  ASSERT_TRUE(display_->Redraw(nullptr));
  const uint64_t shown = display_->GetPrimarySurface()->ContentVersion();
  // Taken after the first frame, so that only the repeated one is counted.
  const int presents = video_->Presents();
  ASSERT_TRUE(display_->Redraw(nullptr));
  // Completes the waiting present, so that the counter below includes it.
  video_->PresentPending();
  EXPECT_EQ(video_->Presents(), presents + 1) << "the same frame is presented again";
  EXPECT_EQ(display_->GetPrimarySurface()->ContentVersion(), shown) << "but not stretched again";
  ASSERT_TRUE(display_->RedrawParts({Kite::Rect(10, 10, 20, 20)}));
  // The screen's centre lies inside the picture, which covers columns 107 to 1172; column 5 below
  // lies in the left bar.
  EXPECT_EQ(display_->GetPrimarySurface()->PixelAt(640, 400), 0x00FF0000u) << "the frame is shown";
  EXPECT_EQ(display_->GetPrimarySurface()->PixelAt(5, 400), 0u) << "the bar is black";
  EXPECT_EQ(display_->GetBackSurface()->ContentVersion(), back) << "the back buffer was written";
}

TEST_F(DisplayTest, FailedSplitBlitsLeaveOnlyTheVerticalBlankWait) {
  // Asks for the hardware's own vertical sync, in which Redraw times its blits by the scan line
  // and falls back to waiting for the vertical blank.
  host_.wait_for_vsync = true;
  host_.soft_vsync = false;
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->ScanLineFailures(), 0) << "the sweeping beam allows the split blit";
  EXPECT_EQ(video_->VerticalBlankWaits(), 0);

  video_->SetScanLines([](w32::DWORD*) { return w32::DDERR_GENERIC; });
  // A failed scan-line query does not fail the redraw; it is only counted, one for each frame.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->ScanLineFailures(), 2);
  // Null brings the normal sweeping beam back.
  video_->SetScanLines(nullptr);
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->ScanLineFailures(), 0) << "a split blit resets the count";

  video_->SetScanLines([](w32::DWORD*) { return w32::DDERR_GENERIC; });
  // Three failures in a row are enough to give up the split blit. The two above were not, since a
  // success then set the count back to 0.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(display_->Redraw(nullptr));
  // The beam works again before the last redraw, so that the missing queries come from the earlier
  // decision and not from a new failure.
  video_->SetScanLines(nullptr);
  video_->TakeCallLog();
  // Read after the failing frames, so that any waits they made are left out.
  const int waits = video_->VerticalBlankWaits();
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "GetScanLine"), 0) << "no more scan-line waits";
  EXPECT_EQ(video_->VerticalBlankWaits(), waits + 1);
}

TEST_F(DisplayTest, ALostPrimaryFailsTheRedraw) {
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  // Redraw does not restore lost surfaces itself. It reports the loss, and the caller has to run
  // Init again to get a working display.
  video_->LoseVideoMemory();
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->ErrorText(), "Redraw Windowed: DDERR_SURFACELOST");
  const int inits = display_->InitCount();
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  EXPECT_EQ(display_->InitCount(), inits + 1);
  EXPECT_TRUE(display_->Redraw(nullptr));
}

TEST_F(DisplayTest, WithoutDirectDrawCreateExTheOlderEntryPointServes) {
  plat::RegisterDirectDrawModule(true);
  // Built after the module has changed, as the display of the fixture was made earlier.
  Kite::DDInterface older(&host_);
  ASSERT_EQ(older.Init(window_, true), DDInterface::RESULT_OK);
  // Callers have to expect null here even though Init succeeded: with the older entry point only
  // the first interface is held.
  EXPECT_EQ(older.GetDirectDraw7(), nullptr);
  EXPECT_TRUE(older.Redraw(nullptr));
}

// The first DirectDraw interface is an interface of its own on the same object: one per object,
// counted apart, with the older surface description; either interface may go first.
TEST_F(DisplayTest, TheFirstDirectDrawInterfaceIsItsOwnOnTheSameObject) {
  using namespace w32;
  IDirectDraw7* dd7 = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd7), IID_IDirectDraw7, nullptr), DD_OK);
  IDirectDraw* dd = nullptr;
  IDirectDraw* again = nullptr;
  IDirectDraw7* back = nullptr;
  // Asked for twice, to show that the second answer is the same pointer with one more reference,
  // not a new interface.
  ASSERT_EQ(dd7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&dd)), DD_OK);
  ASSERT_EQ(dd7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&again)), DD_OK);
  ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&back)), DD_OK);
  // Compared as plain addresses, since the two types are unrelated.
  EXPECT_NE(static_cast<void*>(dd), static_cast<void*>(dd7));
  EXPECT_EQ(again, dd);
  EXPECT_EQ(back, dd7);
  // Gives back only the two extra references; dd and dd7 keep one each for the steps below.
  again->Release();
  back->Release();

  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 8;
  desc.dwHeight = 4;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS) << "the newer description";
  // Only the size changes between the two calls, so the size alone decides whether the first
  // interface takes the description.
  desc.dwSize = kSurfaceDescSize;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  // The surface belongs to the shared object, which is named by its newer interface even though
  // the older one created it.
  EXPECT_EQ(surface->Owner(), dd7);
  EXPECT_EQ(surface->Width(), 8);
  surface->Release();

  // Releases the last reference to the newer interface while the first still holds one. The call
  // after it would fail if the two shared no object or if either count ended it alone.
  dd7->Release();
  EXPECT_EQ(dd->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK) << "the first interface keeps the object";
  dd->Release();

  // The older entry point answers the first interface.
  IDirectDraw* older = nullptr;
  IDirectDraw7* newer = nullptr;
  IDirectDraw* first = nullptr;
  // The same questions from the other side: here the first interface exists before the newer one
  // is asked for, and the way back must lead to the same pointer.
  ASSERT_EQ(DirectDrawCreate(nullptr, &older, nullptr), DD_OK);
  ASSERT_EQ(older->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&newer)), DD_OK);
  ASSERT_EQ(newer->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&first)), DD_OK);
  EXPECT_EQ(first, older);
  older->Release();
  first->Release();
  newer->Release();
}

TEST_F(DisplayTest, CursorImageChangesOnlyWhenAnother) {
  Kite::MemoryImage a(nullptr), b(nullptr);
  // The result tells whether the cursor changed. Pictures are compared by identity, not by
  // content: both are empty, yet the second counts as another.
  EXPECT_TRUE(display_->SetCursorImage(&a));
  EXPECT_FALSE(display_->SetCursorImage(&a));
  EXPECT_TRUE(display_->SetCursorImage(&b));
}

TEST_F(DisplayTest, ACursorBeyondTheScreenEdgeIsDrawnAfterAClippedRetry) {
  // The window's client area reaches past the desktop's right edge.
  w32::MoveWindow(window_, 1024 - 100, 0, 800, 600, w32::FALSE);
  ASSERT_EQ(display_->Init(window_, true), DDInterface::RESULT_OK);
  Kite::MemoryImage cursor(nullptr);
  cursor.Create(8, 8);
  display_->SetCursorImage(&cursor);
  // Drops the calls of Init and of setting the image, so that the four blits below belong to the
  // move.
  video_->TakeCallLog();
  display_->MoveCursor(90, 100);
  // The first copy of the background fails at the edge, and the cursor must be drawn all the same.
  EXPECT_TRUE(display_->CursorDrawn());
  // The background copy, its clipped retry, the area copy and the cursor's copy.
  EXPECT_EQ(CountCalls(video_->TakeCallLog(), "Blt"), 4);
}

}  // namespace
}  // namespace kite_test
