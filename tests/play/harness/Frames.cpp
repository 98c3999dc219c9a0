/*
 * Reads the game's picture back for a play-through, either as pixels to keep or as a 64-bit digest
 * to compare. The frame and digest readers take the screen image under the display's lock and end
 * a 3-D scene first, so that its drawing is in the surface. The primary reader takes what the
 * player sees, with the pointer moved to the given place. The driver hands the digest reader the
 * same record at each call, which lets an unchanged surface keep its digest without being hashed
 * again.
 */
#include "Frames.h"

#include <cstring>

#include "framework/app/KiteAppBase.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "support/PrimaryFrame.h"

namespace play {

// Without a display or screen surface it returns false and leaves the outputs untouched; when only
// the copy fails, the size is already set and the buffer is already resized.
bool read_frame(Kite::KiteAppBase& app, std::vector<uint32_t>& argb, int& width, int& height) {
  Kite::DDInterface* display = app.GetDDInterface();
  if (!display || !display->GetScreenImage() || !display->GetScreenImage()->GetSurface()) return false;
  w32::EnterCriticalSection(&display->Lock());
  // In 3-D the device draws into the surface when its scene ends.
  if (display->Is3D()) display->GetD3DInterface()->EndFrame();
  Kite::DDImage lent(display);
  lent.AttachSurface(display->GetScreenImage()->GetSurface());
  width = lent.GetWidth();
  height = lent.GetHeight();
  argb.assign(static_cast<size_t>(width) * height, 0);
  const bool copied = lent.CopySurfacePixels(argb.data());
  w32::LeaveCriticalSection(&display->Lock());
  return copied;
}

bool read_primary(Kite::KiteAppBase& app, int pointer_x, int pointer_y, std::vector<uint32_t>& argb, int& width,
                  int& height) {
  Kite::DDInterface* display = app.GetDDInterface();
  if (!display || !display->GetPrimarySurface()) return false;
  display->MoveCursor(pointer_x, pointer_y);
  width = app.mWidth;
  height = app.mHeight;
  argb = kite_test::PrimaryFrame(*display, app.mMainWindow, width, height);
  return true;
}

namespace {

// FNV-1a over 64-bit lanes: four lanes side by side, so the multiplications overlap.
void hash_row(const uint8_t* row, size_t bytes, uint64_t (&hash)[4]) {
  size_t i = 0;
  // A row of 40 bytes makes one round, bytes 0 to 7 going to lane 0 and 8 to 15 to lane 1; its
  // last 8 bytes then go singly into lane 0.
  for (; i + 32 <= bytes; i += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      // Copied rather than cast, since a row need not be aligned for 64-bit reads.
      std::memcpy(&word, row + i + lane * 8, sizeof word);
      hash[lane] = (hash[lane] ^ word) * 1099511628211ull;
    }
  }
  for (; i < bytes; ++i) hash[0] = (hash[0] ^ row[i]) * 1099511628211ull;
}

}  // namespace

uint64_t frame_digest(Kite::KiteAppBase& app, FrameDigest& last) {
  Kite::DDInterface* display = app.GetDDInterface();
  if (!display || !display->GetScreenImage() || !display->GetScreenImage()->GetSurface()) return last.digest = 0;
  w32::EnterCriticalSection(&display->Lock());
  if (display->Is3D()) display->GetD3DInterface()->EndFrame();
  w32::IDirectDrawSurface* surface = display->GetScreenImage()->GetSurface();
  // Compared only after the scene has ended, since ending it may draw into the surface.
  if (surface->Serial() != last.surface || surface->ContentVersion() != last.version) {
    uint64_t hash[4] = {1469598103934665603ull, 1469598103934665603ull, 1469598103934665603ull, 1469598103934665603ull};
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    const bool read = surface->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_READONLY, nullptr) >= 0;
    if (read) {
      // Rows are lPitch bytes apart, but only the pixels are hashed: 800 pixels of 32 bits give
      // 3200 bytes, and padding beyond them cannot change the digest.
      const size_t row_bytes = static_cast<size_t>(desc.dwWidth) * desc.ddpfPixelFormat.dwRGBBitCount / 8;
      for (w32::DWORD y = 0; y < desc.dwHeight; ++y)
        hash_row(static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(y) * desc.lPitch, row_bytes, hash);
      surface->Unlock(nullptr);
    }
    // (The version as the pixels were read: held draws are done by then.)
    last = {read ? surface->Serial() : 0, surface->ContentVersion(),
            ((hash[0] * 31 + hash[1]) * 31 + hash[2]) * 31 + hash[3]};
  }
  w32::LeaveCriticalSection(&display->Lock());
  return last.digest;
}

}  // namespace play
