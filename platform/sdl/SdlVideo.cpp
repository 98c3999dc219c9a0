#include "platform/sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/GlProbe.h"
#include "platform/sdl/ScalePicture.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace plat {

struct SdlVideo::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool surface = false;  // the picture goes into the window's surface, not through a renderer
  // A window's renderer was found to be one the surface is better than; the next window's
  // would be the same, and trying it would make that window's surface at once, often at a
  // size the window is about to leave.
  bool surface_chosen = false;
  SDL_Texture* texture = nullptr;
  int texture_w = 0;
  int texture_h = 0;
  std::atomic<bool> reset{false};
  // What the renderer last presented: the primary (serial), its pixels' version and the part.
  bool shown = false;
  uint64_t shown_serial = 0;
  uint64_t shown_version = 0;
  SDL_Rect shown_area{0, 0, 0, 0};
  // The window's size as last asked of the window system, and when.
  SDL_Window* probed_window = nullptr;
  uint32_t probed_at = 0;
  uint32_t probed_generation = 0;
  int probed_w = 0;
  int probed_h = 0;

  void DropTexture() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_w = texture_h = 0;
    shown = false;
  }
  void Drop() {
    DropTexture();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    surface = false;
    window = nullptr;
  }
};

namespace {

// SDL tells of a reset renderer through its event queue; the watch runs on the pumping thread.
int WatchResets(void* data, SDL_Event* event) {
  if (event->type == SDL_RENDER_DEVICE_RESET || event->type == SDL_RENDER_TARGETS_RESET)
    static_cast<std::atomic<bool>*>(data)->store(true);
  return 0;
}

uint32_t SdlFormatOf(const PixelFormat& format) {
  if (format.bits == 16) return format.green == 0x07E0 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
  return SDL_PIXELFORMAT_RGB888;
}

// The name of the GL implementation behind the current context, empty without one.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

bool IsSoftwareGlName(const std::string& renderer) {
  std::string lower(renderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

bool PassOverGl(const std::string& renderer, const char* software_gl) {
  const bool wanted = software_gl && std::strcmp(software_gl, "1") == 0;
  return !wanted && IsSoftwareGlName(renderer);
}

namespace {

// An OpenGL renderer of SDL's whose GL draws on the processor (Mesa's llvmpipe and the like, as
// on machines without a graphics card: virtual machines, remote desktops), unless
// KITE_SOFTWARE_GL=1 keeps it.
bool PassOverRenderer(const SDL_RendererInfo& info) {
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  return PassOverGl(GlRendererName(), std::getenv("KITE_SOFTWARE_GL"));
}

// Whether every GL here rasterises on the processor, learnt without a GL context in this process:
// where no graphics card's GL can be had, or where a throwaway child on the same X display
// finds one of those. Unknown (another video driver, a child that failed) answers false, and
// SDL's renderer is made and looked at.
bool OnlySoftwareGl() {
  if (!HardwareGlPossible("/dev", std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* display = std::getenv("DISPLAY");
  if (!driver || std::strcmp(driver, "x11") != 0 || !display) return false;
  constexpr int kProbeLimitMs = 5000;
  return IsSoftwareGlName(GlxRendererInChild(display, kProbeLimitMs));
}

// The size X gives the window. SDL takes a full-screen window for the desktop's size at once,
// but where no window manager resizes it (a kiosk, a bare X display) it keeps the size it had,
// and only the server knows. Xlib is the one SDL has loaded; without it, or off X, false.
bool XWindowSize(SDL_Window* window, int* w, int* h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using GetGeometry = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned int*, unsigned int*,
                              unsigned int*, unsigned int*);
  static const GetGeometry get_geometry = [] {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return xlib ? reinterpret_cast<GetGeometry>(dlsym(xlib, "XGetGeometry")) : nullptr;
  }();
  if (!get_geometry) return false;
  unsigned long root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!get_geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
    return false;
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return width > 0 && height > 0;
}

WindowSizeProbeFn& WindowSizeProbe() {
  static WindowSizeProbeFn probe = XWindowSize;
  return probe;
}

// Counts the probes put in: a size an earlier one answered is asked again.
std::atomic<uint32_t> g_probe_generation{0};

// Where a picture of w by h fits the window, centred, as a renderer's logical size places it.
SDL_Rect FittedView(int window_w, int window_h, int w, int h) {
  if (int64_t{window_w} * h == int64_t{window_h} * w) return SDL_Rect{0, 0, window_w, window_h};
  if (int64_t{window_w} * h < int64_t{window_h} * w) {
    const int view_h = static_cast<int>(int64_t{h} * window_w / w);
    return SDL_Rect{0, (window_h - view_h) / 2, window_w, view_h};
  }
  const int view_w = static_cast<int>(int64_t{w} * window_h / h);
  return SDL_Rect{(window_w - view_w) / 2, 0, view_w, window_h};
}

// The whole of the window's surface: the picture's part `area` in `view`, black elsewhere.
bool ShowOnSurface(SDL_Window* window, w32::IDirectDrawSurface7* primary, uint32_t format, SDL_Rect area,
                   SDL_Rect view) {
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen) return false;
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(primary->ReadPixels()), primary->Width(),
                                         primary->Height(), primary->BitCount(), primary->Pitch(), format);
  if (!picture) return false;
  ScalePicture(picture, area, screen, view);
  SDL_FreeSurface(picture);
  return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

SdlVideo::SdlVideo() : sdl_(std::make_unique<Sdl>()) {
  PixelFormat format = FormatFromEnvironment();
  int width = 1024, height = 768;
  if (HasSdlVideo()) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      width = mode.w;
      height = mode.h;
    }
    SDL_AddEventWatch(WatchResets, &sdl_->reset);
  }
  SetDesktop(width, height, format);
}

SdlVideo::~SdlVideo() {
  if (HasSdlVideo()) SDL_DelEventWatch(WatchResets, &sdl_->reset);
  sdl_->Drop();
}

w32::HRESULT SdlVideo::MonitorFrequency(w32::DWORD* hertz) {
  SDL_DisplayMode mode;
  if (!HasSdlVideo() || SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0)
    return w32::DDERR_UNSUPPORTED;
  *hertz = static_cast<w32::DWORD>(mode.refresh_rate);
  return w32::DD_OK;
}

w32::HRESULT SdlVideo::ScanLine(w32::DWORD*) { return w32::DDERR_UNSUPPORTED; }

w32::HRESULT SdlVideo::WaitForVerticalBlank() { return w32::DD_OK; }

void SdlVideo::OnModeChange() {
  sdl_->shown = false;
  ForgetWindowSize();
  SDL_Window* window = SdlWindowOf(Window());
  if (window != sdl_->window) sdl_->Drop();
  if (!window) return;
  const bool full = FullScreen();
  const bool is_full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (full != is_full) SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (sdl_->renderer || sdl_->surface) return;
  sdl_->window = window;
  if (sdl_->surface_chosen) {
    sdl_->surface = true;
    return;
  }
  // A GL that rasterises on the processor costs far more time and memory than the window's
  // surface; where it is all there is, no renderer is made to find that out.
  const char* software_gl = std::getenv("KITE_SOFTWARE_GL");
  const bool surface_only = !(software_gl && std::strcmp(software_gl, "1") == 0) && OnlySoftwareGl();
  if (!surface_only) {
    sdl_->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info;
  if (surface_only || (sdl_->renderer && SDL_GetRendererInfo(sdl_->renderer, &info) == 0 &&
                       ((info.flags & SDL_RENDERER_SOFTWARE) || PassOverRenderer(info)))) {
    // SDL's software renderer would only copy the picture once more on its way to the window's
    // surface.
    if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
    sdl_->renderer = nullptr;
    sdl_->surface = true;
    sdl_->surface_chosen = true;
    // Nor may SDL put the window's surface itself behind such a GL.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (!full) {
    // Making a renderer may make the window anew where it was first created.
    w32::POINT origin{0, 0};
    w32::ClientToScreen(Window(), &origin);
    SDL_SetWindowPosition(window, origin.x, origin.y);
  }
}

void SdlVideo::OnDetach() { sdl_->Drop(); }

void SdlVideo::Show(w32::IDirectDrawSurface7* primary) {
  if (sdl_->reset.exchange(false)) {
    sdl_->DropTexture();
    LoseVideoMemory();
    return;
  }
  if ((!sdl_->renderer && !sdl_->surface) || SdlWindowOf(Window()) != sdl_->window) return;
  // The picture: the whole primary in full screen, else the part under the client area.
  SDL_Rect area{0, 0, primary->Width(), primary->Height()};
  if (!FullScreen()) {
    w32::POINT origin{0, 0};
    w32::ClientToScreen(Window(), &origin);
    w32::RECT client{0, 0, 0, 0};
    w32::GetClientRect(Window(), &client);
    area = SDL_Rect{origin.x, origin.y, client.right, client.bottom};
  }
  if (area.w <= 0 || area.h <= 0) return;
  // The same picture again: the renderer still shows it, so nothing is uploaded or presented.
  const bool damaged = TakeScreenDamage();
  if (!damaged && sdl_->shown && sdl_->shown_serial == primary->Serial() &&
      sdl_->shown_version == primary->ContentVersion() && SDL_RectEquals(&sdl_->shown_area, &area))
    return;
  sdl_->shown = false;
  if (sdl_->surface) {
    SDL_Rect view = area;
    view.x = view.y = 0;
    int picture_w = 0, picture_h = 0;
    ScalesPicture(sdl_->window, &view, &picture_w, &picture_h);
    if (!ShowOnSurface(sdl_->window, primary, SdlFormatOf(Format()), area, view)) return;
  } else if (!ShowThroughRenderer(primary, area)) {
    return;
  }
  sdl_->shown = true;
  sdl_->shown_serial = primary->Serial();
  sdl_->shown_version = primary->ContentVersion();
  sdl_->shown_area = area;
}

bool SdlVideo::ShowThroughRenderer(w32::IDirectDrawSurface7* primary, const SDL_Rect& area) {
  if (sdl_->texture_w != area.w || sdl_->texture_h != area.h) {
    sdl_->DropTexture();
    sdl_->texture =
        SDL_CreateTexture(sdl_->renderer, SdlFormatOf(Format()), SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    if (!sdl_->texture) return false;
    sdl_->texture_w = area.w;
    sdl_->texture_h = area.h;
    SDL_RenderSetLogicalSize(sdl_->renderer, area.w, area.h);
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sdl_->texture, nullptr, &target, &pitch) != 0) return false;
  const int bytes = primary->BitCount() / 8;
  const uint8_t* pixels = primary->ReadPixels();
  for (int y = 0; y < area.h; ++y) {
    auto* row = static_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch;
    std::memset(row, 0, static_cast<size_t>(area.w) * bytes);
    const int sy = area.y + y;
    if (sy < 0 || sy >= primary->Height()) continue;
    const int x0 = std::max(0, area.x), x1 = std::min(primary->Width(), area.x + area.w);
    if (x1 <= x0) continue;
    std::memcpy(row + static_cast<size_t>(x0 - area.x) * bytes,
                pixels + static_cast<size_t>(sy) * primary->Pitch() + static_cast<size_t>(x0) * bytes,
                static_cast<size_t>(x1 - x0) * bytes);
  }
  SDL_UnlockTexture(sdl_->texture);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
  return true;
}

bool SdlVideo::ScalesPicture(SDL_Window* window, SDL_Rect* view, int* picture_w, int* picture_h) const {
  if (!sdl_->surface || !window || window != sdl_->window || !FullScreen()) return false;
  int window_w = 0, window_h = 0;
  ShownWindowSize(window, &window_w, &window_h);
  const int w = ScreenWidth(), h = ScreenHeight();
  if (window_w <= 0 || window_h <= 0 || w <= 0 || h <= 0 || (window_w == w && window_h == h)) return false;
  *view = FittedView(window_w, window_h, w, h);
  *picture_w = w;
  *picture_h = h;
  return true;
}

void SdlVideo::ShownWindowSize(SDL_Window* window, int* w, int* h) const {
  const uint32_t now = SDL_GetTicks();
  const uint32_t generation = g_probe_generation.load();
  if (window != sdl_->probed_window || now - sdl_->probed_at >= kProbeInterval ||
      generation != sdl_->probed_generation) {
    sdl_->probed_window = window;
    sdl_->probed_generation = generation;
    sdl_->probed_at = now;
    if (!WindowSizeProbe()(window, &sdl_->probed_w, &sdl_->probed_h)) {
      sdl_->probed_w = 0;
      sdl_->probed_h = 0;
    }
  }
  if (sdl_->probed_w > 0 && sdl_->probed_h > 0) {
    *w = sdl_->probed_w;
    *h = sdl_->probed_h;
    return;
  }
  SDL_GetWindowSize(window, w, h);
}

void SdlVideo::ForgetWindowSize() { sdl_->probed_window = nullptr; }

void SetWindowSizeProbe(WindowSizeProbeFn probe) {
  WindowSizeProbe() = probe ? probe : XWindowSize;
  g_probe_generation.fetch_add(1);
}

bool WindowPointToPicture(SDL_Window* window, int* x, int* y) {
  const auto* video = dynamic_cast<const SdlVideo*>(InstalledVideo());
  SDL_Rect view;
  int w = 0, h = 0;
  if (!video || !video->ScalesPicture(window, &view, &w, &h) || view.w <= 0 || view.h <= 0) return false;
  // Rounded down, left of and above the picture too.
  const auto back = [](int at, int origin, int size, int picture) {
    const int64_t scaled = int64_t{at - origin} * picture;
    return static_cast<int>(scaled >= 0 ? scaled / size : -((-scaled + size - 1) / size));
  };
  *x = back(*x, view.x, view.w, w);
  *y = back(*y, view.y, view.h, h);
  return true;
}

}  // namespace plat
