#pragma once
// What the display interface needs of the application that owns it: the draw size, the
// full-screen depth, the presentation settings (wait for vertical sync, soft vsync, page
// flipping, a popup over full screen), the 3-D test wishes and the video-memory limits, and a
// few notices back. The application implements it; tests use a small fake.
#include <string>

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
  // The application's registry key under "SOFTWARE\" of the current user; empty: none.
  virtual std::string RegistryKey() const { return ""; }
  // A text value under the application's key ("Sub\Name" names a value of a subkey).
  virtual void WriteRegistryText(const std::string& name, const std::string& text) {}
  // An input recording is played back: outside results come from it.
  virtual bool IsPlayingDemo() const { return false; }
  // The 3-D test's outcome through the input recording: kept while recording, replaced by the
  // recorded values while playing back.
  virtual void SyncTestOutcome(std::string* failure, std::string* warning, bool* fresh) {}
};

}  // namespace Kite
