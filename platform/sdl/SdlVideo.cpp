#include "platform/sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/MemoryUse.h"
#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/GlProbe.h"
#include "platform/sdl/ScalePicture.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace plat {

namespace {

// Bytes that are not zeroed when the vector grows: the kept picture is copied over whole
// whenever its size changes, and zeroing first would write every page of it once more.
template <typename T>
struct UnzeroedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnzeroedAllocator<U>;
  };
  UnzeroedAllocator() = default;
  template <typename U>
  explicit UnzeroedAllocator(const UnzeroedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PictureBytes = std::vector<uint8_t, UnzeroedAllocator<uint8_t>>;

}  // namespace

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
  // The picture as the window's surface shows it (the part `area` of the primary, row after
  // row), where: a later picture presents only the rows and columns that differ from it.
  PictureBytes on_surface;
  bool on_surface_valid = false;
  SDL_Rect on_surface_area{0, 0, 0, 0};
  SDL_Rect on_surface_view{0, 0, 0, 0};
  SDL_Surface* on_surface_screen = nullptr;
  int on_surface_bits = 0;
  std::vector<SDL_Rect> updated;
  // What the texture holds: the primary's part `uploaded_area`, as the last presentation left it.
  bool uploaded = false;
  SDL_Rect uploaded_area{0, 0, 0, 0};
  // The window put over the screen by hand (no window manager would), and where it stood before.
  SDL_Window* covering = nullptr;
  SDL_Rect uncovered{0, 0, 0, 0};

  void DropTexture() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_w = texture_h = 0;
    uploaded = false;
    shown = false;
    on_surface_valid = false;
  }
  void Drop() {
    DropTexture();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    surface = false;
    window = nullptr;
    covering = nullptr;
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

// Whether a window manager that follows the desktop conventions runs on the window's X screen:
// it names its check window on the root window. Off X, or where that cannot be asked, true.
bool XHasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using RootWindow = unsigned long (*)(void*);
  using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  struct Xlib {
    InternAtom intern = nullptr;
    RootWindow root = nullptr;
    GetProperty get = nullptr;
    Free free = nullptr;
  };
  static const Xlib x = [] {
    Xlib calls;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return calls;
    calls.intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    calls.root = reinterpret_cast<RootWindow>(dlsym(xlib, "XDefaultRootWindow"));
    calls.get = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
    calls.free = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    return calls;
  }();
  if (!x.intern || !x.root || !x.get || !x.free) return true;
  void* display = info.info.x11.display;
  const unsigned long check = x.intern(display, "_NET_SUPPORTING_WM_CHECK", 1);
  if (check == 0) return false;              // no client ever named the atom: no such manager ran
  constexpr unsigned long kWindowType = 33;  // XA_WINDOW
  unsigned long type = 0, count = 0, after = 0;
  int format = 0;
  unsigned char* data = nullptr;
  const int status =
      x.get(display, x.root(display), check, 0, 1, 0, kWindowType, &type, &format, &count, &after, &data);
  const bool named = status == 0 && type == kWindowType && format == 32 && count == 1;
  if (data) x.free(data);
  return named;
}

WindowManagerProbeFn& WindowManagerProbe() {
  static WindowManagerProbeFn probe = XHasWindowManager;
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

// The byte at which two rows of `size` bytes first differ, or `size`. Eight bytes at a time: a
// call per pixel cost more than the comparison.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t size) {
  size_t i = 0;
  for (uint64_t x, y; i + 8 <= size; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < size && a[i] == b[i]) ++i;
  return i;
}

// One past the byte at which two rows of `size` bytes last differ, or 0.
size_t EndOfDifference(const uint8_t* a, const uint8_t* b, size_t size) {
  size_t end = size;
  for (uint64_t x, y; end >= 8; end -= 8) {
    std::memcpy(&x, a + end - 8, 8);
    std::memcpy(&y, b + end - 8, 8);
    if (x != y) break;
  }
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end;
}

// The rectangles (picture coordinates, within `area`) where the primary's part `area` differs
// from `before` (that part as it was, rows `before_pitch` bytes apart), looked for only in
// `changed` (picture coordinates: where the primary was written since): runs of changed rows a
// few rows apart go together, each as wide as its changes.
std::vector<SDL_Rect> ChangedParts(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const uint8_t* before,
                                   size_t before_pitch, const SDL_Rect& changed) {
  constexpr int kJoinRows = 8;
  std::vector<SDL_Rect> parts;
  SDL_Rect look;
  if (!SDL_IntersectRect(&area, &changed, &look)) return parts;
  const int bytes = primary->BitCount() / 8;
  const size_t skip = static_cast<size_t>(look.x - area.x) * bytes, look_bytes = static_cast<size_t>(look.w) * bytes;
  const uint8_t* pixels = primary->ReadPixels();
  for (int y = look.y - area.y; y < look.y - area.y + look.h; ++y) {
    const uint8_t* now =
        pixels + static_cast<size_t>(area.y + y) * primary->Pitch() + static_cast<size_t>(area.x) * bytes + skip;
    const uint8_t* was = before + static_cast<size_t>(y) * before_pitch + skip;
    if (std::memcmp(now, was, look_bytes) == 0) continue;
    const size_t first = FirstDifference(now, was, look_bytes) / bytes * bytes;
    const size_t last = (EndOfDifference(now, was, look_bytes) + bytes - 1) / bytes * bytes;
    const int x0 = static_cast<int>((skip + first) / bytes), x1 = static_cast<int>((skip + last) / bytes);
    SDL_Rect* open = parts.empty() ? nullptr : &parts.back();
    if (open && y - (open->y - area.y + open->h) < kJoinRows) {
      const int left = std::min(open->x - area.x, x0), right = std::max(open->x - area.x + open->w, x1);
      *open = SDL_Rect{area.x + left, open->y, right - left, area.y + y + 1 - open->y};
    } else {
      parts.push_back(SDL_Rect{area.x + x0, area.y + y, x1 - x0, 1});
    }
  }
  return parts;
}

// What of a part the primary wrote goes to the window: a small part as it was written (an
// animation's box: comparing it with what the window shows would cost more than the present it
// could spare), a larger one only where it differs from `before`.
std::vector<SDL_Rect> PartsToShow(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const uint8_t* before,
                                  size_t before_pitch, const SDL_Rect& changed) {
  constexpr int kShownAsWritten = 256 * 256;
  SDL_Rect part;
  if (static_cast<int64_t>(changed.w) * changed.h > kShownAsWritten)
    return ChangedParts(primary, area, before, before_pitch, changed);
  if (!SDL_IntersectRect(&area, &changed, &part)) return {};
  return {part};
}

// Keeps the primary's part `area` as `copy` does, in `part` only (within `area`; all of it when
// the copy has another size).
void KeepPicture(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const SDL_Rect& part,
                 PictureBytes* copy) {
  const int bytes = primary->BitCount() / 8;
  const size_t row_bytes = static_cast<size_t>(area.w) * bytes;
  const size_t size = row_bytes * static_cast<size_t>(area.h);
  SDL_Rect kept = part;
  // A copy of another size is replaced whole (its old bytes are not carried over).
  if (copy->size() != size) {
    PictureBytes(size).swap(*copy);
    MapPagesForWriting(copy->data(), size);
    kept = area;
  }
  const uint8_t* pixels = primary->ReadPixels();
  const size_t skip = static_cast<size_t>(kept.x - area.x) * bytes, kept_bytes = static_cast<size_t>(kept.w) * bytes;
  for (int y = kept.y; y < kept.y + kept.h; ++y)
    std::memcpy(copy->data() + static_cast<size_t>(y - area.y) * row_bytes + skip,
                pixels + static_cast<size_t>(y) * primary->Pitch() + static_cast<size_t>(kept.x) * bytes, kept_bytes);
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
  sdl_->on_surface_valid = false;
  sdl_->uploaded = false;
  SDL_Window* window = SdlWindowOf(Window());
  if (window != sdl_->window) sdl_->Drop();
  ForgetWindowSize();
  if (!window) return;
  const bool full = FullScreen();
  const bool is_full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Where no window manager would make the window full screen (a kiosk, a bare X display), the
  // window is put over the screen by hand: asked all the same, SDL would take it for the
  // desktop's size and keep a window surface of that size beside the window, which nobody
  // resized.
  if (full != is_full && (!full || WindowManagerProbe()(window))) {
    SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (!is_full) {
    CoverScreen(window, full);
  }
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

void SdlVideo::CoverScreen(SDL_Window* window, bool cover) {
  Sdl& sdl = *sdl_;
  if (cover == (sdl.covering == window)) return;
  if (!cover) {
    SDL_SetWindowSize(window, sdl.uncovered.w, sdl.uncovered.h);
    SDL_SetWindowPosition(window, sdl.uncovered.x, sdl.uncovered.y);
    sdl.covering = nullptr;
    return;
  }
  SDL_Rect screen;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
  SDL_GetWindowPosition(window, &sdl.uncovered.x, &sdl.uncovered.y);
  SDL_GetWindowSize(window, &sdl.uncovered.w, &sdl.uncovered.h);
  SDL_SetWindowPosition(window, screen.x, screen.y);
  SDL_SetWindowSize(window, screen.w, screen.h);
  SDL_RaiseWindow(window);
  sdl.covering = window;
}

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
  // A window that did not take the mode's size shows only the application's picture, fitted
  // into it once: its own bars around it would shrink it a second time.
  SDL_Rect view{0, 0, area.w, area.h};
  if (sdl_->surface) ScalesPicture(sdl_->window, &view, &area);
  if (area.w <= 0 || area.h <= 0) return;
  // The same picture again: the renderer still shows it, so nothing is uploaded or presented.
  const bool damaged = TakeScreenDamage();
  if (!damaged && sdl_->shown && sdl_->shown_serial == primary->Serial() &&
      sdl_->shown_version == primary->ContentVersion() && SDL_RectEquals(&sdl_->shown_area, &area))
    return;
  sdl_->shown = false;
  if (sdl_->surface) {
    if (!ShowOnSurface(primary, area, view, damaged)) return;
  } else if (!ShowThroughRenderer(primary, area, damaged)) {
    return;
  }
  sdl_->shown = true;
  sdl_->shown_serial = primary->Serial();
  sdl_->shown_version = primary->ContentVersion();
  sdl_->shown_area = area;
}

// The picture's part `area` in `view` of the window's surface, black elsewhere. What stayed as
// the surface last showed it is neither scaled nor presented again: only the rectangles the
// changed parts scale to, unless the surface, the places or the picture's format changed, or
// the screen was spoiled.
bool SdlVideo::ShowOnSurface(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const SDL_Rect& view,
                             bool damaged) {
  Sdl& sdl = *sdl_;
  sdl.updated.clear();
  SDL_Surface* screen = SDL_GetWindowSurface(sdl.window);
  if (!screen) return false;
  // A new surface is written whole below.
  if (screen != sdl.on_surface_screen) MapPagesForWriting(screen->pixels, static_cast<size_t>(screen->pitch) * screen->h);
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(primary->ReadPixels()), primary->Width(),
                                         primary->Height(), primary->BitCount(), primary->Pitch(), SdlFormatOf(Format()));
  if (!picture) return false;
  const bool same_places = sdl.on_surface_valid && !damaged && sdl.on_surface_screen == screen &&
                           sdl.on_surface_bits == primary->BitCount() && SDL_RectEquals(&sdl.on_surface_area, &area) &&
                           SDL_RectEquals(&sdl.on_surface_view, &view);
  // Shown pixel for pixel (same size, same format), the window's surface itself holds the
  // picture as it was last shown: changes are found against it, and no copy is kept beside it.
  const bool unscaled = view.w == area.w && view.h == area.h && screen->format->format == picture->format->format &&
                        !SDL_MUSTLOCK(screen);
  bool done = false;
  if (same_places) {
    done = true;
    const int bytes = primary->BitCount() / 8;
    const uint8_t* before = unscaled ? static_cast<const uint8_t*>(screen->pixels) +
                                           static_cast<size_t>(view.y) * screen->pitch + static_cast<size_t>(view.x) * bytes
                                     : sdl.on_surface.data();
    const size_t before_pitch = unscaled ? static_cast<size_t>(screen->pitch) : static_cast<size_t>(area.w) * bytes;
    for (const w32::RECT& c : primary->TakeChangedParts()) {
      const SDL_Rect changed{c.left, c.top, c.right - c.left, c.bottom - c.top};
      for (const SDL_Rect& part : PartsToShow(primary, area, before, before_pitch, changed)) {
        SDL_Rect shown;
        if (!ScalePicturePart(picture, area, screen, view, part, &shown)) {
          done = false;
          break;
        }
        if (!unscaled) KeepPicture(primary, area, part, &sdl.on_surface);
        if (shown.w > 0 && shown.h > 0) sdl.updated.push_back(shown);
      }
      if (!done) break;
    }
  }
  sdl.on_surface_valid = false;
  if (!done) {
    (void)primary->TakeChangedRect();
    ScalePicture(picture, area, screen, view);
    sdl.updated.assign(1, SDL_Rect{0, 0, screen->w, screen->h});
    if (unscaled) {
      PictureBytes().swap(sdl.on_surface);
    } else {
      KeepPicture(primary, area, area, &sdl.on_surface);
    }
  }
  SDL_FreeSurface(picture);
  if (sdl.updated.empty()) {
    sdl.on_surface_valid = true;
    return true;
  }
  if (SDL_UpdateWindowSurfaceRects(sdl.window, sdl.updated.data(), static_cast<int>(sdl.updated.size())) != 0)
    return false;
  sdl.on_surface_valid = true;
  sdl.on_surface_screen = screen;
  sdl.on_surface_bits = primary->BitCount();
  sdl.on_surface_area = area;
  sdl.on_surface_view = view;
  return true;
}

const std::vector<SDL_Rect>& SdlVideo::LastUpdatedRects() const { return sdl_->updated; }

size_t SdlVideo::KeptPictureBytes() const { return sdl_->on_surface.size(); }

// The texture keeps what it was last given: unless it is new, or the picture's part or the
// screen changed, only the rows and columns written since go up again. The renderer then draws
// the whole texture, as its back buffer keeps nothing between frames.
bool SdlVideo::ShowThroughRenderer(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, bool damaged) {
  const w32::RECT c = primary->TakeChangedRect();
  const SDL_Rect changed{c.left - area.x, c.top - area.y, c.right - c.left, c.bottom - c.top};
  if (sdl_->texture_w != area.w || sdl_->texture_h != area.h) {
    sdl_->DropTexture();
    sdl_->texture =
        SDL_CreateTexture(sdl_->renderer, SdlFormatOf(Format()), SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    if (!sdl_->texture) return false;
    sdl_->texture_w = area.w;
    sdl_->texture_h = area.h;
    SDL_RenderSetLogicalSize(sdl_->renderer, area.w, area.h);
  }
  const bool same_part = sdl_->uploaded && !damaged && SDL_RectEquals(&sdl_->uploaded_area, &area);
  const SDL_Rect whole{0, 0, area.w, area.h};
  SDL_Rect upload = whole;
  if (same_part && !SDL_IntersectRect(&changed, &whole, &upload)) upload = SDL_Rect{0, 0, 0, 0};
  sdl_->uploaded = false;
  if (upload.w > 0 && upload.h > 0 && !UploadPart(primary, area, upload)) return false;
  sdl_->uploaded = true;
  sdl_->uploaded_area = area;
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
  return true;
}

// The texture's part `part` (texture coordinates) from the primary's part `area`, black where
// the area lies past the primary.
bool SdlVideo::UploadPart(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const SDL_Rect& part) {
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sdl_->texture, &part, &target, &pitch) != 0) return false;
  const int bytes = primary->BitCount() / 8;
  const uint8_t* pixels = primary->ReadPixels();
  const int x0 = std::max(0, area.x + part.x), x1 = std::min(primary->Width(), area.x + part.x + part.w);
  for (int y = 0; y < part.h; ++y) {
    auto* row = static_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch;
    const int sy = area.y + part.y + y;
    if (sy < 0 || sy >= primary->Height() || x1 <= x0) {
      std::memset(row, 0, static_cast<size_t>(part.w) * bytes);
      continue;
    }
    // Black left and right of the primary.
    const size_t left = static_cast<size_t>(x0 - area.x - part.x) * bytes, width = static_cast<size_t>(x1 - x0) * bytes;
    std::memset(row, 0, left);
    std::memcpy(row + left, pixels + static_cast<size_t>(sy) * primary->Pitch() + static_cast<size_t>(x0) * bytes,
                width);
    std::memset(row + left + width, 0, static_cast<size_t>(part.w) * bytes - left - width);
  }
  SDL_UnlockTexture(sdl_->texture);
  return true;
}

bool SdlVideo::ScalesPicture(SDL_Window* window, SDL_Rect* view, SDL_Rect* picture) const {
  if (!sdl_->surface || !window || window != sdl_->window || !FullScreen()) return false;
  int window_w = 0, window_h = 0;
  ShownWindowSize(window, &window_w, &window_h);
  const int w = ScreenWidth(), h = ScreenHeight();
  if (window_w <= 0 || window_h <= 0 || w <= 0 || h <= 0 || (window_w == w && window_h == h)) return false;
  const w32::RECT& part = PictureArea();
  const SDL_Rect mode{0, 0, w, h}, told{part.left, part.top, part.right - part.left, part.bottom - part.top};
  if (!SDL_IntersectRect(&mode, &told, picture)) *picture = mode;
  *view = FittedView(window_w, window_h, picture->w, picture->h);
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

void SetWindowManagerProbe(WindowManagerProbeFn probe) { WindowManagerProbe() = probe ? probe : XHasWindowManager; }

namespace {

// The places of a window the installed video scales the picture into; false where it does not.
bool ScaledPlaces(SDL_Window* window, SDL_Rect* view, SDL_Rect* picture) {
  const auto* video = dynamic_cast<const SdlVideo*>(InstalledVideo());
  return video && video->ScalesPicture(window, view, picture) && view->w > 0 && view->h > 0 && picture->w > 0 &&
         picture->h > 0;
}

// A point `at` of a span (`origin`, `size`) in a span of `to_size` from 0, rounded down or up,
// left of and above the span too.
int Rescaled(int at, int origin, int size, int to_size, bool up) {
  const int64_t scaled = int64_t{at - origin} * to_size;
  const int64_t down = scaled >= 0 ? scaled / size : -((-scaled + size - 1) / size);
  return static_cast<int>(up && down * size != scaled ? down + 1 : down);
}

}  // namespace

bool WindowPointToPicture(SDL_Window* window, int* x, int* y) {
  SDL_Rect view, picture;
  if (!ScaledPlaces(window, &view, &picture)) return false;
  *x = picture.x + Rescaled(*x, view.x, view.w, picture.w, false);
  *y = picture.y + Rescaled(*y, view.y, view.h, picture.h, false);
  return true;
}

bool PictureToWindowPoint(SDL_Window* window, int* x, int* y) {
  SDL_Rect view, picture;
  if (!ScaledPlaces(window, &view, &picture)) return false;
  *x = view.x + Rescaled(*x, picture.x, picture.w, view.w, true);
  *y = view.y + Rescaled(*y, picture.y, picture.h, view.h, true);
  return true;
}

}  // namespace plat
