#pragma once
// What the display interface needs of the application that owns it: the draw size, the
// full-screen depth, the presentation settings (wait for vertical sync, soft vsync, page
// flipping, a popup over full screen), the 3-D test wishes and the video-memory limits, and a
// few notices back. The application implements it; tests use a small fake.
#include "framework/graphics/ImageHost.h"

namespace Kite {

class DisplayHost : public ImageHost {
 public:
  virtual int DrawWidth() const = 0;
  virtual int DrawHeight() const = 0;
  virtual int FullScreenBits() const { return 16; }
  virtual bool WaitForVSync() const { return false; }
  // On: the main loop paces frames by sleeping, so Redraw never waits for the beam.
  virtual bool SoftVSync() const { return true; }
  virtual bool InPopup() const { return false; }
  virtual bool FullScreenPageFlip() const { return true; }
  virtual void SetVSyncBroken() {}
  virtual bool Wants3DTest() const { return false; }
  virtual bool AutoEnable3D() const { return false; }
  virtual int MinVideoMemory() const { return 6; }
  virtual int RecommendedVideoMemory() const { return 14; }
  // The 3-D test ran now and its results are new.
  virtual void On3DTestProblem() {}
};

}  // namespace Kite
