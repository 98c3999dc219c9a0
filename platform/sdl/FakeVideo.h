#pragma once
// A screen in memory for tests: the desktop's size and format, the monitor's refresh rate
// and the scan lines are what the test sets; every DirectDraw call is logged (TakeCallLog)
// and can be made to fail (FailCall); presentations are counted, each takes the primary's
// rectangle written since the last (LastPresentedRect), and nothing is shown.
#include <functional>

#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/Video.h"

namespace plat {

class FakeVideo : public Video {
 public:
  // A 1024 x 768 X8R8G8B8 desktop at 60 Hz.
  FakeVideo();
  ~FakeVideo() override;

  // Also what GetSystemMetrics answers for the screen's size.
  void SetDesktopMode(int width, int height, const PixelFormat& format);
  // The monitor's rate; 0 makes GetMonitorFrequency fail.
  void SetRefreshRate(int hertz) { refresh_ = hertz; }
  // The scan-line source; by default the beam sweeps the screen 97 lines a read and reports
  // the vertical blank below the screen.
  void SetScanLines(std::function<w32::HRESULT(w32::DWORD*)> source) { scan_ = std::move(source); }
  int VerticalBlankWaits() const { return vblank_waits_; }
  // What GetAvailableVidMem reports as the total (64 MB by default).
  void SetVideoMemory(uint32_t bytes) { video_memory_ = bytes; }
  uint32_t VideoMemoryBytes() const override { return video_memory_; }

  w32::HRESULT MonitorFrequency(w32::DWORD* hertz) override;
  w32::HRESULT ScanLine(w32::DWORD* line) override;
  w32::HRESULT WaitForVerticalBlank() override;
  // The primary's rectangle the last presentation had to show anew, as a screen would: where
  // the primary was written since the one before (empty when nowhere).
  const w32::RECT& LastPresentedRect() const { return last_presented_; }

 protected:
  void Show(w32::IDirectDrawSurface7* primary) override { last_presented_ = primary->TakeChangedRect(); }

 private:
  w32::RECT last_presented_{0, 0, 0, 0};
  int refresh_ = 60;
  int beam_ = 0;
  int vblank_waits_ = 0;
  uint32_t video_memory_ = 64u << 20;
  std::function<w32::HRESULT(w32::DWORD*)> scan_;
};

}  // namespace plat
