/*
 * Keeps the screen image and the software cursor in memory and, in the SDL variant, brings the
 * picture to a window. A derived Init does its own part around the base Init, which calls the
 * virtual Cleanup and so drops the objects of the earlier window before new ones are made. Present
 * then moves the finished pixels out and, when that works, records which cursor position went with
 * them. The methods that change this state do so under lock_.
 */
#include "framework/app/AppDisplay.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl/Sdl.h"

namespace Kite {

AppDisplay::AppDisplay(int width, int height) : width_(width), height_(height) {}

AppDisplay::~AppDisplay() = default;

int AppDisplay::Init(w32::HWND, bool windowed) {
  w32::EnterCriticalSection(&lock_);
  initialized_ = false;
  Cleanup();
  windowed_ = windowed;
  // The image is made once and kept by later calls, so a mode change leaves its pixels and the
  // pointer from GetScreenImage as they were.
  if (!screen_) {
    screen_ = std::make_unique<MemoryImage>();
    screen_->Create(width_, height_);
  }
  ++init_count_;
  initialized_ = true;
  w32::LeaveCriticalSection(&lock_);
  return kOk;
}

void AppDisplay::Cleanup() {}

bool AppDisplay::SetCursorImage(Image* image) {
  w32::EnterCriticalSection(&lock_);
  const bool changed = cursor_image_ != image;
  cursor_image_ = image;
  w32::LeaveCriticalSection(&lock_);
  return changed;
}

void AppDisplay::SetCursorPos(int x, int y) {
  w32::EnterCriticalSection(&lock_);
  cursor_ = {x, y};
  w32::LeaveCriticalSection(&lock_);
}

w32::POINT AppDisplay::DrawnCursorPos() {
  w32::EnterCriticalSection(&lock_);
  const w32::POINT p = drawn_cursor_;
  w32::LeaveCriticalSection(&lock_);
  return p;
}

// A forced failure is counted but never reaches the base Init, so the screen image and
// initialized_ stay as they were. The result stays set until the test changes it.
int FakeDisplay::Init(w32::HWND window, bool windowed) {
  if (next_init_result != kOk) {
    ++init_count_;
    error_text_ = "the display refused";
    return next_init_result;
  }
  return AppDisplay::Init(window, windowed);
}

bool FakeDisplay::Present() {
  w32::EnterCriticalSection(&lock_);
  const bool ok = !fail_presents;
  if (ok) {
    ++presents;
    drawn_cursor_ = cursor_;
  }
  w32::LeaveCriticalSection(&lock_);
  return ok;
}

struct SdlDisplay::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

SdlDisplay::SdlDisplay(int width, int height) : AppDisplay(width, height) {}

// The base destructor doesn't call Cleanup, and sdl_ alone would free only the struct, not the SDL
// objects it points to.
SdlDisplay::~SdlDisplay() { Cleanup(); }

void SdlDisplay::Cleanup() {
  if (!sdl_) return;
  // The texture goes before its renderer, because destroying a renderer also frees its textures.
  // The window is only borrowed and is left alone.
  if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
  sdl_.reset();
}

int SdlDisplay::Init(w32::HWND window, bool windowed) {
  const int result = AppDisplay::Init(window, windowed);
  if (result != kOk) return result;
  SDL_Window* sdl_window = plat::SdlWindowOf(window);
  if (!sdl_window) return kOk;
  w32::EnterCriticalSection(&lock_);
  sdl_ = std::make_unique<Sdl>();
  sdl_->window = sdl_window;
  SDL_SetWindowFullscreen(sdl_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  sdl_->renderer = SDL_CreateRenderer(sdl_window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(sdl_window, -1, SDL_RENDERER_SOFTWARE);
  if (windowed) {
    // Making a renderer may make the window anew where it was first created.
    w32::POINT origin{0, 0};
    w32::ClientToScreen(window, &origin);
    SDL_SetWindowPosition(sdl_window, origin.x, origin.y);
  }
  int status = kOk;
  if (sdl_->renderer) {
    SDL_RenderSetLogicalSize(sdl_->renderer, width_, height_);
    sdl_->texture =
        SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    SDL_DisplayMode mode;
    // A rate outside 60 to 100 keeps the earlier value: 60 gives a frame interval of 16 ms, while
    // 144 leaves the initial 100 and thus 10 ms. This also keeps out 0, by which FrameIntervalMs
    // would divide.
    if (SDL_GetWindowDisplayMode(sdl_window, &mode) == 0 && mode.refresh_rate >= 60 && mode.refresh_rate <= 100)
      refresh_rate_ = mode.refresh_rate;
  }
  // Also reached when neither renderer could be made, since the texture is then still null.
  if (!sdl_->texture) {
    error_text_ = std::string("CreateTexture: ") + SDL_GetError();
    status = windowed ? kInvalidColorDepth : kDisplayChangeFailed;
    initialized_ = false;
  }
  w32::LeaveCriticalSection(&lock_);
  return status;
}

bool SdlDisplay::Present() {
  w32::EnterCriticalSection(&lock_);
  bool ok = true;
  if (sdl_ && sdl_->texture) {
    const uint32_t* pixels = screen_->GetPixels();
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl_->texture, nullptr, &target, &pitch) == 0) {
      // Copied row by row because pitch may exceed width_ * 4, the length of a packed source row.
      for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<char*>(target) + y * pitch, pixels + size_t(y) * width_, size_t(width_) * 4);
      SDL_UnlockTexture(sdl_->texture);
      SDL_RenderClear(sdl_->renderer);
      SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
      SDL_RenderPresent(sdl_->renderer);
    } else {
      ok = false;
    }
  }
  if (ok) drawn_cursor_ = cursor_;
  w32::LeaveCriticalSection(&lock_);
  return ok;
}

}  // namespace Kite
