#pragma once
// The screen through SDL: the primary surface is shown through one streaming texture of its
// own format in the main window's SDL window. Windowed, the primary stands for the desktop and
// the window shows the part under its client area; full screen is SDL's desktop full screen
// with the mode's size as the logical size (the desktop's own mode is kept). SDL has no scan
// line (GetScanLine answers DDERR_UNSUPPORTED) and no vertical-blank wait of its own (the
// renderer presents with vsync). When SDL resets its renderer, video memory is lost.
// Without SDL video it shows nothing.
//
// Where SDL has only its software renderer, which would copy the picture into a texture and
// the texture into the window's surface, the picture goes into the window's surface directly:
// scaled to fit and centred in full screen, as the renderer's logical size would, and the
// pointer's window points are taken back to the picture's (WindowPointToPicture), for the size
// the window has on the screen, which SDL may not know (no window manager made it full screen). So it does
// where the only GL is one that rasterises on the processor (KITE_SOFTWARE_GL=1 keeps SDL's
// renderer over it).
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Video.h"

namespace plat {

class SdlVideo : public Video {
 public:
  SdlVideo();
  ~SdlVideo() override;

  w32::HRESULT MonitorFrequency(w32::DWORD* hertz) override;
  w32::HRESULT ScanLine(w32::DWORD* line) override;
  w32::HRESULT WaitForVerticalBlank() override;

  // The part of the window the picture is scaled into and the part of the mode it is taken
  // from (the application's picture area, without its own bars), when this video scales it
  // itself (full screen through the window's surface, window and mode sizes apart).
  bool ScalesPicture(SDL_Window* window, SDL_Rect* view, SDL_Rect* picture) const;
  // The size the window has on the screen, asked of the window system at most every
  // kProbeInterval ms (a window manager resizes a full-screen window some time after the
  // switch), else SDL's.
  void ShownWindowSize(SDL_Window* window, int* w, int* h) const;
  static constexpr uint32_t kProbeInterval = 500;
  // The window's rectangles that the last presentation through the window's surface updated:
  // the whole surface, or only where the picture changed; none when nothing did.
  const std::vector<SDL_Rect>& LastUpdatedRects() const;
  // The bytes of the picture kept beside the window's surface to find what changed: none where
  // the surface shows the picture pixel for pixel.
  size_t KeptPictureBytes() const;

 protected:
  void Show(w32::IDirectDrawSurface7* primary) override;
  void OnModeChange() override;
  // The renderer belongs to the window, which may be destroyed next.
  void OnDetach() override;

 private:
  bool ShowThroughRenderer(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, bool damaged);
  bool UploadPart(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const SDL_Rect& part);
  bool ShowOnSurface(w32::IDirectDrawSurface7* primary, const SDL_Rect& area, const SDL_Rect& view, bool damaged);
  void ForgetWindowSize();
  // Puts the window over its screen, or back where it stood, where no window manager makes it
  // full screen.
  void CoverScreen(SDL_Window* window, bool cover);

  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

// Asks the window system for a window's size on the screen (true with it). By default X's
// answer; tests put in their own (null: the default again).
using WindowSizeProbeFn = bool (*)(SDL_Window* window, int* w, int* h);
void SetWindowSizeProbe(WindowSizeProbeFn probe);
// Asks whether a window manager runs that makes a window full screen when asked (true with
// one). Without one, a full-screen window is left at its size and never handed to SDL's full
// screen. By default X's answer (its root window names the manager; true off X); tests put in
// their own (null: the default again).
using WindowManagerProbeFn = bool (*)(SDL_Window* window);
void SetWindowManagerProbe(WindowManagerProbeFn probe);

// Whether a GL renderer's name (GL_RENDERER) names one that rasterises on the processor.
bool IsSoftwareGlName(const std::string& renderer);
// Whether the window's surface is taken in place of an OpenGL renderer whose GL_RENDERER name
// is `renderer`: a GL that rasterises on the processor is passed over unless `software_gl`
// (KITE_SOFTWARE_GL's value, null when unset) is "1".
bool PassOverGl(const std::string& renderer, const char* software_gl);

// The point of the picture under a point of the SDL window, when the installed video scales
// the picture into that window itself; false, the point unchanged, otherwise.
bool WindowPointToPicture(SDL_Window* window, int* x, int* y);
// Back the other way: the first point of the SDL window that WindowPointToPicture takes to the
// picture's point; false, the point unchanged, where the video does not scale the picture.
bool PictureToWindowPoint(SDL_Window* window, int* x, int* y);

}  // namespace plat
