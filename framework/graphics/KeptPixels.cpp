/*
 * Saves a rectangle of an image's raw pixels and later writes all or part of it back. KeepPart
 * fills a KeptPixels with tightly packed rows, their rectangle and pixel size, and PutBackPart
 * checks these against the image before copying. mOnSurface records whether the bytes came from a
 * DirectDraw surface or from ARGB memory, and they go back only to the same kind, because the
 * surface's pixel layout may differ. On false, the image's pixels have not been changed by the
 * copy.
 */
#include "framework/graphics/KeptPixels.h"

#include <cstring>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"

namespace Kite {

namespace {

// A non-empty `part` that lies wholly in `rect`.
bool Within(const Rect& part, const Rect& rect) {
  // Touching edges are allowed: x = 60 with width 40 fits a width of 100. Empty parts are refused.
  return part.mWidth > 0 && part.mHeight > 0 && part.mX >= rect.mX && part.mY >= rect.mY &&
         part.mX + part.mWidth <= rect.mX + rect.mWidth && part.mY + part.mHeight <= rect.mY + rect.mHeight;
}

bool Inside(const Rect& rect, int32_t width, int32_t height) { return Within(rect, Rect(0, 0, width, height)); }

// Copies `rows` rows of `row_bytes` bytes.
void CopyRows(const uint8_t* from, size_t from_pitch, uint8_t* to, size_t to_pitch, int32_t rows, size_t row_bytes) {
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to + static_cast<size_t>(y) * to_pitch, from + static_cast<size_t>(y) * from_pitch, row_bytes);
}

// The first byte of `rect` in an image's rows `pitch` bytes apart.
size_t Offset(const Rect& rect, size_t pitch, int32_t bytes_per_pixel) {
  return static_cast<size_t>(rect.mY) * pitch + static_cast<size_t>(rect.mX) * bytes_per_pixel;
}

// Drops the gaps between the source's rows, so the kept pitch is exactly width times pixel size.
// The caller must have checked that rect lies in the image.
void Keep(const uint8_t* base, size_t pitch, const Rect& rect, int32_t bytes_per_pixel, KeptPixels* kept) {
  const size_t row_bytes = static_cast<size_t>(rect.mWidth) * bytes_per_pixel;
  kept->mRect = rect;
  kept->mBytesPerPixel = bytes_per_pixel;
  kept->mBytes.resize(row_bytes * rect.mHeight);
  CopyRows(base + Offset(rect, pitch, bytes_per_pixel), pitch, kept->mBytes.data(), row_bytes, rect.mHeight, row_bytes);
}

// The kept pixels of `part` (inside the kept rectangle) written back.
void PutBack(const KeptPixels& kept, const Rect& part, uint8_t* base, size_t pitch) {
  const size_t kept_pitch = static_cast<size_t>(kept.mRect.mWidth) * kept.mBytesPerPixel;
  // Moves the part into the kept rectangle's own coordinates. For pixels kept at (10, 20), 40 wide
  // with 4 bytes each, a part at (15, 22) becomes (5, 2) and starts at byte 2 * 160 + 5 * 4 = 340.
  const Rect in_kept(part.mX - kept.mRect.mX, part.mY - kept.mRect.mY, part.mWidth, part.mHeight);
  CopyRows(kept.mBytes.data() + Offset(in_kept, kept_pitch, kept.mBytesPerPixel), kept_pitch,
           base + Offset(part, pitch, kept.mBytesPerPixel), pitch, part.mHeight,
           static_cast<size_t>(part.mWidth) * kept.mBytesPerPixel);
}

// Confirms that the buffer has exactly the size its rectangle and this pixel size call for, so
// PutBack cannot read beyond it.
bool Whole(const KeptPixels& kept, int32_t bytes_per_pixel) {
  return kept.mBytesPerPixel == bytes_per_pixel &&
         kept.mBytes.size() == static_cast<size_t>(kept.mRect.mWidth) * kept.mRect.mHeight * bytes_per_pixel;
}

}  // namespace

// Kinds of image that do not override this pair keep nothing, and their callers get false.
bool Image::KeepPart(const Rect&, KeptPixels*) { return false; }
bool Image::PutBackPart(const KeptPixels&, const Rect&) { return false; }

bool MemoryImage::KeepPart(const Rect& rect, KeptPixels* kept) {
  if (!Inside(rect, mWidth, mHeight)) return false;
  uint32_t* bits = GetPixels();
  if (!bits) return false;
  kept->mOnSurface = false;
  Keep(reinterpret_cast<const uint8_t*>(bits), static_cast<size_t>(mWidth) * 4, rect, 4, kept);
  return true;
}

bool MemoryImage::PutBackPart(const KeptPixels& kept, const Rect& part) {
  // The kept rectangle is checked against the image's present size, which may differ from the size
  // at the time of keeping.
  if (kept.mOnSurface || !Whole(kept, 4) || !Inside(kept.mRect, mWidth, mHeight) || !Within(part, kept.mRect))
    return false;
  uint32_t* bits = GetPixels();
  if (!bits) return false;
  PutBack(kept, part, reinterpret_cast<uint8_t*>(bits), static_cast<size_t>(mWidth) * 4);
  // Comes after the copy, so a refused call does not mark the image as changed.
  SignalBitsChanged();
  return true;
}

bool DDImage::KeepPart(const Rect& rect, KeptPixels* kept) {
  if (!mSurface) return MemoryImage::KeepPart(rect, kept);
  // A memory copy may be newer than the surface.
  if (mBits || mNoLock || !Inside(rect, mWidth, mHeight)) return false;
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  if (mSurface->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_READONLY, nullptr) < 0) return false;
  // The pixel size comes from the locked surface itself; only 2 and 4 bytes are handled.
  const int32_t bytes = static_cast<int32_t>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  const bool read = desc.lpSurface && (bytes == 2 || bytes == 4);
  if (read) {
    kept->mOnSurface = true;
    Keep(static_cast<const uint8_t*>(desc.lpSurface), static_cast<size_t>(desc.lPitch), rect, bytes, kept);
  }
  // Runs whether or not the pixels were taken, as every successful lock needs its unlock.
  mSurface->Unlock(nullptr);
  return read;
}

// Unlike KeepPart, this accepts an image that also has a memory copy, since that copy is dropped
// once the surface has been written.
bool DDImage::PutBackPart(const KeptPixels& kept, const Rect& part) {
  if (!mSurface) return MemoryImage::PutBackPart(kept, part);
  if (!kept.mOnSurface || mNoLock || !Inside(kept.mRect, mWidth, mHeight) || !Within(part, kept.mRect)) return false;
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  if (mSurface->Lock(nullptr, &desc, w32::DDLOCK_WAIT, nullptr) < 0) return false;
  const int32_t bytes = static_cast<int32_t>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  // Pixels kept at another depth are refused here: 2-byte pixels do not go back to a surface that
  // now has 4.
  const bool fits = desc.lpSurface && Whole(kept, bytes);
  if (fits) PutBack(kept, part, static_cast<uint8_t*>(desc.lpSurface), static_cast<size_t>(desc.lPitch));
  mSurface->Unlock(nullptr);
  // The surface is the one current copy now.
  if (fits) DropMemoryPixels();
  return fits;
}

}  // namespace Kite
