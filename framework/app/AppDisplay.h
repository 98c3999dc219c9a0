#pragma once
// What the application shell needs of the display: initialisation on the main window for a
// screen mode, the screen image that widgets draw into, presentation, the refresh rate, the
// 3-D wish and the software cursor, all under the display lock. FakeDisplay keeps everything
// in memory for tests; SdlDisplay shows the screen image in the window's SDL window.
#include <memory>
#include <string>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "platform/base/CriticalSection.h"
#include "platform/sdl/Window.h"

namespace Kite {

class AppDisplay {
 public:
  // Initialisation results.
  static constexpr int kOk = 0;
  static constexpr int kExclusiveModeFailed = 4;
  static constexpr int kDisplayChangeFailed = 5;
  static constexpr int kInvalidColorDepth = 6;
  static constexpr int kInit3DFailed = 7;

  AppDisplay(int width, int height);
  virtual ~AppDisplay();
  AppDisplay(const AppDisplay&) = delete;
  AppDisplay& operator=(const AppDisplay&) = delete;

  // Drops what belongs to the current window (before that window goes), then makes the
  // screen image for the window in the given mode.
  virtual int Init(w32::HWND window, bool windowed);
  virtual void Cleanup();
  // Shows the screen image (with the software cursor); false when the display is lost.
  virtual bool Present() = 0;

  MemoryImage* GetScreenImage() { return screen_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsInitialized() const { return initialized_; }
  bool IsWindowed() const { return windowed_; }
  int InitCount() const { return init_count_; }
  // The area of the window or screen that shows the picture.
  Rect PresentationRect() const { return Rect(0, 0, width_, height_); }
  int RefreshRate() const { return refresh_rate_; }
  int FrameIntervalMs() const { return 1000 / refresh_rate_; }
  bool Is3D() const { return is_3d_; }
  void Set3D(bool on) { is_3d_ = on; }
  const std::string& ErrorText() const { return error_text_; }

  // The software cursor: an image drawn at the cursor position at each presentation. Answers
  // whether the image changed.
  bool SetCursorImage(Image* image);
  Image* CursorImage() const { return cursor_image_; }
  void SetCursorPos(int x, int y);
  w32::POINT DrawnCursorPos();

  w32::CRITICAL_SECTION& Lock() { return lock_; }

 protected:
  int width_;
  int height_;
  int refresh_rate_ = 100;
  bool is_3d_ = false;
  bool initialized_ = false;
  bool windowed_ = true;
  int init_count_ = 0;
  std::string error_text_;
  std::unique_ptr<MemoryImage> screen_;
  Image* cursor_image_ = nullptr;
  w32::POINT cursor_{0, 0};
  w32::POINT drawn_cursor_{0, 0};
  w32::CRITICAL_SECTION lock_;
};

// In memory: counts presentations; tests set the next initialisation's result and make
// presentations fail.
class FakeDisplay : public AppDisplay {
 public:
  FakeDisplay(int width, int height) : AppDisplay(width, height) {}
  int Init(w32::HWND window, bool windowed) override;
  bool Present() override;

  int presents = 0;
  int next_init_result = kOk;
  bool fail_presents = false;
};

// The screen image through one streaming texture of the window's SDL window, letterboxed to
// the window (full screen is SDL's desktop full screen). Without an SDL window it shows
// nothing and behaves as the fake one.
class SdlDisplay : public AppDisplay {
 public:
  SdlDisplay(int width, int height);
  ~SdlDisplay() override;
  int Init(w32::HWND window, bool windowed) override;
  void Cleanup() override;
  bool Present() override;

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace Kite
