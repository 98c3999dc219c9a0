#pragma once
// What stands behind the DirectDraw layer: the screen. A Video keeps the desktop (size and
// pixel format), the display mode, the generation of video memory (surfaces of an older
// generation are lost) and the presentation of the primary surface; its hooks answer the
// refresh rate, the scan line and the vertical blank and show the picture. Every DirectDraw
// call first passes Check, where tests make a named call fail.
//
// Threads: presentation only happens on the thread that calls PresentPending (the main
// thread); other threads that change the primary call RequestPresent, which only sets a flag.
// The caller holds the display lock around changes of the primary and PresentPending.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Win32Types.h"

namespace w32 {
class IDirectDrawSurface7;
}

namespace plat {

struct PixelFormat {
  int bits;
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};
constexpr PixelFormat kFormat8888{32, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr PixelFormat kFormat565{16, 0xF800, 0x07E0, 0x001F};
constexpr PixelFormat kFormat555{16, 0x7C00, 0x03E0, 0x001F};
constexpr PixelFormat kFormat888{24, 0xFF0000, 0x00FF00, 0x0000FF};  // refused by the display

// The format named by KITE_DISPLAY_FORMAT ("565", "555", else X8R8G8B8).
PixelFormat FormatFromEnvironment();

class Video {
 public:
  Video();
  virtual ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  int DesktopWidth() const { return desktop_w_; }
  int DesktopHeight() const { return desktop_h_; }
  const PixelFormat& Format() const { return format_; }
  // The size of the screen the primary covers: the desktop, or the full-screen mode.
  int ScreenWidth() const { return full_screen_ ? mode_w_ : desktop_w_; }
  int ScreenHeight() const { return full_screen_ ? mode_h_ : desktop_h_; }
  bool FullScreen() const { return full_screen_; }
  w32::HWND Window() const { return window_; }

  // A call by its DirectDraw name ("CreateSurface", "Blt", "Lock", ...; a literal, which the
  // log keeps): logged, and the injected failure when one is due, else DD_OK.
  w32::HRESULT Check(const char* call);
  // The next `times` calls of that name fail with the result (-1: every one).
  void FailCall(const std::string& call, w32::HRESULT result, int times = -1);
  void ClearFailures();
  std::vector<std::string> TakeCallLog();

  // Video memory: LoseVideoMemory makes every video-memory surface lost.
  uint32_t Generation() const { return generation_.load(); }
  void LoseVideoMemory() { generation_.fetch_add(1); }

  // The DirectDraw layer's notices.
  void SetCooperation(w32::HWND window, bool full_screen);
  w32::HRESULT SetMode(int width, int height);
  void RestoreMode();
  // The part of the full-screen mode the application fills with its picture, the rest being
  // bars of its own (a picture stretched to the height of a wider mode). Where the window does
  // not take the mode's size, only that part is fitted into it. The whole mode unless told;
  // a new mode forgets it.
  void SetPictureArea(const w32::RECT& area) { picture_area_ = area; }
  const w32::RECT& PictureArea() const { return picture_area_; }
  void SetPrimary(w32::IDirectDrawSurface7* primary);
  // The DirectDraw object went: the window it showed may go next.
  void Detach();
  // The primary changed: shows it now on the presenting thread, else asks for it.
  void RequestPresent();
  // Shows the primary when a change waits (presenting thread only).
  void PresentPending();
  // What the screen showed was spoiled (an expose): the next presentation shows it all again,
  // even a picture that did not change.
  void ScreenDamaged() { damaged_.store(true); }
  int Presents() const { return presents_; }

  // Hooks of the screen behind it.
  virtual w32::HRESULT MonitorFrequency(w32::DWORD* hertz) = 0;
  virtual w32::HRESULT ScanLine(w32::DWORD* line) = 0;
  virtual w32::HRESULT WaitForVerticalBlank() = 0;
  virtual uint32_t VideoMemoryBytes() const { return 64u << 20; }

 protected:
  void SetDesktop(int width, int height, const PixelFormat& format);
  // Shows the primary (presenting thread, display lock held by the caller).
  virtual void Show(w32::IDirectDrawSurface7* primary) {}
  virtual void OnModeChange() {}
  virtual void OnDetach() {}
  bool OnPresentingThread() const;
  bool TakeScreenDamage() { return damaged_.exchange(false); }

 private:
  int desktop_w_ = 1024;
  int desktop_h_ = 768;
  PixelFormat format_ = kFormat8888;
  int mode_w_ = 0;
  int mode_h_ = 0;
  w32::RECT picture_area_{0, 0, 0, 0};
  bool full_screen_ = false;
  w32::HWND window_ = nullptr;
  std::atomic<uint32_t> generation_{1};
  std::atomic<bool> present_wanted_{false};
  std::atomic<bool> damaged_{false};
  w32::IDirectDrawSurface7* primary_ = nullptr;  // borrowed; cleared by the primary
  int presents_ = 0;
  std::mutex failures_lock_;
  std::map<std::string, std::pair<w32::HRESULT, int>> failures_;
  std::vector<const char*> calls_;
  uint64_t presenting_thread_;
};

// The process-wide video: the installed one, else an SdlVideo made on first use.
Video& CurrentVideo();
// The installed video, or null (nothing is made).
Video* InstalledVideo();
// Replaces the process-wide video (null: the next use makes an SdlVideo). Only while no
// DirectDraw object exists.
void InstallVideo(std::unique_ptr<Video> video);

}  // namespace plat
