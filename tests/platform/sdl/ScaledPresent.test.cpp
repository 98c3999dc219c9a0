// The 800 x 600 picture scaled to full-screen views, both ways the screen scales it: a stretched
// blit into a larger surface (the display's presentation rectangle) and the window surface's
// own scaling with black bars. Every pixel of the picture differs from its neighbours, so a
// column or row taken one off shows in the goldens.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/ScalePicture.h"
#include "support/GoldenImage.h"

namespace {

using namespace w32;

constexpr int kPictureW = 800, kPictureH = 600;

uint32_t Pattern32(int x, int y) {
  return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | (x >> 8) << 4 | (y >> 8));
}
uint16_t Pattern565(int x, int y) {
  return static_cast<uint16_t>((x & 31) << 11 | (y & 63) << 5 | (((x >> 5) ^ (y >> 6)) & 31));
}

uint32_t ArgbOf(uint32_t pixel, int bits) {
  if (bits == 32) return 0xFF000000u | (pixel & 0xFFFFFF);
  return 0xFF000000u | (pixel >> 11 & 31) << 19 | (pixel >> 5 & 63) << 10 | (pixel & 31) << 3;
}

void FillPicture(uint8_t* pixels, int pitch, int bits) {
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) {
      uint8_t* at = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * (bits / 8);
      if (bits == 32) {
        const uint32_t v = Pattern32(x, y);
        std::memcpy(at, &v, 4);
      } else {
        const uint16_t v = Pattern565(x, y);
        std::memcpy(at, &v, 2);
      }
    }
}

std::vector<uint32_t> ArgbRows(const uint8_t* pixels, int pitch, int w, int h, int bits) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* at = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * (bits / 8);
      uint32_t v = 0;
      std::memcpy(&v, at, static_cast<size_t>(bits / 8));
      out[static_cast<size_t>(y) * w + x] = ArgbOf(v, bits);
    }
  return out;
}

struct ScaleCase {
  int bits;
  int screen_w, screen_h;
  SDL_Rect view;  // where the picture lands: fitted to the screen's height, centred
  std::string Name() const {
    return std::to_string(bits) + "_" + std::to_string(screen_w) + "x" + std::to_string(screen_h);
  }
};

const ScaleCase kCases[] = {
    {32, 1024, 768, {0, 0, 1024, 768}},
    {16, 1024, 768, {0, 0, 1024, 768}},
    {32, 1920, 1080, {240, 0, 1440, 1080}},
    {16, 1920, 1080, {240, 0, 1440, 1080}},
};

class ScaledPresentTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledPresentTest, StretchedBlitIntoThePresentationRectangle) {
  const ScaleCase& c = GetParam();
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), 0);
  const auto make = [&](int w, int h) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = kSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.ddpfPixelFormat = c.bits == 32
                               ? DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}
                               : DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x1F, 0};
    IDirectDrawSurface7* surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
  };
  IDirectDrawSurface7* picture = make(kPictureW, kPictureH);
  IDirectDrawSurface7* screen = make(c.screen_w, c.screen_h);
  ASSERT_TRUE(picture && screen);
  FillPicture(picture->Pixels(), picture->Pitch(), c.bits);
  RECT to{c.view.x, c.view.y, c.view.x + c.view.w, c.view.y + c.view.h};
  ASSERT_EQ(screen->Blt(&to, picture, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const std::vector<uint32_t> shown = ArgbRows(screen->ReadPixels(), screen->Pitch(), c.screen_w, c.screen_h, c.bits);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "scaled_blt_" + c.Name(), shown.data(),
                                       c.screen_w, c.screen_h));
  screen->Release();
  picture->Release();
  dd->Release();
  plat::InstallVideo(nullptr);
}

TEST_P(ScaledPresentTest, WindowSurfaceScaledWithBlackBars) {
  const ScaleCase& c = GetParam();
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, c.bits,
                                                        c.bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565);
  // The window's surface as SDL makes it: X8R8G8B8, whatever the picture's depth.
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, c.screen_w, c.screen_h, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(picture && screen);
  FillPicture(static_cast<uint8_t*>(picture->pixels), picture->pitch, c.bits);
  // What an earlier, larger picture left: the bars must be blackened.
  SDL_FillRect(screen, nullptr, 0x00FF8040);
  ASSERT_TRUE(plat::ScalePicture(picture, SDL_Rect{0, 0, kPictureW, kPictureH}, screen, c.view));
  const std::vector<uint32_t> shown =
      ArgbRows(static_cast<const uint8_t*>(screen->pixels), screen->pitch, c.screen_w, c.screen_h, 32);
  EXPECT_TRUE(kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", "scaled_present_" + c.Name(), shown.data(),
                                       c.screen_w, c.screen_h));
  SDL_FreeSurface(screen);
  SDL_FreeSurface(picture);
}

// A part of the picture changes (a caret's column, a clock's digits at the edge): scaling only
// that part leaves the surface as scaling the whole picture again would, and names the
// rectangle it wrote, which holds every pixel that changed.
TEST_P(ScaledPresentTest, APartScaledAloneShowsWhatTheWholeWould) {
  const ScaleCase& c = GetParam();
  const uint32_t format = c.bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, c.bits, format);
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.screen_w, c.screen_h, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, c.screen_w, c.screen_h, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(picture && whole && part);
  const SDL_Rect area{0, 0, kPictureW, kPictureH};
  const auto pixels = [](SDL_Surface* s) {
    return ArgbRows(static_cast<const uint8_t*>(s->pixels), s->pitch, s->w, s->h, s->format->BitsPerPixel);
  };
  for (const SDL_Rect changed : {SDL_Rect{401, 300, 1, 17}, SDL_Rect{0, 0, 3, 2}, SDL_Rect{737, 571, 63, 29}}) {
    FillPicture(static_cast<uint8_t*>(picture->pixels), picture->pitch, c.bits);
    ASSERT_TRUE(plat::ScalePicture(picture, area, part, c.view));
    SDL_FillRect(picture, &changed, 0x1234);
    ASSERT_TRUE(plat::ScalePicture(picture, area, whole, c.view));
    const std::vector<uint32_t> before = pixels(part);
    SDL_Rect shown;
    ASSERT_TRUE(plat::ScalePicturePart(picture, area, part, c.view, changed, &shown));
    const std::vector<uint32_t> after = pixels(part);
    EXPECT_EQ(after, pixels(whole)) << changed.x << "," << changed.y;
    for (int y = 0; y < c.screen_h; ++y)
      for (int x = 0; x < c.screen_w; ++x) {
        const size_t i = static_cast<size_t>(y) * c.screen_w + x;
        const SDL_Point p{x, y};
        if (before[i] != after[i]) {
          ASSERT_TRUE(SDL_PointInRect(&p, &shown)) << x << "," << y;
        }
      }
    // No more than the change scaled (with a pixel for rounding) is written.
    EXPECT_LE(shown.w, changed.w * c.view.w / kPictureW + 2);
    EXPECT_LE(shown.h, changed.h * c.view.h / kPictureH + 2);
  }
  SDL_FreeSurface(part);
  SDL_FreeSurface(whole);
  SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Views, ScaledPresentTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return "Bits" + info.param.Name(); });

}  // namespace
