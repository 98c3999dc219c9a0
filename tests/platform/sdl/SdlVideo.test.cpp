// Full screen where SDL has only its software renderer (as under the offscreen driver without
// GL): the picture goes into the window's surface scaled to the desktop, and the pointer's
// window points come back to the picture's.
#include "platform/sdl/SdlVideo.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "platform/sdl/DirectDraw.h"

namespace {

using namespace w32;

// Each pixel of the picture names its own place.
uint32_t ColourAt(int x, int y) { return static_cast<uint32_t>(x) << 12 | static_cast<uint32_t>(y); }

class SdlVideoTest : public kite_test::WindowTest {
 protected:
  void SetUp() override {
    // No GL, neither for a renderer nor behind the window's surface.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    WindowTest::SetUp();
    auto video = std::make_unique<plat::SdlVideo>();
    desktop_w_ = video->DesktopWidth();
    desktop_h_ = video->DesktopHeight();
    plat::InstallVideo(std::move(video));
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), IID_IDirectDraw7, nullptr), 0);
    ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // A mode half the desktop's size: every picture pixel shows as two by two.
    ASSERT_EQ(dd_->SetDisplayMode(desktop_w_ / 2, desktop_h_ / 2, 32, 0, 0), DD_OK);
    MakePrimary();
  }
  // A primary of the mode's size, each pixel naming its place, presented.
  void MakePrimary() {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
    ASSERT_EQ(primary_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
      for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = ColourAt(static_cast<int>(x), static_cast<int>(y));
    }
    primary_->Unlock(nullptr);
    Pump();
    plat::CurrentVideo().PresentPending();
  }
  // Paints the rectangles of the primary and presents it.
  void Change(std::initializer_list<SDL_Rect> parts) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    ASSERT_EQ(primary_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    for (const SDL_Rect& r : parts)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] = 0x00ABCDEF;
    primary_->Unlock(nullptr);
    plat::CurrentVideo().PresentPending();
  }
  // A pixel of the window's surface.
  uint32_t ShownAt(int x, int y) {
    const SDL_Surface* shown = SDL_GetWindowSurface(plat::SdlWindowOf(hwnd_));
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4);
  }
  std::vector<std::vector<int>> UpdatedRects() {
    std::vector<std::vector<int>> out;
    for (const SDL_Rect& r : dynamic_cast<plat::SdlVideo&>(plat::CurrentVideo()).LastUpdatedRects())
      out.push_back({r.x, r.y, r.w, r.h});
    return out;
  }
  void TearDown() override {
    if (primary_) primary_->Release();
    if (dd_) dd_->Release();
    plat::InstallVideo(nullptr);
    plat::SetWindowSizeProbe(nullptr);
    WindowTest::TearDown();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }

  int desktop_w_ = 0;
  int desktop_h_ = 0;
  IDirectDraw7* dd_ = nullptr;
  IDirectDrawSurface7* primary_ = nullptr;
};

TEST_F(SdlVideoTest, FullScreenShowsThePictureScaledAndTakesThePointerBack) {
  SDL_Window* window = plat::SdlWindowOf(hwnd_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SDL_GetRenderer(window), nullptr) << "no renderer copies the picture once more";
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, desktop_w_);
  ASSERT_EQ(shown->h, desktop_h_);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  const auto shown_at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4);
  };
  const int w = desktop_w_ / 2, h = desktop_h_ / 2;
  for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{w - 1, 0}, SDL_Point{17, 33}, SDL_Point{w - 1, h - 1}}) {
    EXPECT_EQ(shown_at(2 * p.x, 2 * p.y), ColourAt(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(shown_at(2 * p.x + 1, 2 * p.y + 1), ColourAt(p.x, p.y)) << p.x << "," << p.y;
  }

  Take({});
  for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{101, 51}, SDL_Point{desktop_w_ - 1, desktop_h_ - 1}}) {
    Motion(p.x, p.y);
    const auto moves = Take({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), p.x / 2);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), p.y / 2);
  }
  // The program's own warp names a picture point: the pointer goes where the window shows it.
  for (const SDL_Point p : {SDL_Point{1, 2}, SDL_Point{101, 51}, SDL_Point{w - 1, h - 1}}) {
    POINT at{p.x, p.y};
    ClientToScreen(hwnd_, &at);
    SetCursorPos(at.x, at.y);
    int x = -1, y = -1;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({2 * p.x, 2 * p.y}));
  }
}

// A caret blinks, a clock ticks: only the window's rectangles those changes scale to are
// presented, and nothing when the picture came again unchanged; a spoiled screen is presented
// whole.
TEST_F(SdlVideoTest, APresentUpdatesOnlyWhereThePictureChanged) {
  auto* video = dynamic_cast<plat::SdlVideo*>(&plat::CurrentVideo());
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->LastUpdatedRects().size(), 1u);
  // Each picture pixel shows as two by two.
  Change({SDL_Rect{10, 20, 4, 3}, SDL_Rect{200, 150, 1, 1}});
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{20, 40, 8, 6}, {400, 300, 2, 2}}));
  EXPECT_EQ(ShownAt(27, 45), 0x00ABCDEFu);
  EXPECT_EQ(ShownAt(28, 45), ColourAt(14, 22));
  EXPECT_EQ(ShownAt(401, 301), 0x00ABCDEFu);
  Change({});
  EXPECT_TRUE(UpdatedRects().empty());
  video->ScreenDamaged();
  Change({SDL_Rect{0, 0, 1, 1}});
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{0, 0, desktop_w_, desktop_h_}}));
}

// At the desktop's own size the window's surface shows the picture pixel for pixel: it is itself
// what was last shown, so no copy of the picture is kept beside it, and changes are presented
// alone all the same.
TEST_F(SdlVideoTest, APictureShownPixelForPixelKeepsNoCopyOfItself) {
  auto* video = dynamic_cast<plat::SdlVideo*>(&plat::CurrentVideo());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->KeptPictureBytes(), static_cast<size_t>(desktop_w_ / 2) * (desktop_h_ / 2) * 4) << "scaled";
  primary_->Release();
  primary_ = nullptr;
  ASSERT_EQ(dd_->SetDisplayMode(desktop_w_, desktop_h_, 32, 0, 0), DD_OK);
  MakePrimary();
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{0, 0, desktop_w_, desktop_h_}}));
  EXPECT_EQ(video->KeptPictureBytes(), 0u);
  Change({SDL_Rect{10, 20, 4, 3}, SDL_Rect{200, 150, 1, 1}});
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{10, 20, 4, 3}, {200, 150, 1, 1}}));
  EXPECT_EQ(ShownAt(13, 22), 0x00ABCDEFu);
  EXPECT_EQ(ShownAt(14, 22), ColourAt(14, 22));
  EXPECT_EQ(ShownAt(200, 150), 0x00ABCDEFu);
  Change({});
  EXPECT_TRUE(UpdatedRects().empty());
  EXPECT_EQ(video->KeptPictureBytes(), 0u);
}

// An animation's box goes to the window as it was written: comparing it with what the window
// shows would cost more than the present it could spare. A part larger than 256 by 256 goes
// only where it differs.
TEST_F(SdlVideoTest, ASmallWrittenPartIsShownAsWrittenALargeOneOnlyWhereItDiffers) {
  primary_->Release();
  primary_ = nullptr;
  ASSERT_EQ(dd_->SetDisplayMode(desktop_w_, desktop_h_, 32, 0, 0), DD_OK);
  MakePrimary();
  ASSERT_GE(desktop_w_, 320);
  ASSERT_GE(desktop_h_, 320);
  const auto fill = [&](RECT r) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x00ABCDEF;
    ASSERT_EQ(primary_->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  };
  fill(RECT{10, 20, 14, 23});
  fill(RECT{100, 50, 104, 53});
  plat::CurrentVideo().PresentPending();
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{10, 20, 4, 3}, {100, 50, 4, 3}}));
  EXPECT_EQ(ShownAt(13, 22), 0x00ABCDEFu);
  // Over what already shows its colour, most of it or all of it.
  fill(RECT{8, 18, 16, 24});
  fill(RECT{101, 51, 103, 53});
  plat::CurrentVideo().PresentPending();
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{8, 18, 8, 6}, {101, 51, 2, 2}}));
  fill(RECT{0, 0, 300, 300});
  plat::CurrentVideo().PresentPending();
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{0, 0, 300, 300}}));
  fill(RECT{1, 1, 300, 300});
  plat::CurrentVideo().PresentPending();
  EXPECT_TRUE(UpdatedRects().empty());
  EXPECT_EQ(ShownAt(299, 299), 0x00ABCDEFu);
  EXPECT_EQ(ShownAt(300, 300), ColourAt(300, 300));
}

// A kiosk: no window manager made the window full screen, so it kept the mode's size on the
// screen while SDL takes it for the desktop's. The picture is drawn for the size it has, not
// scaled past its edges, and the pointer is taken as it comes.
bool KeptModeSize(SDL_Window*, int* w, int* h) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *w = mode.w / 2;
  *h = mode.h / 2;
  return true;
}

TEST_F(SdlVideoTest, FullScreenWindowThatKeptItsSizeShowsThePictureAsItIs) {
  plat::SetWindowSizeProbe(KeptModeSize);
  // The picture changes once more, as the next frame.
  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  ASSERT_EQ(primary_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  primary_->Unlock(nullptr);
  plat::CurrentVideo().PresentPending();
  SDL_Window* window = plat::SdlWindowOf(hwnd_);
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  const auto shown_at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4);
  };
  const int w = desktop_w_ / 2, h = desktop_h_ / 2;
  for (const SDL_Point p :
       {SDL_Point{0, 0}, SDL_Point{1, 1}, SDL_Point{w - 1, 0}, SDL_Point{17, 33}, SDL_Point{w - 1, h - 1}})
    EXPECT_EQ(shown_at(p.x, p.y), ColourAt(p.x, p.y)) << p.x << "," << p.y;

  Take({});
  for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{101, 51}, SDL_Point{w - 1, h - 1}}) {
    Motion(p.x, p.y);
    const auto moves = Take({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), p.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), p.y);
  }
}

// The same kiosk, where the application drew its picture into the middle of a wider mode with
// bars of its own: the window shows that picture fitted once, not the whole mode shrunk into
// it with the picture a smaller part of it, and the pointer lands in the picture's part.
bool KeptHalfModeWidth(SDL_Window*, int* w, int* h) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *w = mode.w / 4;
  *h = mode.h / 2;
  return true;
}

TEST_F(SdlVideoTest, FullScreenWindowThatKeptItsSizeShowsTheApplicationsPictureWithoutItsBars) {
  const int w = desktop_w_ / 2, h = desktop_h_ / 2;
  plat::CurrentVideo().SetPictureArea(RECT{w / 4, 0, w / 4 + w / 2, h});
  plat::SetWindowSizeProbe(KeptHalfModeWidth);
  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  ASSERT_EQ(primary_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  primary_->Unlock(nullptr);
  plat::CurrentVideo().PresentPending();
  SDL_Surface* shown = SDL_GetWindowSurface(plat::SdlWindowOf(hwnd_));
  ASSERT_NE(shown, nullptr);
  const auto shown_at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4);
  };
  // The window is as large as the picture's part: one window pixel for each of its pixels.
  for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{w / 2 - 1, 0}, SDL_Point{17, 33}, SDL_Point{w / 2 - 1, h - 1}})
    EXPECT_EQ(shown_at(p.x, p.y), ColourAt(w / 4 + p.x, p.y)) << p.x << "," << p.y;

  Take({});
  for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{101, 51}, SDL_Point{w / 2 - 1, h - 1}}) {
    Motion(p.x, p.y);
    const auto moves = Take({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), w / 4 + p.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), p.y);
  }
}

// A kiosk without a window manager: nobody would make the window full screen, so SDL is not
// asked to (it would take the window for the desktop's size and keep a surface of that size
// beside the window nobody resized); the window is put over the screen by hand, and its surface
// is of the size it then has. Windowed again, it goes back where it stood.
bool NoWindowManager(SDL_Window*) { return false; }

class SdlVideoWithoutWindowManager : public SdlVideoTest {
 protected:
  void SetUp() override {
    plat::SetWindowManagerProbe(NoWindowManager);
    SdlVideoTest::SetUp();
  }
  void TearDown() override {
    SdlVideoTest::TearDown();
    plat::SetWindowManagerProbe(nullptr);
  }
};

TEST_F(SdlVideoWithoutWindowManager, FullScreenCoversTheScreenByHandAndWindowedGoesBack) {
  SDL_Window* window = plat::SdlWindowOf(hwnd_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, desktop_w_, desktop_h_}));
  const SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->w, desktop_w_);
  EXPECT_EQ(shown->h, desktop_h_);
  // The first present wrote the whole surface, no more, with the mode's picture scaled to it.
  EXPECT_EQ(UpdatedRects(), (std::vector<std::vector<int>>{{0, 0, desktop_w_, desktop_h_}}));
  EXPECT_EQ(ShownAt(2 * 17 + 1, 2 * 33 + 1), ColourAt(17, 33));

  ASSERT_EQ(dd_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  // The fixture's window: 226 by 129 at (100, 100), frame and caption included.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE);
  EXPECT_EQ(std::vector<int>({x, y, w, h}),
            std::vector<int>({100 - frame.left, 100 - frame.top, 226 - (frame.right - frame.left),
                              129 - (frame.bottom - frame.top)}));
}

}  // namespace
