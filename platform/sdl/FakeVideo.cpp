/*
 * Answers the refresh rate, scan line and vertical blank queries from fields a test sets, and
 * passes each desktop mode to the screen size override.
 */
#include "platform/sdl/FakeVideo.h"

#include "platform/sdl/SystemInfo.h"

namespace plat {

namespace {
constexpr int kBlankLines = 40;
constexpr int kBeamStep = 97;
}  // namespace

FakeVideo::FakeVideo() { SetDesktopMode(1024, 768, kFormat8888); }

FakeVideo::~FakeVideo() { SetScreenSizeOverride(0, 0); }

void FakeVideo::SetDesktopMode(int width, int height, const PixelFormat& format) {
  SetDesktop(width, height, format);
  SetScreenSizeOverride(width, height);
}

w32::HRESULT FakeVideo::MonitorFrequency(w32::DWORD* hertz) {
  if (refresh_ <= 0) return w32::DDERR_UNSUPPORTED;
  *hertz = static_cast<w32::DWORD>(refresh_);
  return w32::DD_OK;
}

w32::HRESULT FakeVideo::ScanLine(w32::DWORD* line) {
  if (scan_) return scan_(line);
  // At 768 lines the sweep wraps at 808: reads give 97, 194 and so on to 679, then 776 reports the
  // blank, and the next wraps to 65.
  beam_ = (beam_ + kBeamStep) % (ScreenHeight() + kBlankLines);
  if (beam_ >= ScreenHeight()) return w32::DDERR_VERTICALBLANKINPROGRESS;
  *line = static_cast<w32::DWORD>(beam_);
  return w32::DD_OK;
}

w32::HRESULT FakeVideo::WaitForVerticalBlank() {
  ++vblank_waits_;
  return w32::DD_OK;
}

}  // namespace plat
