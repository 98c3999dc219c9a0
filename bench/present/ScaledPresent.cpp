// bench_present: the full-screen present of the 800 x 600 picture, beside pixman's nearest
// scale of the same picture into the same view in the same run:
//   - the stretched blit into the presentation rectangle of a larger surface (3-D full screen on
//     a wide desktop), and
//   - the window surface's own scaling, bars included (full screen through the window's surface);
// at 1024 x 768 (the picture fills the screen) and 1920 x 1080 (a 1440 x 1080 view between
// bars), in 32 and 16 bits. Goal: at least 1.0x pixman's speed. Last, the whole present of a 3-D
// full-screen frame at 1920 x 1080, which with the frame's drawing (bench_game_frame) is to stay
// within 2 ms.
// Figures worth quoting come from one pinned core:
//   taskset -c 3 bench_present
// Each line reads "name: value unit (goal ...)"; each figure is the median of the repetitions.
// Of Google Benchmark's options it takes --benchmark_filter (over the cases' names, such as
// "blit/32-bit/1920x1080", "window_surface/16-bit/1024x768" and "present/3-D/1920x1080"),
// --benchmark_repetitions and --benchmark_out (json or csv), which gives each case's
// milliseconds and pixman's beside them ("pixman_ms"); --help lists them.
#include <pixman.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FigureOutput.h"
#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/ScalePicture.h"

namespace {

using namespace w32;

int g_repetitions = 7;
int g_iterations = 40;

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds of processor time a call, the median of the repetitions.
double Time(const std::function<void()>& call) {
  call();  // warm: tables made, pages touched
  std::vector<double> times;
  for (int r = 0; r < g_repetitions; ++r) {
    const double start = ThreadMs();
    for (int i = 0; i < g_iterations; ++i) call();
    times.push_back((ThreadMs() - start) / g_iterations);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Fill(uint8_t* pixels, int pitch, int w, int h, int bytes) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = static_cast<uint32_t>((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF);
      std::memcpy(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes, &v,
                  static_cast<size_t>(bytes));
    }
}

struct Case {
  int bits;
  int screen_w, screen_h;
  int view_x, view_w, view_h;
};

// pixman's nearest scale of the picture into the view of a screen-sized image, of the picture's
// format or X8R8G8B8 (the window's surface).
double Pixman(const Case& c, bool into32) {
  const pixman_format_code_t format = c.bits == 32 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  pixman_image_t* src = pixman_image_create_bits(format, 800, 600, nullptr, 0);
  pixman_image_t* dst = pixman_image_create_bits(into32 ? PIXMAN_x8r8g8b8 : format, c.screen_w, c.screen_h, nullptr, 0);
  Fill(reinterpret_cast<uint8_t*>(pixman_image_get_data(src)), pixman_image_get_stride(src), 800, 600, c.bits / 8);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_int_to_fixed(800) / c.view_w, pixman_int_to_fixed(600) / c.view_h);
  pixman_image_set_transform(src, &scale);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const double ms = Time(
      [&] { pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, c.view_x, 0, c.view_w, c.view_h); });
  pixman_image_unref(dst);
  pixman_image_unref(src);
  return ms;
}

double Blit(const Case& c) {
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  IDirectDraw7* dd = nullptr;
  if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr) != 0) return -1;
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
    if (dd->CreateSurface(&desc, &surface, nullptr) != DD_OK) std::abort();
    return surface;
  };
  IDirectDrawSurface7* picture = make(800, 600);
  IDirectDrawSurface7* screen = make(c.screen_w, c.screen_h);
  Fill(picture->Pixels(), picture->Pitch(), 800, 600, c.bits / 8);
  RECT to{c.view_x, 0, c.view_x + c.view_w, c.view_h};
  // A new picture every frame, as a game's: a repeated blit of the same one is skipped.
  const double ms = Time([&] {
    picture->Pixels();
    (void)screen->Blt(&to, picture, nullptr, DDBLT_WAIT, nullptr);
  });
  screen->Release();
  picture->Release();
  dd->Release();
  plat::InstallVideo(nullptr);
  return ms;
}

// Into a window-sized X8R8G8B8 surface, as the window's surface is.
double WindowSurface(const Case& c) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, c.bits,
                                                        c.bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, c.screen_w, c.screen_h, 32, SDL_PIXELFORMAT_RGB888);
  Fill(static_cast<uint8_t*>(picture->pixels), picture->pitch, 800, 600, c.bits / 8);
  const double ms = Time([&] {
    plat::ScalePicture(picture, SDL_Rect{0, 0, 800, 600}, screen, SDL_Rect{c.view_x, 0, c.view_w, c.view_h});
  });
  SDL_FreeSurface(screen);
  SDL_FreeSurface(picture);
  return ms;
}

// The whole present of a 3-D full-screen frame on a 1920 x 1080 desktop, as the display makes
// it: the 800 x 600 picture stretched into the back buffer's presentation rectangle, the flip,
// and the primary copied into the window's surface.
double FullScreenPresent() {
  auto video = std::make_unique<plat::FakeVideo>();
  video->SetDesktopMode(1920, 1080, plat::kFormat8888);
  plat::InstallVideo(std::move(video));
  IDirectDraw7* dd = nullptr;
  if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr) != 0) return -1;
  if (dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
      dd->SetDisplayMode(1920, 1080, 32, 0, 0) != DD_OK)
    return -1;
  DDSURFACEDESC2 desc{};
  desc.dwSize = kSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7 *primary = nullptr, *back = nullptr, *picture = nullptr;
  if (dd->CreateSurface(&desc, &primary, nullptr) != DD_OK) return -1;
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  if (primary->GetAttachedSurface(&caps, &back) != DD_OK) return -1;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 800;
  desc.dwHeight = 600;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
  if (dd->CreateSurface(&desc, &picture, nullptr) != DD_OK) return -1;
  Fill(picture->Pixels(), picture->Pitch(), 800, 600, 4);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
  RECT to{240, 0, 1680, 1080};
  const double ms = Time([&] {
    picture->Pixels();
    (void)back->Blt(&to, picture, nullptr, DDBLT_WAIT, nullptr);
    (void)primary->Flip(nullptr, DDFLIP_WAIT);
    SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(primary->ReadPixels()), 1920, 1080, 32,
                                                            primary->Pitch(), SDL_PIXELFORMAT_RGB888);
    plat::ScalePicture(shown, SDL_Rect{0, 0, 1920, 1080}, window, SDL_Rect{0, 0, 1920, 1080});
    SDL_FreeSurface(shown);
  });
  SDL_FreeSurface(window);
  picture->Release();
  back->Release();
  primary->Release();
  dd->Release();
  plat::InstallVideo(nullptr);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  kite_bench::FigureOutput out("bench_present", "[--quick]");
  if (!out.Parse(&argc, argv)) return 2;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quick") {
      g_repetitions = 1, g_iterations = 2;
    } else {
      std::fprintf(stderr, "bench_present: unknown option %s (--help lists them)\n", argv[i]);
      return 2;
    }
  }
  g_repetitions = out.Repetitions(g_repetitions);
  const Case cases[] = {{32, 1024, 768, 0, 1024, 768},
                        {16, 1024, 768, 0, 1024, 768},
                        {32, 1920, 1080, 240, 1440, 1080},
                        {16, 1920, 1080, 240, 1440, 1080}};
  bool met = true;
  for (const Case& c : cases) {
    const std::string size =
        std::to_string(c.bits) + "-bit/" + std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h);
    const std::string name = std::to_string(c.bits) + "-bit into " + std::to_string(c.screen_w) + "x" +
                             std::to_string(c.screen_h) + " (view " + std::to_string(c.view_w) + "x" +
                             std::to_string(c.view_h) + ")";
    if (out.Selected("blit/" + size)) {
      const double theirs = Pixman(c, false), blit = Blit(c);
      std::printf("bench_present stretched blit, %s: %.3f ms (goal at least 1.0x pixman; pixman %.3f ms, %.2fx)\n",
                  name.c_str(), blit, theirs, theirs / blit);
      out.Add({"blit/" + size, blit, blit, {{"pixman_ms", theirs}}, g_repetitions});
      met = met && blit > 0;
    }
    if (out.Selected("window_surface/" + size)) {
      const double theirs32 = Pixman(c, true), surface = WindowSurface(c);
      std::printf(
          "bench_present window surface, %s: %.3f ms (goal at least 1.0x pixman; pixman into X8R8G8B8 %.3f ms, "
          "%.2fx)\n",
          name.c_str(), surface, theirs32, theirs32 / surface);
      out.Add({"window_surface/" + size, surface, surface, {{"pixman_ms", theirs32}}, g_repetitions});
      met = met && surface > 0;
    }
  }
  if (out.Selected("present/3-D/1920x1080")) {
    const double present = FullScreenPresent(), theirs = Pixman(cases[2], false);
    std::printf(
        "bench_present 3-D full-screen present at 1920x1080 (stretched blit, flip, copy into the window's "
        "surface): %.3f ms (goal: with bench_game_frame's 3-D frame at most 2 ms; pixman's nearest scale into "
        "the view %.3f ms)\n",
        present, theirs);
    out.Add({"present/3-D/1920x1080", present, present, {{"pixman_ms", theirs}}, g_repetitions});
    met = met && present > 0;
  }
  return out.Write() && met ? 0 : 1;
}
