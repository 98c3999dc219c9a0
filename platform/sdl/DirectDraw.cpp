/*
 * Implements the DirectDraw interfaces over plat::Video in software: surfaces keep their pixels in
 * ordinary memory, and blits, fills and flips are done by the CPU. A creation function makes the
 * IDirectDraw7 object, which makes surfaces, palettes and clippers; each surface holds a reference
 * on that object, while the object keeps only a bare pointer to its primary surface. Drawing on a
 * surface goes through Touched, which records the changed area, gives the pixels a new content
 * version and asks the video layer to present if the surface is the primary. Those versions let
 * repeated blits, redundant flips and unchanged ARGB conversions be skipped. Methods that work on
 * the display first ask Video::Check for permission and pass its failure code back.
 */
#include "platform/sdl/DirectDraw.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/base/MemoryUse.h"
#include "platform/sdl/Direct3D.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/NearestRows.h"
#include "platform/sdl/Video.h"

namespace w32 {

const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const IID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface7 = {0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

namespace {

constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDResult(564);
// A surface with one or more of these caps can be lost when the video generation moves on; see
// Lost. A surface with none of them is not affected by mode changes.
constexpr DWORD kVideoCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER;

// The surfaces that hold a texel cache, and the rounds of drawing (ArgbTexels, EndArgbRound):
// drawing runs on one thread, but a surface may be released on a loading thread.
struct ArgbCaches {
  std::mutex lock;
  // Bare pointers, not references, so a surface must take itself out before it dies. A surface is
  // in the set exactly while its argb_ is not empty.
  std::unordered_set<IDirectDrawSurface7*> holders;
  // Counts up at the end of each round. A surface notes the current value whenever its texels are
  // asked for, and the difference tells how long a cache has gone unused.
  uint64_t round = 1;
  // Total size of the holders' texel caches. It has to change under the same lock and together
  // with the holder set, or the sum drifts from what is really allocated.
  size_t bytes = 0;
};

ArgbCaches& Caches() {
  static ArgbCaches* caches = new ArgbCaches();  // never destroyed: surfaces may outlive static destruction
  return *caches;
}

// An inverted rectangle counts as empty too, so later code can divide by its width and height
// without meeting zero or a negative size.
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom are exclusive, so a rectangle of 0 to 640 fits a surface 640 wide.
bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

uint32_t ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 2:
      return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 3:
      return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  // Low byte first: 0x1234 in two bytes is stored as 0x34, 0x12, which is the order the two- and
  // three-byte cases of ReadPixel put together again.
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The first serial is 1, which leaves 0 free to mean "no source surface" in a BlitMemo; Flip and
// RepeatsLastBlit rely on that.
uint64_t NextSurfaceSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

// Versions are drawn from one count for all surfaces, so a version names one content of the
// pixels wherever a flip takes them.
uint64_t NextContentVersion() {
  static std::atomic<uint64_t> version{0};
  return ++version;
}

}  // namespace

// --- palette ---

ULONG IDirectDrawPalette::AddRef() { return static_cast<ULONG>(++refs_); }

// The count is copied to a local because the object, and refs_ with it, is gone after the delete.
ULONG IDirectDrawPalette::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
  // Testing start first keeps 256 - start from wrapping around. With start 250, six entries
  // remain, so a count of 10 is refused; start 256 with count 0 passes and copies nothing.
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  // Finish has to run before the entries are overwritten, so that whatever is held completes with
  // the old colours.
  if (held_) held_->Finish();
  std::memcpy(entries_ + start, entries, count * sizeof(PALETTEENTRY));
  // ArgbTexels compares this number with the one it converted under, so a surface using the
  // palette gets fresh texels without being touched itself.
  ++version_;
  return DD_OK;
}

// --- clipper ---

ULONG IDirectDrawClipper::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG IDirectDrawClipper::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
  window_ = window;
  return DD_OK;
}

// --- surface ---

IDirectDrawSurface7::IDirectDrawSurface7(IDirectDraw7* owner, int width, int height, DWORD caps,
                                         const DDPIXELFORMAT* format)
    : owner_(owner),
      width_(width),
      height_(height),
      caps_(caps),
      content_version_(NextContentVersion()),
      made_version_(content_version_),
      changed_{0, 0, width, height},
      serial_(NextSurfaceSerial()) {
  // The surface keeps its owner alive, as nearly every method reaches the video layer through it.
  // The destructor gives this reference back.
  owner_->AddRef();
  if (format) {
    format_ = *format;
  } else {
    const plat::PixelFormat& f = owner_->video_->Format();
    format_ = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, static_cast<DWORD>(f.bits), f.red, f.green, f.blue, 0};
  }
  bits_ = static_cast<int>(format_.dwRGBBitCount);
  masks_[0] = format_.dwRBitMask;
  masks_[1] = format_.dwGBitMask;
  masks_[2] = format_.dwBBitMask;
  // Rows are padded to a multiple of four bytes. Five pixels at 16 bits take 10 bytes: 10 + 3 =
  // 13, and clearing the low two bits gives a pitch of 12.
  pitch_ = (width_ * (bits_ / 8) + 3) & ~3;
  // At least one byte is asked for, because calloc may answer a request for zero bytes with null,
  // which the check below would take for a failed allocation.
  const size_t bytes = std::max<size_t>(static_cast<size_t>(pitch_) * height_, 1);
  pixels_.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
  if (!pixels_) throw std::bad_alloc();
  // Drawn whole before long, except a windowed primary (the screen, of which only the window's
  // part is ever written) and a flip chain's back buffer (a full-screen display draws straight
  // into the shown surface, and writes the back buffer only when it draws to video memory).
  const bool windowed_primary = (caps & DDSCAPS_PRIMARYSURFACE) && !(caps & DDSCAPS_FLIP);
  if (!windowed_primary && !(caps & DDSCAPS_BACKBUFFER)) plat::MapPagesForWriting(pixels_.get(), bytes);
  // Remembers the generation the surface was made in; Lost compares it with the current one.
  generation_ = owner_->video_->Generation();
}

IDirectDrawSurface7::~IDirectDrawSurface7() {
  // Comes first so that EndArgbRound, which walks the holders, can't reach a surface that is being
  // taken apart.
  DropArgbTexels();
  if (back_) back_->Release();
  if (palette_) palette_->Release();
  if (clipper_) clipper_->Release();
  // The owner holds no reference on its primary, so its pointer and the video layer's are cleared
  // here. After that a new primary may be created.
  if (owner_->primary_ == this) {
    owner_->primary_ = nullptr;
    owner_->video_->SetPrimary(nullptr);
  }
  // Must stay last: it may delete the owner, which the lines above still use.
  owner_->Release();
}

ULONG IDirectDrawSurface7::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG IDirectDrawSurface7::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT IDirectDrawSurface7::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = owner_->video_->Check("QueryInterface"); FAILED(hr)) return hr;
  if (!(iid == IID_IDirectDrawSurface) && !(iid == IID_IDirectDrawSurface7)) return static_cast<HRESULT>(0x80004002u);
  AddRef();
  *out = this;
  return DD_OK;
}

// Only surfaces with a cap from kVideoCaps can be lost. Being lost frees nothing here: it is a
// mismatch of generations, which Restore settles by taking the current number.
bool IDirectDrawSurface7::Lost() const { return (caps_ & kVideoCaps) && generation_ != owner_->video_->Generation(); }

// Records that a part of the pixels, or the whole surface when part is null, has changed. Two
// records are kept: changed_, the box around all changes, and changed_parts_, the separate
// rectangles while they are few enough. An empty list beside a non-empty changed_ means that only
// the box is known.
void IDirectDrawSurface7::Touched(const RECT* part) {
  const RECT all{0, 0, width_, height_};
  const RECT r = part ? *part : all;
  // Parts are kept apart from the first one on, until one too many or the whole surface.
  if (!part || changed_parts_.size() >= kChangedParts)
    changed_parts_.clear();
  else if (!changed_parts_.empty() || EmptyRect(changed_))
    changed_parts_.push_back(r);
  // This test and the one above must both see changed_ as it was before the new part. An empty
  // changed_ is what allows a new list of parts to start; once the list has been dropped, later
  // parts only widen the box until the changes are taken.
  if (EmptyRect(changed_)) {
    changed_ = r;
  } else {
    changed_ = RECT{std::min(changed_.left, r.left), std::min(changed_.top, r.top), std::max(changed_.right, r.right),
                    std::max(changed_.bottom, r.bottom)};
  }
  content_version_ = NextContentVersion();
  if (owner_->primary_ == this) owner_->video_->RequestPresent();
}

uint8_t* IDirectDrawSurface7::Pixels() {
  // Held work is finished before the pointer is handed out, so that it can't land on top of what
  // the caller writes.
  FinishHeld();
  // The caller may write through the pointer; only a present shows the primary's pixels.
  content_version_ = NextContentVersion();
  // What the caller will write is unknown, so the whole surface is marked as changed. The version
  // moves when the pointer is handed out, not when it is written through, so a caller that keeps
  // the pointer and writes later goes unnoticed by caches.
  changed_ = RECT{0, 0, width_, height_};
  changed_parts_.clear();
  return pixels_.get();
}

// Returns the box around the changes since the last take and resets it. A new surface reports its
// whole area the first time, because the constructor starts changed_ at full size.
RECT IDirectDrawSurface7::TakeChangedRect() {
  FinishHeld();
  const RECT changed = changed_;
  changed_ = RECT{0, 0, 0, 0};
  changed_parts_.clear();
  return changed;
}

std::vector<RECT> IDirectDrawSurface7::TakeChangedParts() {
  FinishHeld();
  std::vector<RECT> parts;
  // The list is preferred, as its parts may cover far less than their box. It has to be moved out
  // before TakeChangedRect, which clears it along with changed_.
  if (!changed_parts_.empty())
    parts.swap(changed_parts_);
  else if (!EmptyRect(changed_))
    parts.push_back(changed_);
  (void)TakeChangedRect();
  return parts;
}

uint32_t IDirectDrawSurface7::PixelAt(int x, int y) const {
  FinishHeld();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ReadPixel(pixels_.get() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * (bits_ / 8), bits_ / 8);
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = owner_->video_->Check("Lock"); FAILED(hr)) return hr;
  if (Lost()) return DDERR_SURFACELOST;
  // Only the whole surface can be locked: null or the exact full rectangle. lpSurface therefore
  // points at the top left pixel.
  if (rect && (rect->left != 0 || rect->top != 0 || rect->right != width_ || rect->bottom != height_))
    return DDERR_INVALIDRECT;
  FinishHeld();
  // Wipes and refills the description, so the pointer and its flag are set after this call.
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = pixels_.get();
  // Stays set until the last lock is released. If a reading and a writing lock overlap, each
  // Unlock counts as a change whichever of them it belongs to.
  if (!(flags & DDLOCK_READONLY)) lock_writes_ = true;
  ++locks_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
  if (const HRESULT hr = owner_->video_->Check("Unlock"); FAILED(hr)) return hr;
  if (locks_ == 0) return DDERR_NOTLOCKED;
  --locks_;
  // A lock taken only to read leaves the pixels, and caches of them, as they were.
  if (lock_writes_) Touched();
  if (locks_ == 0) lock_writes_ = false;
  return DD_OK;
}

// Checks both rectangles and, when a clipper is set, cuts them to this surface in place. The
// source must lie within its surface in any case; without a clipper so must the destination. The
// clipper's window is not consulted: its presence alone switches clipping on.
HRESULT IDirectDrawSurface7::CheckRects(RECT& dest, IDirectDrawSurface7* source, RECT& src) const {
  if (EmptyRect(dest) || EmptyRect(src) || !Inside(src, source->width_, source->height_)) return DDERR_INVALIDRECT;
  if (Inside(dest, width_, height_)) return DD_OK;
  if (!clipper_) return DDERR_INVALIDRECT;
  // Clip the destination to the surface and cut the source in proportion.
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  // Example: a source 0 to 100 stretched to -50 to 150 on a surface 100 wide. The destination
  // becomes 0 to 100, and the source becomes 50 * 100 / 200 = 25 to 150 * 100 / 200 = 75, so the
  // scale stays the same.
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  RECT c{std::max<LONG>(dest.left, 0), std::max<LONG>(dest.top, 0), std::min<LONG>(dest.right, width_),
         std::min<LONG>(dest.bottom, height_)};
  if (EmptyRect(c)) return DDERR_INVALIDRECT;
  src = RECT{src.left + static_cast<LONG>(int64_t(c.left - dest.left) * sw / dw),
             src.top + static_cast<LONG>(int64_t(c.top - dest.top) * sh / dh),
             src.left + static_cast<LONG>(int64_t(c.right - dest.left) * sw / dw),
             src.top + static_cast<LONG>(int64_t(c.bottom - dest.top) * sh / dh)};
  dest = c;
  // Rounding down can leave nothing of a small source, such as one pixel stretched wide with only
  // its left half visible. That is refused like a destination wholly outside.
  return EmptyRect(src) ? DDERR_INVALIDRECT : DD_OK;
}

HRESULT IDirectDrawSurface7::Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* src_rect, DWORD flags,
                                 DDBLTFX* fx) {
  if (const HRESULT hr = owner_->video_->Check("Blt"); FAILED(hr)) return hr;
  if (Lost() || (source && source->Lost())) return DDERR_SURFACELOST;
  // Both surfaces finish their held work before versions are compared or pixels copied, as either
  // could otherwise change afterwards.
  FinishHeld();
  if (source) source->FinishHeld();
  RECT dest = dest_rect ? *dest_rect : RECT{0, 0, width_, height_};
  const int bytes = bits_ / 8;
  // A fill ignores the source altogether. With a clipper the destination is cut to the surface
  // first; without one it must already fit.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (clipper_)
      dest = RECT{std::max<LONG>(dest.left, 0), std::max<LONG>(dest.top, 0), std::min<LONG>(dest.right, width_),
                  std::min<LONG>(dest.bottom, height_)};
    if (EmptyRect(dest) || !Inside(dest, width_, height_)) return DDERR_INVALIDRECT;
    if (RepeatsLastBlit(dest, nullptr, dest, false, fx->dwFillColor)) return DD_OK;
    for (LONG y = dest.top; y < dest.bottom; ++y)
      for (LONG x = dest.left; x < dest.right; ++x)
        WritePixel(&pixels_[static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bytes], bytes, fx->dwFillColor);
    Touched(&dest);
    // Stored after Touched, so that content_version_ is the version this fill produced. Any later
    // change moves the version on and so makes the memo stale. Source 0 marks it as a fill.
    last_blit_ = BlitMemo{true, 0, 0, dest, dest, false, {0, 0}, fx->dwFillColor, content_version_};
    return DD_OK;
  }
  if (!source) return DDERR_INVALIDPARAMS;
  if (source->bits_ != bits_) return DDERR_INVALIDPIXELFORMAT;
  RECT src = src_rect ? *src_rect : RECT{0, 0, source->width_, source->height_};
  // May shrink both rectangles, so sizes are worked out only after it, and the memo holds the
  // clipped ones.
  if (const HRESULT hr = CheckRects(dest, source, src); FAILED(hr)) return hr;
  const bool keyed = (flags & DDBLT_KEYSRC) != 0;
  if (keyed && !source->has_key_) return DDERR_NOCOLORKEY;
  if (RepeatsLastBlit(dest, source, src, keyed, 0)) return DD_OK;
  const uint32_t key_low = source->key_.dwColorSpaceLowValue, key_high = source->key_.dwColorSpaceHighValue;
  // A copy of the source keeps overlapping blits within one surface right.
  const std::vector<uint8_t> copy =
      source == this ? std::vector<uint8_t>(pixels_.get(), pixels_.get() + static_cast<size_t>(pitch_) * height_)
                     : std::vector<uint8_t>();
  const uint8_t* from = source == this ? copy.data() : source->pixels_.get();
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  // Widths that differ go through the shared scaler for two- and four-byte pixels. Equal widths
  // are copied row by row below, even when the heights differ, and keyed copies have to look at
  // each pixel.
  if (!keyed && sw != dw && (bytes == 2 || bytes == 4)) {
    thread_local plat::NearestMap map;
    plat::MapByProportion(&map.columns, 0, sw, dw);
    plat::MapByProportion(&map.rows, 0, sh, dh);
    plat::ScaleNearest(from + static_cast<size_t>(src.top) * source->pitch_ + static_cast<size_t>(src.left) * bytes,
                       static_cast<size_t>(source->pitch_), bytes, map,
                       &pixels_[static_cast<size_t>(dest.top) * pitch_ + static_cast<size_t>(dest.left) * bytes],
                       static_cast<size_t>(pitch_), plat::PixelCopy::kSame);
  } else {
    for (int y = 0; y < dh; ++y) {
      // Nearest row, rounded down: two source rows stretched over four give 0, 0, 1, 1. The
      // product is taken in 64 bits so that large sizes can't overflow it.
      const int sy = src.top + static_cast<int>(int64_t(y) * sh / dh);
      const uint8_t* srow = from + static_cast<size_t>(sy) * source->pitch_;
      uint8_t* drow = &pixels_[static_cast<size_t>(dest.top + y) * pitch_];
      if (!keyed && sw == dw) {
        std::memcpy(drow + static_cast<size_t>(dest.left) * bytes, srow + static_cast<size_t>(src.left) * bytes,
                    static_cast<size_t>(dw) * bytes);
        continue;
      }
      for (int x = 0; x < dw; ++x) {
        const int sx = src.left + static_cast<int>(int64_t(x) * sw / dw);
        const uint32_t v = ReadPixel(srow + static_cast<size_t>(sx) * bytes, bytes);
        // The key is a range with both ends included, compared with the raw pixel value rather
        // than channel by channel. Matching pixels leave the destination as it was.
        if (keyed && v >= key_low && v <= key_high) continue;
        WritePixel(drow + static_cast<size_t>(dest.left + x) * bytes, bytes, v);
      }
    }
  }
  Touched(&dest);
  // A blit within one surface changes its own source, so doing it again could give another
  // picture. It is not remembered, and the older memo no longer matches the new version.
  if (source != this)
    last_blit_ = BlitMemo{
        true, source->serial_, source->content_version_, dest, src, keyed, keyed ? source->key_ : DDCOLORKEY{0, 0},
        0,    content_version_};
  return DD_OK;
}

HRESULT IDirectDrawSurface7::BltPart(const RECT& dest, IDirectDrawSurface7* source, const RECT& src,
                                     const RECT& part) {
  if (const HRESULT hr = owner_->video_->Check("Blt"); FAILED(hr)) return hr;
  // The surface itself is refused as source because, unlike Blt, this makes no copy to protect
  // overlapping pixels.
  if (!source || source == this) return DDERR_INVALIDPARAMS;
  if (Lost() || source->Lost()) return DDERR_SURFACELOST;
  if (source->bits_ != bits_) return DDERR_INVALIDPIXELFORMAT;
  const int bytes = bits_ / 8;
  if (bytes != 2 && bytes != 4) return DDERR_INVALIDPIXELFORMAT;
  if (EmptyRect(dest) || EmptyRect(src) || !Inside(dest, width_, height_) ||
      !Inside(src, source->width_, source->height_))
    return DDERR_INVALIDRECT;
  // dest and src describe the whole stretch and set its proportions; part only limits which
  // destination pixels are written. A part that misses dest is a success that draws nothing.
  const RECT p{std::max(dest.left, part.left), std::max(dest.top, part.top), std::min(dest.right, part.right),
               std::min(dest.bottom, part.bottom)};
  if (EmptyRect(p)) return DD_OK;
  FinishHeld();
  source->FinishHeld();
  // The whole copy's tables, cut to the part. A full-screen picture is stretched a part at a
  // time, every frame in the same proportions: the tables are made again only when they change.
  thread_local plat::NearestMap whole, cut;
  // Starts at zeros, which no call can match because empty rectangles were refused above, so the
  // first call on a thread always builds the tables.
  thread_local int whole_sizes[4] = {0, 0, 0, 0};
  const int sizes[4] = {src.right - src.left, dest.right - dest.left, src.bottom - src.top, dest.bottom - dest.top};
  if (!std::equal(sizes, sizes + 4, whole_sizes)) {
    plat::MapByProportion(&whole.columns, 0, sizes[0], sizes[1]);
    plat::MapByProportion(&whole.rows, 0, sizes[2], sizes[3]);
    std::copy(sizes, sizes + 4, whole_sizes);
  }
  // Cutting the full tables gives each pixel the source it would have in one whole copy, so
  // neighbouring parts meet without a seam. With dest from 10 to 110 and a part from 40 to 60,
  // entries 30 up to 50 of the columns are used.
  cut.columns.assign(whole.columns.begin() + (p.left - dest.left), whole.columns.begin() + (p.right - dest.left));
  cut.rows.assign(whole.rows.begin() + (p.top - dest.top), whole.rows.begin() + (p.bottom - dest.top));
  plat::ScaleNearest(source->pixels_.get() + static_cast<size_t>(src.top) * source->pitch_ +
                   static_cast<size_t>(src.left) * bytes,
               static_cast<size_t>(source->pitch_), bytes, cut,
               &pixels_[static_cast<size_t>(p.top) * pitch_ + static_cast<size_t>(p.left) * bytes],
               static_cast<size_t>(pitch_), plat::PixelCopy::kSame);
  Touched(&p);
  return DD_OK;
}

// The same copy or fill again, from a source as it was, over what the last one left: the
// pixels would not change, so neither does the version (the primary is still presented).
bool IDirectDrawSurface7::RepeatsLastBlit(const RECT& dest, const IDirectDrawSurface7* source, const RECT& src,
                                          bool keyed, DWORD fill) const {
  const BlitMemo& m = last_blit_;
  // A version that has moved means something else has written here since. An open lock on either
  // surface also rules the shortcut out, since pixels may be changing under it before Unlock moves
  // the version.
  if (!m.valid || m.dest_version != content_version_ || locks_ > 0 || source == this) return false;
  if (source ? (source->locks_ > 0 || m.source != source->serial_ || m.source_version != source->content_version_)
             : (m.source != 0 || m.fill != fill))
    return false;
  if (!SameRect(m.dest, dest) || !SameRect(m.src, src) || m.keyed != keyed) return false;
  if (keyed && (m.key.dwColorSpaceLowValue != source->key_.dwColorSpaceLowValue ||
                m.key.dwColorSpaceHighValue != source->key_.dwColorSpaceHighValue))
    return false;
  if (owner_->primary_ == this) owner_->video_->RequestPresent();
  return true;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD) {
  if (const HRESULT hr = owner_->video_->Check("Flip"); FAILED(hr)) return hr;
  // Only a primary created as a flip chain has a back buffer.
  if (!back_) return DDERR_NOTFLIPPABLE;
  if (Lost() || back_->Lost()) return DDERR_SURFACELOST;
  FinishHeld();
  back_->FinishHeld();
  // Asked for before the shortcut below, so a flip that swaps nothing still leads to a present.
  owner_->video_->RequestPresent();
  // Both made whole by the same copy of the same source as it is: the swap would change nothing.
  const BlitMemo& m = last_blit_;
  const BlitMemo& b = back_->last_blit_;
  // Fills don't take this path, as their source is 0, and nor do keyed copies, whose result
  // depends on what lay underneath. Both copies must cover the whole surface and come from the
  // same source rectangle.
  if (m.valid && b.valid && m.dest_version == content_version_ && b.dest_version == back_->content_version_ &&
      m.source != 0 && m.source == b.source && m.source_version == b.source_version && !m.keyed && !b.keyed &&
      SameRect(m.dest, RECT{0, 0, width_, height_}) && SameRect(b.dest, m.dest) && SameRect(b.src, m.src))
    return DD_OK;
  // The versions and what made the pixels go with them.
  pixels_.swap(back_->pixels_);
  changed_ = back_->changed_ = RECT{0, 0, width_, height_};
  changed_parts_.clear();
  back_->changed_parts_.clear();
  // argb_version_ is not swapped: a texel cache made before the flip no longer matches and is
  // converted again when next asked for.
  std::swap(content_version_, back_->content_version_);
  std::swap(last_blit_, back_->last_blit_);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) {
  if (!out || !caps) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = owner_->video_->Check("GetAttachedSurface"); FAILED(hr)) return hr;
  // The caller gets a reference of its own on the back buffer and must release it; the chain keeps
  // another until the front surface is destroyed.
  if (!back_ || !(caps->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
  back_->AddRef();
  *out = back_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // Callers of the older interface pass the smaller structure, and clearing more than that would
  // overwrite their memory. Any other size is taken as the larger one, so the buffer must hold it.
  const DWORD size = desc->dwSize == kSurfaceDescSize ? kSurfaceDescSize : kSurfaceDesc2Size;
  std::memset(desc, 0, size);
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(width_);
  desc->dwHeight = static_cast<DWORD>(height_);
  desc->lPitch = pitch_;
  if (has_key_) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = key_;
  }
  desc->ddpfPixelFormat = format_;
  desc->ddsCaps.dwCaps = caps_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
  if (const HRESULT hr = owner_->video_->Check("SetPalette"); FAILED(hr)) return hr;
  if (palette && !(format_.dwFlags & DDPF_PALETTEINDEXED8)) return DDERR_INVALIDPIXELFORMAT;
  FinishHeld();
  // The new palette is referenced before the old one is released, so setting the palette that is
  // already set can't destroy it in between.
  if (palette) palette->AddRef();
  if (palette_) palette_->Release();
  // Other entries give the texels other colours.
  if (palette != palette_) Touched();
  palette_ = palette;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPalette(IDirectDrawPalette** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = palette_;
  if (!palette_) return DDERR_NOTFOUND;
  palette_->AddRef();
  return DD_OK;
}

namespace {

// A channel of `mask` widened to 8 bits by repeating its top bits.
uint32_t Widen(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0, bits = 0;
  while (!(mask & (1u << shift))) ++shift;
  while (shift + bits < 32 && (mask & (1u << (shift + bits)))) ++bits;
  // Example with a five-bit channel of value 16, binary 10000: two rounds build 1000010000, ten
  // bits, and the shift by 2 leaves 10000100, which is 132. Full value 31 becomes 255 and zero
  // stays zero.
  uint32_t v = (pixel & mask) >> shift;
  // A channel of eight bits or more needs no repeating; its surplus low bits are dropped.
  if (bits >= 8) return v >> (bits - 8);
  uint32_t out = 0;
  for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
  return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xFF;
}

}  // namespace

// Returns the surface as width times height 32-bit ARGB texels without row padding. The result is
// either the surface's own pixels or a cache that is converted again when the content or palette
// version has moved. The pointer belongs to the surface, and a cached one lasts only until the
// cache is dropped, so it should not be kept across rounds.
const uint32_t* IDirectDrawSurface7::ArgbTexels() {
  FinishHeld();
  const DDPIXELFORMAT& f = format_;
  const bool paletted = (f.dwFlags & DDPF_PALETTEINDEXED8) != 0;
  // Pixels already laid out this way are handed out directly. Such a surface never joins the
  // holders and costs no extra memory.
  if (!paletted && bits_ == 32 && f.dwRGBAlphaBitMask == 0xFF000000u && f.dwRBitMask == 0xFF0000 &&
      f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF && pitch_ == width_ * 4)
    return reinterpret_cast<const uint32_t*>(pixels_.get());
  const uint32_t palette_version = palette_ ? palette_->Version() : 0;
  {
    ArgbCaches& caches = Caches();
    std::lock_guard<std::mutex> hold(caches.lock);
    // Set even when the cache is still good, since use is what keeps it through EndArgbRound.
    argb_round_ = caches.round;
    if (argb_version_ == content_version_ && argb_palette_version_ == palette_version && !argb_.empty())
      return argb_.data();
    // Counted only when the cache goes from empty to filled. A later conversion reuses the same
    // size, and adding it again would inflate the total.
    if (argb_.empty()) {
      caches.holders.insert(this);
      caches.bytes += static_cast<size_t>(width_) * height_ * sizeof(uint32_t);
    }
    // The zeros matter for a paletted surface without a palette: the loop below skips its pixels,
    // leaving them fully transparent.
    argb_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  const bool alpha = (f.dwFlags & DDPF_ALPHAPIXELS) && f.dwRGBAlphaBitMask;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = pixels_.get() + static_cast<size_t>(y) * pitch_;
    uint32_t* out = argb_.data() + static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      if (paletted) {
        if (!palette_) continue;
        out[x] = IDirectDrawPalette::Argb(palette_->Entries()[row[x]]);
        continue;
      }
      const uint32_t p = ReadPixel(row + static_cast<size_t>(x) * (bits_ / 8), bits_ / 8);
      // A format without alpha gives opaque texels.
      const uint32_t a = alpha ? Widen(p, f.dwRGBAlphaBitMask) : 0xFF;
      out[x] = a << 24 | Widen(p, f.dwRBitMask) << 16 | Widen(p, f.dwGBitMask) << 8 | Widen(p, f.dwBBitMask);
    }
  }
  // The versions are noted only after the conversion, so they describe what argb_ now holds.
  argb_version_ = content_version_;
  argb_palette_version_ = palette_version;
  return argb_.data();
}

// Takes the surface out of the shared record and frees its cache. An empty cache means that it was
// not a holder, so calling this twice does no harm.
void IDirectDrawSurface7::DropArgbTexels() {
  ArgbCaches& caches = Caches();
  std::lock_guard<std::mutex> hold(caches.lock);
  if (argb_.empty()) return;
  caches.holders.erase(this);
  caches.bytes -= FreeArgbTexels();
}

// Only frees and reports the size; the caller must hold the caches' lock and adjust the total and
// the holders. Swapping with an empty vector gives the memory back, which clear() would not.
size_t IDirectDrawSurface7::FreeArgbTexels() {
  const size_t bytes = argb_.size() * sizeof(uint32_t);
  std::vector<uint32_t>().swap(argb_);
  return bytes;
}

size_t IDirectDrawSurface7::ArgbTexelBytes() {
  ArgbCaches& caches = Caches();
  std::lock_guard<std::mutex> hold(caches.lock);
  return caches.bytes;
}

// Ends a round of drawing and frees caches that have gone unused. With kept = 1, a surface last
// used in round 5 survives the end of round 5, as 5 + 1 > 5, but not that of round 6. With kept =
// 0 a cache does not outlive the round that used it.
void IDirectDrawSurface7::EndArgbRound(uint32_t kept) {
  ArgbCaches& caches = Caches();
  std::lock_guard<std::mutex> hold(caches.lock);
  for (auto it = caches.holders.begin(); it != caches.holders.end();) {
    IDirectDrawSurface7* surface = *it;
    if (surface->argb_round_ + kept > caches.round) {
      ++it;
      continue;
    }
    caches.bytes -= surface->FreeArgbTexels();
    // erase returns the next position, so the loop steps forward by hand only when an entry stays.
    it = caches.holders.erase(it);
  }
  ++caches.round;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (const HRESULT hr = owner_->video_->Check("SetColorKey"); FAILED(hr)) return hr;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  // A null key switches keying off; the old value stays in key_ but is not reported or used while
  // has_key_ is false.
  has_key_ = key != nullptr;
  if (key) key_ = *key;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!has_key_) return DDERR_NOCOLORKEY;
  *key = key_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
  if (const HRESULT hr = owner_->video_->Check("SetClipper"); FAILED(hr)) return hr;
  // Referenced before the old one is released, so setting the same clipper again is harmless.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() { return Lost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface7::Restore() {
  if (const HRESULT hr = owner_->video_->Check("Restore"); FAILED(hr)) return hr;
  // Only marks the surface, and its back buffer, as current. The pixels are neither cleared nor
  // redrawn here.
  generation_ = owner_->video_->Generation();
  if (back_) back_->generation_ = generation_;
  return DD_OK;
}

// --- DirectDraw object ---

IDirectDraw7::~IDirectDraw7() {
  // Undoes a display mode that may have been set, since SetDisplayMode is open only to an
  // exclusive level.
  if (level_ & DDSCL_EXCLUSIVE) video_->RestoreMode();
  video_->Detach();
}

ULONG IDirectDraw7::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG IDirectDraw7::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT IDirectDraw7::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = video_->Check("QueryInterface"); FAILED(hr)) return hr;
  if (iid == IID_IDirect3D7) {
    // The Direct3D side is reached through a factory that may be absent, in which case the
    // interface is reported as not supported.
    const Direct3DFactory factory = GetDirect3DFactory();
    if (!factory) return static_cast<HRESULT>(0x80004002u);
    return factory(this, reinterpret_cast<IDirect3D7**>(out));
  }
  if (iid == IID_IDirectDraw) {
    *out = FirstInterface();
    return DD_OK;
  }
  if (!(iid == IID_IDirectDraw7)) return static_cast<HRESULT>(0x80004002u);
  AddRef();
  *out = this;
  return DD_OK;
}

// Gives the caller a reference on the single IDirectDraw belonging to this object. An existing one
// gains a reference, while a new one is returned with the reference it starts with.
IDirectDraw* IDirectDraw7::FirstInterface() {
  if (first_) {
    first_->AddRef();
  } else {
    first_ = new IDirectDraw(this);
  }
  return first_;
}

// The older interface keeps the object alive, but the object's first_ is only a bare pointer back,
// so the two don't hold each other for ever.
IDirectDraw::IDirectDraw(IDirectDraw7* object) : object_(object) { object_->AddRef(); }

IDirectDraw::~IDirectDraw() {
  // Must precede the Release, which may delete the object. Clearing it also lets a later
  // FirstInterface make a new one.
  object_->first_ = nullptr;
  object_->Release();
}

ULONG IDirectDraw::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG IDirectDraw::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT IDirectDraw::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (iid == IID_IDirectDraw) {
    if (const HRESULT hr = object_->video_->Check("QueryInterface"); FAILED(hr)) return hr;
    AddRef();
    *out = this;
    return DD_OK;
  }
  // Other interfaces are answered by the shared object, so both versions of the interface give the
  // same result.
  return object_->QueryInterface(iid, out);
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out, void* outer) {
  if (!desc || !out || desc->dwSize != kSurfaceDescSize) return DDERR_INVALIDPARAMS;
  DDSURFACEDESC2 full = *desc;
  full.dwSize = kSurfaceDesc2Size;
  full.ddsCaps = DDSCAPS2{desc->ddsCaps.dwCaps, 0, 0, 0};
  full.dwTextureStage = 0;
  return object_->CreateSurface(&full, out, outer);
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (const HRESULT hr = video_->Check("SetCooperativeLevel"); FAILED(hr)) return hr;
  // Exclusive mode counts only together with the full-screen flag. Without that pair the normal
  // flag is required, and the video layer goes full screen only if it is itself set to do so.
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  window_ = window;
  level_ = flags;
  video_->SetCooperation(window, exclusive && video_->FullScreen());
  return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD, DWORD, DWORD) {
  if (const HRESULT hr = video_->Check("SetDisplayMode"); FAILED(hr)) return hr;
  if (!(level_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  return video_->SetMode(static_cast<int>(width), static_cast<int>(height));
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
  if (const HRESULT hr = video_->Check("RestoreDisplayMode"); FAILED(hr)) return hr;
  video_->RestoreMode();
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void*) {
  if (!desc || !out || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (const HRESULT hr = video_->Check("CreateSurface"); FAILED(hr)) return hr;
  const DWORD caps = desc->ddsCaps.dwCaps;
  int width, height;
  // A primary takes its size from the screen, whatever the description says. One may exist at a
  // time, and a flipping one needs the exclusive level.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if ((caps & DDSCAPS_FLIP) && !(level_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    width = video_->ScreenWidth();
    height = video_->ScreenHeight();
  } else {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    width = static_cast<int>(desc->dwWidth);
    height = static_cast<int>(desc->dwHeight);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return DDERR_INVALIDPARAMS;
    // Charged at four bytes per pixel whatever the format, so 1024 by 1024 counts as 4,194,304
    // bytes even at 16 bits. Each request is compared with the full amount; surfaces already made
    // are not deducted.
    if ((caps & DDSCAPS_VIDEOMEMORY) && int64_t(width) * height * 4 > video_->VideoMemoryBytes())
      return DDERR_OUTOFVIDEOMEMORY;
  }
  // Off-screen surfaces may name a format of their own (textures); the others take the display's.
  const DDPIXELFORMAT* format = nullptr;
  if ((desc->dwFlags & DDSD_PIXELFORMAT) && !(caps & DDSCAPS_PRIMARYSURFACE)) {
    const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
    const DWORD bits = f.dwRGBBitCount;
    const bool paletted = (f.dwFlags & DDPF_PALETTEINDEXED8) != 0;
    // The conditional covers the whole rest of the test: a paletted format must have 8 bits, and
    // any other must have 16 or 32 bits and the RGB flag.
    if (paletted ? bits != 8 : (bits != 16 && bits != 32) || !(f.dwFlags & DDPF_RGB)) return DDERR_INVALIDPIXELFORMAT;
    format = &f;
  }
  auto* surface = new IDirectDrawSurface7(this, width, height, caps, format);
  if (desc->dwFlags & DDSD_CKSRCBLT) {
    surface->has_key_ = true;
    surface->key_ = desc->ddckCKSrcBlt;
  }
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // Stored without a reference; the surface's destructor clears it.
    primary_ = surface;
    video_->SetPrimary(surface);
    if ((caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0) {
      // One back buffer is made for any count above zero. The front surface owns it, and with no
      // format given it takes the display's, as the front does, which lets Flip simply swap the
      // buffers.
      surface->back_ = new IDirectDrawSurface7(
          this, width, height, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY | (caps & DDSCAPS_3DDEVICE));
      surface->back_->front_ = surface;
    }
  }
  *out = surface;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = video_->Check("CreateClipper"); FAILED(hr)) return hr;
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void*) {
  if (!out || !entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (const HRESULT hr = video_->Check("CreatePalette"); FAILED(hr)) return hr;
  auto* palette = new IDirectDrawPalette();
  // Copies a full table, so the caller must supply as many entries as the palette holds, not just
  // the ones in use.
  std::memcpy(palette->entries_, entries, sizeof(palette->entries_));
  *out = palette;
  return DD_OK;
}

HRESULT IDirectDraw7::GetMonitorFrequency(DWORD* hertz) {
  if (!hertz) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = video_->Check("GetMonitorFrequency"); FAILED(hr)) return hr;
  return video_->MonitorFrequency(hertz);
}

HRESULT IDirectDraw7::GetScanLine(DWORD* line) {
  if (!line) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = video_->Check("GetScanLine"); FAILED(hr)) return hr;
  return video_->ScanLine(line);
}

HRESULT IDirectDraw7::WaitForVerticalBlank(DWORD, HANDLE) {
  if (const HRESULT hr = video_->Check("WaitForVerticalBlank"); FAILED(hr)) return hr;
  return video_->WaitForVerticalBlank();
}

HRESULT IDirectDraw7::FlipToGDISurface() { return video_->Check("FlipToGDISurface"); }

HRESULT IDirectDraw7::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  if (const HRESULT hr = video_->Check("GetAvailableVidMem"); FAILED(hr)) return hr;
  // Total and free are the same figure, as memory used by surfaces is not tracked.
  if (total) *total = video_->VideoMemoryBytes();
  if (free) *free = video_->VideoMemoryBytes();
  return DD_OK;
}

HRESULT IDirectDraw7::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD) {
  if (!id) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = video_->Check("GetDeviceIdentifier"); FAILED(hr)) return hr;
  std::memset(id, 0, sizeof(*id));
  // The driver is the program itself: its file date is the driver's date.
  const ssize_t n = readlink("/proc/self/exe", id->szDriver, sizeof(id->szDriver) - 1);
  // readlink adds no terminator, which is why one byte was kept back above. On failure it returns
  // -1 and the name becomes an empty string.
  id->szDriver[n > 0 ? n : 0] = '\0';
  std::snprintf(id->szDescription, sizeof(id->szDescription), "%s", "Kite software display");
  id->guidDeviceIdentifier = GUID{0x4B495445, 0x5344, 0x3744, {'K', 'i', 't', 'e', 'S', 'o', 'f', 't'}};
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = kSurfaceDesc2Size;
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(video_->ScreenWidth());
  desc->dwHeight = static_cast<DWORD>(video_->ScreenHeight());
  const plat::PixelFormat& f = video_->Format();
  desc->ddpfPixelFormat =
      DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, static_cast<DWORD>(f.bits), f.red, f.green, f.blue, 0};
  return DD_OK;
}

// Shared by both entry points, which check out before calling. It is null after a failure.
HRESULT CreateDirectDraw(IDirectDraw7** out) {
  plat::Video& video = plat::CurrentVideo();
  *out = nullptr;
  if (const HRESULT hr = video.Check("DirectDrawCreate"); FAILED(hr)) return hr;
  *out = new IDirectDraw7(&video);
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  IDirectDraw7* object = nullptr;
  if (const HRESULT hr = CreateDirectDraw(&object); FAILED(hr)) return hr;
  *out = object->FirstInterface();
  // Has to come after FirstInterface, which takes its own reference on the object; released
  // earlier, the object would be deleted. From here it lives as long as that interface or
  // something else holding it.
  object->Release();  // the first interface keeps it
  return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID*, void** out, const IID& iid, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Unlike QueryInterface, this entry point gives out only the version 7 interface and refuses
  // other IDs before touching the video layer.
  if (!(iid == IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  IDirectDraw7* dd = nullptr;
  const HRESULT hr = CreateDirectDraw(&dd);
  *out = dd;
  return hr;
}

}  // namespace w32

namespace plat {

void RegisterDirectDrawModule(bool without_ex) {
  std::map<std::string, void*> entries{{"DirectDrawCreate", reinterpret_cast<void*>(&w32::DirectDrawCreate)}};
  // When without_ex is set the newer entry is left out of the table, so the module offers only the
  // older way to create the object.
  if (!without_ex) entries["DirectDrawCreateEx"] = reinterpret_cast<void*>(&w32::DirectDrawCreateEx);
  RegisterBuiltinModule("ddraw.dll", entries);
}

}  // namespace plat
