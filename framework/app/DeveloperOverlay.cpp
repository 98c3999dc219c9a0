/*
 * Paints short white texts into small cached images and copies them to the screen's corner.
 * Refresh counts a frame and repaints the main image on each call, while RefreshDemoTime limits
 * its own repaints by a clock. DrawInto only copies what these two painted, so it draws nothing
 * before the first Refresh.
 */
#include "framework/app/DeveloperOverlay.h"

#include <cmath>

#include "framework/common/StringUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"

namespace Kite {
namespace {

constexpr int kWidth = 50;
constexpr int kMargin = 10;

// One font for every overlay of the process; never destroyed (images may outlive the app).
Font* OverlayFont() {
  static Font* font = new SysFont("Tahoma", 8);
  return font;
}

}  // namespace

// Defined here because the header only forward-declares MemoryImage, and deleting the images needs
// the full type.
DeveloperOverlay::DeveloperOverlay() = default;
DeveloperOverlay::~DeveloperOverlay() = default;

void DeveloperOverlay::Paint(std::unique_ptr<MemoryImage>& image, const std::string& text) {
  Font* font = OverlayFont();
  if (!image) {
    image = std::make_unique<MemoryImage>();
    image->Create(kWidth, font->GetHeight() + 4);
  }
  // An existing image is painted over in place; the black fill erases the previous text.
  Graphics g(image.get());
  g.SetColor(Color(0, 0, 0));
  g.FillRect(0, 0, image->mWidth, image->mHeight);
  g.SetColor(Color(255, 255, 255));
  g.SetFont(font);
  g.DrawString(text, 2, 2 + font->GetAscent());
}

void DeveloperOverlay::Refresh(int mode, int mouseX, int mouseY) {
  // The frame that performs the reset only starts the clock and is not counted.
  if (mResetAsked) {
    mResetAsked = false;
    mFrames = 0;
    mClock.Start();
  } else {
    ++mFrames;
  }
  const double elapsed = mClock.GetDuration();
  if (elapsed >= 1000) {
    // Divides by the time really elapsed: 61 frames in 1016 ms give 60. Until a window of 1000 ms
    // is full, the previous figure stays on show.
    mFps = static_cast<int>(std::lround(mFrames * 1000.0 / elapsed));
    mFrames = 0;
    mClock.Start();
  }
  Paint(mImage, mode == 1 ? FormatString("%d,%d", mouseX, mouseY) : FormatString("FPS: %d", mFps));
}

void DeveloperOverlay::RefreshDemoTime(int remainingUpdates, int frameTime, double multiplier) {
  // A multiplier of 2 repaints every 500 ms; zero or less repaints on every call.
  if (mDemoShown && multiplier > 0 && mDemoClock.GetDuration() < 1000 / multiplier) return;
  mDemoShown = true;
  mDemoClock.Start();
  // Widened to 64 bits before multiplying, so long demos do not overflow.
  const int seconds = static_cast<int>(static_cast<int64_t>(remainingUpdates) * frameTime / 1000);
  Paint(mDemoImage, FormatString("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60));
}

void DeveloperOverlay::DrawInto(Image* screen, bool demo) {
  if (!screen || !mImage) return;
  Graphics g(screen);
  g.DrawImage(mImage.get(), screen->mWidth - mImage->mWidth - kMargin, screen->mHeight - mImage->mHeight - kMargin);
  // 15 is the margin of 10 plus a gap of 5. On a 480-pixel screen with images 17 high, the main
  // one starts at 453 and this one covers 431 to 448.
  if (demo && mDemoImage)
    g.DrawImage(mDemoImage.get(), screen->mWidth - mDemoImage->mWidth - kMargin,
                screen->mHeight - mImage->mHeight - mDemoImage->mHeight - 15);
}

}  // namespace Kite
