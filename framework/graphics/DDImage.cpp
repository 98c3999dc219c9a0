/*
 * Keeps an image in memory pixels, on a DirectDraw surface or in both, and sends each drawing call
 * to Direct3D, to the software code of MemoryImage or to the surface. The surface is built from
 * the memory pixels when first needed, and GetPixels reads it back when the memory copy is gone.
 * The two copies are kept in step by throwing one away: drawing on the surface ends in
 * DropMemoryPixels, and SignalBitsChanged drops the surface after a change in memory. Direct
 * access to the surface lies between LockSurface and UnlockSurface, which are counted and refuse
 * the image that Direct3D is drawing on.
 */
#include "framework/graphics/DDImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/graphics/D3DDraws.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/rasteriser/RasterTypes.h"

namespace Kite {

namespace {

constexpr size_t kLockDescSize = w32::kSurfaceDescSize;

// A memory pixel in the surface's format, from the display's widths and shifts and the
// surface's masks.
uint32_t ToSurface(uint32_t pixel, const NativeDisplay& d, const w32::DDPIXELFORMAT& pf) {
  // Each channel is cut to the surface's width and moved into place, and the mask removes the
  // higher channels shifted along with it. In 5-6-5, 0xFFFF8040 gives red 31, green 32 and blue 8,
  // which is 0xFC08.
  return (((pixel >> (24 - d.mRedBits)) << d.mRedShift) & pf.dwRBitMask) |
         (((pixel >> (16 - d.mGreenBits)) << d.mGreenShift) & pf.dwGBitMask) |
         (((pixel >> (8 - d.mBlueBits)) << d.mBlueShift) & pf.dwBBitMask);
}

// The way back from ToSurface, with alpha set to 255. The bits cut off stay zero: 0xFC08 in 5-6-5
// comes back as 0xFFF88040.
uint32_t FromSurface(uint32_t pixel, const NativeDisplay& d) {
  const uint32_t r = ((pixel >> d.mRedShift) << (8 - d.mRedBits)) & 0xFF;
  const uint32_t g = ((pixel >> d.mGreenShift) << (8 - d.mGreenBits)) & 0xFF;
  const uint32_t b = ((pixel >> d.mBlueShift) << (8 - d.mBlueBits)) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Lowest free colour of the bit set, group by group of 32; `highest` goes on to the last group
// that has one. False when every colour is used.
bool FreeColour(const std::vector<uint32_t>& used, bool highest, uint32_t* found) {
  bool any = false;
  for (size_t group = 0; group < used.size(); ++group) {
    // Skipping full groups also guarantees that the bit search below finds a zero and ends.
    if (used[group] == 0xFFFFFFFFu) continue;
    uint32_t bit = 0;
    while (used[group] & (1u << bit)) ++bit;
    *found = static_cast<uint32_t>(group * 32 + bit);
    any = true;
    // With `highest`, the later groups overwrite the result; if nothing is used among 65536
    // colours, it ends at group 2047, bit 0, which is 65504. When no colour is free, *found is
    // untouched, so callers preset it.
    if (!highest) break;
  }
  return any;
}

}  // namespace

// Registers with the display; the destructor takes the image off again unless DetachFromDisplay
// has already cut the link. Without a display the application comes from GetImageHost.
DDImage::DDImage(DDInterface* display)
    : MemoryImage(display ? display->GetApp() : GetImageHost()), mDDInterface(display) {
  if (mDDInterface) mDDInterface->AddImage(this);
}

DDImage::~DDImage() {
  if (mSurface) mSurface->Release();
  mSurface = nullptr;
  if (mDDInterface) mDDInterface->RemoveImage(this);
}

void DDImage::DetachFromDisplay() {
  // Must run while mDDInterface is still set, because reading the pixels back needs the display's
  // formats. An attached surface is not read back; only the reference to it is given up.
  if (mSurface && !mSurfaceAttached) ReleaseSurface();
  if (mSurface) mSurface->Release();
  mSurface = nullptr;
  mLockCount = 0;
  mDDInterface = nullptr;
}

// True for the one case in which drawing goes to the 3-D device: 3-D is on and this image holds
// the display's own draw surface.
bool DDImage::IsDirect3DTarget() const {
  return mDDInterface && mDDInterface->Is3D() && mSurface && mSurface == mDDInterface->GetDrawSurface();
}

bool DDImage::IsDisplay3DDrawSurface() const { return IsDirect3DTarget(); }

// Refreshes the flags first, since the choice depends on them. A transparent image may still be
// filled on its surface when its first pixel is transparent, as the colour key then comes from
// that pixel.
bool DDImage::DrawnInSoftwareForFill() {
  UpdateAlphaFlags();
  return !mDDInterface || mDrawToBits || mHasAlpha || (mHasTrans && !mFirstPixelTrans) || mDDInterface->Is3D();
}

// Stricter than the test for fills: any transparency sends a line to software, wherever the first
// transparent pixel is.
bool DDImage::DrawnInSoftwareForLine() const {
  return !mDDInterface || mDrawToBits || mHasAlpha || mHasTrans || mDDInterface->Is3D();
}

// The same test as for fills, except that the cursor area image stays on its surface even when 3-D
// is on.
bool DDImage::DrawnInSoftwareForBlit() const {
  if (!mDDInterface || mDrawToBits || mHasAlpha || (mHasTrans && !mFirstPixelTrans)) return true;
  return mDDInterface->Is3D() && !IsCursorArea();
}

bool DDImage::IsCursorArea() const { return mDDInterface && mDDInterface->IsCursorAreaImage(this); }

// --- the surface ---

bool DDImage::BuildSurface() {
  if (mSurface) return true;
  if (!mDDInterface) return false;
  UpdateAlphaFlags();
  // A colour key can make a pixel either present or absent, so an image with partial alpha gets no
  // surface.
  if (mHasAlpha) return false;
  // FillSurface reads mBits, so an image that has only a palette and indices is expanded first.
  if (mColorTable && !mBits) GetPixels();
  // Set before the attempt: PurgeBits and ApplyPendingHints see from it that a surface is wanted,
  // even if creating one fails now.
  mWantDDSurface = true;
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_HEIGHT | w32::DDSD_WIDTH;
  desc.dwWidth = static_cast<w32::DWORD>(mWidth);
  desc.dwHeight = static_cast<w32::DWORD>(mHeight);
  desc.ddsCaps.dwCaps = mVideoMemory ? w32::DDSCAPS_VIDEOMEMORY : w32::DDSCAPS_SYSTEMMEMORY;
  w32::CRITICAL_SECTION& lock = mDDInterface->Lock();
  // The display's critical section is held from the creation to the end of the filling, so every
  // way out below has to leave it.
  w32::EnterCriticalSection(&lock);
  w32::IDirectDrawSurface* surface = nullptr;
  if (mDDInterface->CreateSurface(&desc, &surface) < 0 || !surface) {
    w32::LeaveCriticalSection(&lock);
    return false;
  }
  // Stored before LockSurface is called, which would otherwise find no surface and call
  // BuildSurface again.
  mSurface = surface;
  if (!LockSurface()) {
    // A surface that cannot be filled is no copy of the image.
    mSurface->Release();
    mSurface = nullptr;
    w32::LeaveCriticalSection(&lock);
    return false;
  }
  const bool filled = FillSurface();
  UnlockSurface();
  if (!filled) {
    mSurface->Release();
    mSurface = nullptr;
  }
  w32::LeaveCriticalSection(&lock);
  return filled;
}

// Fills the locked surface from the memory pixels and sets the colour key.
bool DDImage::FillSurface() {
  const w32::DDSURFACEDESC2& ld = mLockedSurfaceDesc;
  const w32::DWORD bits = ld.ddpfPixelFormat.dwRGBBitCount;
  // Other depths have no conversion here, and false makes BuildSurface give up the new surface.
  if (bits != 16 && bits != 32) return false;
  if (!ld.lpSurface) return true;
  const NativeDisplay& d = *mDDInterface;
  const uint32_t* pixels = mBits.get();
  uint32_t key = 0;
  const bool keyed = mHasTrans;
  auto* base = static_cast<uint8_t*>(ld.lpSurface);
  const int w = mWidth, h = mHeight;
  const size_t count = PixelCount();
  if (bits == 16) {
    // The whole image is converted before anything is written, because the choice of a key must
    // compare 16-bit values: colours that differ in memory can become equal here.
    std::vector<uint16_t> converted(count);
    if (pixels)
      for (size_t i = 0; i < count; ++i)
        converted[i] = static_cast<uint16_t>(ToSurface(pixels[i], d, ld.ddpfPixelFormat));
    if (pixels && keyed) {
      // If the first pixel is transparent, its converted colour is the key and no pixel is
      // changed. Otherwise a key is looked for, and every pixel with alpha below 255 is
      // overwritten with it.
      if (mFirstPixelTrans) {
        key = converted.empty() ? 0 : converted[0];
      } else {
        key = FindColourKey16(converted.data());
        for (size_t i = 0; i < count; ++i)
          if ((pixels[i] >> 24) < 255) converted[i] = static_cast<uint16_t>(key);
      }
    }
    if (pixels)
      for (int y = 0; y < h; ++y)
        std::memcpy(base + static_cast<size_t>(y) * ld.lPitch, converted.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 2);
    if (keyed) {
      // Both ends of the range are the same, so exactly one colour is left out when this surface
      // is the source of a keyed blit.
      w32::DDCOLORKEY ck{key, key};
      mSurface->SetColorKey(w32::DDCKEY_SRCBLT, &ck);
    }
    return true;
  }
  if (!pixels) return true;
  if (keyed) key = mFirstPixelTrans ? ToSurface(pixels[0], d, ld.ddpfPixelFormat) : FindColourKey32();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * ld.lPitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
      // The key replaces pixels that are not fully opaque only when it had to be searched for;
      // with a transparent first pixel the colours are written as they are.
      row[x] = keyed && !mFirstPixelTrans && (p >> 24) < 255 ? key : ToSurface(p, d, ld.ddpfPixelFormat);
    }
  }
  if (keyed) {
    w32::DDCOLORKEY ck{key, key};
    mSurface->SetColorKey(w32::DDCKEY_SRCBLT, &ck);
  }
  return true;
}

// Tries the colour of the first pixel that is not opaque. If an opaque pixel has the same 16-bit
// value, that pixel would vanish in keyed blits, so a colour not in use is looked for instead.
uint32_t DDImage::FindColourKey16(const uint16_t* converted) const {
  const uint32_t* pixels = mBits.get();
  const size_t count = PixelCount();
  size_t first = 0;
  while (first < count && (pixels[first] >> 24) == 255) ++first;
  if (first == count) return 0;
  const uint32_t candidate = converted[first];
  bool collides = false;
  // Compares converted values: 0x000001 and 0x000000 are different colours in memory but both
  // become 0 in 5-6-5.
  for (size_t i = 0; i < count && !collides; ++i) collides = (pixels[i] >> 24) == 255 && converted[i] == candidate;
  if (!collides) return candidate;
  // One bit for each 16-bit colour, in 2048 words. Colour 2113 is word 66 (2113 >> 5), bit 1 (2113
  // & 31). Pixels with alpha 0 are not marked, since the key will overwrite them anyway.
  std::vector<uint32_t> used(65536 / 32, 0);
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] >> 24) > 0) used[converted[i] >> 5] |= 1u << (converted[i] & 31);
  // Remains the candidate when all colours are taken.
  uint32_t free = candidate;
  FreeColour(used, true, &free);
  return free;
}

// The same search over 24-bit colours, without conversion. It ends at the lowest free colour,
// where the 16-bit search goes on to the last group with one.
uint32_t DDImage::FindColourKey32() const {
  const uint32_t* pixels = mBits.get();
  const size_t count = PixelCount();
  size_t first = 0;
  while (first < count && (pixels[first] >> 24) == 255) ++first;
  if (first == count) return 0;
  const uint32_t candidate = pixels[first] & 0xFFFFFF;
  bool collides = false;
  for (size_t i = 0; i < count && !collides; ++i)
    collides = (pixels[i] >> 24) == 255 && (pixels[i] & 0xFFFFFF) == candidate;
  if (!collides) return candidate;
  // The set has 524288 words, 2 MB, and is made only after a collision has been found.
  std::vector<uint32_t> used((1u << 24) / 32, 0);
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] >> 24) > 0) used[(pixels[i] & 0xFFFFFF) >> 5] |= 1u << (pixels[i] & 31);
  uint32_t free = candidate;
  FreeColour(used, false, &free);
  return free;
}

// Builds the surface on first use; null when it cannot be built, for example for an image with
// alpha.
w32::IDirectDrawSurface* DDImage::GetSurface() {
  if (!mSurface) BuildSurface();
  return mSurface;
}

// Locks may be nested: the first one locks the surface and fills mLockedSurfaceDesc, later ones
// only raise the count. Each success needs one UnlockSurface; a failure leaves the count as it
// was.
bool DDImage::LockSurface() {
  if (IsDirect3DTarget()) return false;
  if (mLockCount == 0) {
    std::memset(&mLockedSurfaceDesc, 0, sizeof(mLockedSurfaceDesc));
    mLockedSurfaceDesc.dwSize = static_cast<w32::DWORD>(kLockDescSize);
    // BuildSurface takes and returns a lock of its own to fill the surface, so the count is back
    // at zero for the lock that follows.
    if (!mSurface && !BuildSurface()) return false;
    if (mLockCount == 0 && mSurface->Lock(nullptr, &mLockedSurfaceDesc, w32::DDLOCK_WAIT, nullptr) < 0) return false;
  }
  ++mLockCount;
  return true;
}

bool DDImage::UnlockSurface() {
  if (IsDirect3DTarget()) return false;
  // An unlock without a lock changes nothing and still counts as success.
  if (mLockCount <= 0) return true;
  if (--mLockCount == 0 && mSurface) mSurface->Unlock(nullptr);
  return true;
}

void DDImage::AttachSurface(w32::IDirectDrawSurface* surface) {
  // Marks the surface as belonging to someone else: PurgeBits, DropExtraBuffers,
  // DropDisplayBuffers and SignalBitsChanged leave it in place from now on.
  mSurfaceAttached = true;
  // The new reference is taken before the old one is given up, so attaching the same surface again
  // cannot destroy it in between.
  if (surface) surface->AddRef();
  if (mSurface) mSurface->Release();
  mSurface = surface;
  if (surface) {
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_HEIGHT | w32::DDSD_WIDTH;
    surface->GetSurfaceDesc(&desc);
    // The image takes the surface's size, since the row loops over locked pixels run by mWidth and
    // mHeight.
    mWidth = static_cast<int32_t>(desc.dwWidth);
    mHeight = static_cast<int32_t>(desc.dwHeight);
  }
  mNoLock = false;
}

void DDImage::ReleaseSurface() {
  if (!mSurface) return;
  // If no pixels, palette or 3-D data exist, the surface is the last copy and is read back before
  // it goes.
  if (!mColorTable && !mBits && !mD3DData) GetPixels();
  while (mLockCount > 0) UnlockSurface();
  mSurface->Release();
  mSurface = nullptr;
}

// Called after drawing on the surface, which makes the memory pixels and everything derived from
// them out of date. The surface is then the only copy until GetPixels reads it again.
void DDImage::DropMemoryPixels() {
  mBits.reset();
  DropDisplayWords();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
  mColorTable.reset();
  mColorIndices.reset();
}

// Needs room for mWidth x mHeight pixels in out, and a display, whose shifts FromSurface uses;
// both callers check for the display. Writes nothing when the depth is unsuitable or there is no
// pixel pointer.
bool DDImage::ConvertLockedPixels(const w32::DDSURFACEDESC2& ld, uint32_t* out) const {
  const w32::DWORD bits = ld.ddpfPixelFormat.dwRGBBitCount;
  if ((bits != 16 && bits != 32) || !ld.lpSurface) return false;
  const auto* base = static_cast<const uint8_t*>(ld.lpSurface);
  for (int y = 0; y < mHeight; ++y) {
    const uint8_t* row = base + static_cast<size_t>(y) * ld.lPitch;
    for (int x = 0; x < mWidth; ++x) {
      uint32_t p;
      if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        p = v;
      } else {
        std::memcpy(&p, row + 4 * x, 4);
      }
      out[static_cast<size_t>(y) * mWidth + x] = FromSurface(p, *mDDInterface);
    }
  }
  return true;
}

// Existing memory pixels are returned at once, and without a surface the base class provides them.
// Otherwise the surface is read back and kept as mBits; null means it could not be locked or
// converted.
uint32_t* DDImage::GetPixels() {
  if (mBits) return mBits.get();
  if (!mSurface) return MemoryImage::GetPixels();
  if (mNoLock || !mDDInterface || !LockSurface()) return nullptr;
  const size_t count = PixelCount();
  // One word more than the pixels, which holds kSentinel.
  std::unique_ptr<uint32_t[]> pixels(new uint32_t[count + 1]);
  pixels[count] = kSentinel;
  const bool read = ConvertLockedPixels(mLockedSurfaceDesc, pixels.get());
  UnlockSurface();
  if (!read) return nullptr;
  // Taken over only after a complete read, so a failure never leaves half-filled pixels in mBits.
  mBits = std::move(pixels);
  return mBits.get();
}

// Reads the surface into the caller's buffer of PixelCount() words and leaves mBits, the lock
// count and mLockedSurfaceDesc untouched.
bool DDImage::CopySurfacePixels(uint32_t* out) {
  if (!mSurface || !mDDInterface) return false;
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = static_cast<w32::DWORD>(kLockDescSize);
  if (mSurface->Lock(nullptr, &desc, w32::DDLOCK_WAIT, nullptr) < 0) return false;
  const bool read = ConvertLockedPixels(desc, out);
  mSurface->Unlock(nullptr);
  return read;
}

void DDImage::SetVideoMemory(bool videoMemory) {
  if (videoMemory == mVideoMemory) return;
  mVideoMemory = videoMemory;
  // The pixels are fetched before the surface goes, so that the next BuildSurface can fill a new
  // one in the other kind of memory.
  GetPixels();
  ReleaseSurface();
}

// Sets the key from the surface's own first pixel, which works only if that pixel is the
// transparent one. An image marked mNoLock cannot be read and is reported as done without a key.
bool DDImage::SetupColourKey() {
  if (!BuildSurface()) return false;
  if (mNoLock) return true;
  if (!mHasTrans || !mFirstPixelTrans) return false;
  w32::IDirectDrawSurface* primary = mDDInterface->GetPrimarySurface();
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  if (!primary || primary->GetSurfaceDesc(&desc) < 0) return false;
  const w32::DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  if (!LockSurface()) return false;
  uint32_t key = 0;
  // The primary surface's depth decides how many bytes the first pixel has: 2 at 16 bits,
  // otherwise 4 are read.
  if (bits == 16) {
    uint16_t v;
    std::memcpy(&v, mLockedSurfaceDesc.lpSurface, 2);
    key = v;
  } else {
    std::memcpy(&key, mLockedSurfaceDesc.lpSurface, 4);
  }
  w32::DDCOLORKEY ck{key, key};
  mSurface->SetColorKey(w32::DDCKEY_SRCBLT, &ck);
  return UnlockSurface();
}

// --- the memory-image slots ---

void DDImage::PurgeBits() {
  if (mSurfaceAttached) return;
  // Remembered so that ApplyPendingHints can purge again later.
  mPurgeBits = true;
  UpdateAlphaFlags();
  // With 3-D drawing the surface is not kept: its pixels are brought into memory and the rest is
  // left to the base class. Otherwise a wanted surface becomes the only copy, and the memory
  // pixels go only after it has been built.
  if (mApp && mApp->Is3DAccelerated()) {
    GetPixels();
    ReleaseSurface();
    MemoryImage::PurgeBits();
  } else if (mWantDDSurface && BuildSurface()) {
    mBits.reset();
    mColorIndices.reset();
    mColorTable.reset();
  } else {
    MemoryImage::PurgeBits();
  }
}

void DDImage::DropExtraBuffers() {
  if (mSurfaceAttached) return;
  DropSoftwareBuffers();
  DropTextures();
  // Runs last and judges by what is then left whether the pixels must be read back from the
  // surface.
  ReleaseSurface();
}

// The order matters: Palettise drops an existing surface, so building one comes last. If PurgeBits
// has already built it, BuildSurface returns at once.
void DDImage::ApplyPendingHints() {
  if (mWantPal) Palettise();
  if (mPurgeBits) PurgeBits();
  if (mWantDDSurface) BuildSurface();
}

// The memory pixels count as the true ones here, so the surface is released without being read
// back, unlike in ReleaseSurface. The next use builds a new one from memory.
void DDImage::SignalBitsChanged() {
  ++mBitsChangedCount;
  mBitsChanged = true;
  DropDisplayWords();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
  if (mSurface && !mSurfaceAttached) {
    while (mLockCount > 0) UnlockSurface();
    mSurface->Release();
    mSurface = nullptr;
  }
}

// With a surface the flags stay as they are: the memory pixels may have been dropped, and those
// read back are opaque and no longer show which ones were transparent.
void DDImage::UpdateAlphaFlags() {
  if (!mSurface) MemoryImage::UpdateAlphaFlags();
}

void DDImage::DropDisplayBuffers() {
  if (mSurfaceAttached) return;
  // Makes sure that a copy of the pixels exists in memory before the surface is released.
  if (!mBits && !mColorIndices) GetPixels();
  DropDisplayWords();
  mRLAdditiveData.reset();
  ReleaseSurface();
}

void DDImage::Create(int width, int height) {
  mBits.reset();
  mWidth = width;
  mHeight = height;
  // Also drops a surface of the former size, unless it is an attached one.
  SignalBitsChanged();
}

bool DDImage::Palettise() {
  if (!MemoryImage::Palettise()) return false;
  // The surface was filled before the image got its palette, so it is dropped and rebuilt on
  // demand.
  if (mSurface) {
    while (mLockCount > 0) UnlockSurface();
    mSurface->Release();
    mSurface = nullptr;
  }
  return true;
}

// --- routing ---

D3DDraws* DDImage::Direct3D() const { return IsDirect3DTarget() ? mDDInterface->GetD3D() : nullptr; }

// True means that the polygon belongs to the 3-D device and the caller must not draw it too; false
// leaves the drawing to the caller.
bool DDImage::FillPolygonAccelerated(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                                     int offsetX, int offsetY) {
  if (!IsDirect3DTarget()) return false;
  if (D3DDraws* d3d = mDDInterface->GetD3D()) d3d->FillPoly(points, count, clip, color, drawMode, offsetX, offsetY);
  return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D()) d3d->FillRect(rect, color, drawMode);
    return;
  }
  if (DrawnInSoftwareForFill()) {
    MemoryImage::FillRect(rect, color, drawMode);
    return;
  }
  // Only modes 0 and 1 draw on the surface; the memory copy is dropped afterwards in either case.
  if (drawMode == 0) FillRectNormal(rect, color);
  if (drawMode == 1) FillRectAdditive(rect, color);
  DropMemoryPixels();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  DrawLineRouted(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  DrawLineRouted(x1, y1, x2, y2, color, drawMode, true);
}

// `smooth` has an effect only for sloped lines drawn on the surface; the Direct3D and software
// paths do not receive it.
void DDImage::DrawLineRouted(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                             bool smooth) {
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D()) d3d->DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  if (DrawnInSoftwareForLine()) {
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  const int ix1 = static_cast<int>(x1), iy1 = static_cast<int>(y1);
  const int ix2 = static_cast<int>(x2), iy2 = static_cast<int>(y2);
  // Level and upright lines become rectangles one pixel thick that include both ends: x from 3 to
  // 7 gives a width of 5. FillRect then does its own routing and drops the memory pixels.
  if (y1 == y2) {
    FillRect(Rect(std::min(ix1, ix2), iy1, std::max(ix1, ix2) - std::min(ix1, ix2) + 1, static_cast<int>(y2 - y1 + 1)),
             color, drawMode);
    return;
  }
  if (x1 == x2) {
    FillRect(Rect(ix1, std::min(iy1, iy2), static_cast<int>(x2 - x1 + 1), std::max(iy1, iy2) - std::min(iy1, iy2) + 1),
             color, drawMode);
    return;
  }
  UpdateAlphaFlags();
  if (drawMode == 0) smooth ? DrawLineSmoothNormal(x1, y1, x2, y2, color) : DrawLineNormal(x1, y1, x2, y2, color);
  if (drawMode == 1) smooth ? DrawLineSmoothAdditive(x1, y1, x2, y2, color) : DrawLineAdditive(x1, y1, x2, y2, color);
  DropMemoryPixels();
}

void DDImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                    const uint8_t* coverage, int coverX, int coverY, int coverWidth, int coverHeight) {
  // Returns early because the box below starts from spans[0].
  if (count <= 0) return;
  if (IsDirect3DTarget()) {
    // The spans drawn through a temporary image of their box; a copy keeps the caller's array.
    int left = spans[0].mX, right = spans[0].mX + spans[0].mWidth - 1, top = spans[0].mY, bottom = spans[0].mY;
    // The box uses inclusive edges: spans at x 10 of width 5 and x 12 of width 6 reach from 10 to
    // 17, so the temporary image is 8 wide.
    for (int i = 1; i < count; ++i) {
      left = std::min(left, spans[i].mX);
      right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
      top = std::min(top, spans[i].mY);
      bottom = std::max(bottom, spans[i].mY);
    }
    std::vector<Span> shifted(spans, spans + count);
    for (Span& s : shifted) {
      s.mX -= left;
      s.mY -= top;
    }
    MemoryImage temp(nullptr);
    temp.mWidth = right - left + 1;
    temp.mHeight = bottom - top + 1;
    // Set by hand because coverage leaves partly transparent pixels in the temporary image.
    temp.mHasTrans = temp.mHasAlpha = true;
    temp.SignalBitsChanged();
    // The coverage mask moves by the same left and top as the spans, so each span still meets its
    // own part of the mask.
    temp.MemoryImage::FillSpansWithCoverage(shifted.data(), count, color, drawMode, coverage, coverX - left,
                                            coverY - top, coverWidth, coverHeight);
    // White, because the spans have already been drawn in the colour; passing it again would apply
    // it twice.
    Blit(&temp, left, top, Rect(0, 0, temp.mWidth, temp.mHeight), Color(255, 255, 255, 255), drawMode);
    return;
  }
  FillSpansWithCoverageSurface(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth, coverHeight);
}

void DDImage::Blit(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  if (source) source->mDrawn = true;
  UpdateAlphaFlags();
  if (IsDirect3DTarget()) {
    DDImage* from = dynamic_cast<DDImage*>(source);
    D3DDraws* d3d = Direct3D();
    // The DirectDraw blitter can neither transform, tint, add nor use alpha, so each of these
    // sends the image to the 3-D device. The comma expression brings the source's flags up to date
    // just before they are tested.
    if (from && from->mSurface && (!d3d || !d3d->HasTransforms()) && drawMode == 0 && color == Color::White &&
        (from->UpdateAlphaFlags(), !from->mHasAlpha)) {
      // An opaque display image goes through the DirectDraw blitter.
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      w32::RECT to{x, y, x + srcRect.mWidth, y + srcRect.mHeight};
      w32::RECT rect{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight};
      (void)mSurface->Blt(&to, from->mSurface, &rect, w32::DDBLT_WAIT | (from->mHasTrans ? w32::DDBLT_KEYSRC : 0),
                          nullptr);
      // The count was kept while the surface was unlocked for the blit, so the lock is taken again
      // here, and the descriptor is refreshed for whoever still holds it.
      if (mLockCount > 0) (void)mSurface->Lock(nullptr, &mLockedSurfaceDesc, w32::DDLOCK_WAIT, nullptr);
    } else if (d3d) {
      d3d->DrawImage(source, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
    }
    return;
  }
  if (DrawnInSoftwareForBlit()) {
    MemoryImage* from = dynamic_cast<MemoryImage*>(source);
    if (!from) return;
    // The software path knows modes 0 and 1; mode 2, multiply, is drawn only on the surface path
    // below.
    if (drawMode == 0) MemoryImage::BlitNormal(this, from, x, y, srcRect, color);
    if (drawMode == 1) MemoryImage::BlitAdditive(this, from, x, y, srcRect, color);
    return;
  }
  if (drawMode == 0) BlitNormal(source, x, y, srcRect, color);
  if (drawMode == 1) BlitAdditive(source, x, y, srcRect, color);
  if (drawMode == 2) BlitMultiply(source, x, y, srcRect, color);
  // Reached only after drawing on the surface; the software branch returned earlier, as its result
  // is in the memory pixels.
  DropMemoryPixels();
}

void DDImage::BlitMirrored(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  if (source) source->mDrawn = true;
  UpdateAlphaFlags();
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D())
      d3d->DrawImageMirrored(source, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
    return;
  }
  // Mirrored blits have no software branch here: whatever is not drawn by Direct3D goes to the
  // surface versions.
  if (drawMode == 0) BlitMirroredNormal(source, x, y, srcRect, color);
  if (drawMode == 1) BlitMirroredAdditive(source, x, y, srcRect, color);
  DropMemoryPixels();
}

void DDImage::BlitFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode) {
  if (source) source->mDrawn = true;
  if (IsDirect3DTarget()) {
    // Compares the visible part with the whole: a 32-wide image at x 100 with the clip ending at
    // 120 keeps 20 columns and is drawn clipped. An image fully inside takes the plain call, and
    // one fully outside draws nothing.
    const DoubleRect area = DoubleRect(x, y, srcRect.mWidth, srcRect.mHeight)
                                .Intersection(DoubleRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    D3DDraws* d3d = Direct3D();
    if (!d3d) return;
    if (area.mWidth == srcRect.mWidth && area.mHeight == srcRect.mHeight)
      d3d->DrawImage(source, x, y, srcRect, color, drawMode, true);
    else if (area.mWidth != 0 && area.mHeight != 0)
      d3d->DrawImageClipped(source, x, y, srcRect, clip, color, drawMode);
    return;
  }
  // Without Direct3D a fractional position is drawn as a rotation by angle 0.
  BlitRotated(source, x, y, srcRect, clip, color, drawMode, 0, 0, 0);
}

void DDImage::BlitRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) {
  if (source) source->mDrawn = true;
  if (mNoLock) return;
  UpdateAlphaFlags();
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D())
      d3d->DrawImageRotated(source, x, y, clip, color, drawMode, angle, centerX, centerY, srcRect);
    return;
  }
  // The test of DrawnInSoftwareForBlit without its exception for the cursor area image.
  if (!mDDInterface || mDrawToBits || mHasAlpha || (mHasTrans && !mFirstPixelTrans) || mDDInterface->Is3D()) {
    MemoryImage::BlitRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    return;
  }
  BlitRotatedSurface(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
  DropMemoryPixels();
}

void DDImage::BlitStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch) {
  BlitStretchedRouted(source, destRect, srcRect, clip, color, drawMode, fastStretch, false);
}

void DDImage::BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fastStretch) {
  BlitStretchedRouted(source, destRect, srcRect, clip, color, drawMode, fastStretch, true);
}

// After clipping there are three ways: a DirectDraw stretch for plain opaque sources,
// BlitStretchedSurface for mirrored or fast ones, and a smooth stretch for the rest, done in
// software or through a temporary image.
void DDImage::BlitStretchedRouted(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch, bool mirrored) {
  if (source) source->mDrawn = true;
  UpdateAlphaFlags();
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D())
      d3d->DrawImageStretched(source, destRect, srcRect, clip, color, drawMode, fastStretch, mirrored);
    return;
  }
  DoubleRect visible;
  Rect clipped;
  // Yields the visible part of the source in fractions of pixels and the matching target
  // rectangle; false means that nothing is left to draw.
  if (!StretchClip(srcRect, clip, destRect, mirrored, visible, clipped)) return;
  if (mirrored || fastStretch) {
    DDImage* from = dynamic_cast<DDImage*>(source);
    if (!mirrored && from && from->mSurface && color == Color::White && drawMode == 0 &&
        (from->UpdateAlphaFlags(), !from->mHasAlpha)) {
      // The DirectDraw stretch blit, the lock (if any) stepping aside meanwhile.
      if (!GetSurface()) return;
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      w32::RECT to{clipped.mX, clipped.mY, clipped.mX + clipped.mWidth, clipped.mY + clipped.mHeight};
      // The blitter takes whole pixels, so the fractional source edges are cut off towards zero.
      w32::RECT src{static_cast<int32_t>(visible.mX), static_cast<int32_t>(visible.mY),
                    static_cast<int32_t>(visible.mX + visible.mWidth),
                    static_cast<int32_t>(visible.mY + visible.mHeight)};
      (void)mSurface->Blt(&to, from->mSurface, &src, w32::DDBLT_WAIT | (from->mHasTrans ? w32::DDBLT_KEYSRC : 0),
                          nullptr);
      if (mLockCount > 0 && mSurface->Lock(nullptr, &mLockedSurfaceDesc, w32::DDLOCK_WAIT, nullptr) < 0) return;
      DropMemoryPixels();
      return;
    }
    BlitStretchedSurface(source, destRect, srcRect, clip, color, drawMode, mirrored);
    DropMemoryPixels();
    return;
  }
  if (!mDDInterface || mDrawToBits || mHasAlpha || mHasTrans || mDDInterface->Is3D()) {
    MemoryImage::BlitStretched(source, destRect, srcRect, clip, color, drawMode, false);
    return;
  }
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from) return;
  // Tries to stretch straight onto the surface, which is possible only without a tint and in mode
  // 0; if it answers false, the temporary image below takes over.
  if (color == Color::White && drawMode == 0 && StretchSmoothOnto32(from, clipped, visible)) {
    DropMemoryPixels();
    return;
  }
  // A filtered copy in memory, then blitted with the colour and mode.
  MemoryImage temp(nullptr);
  temp.Create(clipped.mWidth, clipped.mHeight);
  // Stretched with white so that the colour and the mode are applied once, by the Blit that
  // follows.
  temp.StretchSmooth(from, Rect(0, 0, clipped.mWidth, clipped.mHeight), visible, Color::White);
  temp.SignalBitsChanged();
  Blit(&temp, clipped.mX, clipped.mY, Rect(0, 0, clipped.mWidth, clipped.mHeight), color, drawMode);
  DropMemoryPixels();
}

// Reads mLockedSurfaceDesc, so it is valid only while the surface is locked. 32-bit surfaces are
// accepted by depth alone, 16-bit ones by their exact masks; 0 means that there is no usable
// format.
int32_t DDImage::SurfaceFormatCode() const {
  const w32::DDPIXELFORMAT& pf = mLockedSurfaceDesc.ddpfPixelFormat;
  if (pf.dwRGBBitCount == 32) return kFormat888;
  if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0 && pf.dwBBitMask == 0x001F) return kFormat565;
  if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0 && pf.dwBBitMask == 0x001F) return kFormat555;
  return 0;
}

void DDImage::BlitMatrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth) {
  if (source) source->mDrawn = true;
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D())
      d3d->DrawImageTransformed(source, &clip, color, drawMode, srcRect, matrix, smooth, x, y, true);
    return;
  }
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  // The source is checked before the lock is tried, so returning here never leaves a lock behind.
  if (!from || !LockSurface()) return;
  // A 16-bit surface of other masks has no format the rasteriser knows: it draws nothing.
  if (const int32_t format = SurfaceFormatCode())
    RasteriseMatrix(from, x, y, matrix, clip, color, drawMode, srcRect, smooth, mLockedSurfaceDesc.lpSurface,
                    mLockedSurfaceDesc.lPitch, format);
  UnlockSurface();
  DropMemoryPixels();
}

void DDImage::BlitTriangles(Image* source, const TriVertex* triangles, int count, const Rect& clip, const Color& color,
                            int drawMode, float offsetX, float offsetY, bool smooth) {
  if (source) source->mDrawn = true;
  if (IsDirect3DTarget()) {
    if (D3DDraws* d3d = Direct3D())
      d3d->DrawTexturedTriangles(triangles, count, color, drawMode, source, offsetX, offsetY, smooth);
    return;
  }
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  // As in BlitMatrix, nothing is locked for an unsuitable source. An unknown format skips only the
  // rasteriser, and the unlock below still runs.
  if (!from || !LockSurface()) return;
  if (const int32_t format = SurfaceFormatCode())
    RasteriseTriangles(from, triangles, count, clip, color, drawMode, offsetX, offsetY, smooth,
                       mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, format);
  UnlockSurface();
  DropMemoryPixels();
}

}  // namespace Kite
