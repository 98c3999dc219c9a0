#pragma once
// The developer overlay: a small image in the screen's bottom right corner showing the frame
// rate ("FPS: %d") or the mouse position ("%d,%d"), and above it, while a demo plays, the
// recorded time left ("%02d:%02d:%02d"). White text in the 8-point "Tahoma" on black; each
// image is 50 pixels wide and the font's height + 4 high. Main thread only.
#include <memory>
#include <string>

#include "framework/common/HighResTimer.h"

namespace Kite {

class Font;
class Image;
class MemoryImage;

class DeveloperOverlay {
 public:
  DeveloperOverlay();
  ~DeveloperOverlay();

  // Counts a frame and redraws the image of the mode (0 frame rate, 1 mouse position).
  void Refresh(int mode, int mouseX, int mouseY);
  // The frame-rate counter starts again at the next frame.
  void ResetFrameRate() { mResetAsked = true; }
  // At most once per 1000 / multiplier ms.
  void RefreshDemoTime(int remainingUpdates, int frameTime, double multiplier);
  // Into the screen image at 10 pixels from the right and bottom edges; the demo time above.
  void DrawInto(Image* screen, bool demo);

  int FramesPerSecond() const { return mFps; }
  MemoryImage* GetImage() { return mImage.get(); }
  MemoryImage* GetDemoImage() { return mDemoImage.get(); }

 private:
  void Paint(std::unique_ptr<MemoryImage>& image, const std::string& text);

  std::unique_ptr<MemoryImage> mImage;
  std::unique_ptr<MemoryImage> mDemoImage;
  HighResTimer mClock;
  HighResTimer mDemoClock;
  bool mResetAsked = true;
  bool mDemoShown = false;
  int mFrames = 0;
  int mFps = 0;
};

}  // namespace Kite
