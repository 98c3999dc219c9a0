#pragma once
// The screen through SDL: the primary surface is shown through one streaming texture of its
// own format in the main window's SDL window. Windowed, the primary stands for the desktop and
// the window shows the part under its client area; full screen is SDL's desktop full screen
// with the mode's size as the logical size (the desktop's own mode is kept). SDL has no scan
// line (GetScanLine answers DDERR_UNSUPPORTED) and no vertical-blank wait of its own (the
// renderer presents with vsync). When SDL resets its renderer, video memory is lost.
// Without SDL video it shows nothing.
#include <memory>

#include "platform/sdl/Video.h"

namespace plat {

class SdlVideo : public Video {
 public:
  SdlVideo();
  ~SdlVideo() override;

  w32::HRESULT MonitorFrequency(w32::DWORD* hertz) override;
  w32::HRESULT ScanLine(w32::DWORD* line) override;
  w32::HRESULT WaitForVerticalBlank() override;

 protected:
  void Show(w32::IDirectDrawSurface7* primary) override;
  void OnModeChange() override;
  // The renderer belongs to the window, which may be destroyed next.
  void OnDetach() override;

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace plat
