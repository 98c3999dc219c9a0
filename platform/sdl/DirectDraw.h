#pragma once
// A DirectDraw-shaped display layer of our own: the DirectDraw object, surfaces in CPU memory
// (lock, blit with colour key and stretch, flip), a clipper, display modes, refresh rate and
// scan line, answering DirectX result codes so that error texts stay exact. Behind it stands a
// plat::Video (Video.h): FakeVideo for tests, SdlVideo for the screen. The entry points
// DirectDrawCreate and DirectDrawCreateEx live in the built-in module "ddraw.dll"
// (plat::RegisterDirectDrawModule).
//
// Every surface of one DirectDraw object has the display's pixel format (16 or 32 bits). Only
// video-memory surfaces (the primary, its back buffer and surfaces made with
// DDSCAPS_VIDEOMEMORY) can be lost; a lost surface answers DDERR_SURFACELOST until Restore.
// Objects are reference counted: Release at 0 deletes.
//
//   w32::IDirectDraw7* dd = nullptr;
//   w32::DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), w32::IID_IDirectDraw7, nullptr);
//   dd->SetCooperativeLevel(window, w32::DDSCL_NORMAL);
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/base/Win32Types.h"

namespace plat {
class Video;
}

namespace w32 {

using ULONG = uint32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT MakeDDResult(uint32_t n) { return static_cast<HRESULT>(0x88760000u + n); }
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDResult(150);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDResult(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDDResult(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDResult(380);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDResult(450);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MakeDDResult(537);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDResult(584);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
// Surface description fields.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;
// Capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
// Lock, blit, flip, vertical blank, colour key and pixel format flags.
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_DDFX = 0x800;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFX_ARITHSTRETCHY = 0x1;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
constexpr DWORD DDCKEY_SRCBLT = 0x8;
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;
// Palette capabilities.
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;
constexpr DWORD DDPCAPS_ALPHA = 0x400;

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw7;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface7;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;  // the entry's alpha in a palette made with DDPCAPS_ALPHA
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

// The surface description; the older form (DDSURFACEDESC, 108 bytes) is its prefix with one
// capability word.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};
constexpr DWORD kSurfaceDescSize = 108;
constexpr DWORD kSurfaceDesc2Size = 124;

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwFillColor;
};

struct DDDEVICEIDENTIFIER2 {
  char szDriver[512];
  char szDescription[512];
  LARGE_INTEGER liDriverVersion;
  DWORD dwVendorId;
  DWORD dwDeviceId;
  DWORD dwSubSysId;
  DWORD dwRevision;
  GUID guidDeviceIdentifier;
  DWORD dwWHQLLevel;
};

class IDirectDraw7;

// A writer that holds back drawing into or from surfaces (the software 3-D device keeps a
// scene's draws until the scene ends): a surface or palette it holds lets it finish before its
// pixels or entries are used or changed any other way. Main thread only.
class HeldDraws {
 public:
  virtual void Finish() = 0;

 protected:
  ~HeldDraws() = default;
};

// 256 entries of an 8-bit palette.
class IDirectDrawPalette {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);

  // Native helpers: the entries, and a number that changes with every SetEntries.
  const PALETTEENTRY* Entries() const { return entries_; }
  uint32_t Version() const { return version_; }
  // An entry as a 0xAARRGGBB word, its flags the alpha.
  static uint32_t Argb(const PALETTEENTRY& e) {
    return uint32_t(e.peFlags) << 24 | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
  }
  // The writer the entries wait for (null: none).
  void Hold(HeldDraws* writer) { held_ = writer; }
  HeldDraws* Held() const { return held_; }

 private:
  friend class IDirectDraw7;
  IDirectDrawPalette() = default;
  std::atomic<int> refs_{1};
  HeldDraws* held_ = nullptr;
  PALETTEENTRY entries_[256] = {};
  uint32_t version_ = 0;
};

class IDirectDrawClipper {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetHWnd(DWORD flags, HWND window);
  HWND GetHWnd() const { return window_; }

 private:
  friend class IDirectDraw7;
  IDirectDrawClipper() = default;
  std::atomic<int> refs_{1};
  HWND window_ = nullptr;
};

// One surface in CPU memory. Lock and Unlock nest by count; the pixels stay where they are.
class IDirectDrawSurface7 {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT QueryInterface(const IID& iid, void** out);
  // The whole surface only (rect must be null); fills pitch, address, size and format.
  [[nodiscard]] HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(RECT* rect);
  // Copies (stretching by nearest pixel when the sizes differ) or fills. Without a clipper a
  // rectangle outside either surface fails with DDERR_INVALIDRECT; with one the destination is
  // clipped to the surface and the source cut to match. DDBLT_KEYSRC skips source pixels equal
  // to the source colour key.
  HRESULT Blt(RECT* dest, IDirectDrawSurface7* source, RECT* src, DWORD flags, DDBLTFX* fx);
  // Writes only the pixels of `dest` that lie in `part`, each as the whole copy
  // Blt(dest, source, src) (no key, no clipper's cut) writes it: a stretched picture is mended
  // where its source changed without scaling all of it again. DDERR_INVALIDRECT as Blt's.
  HRESULT BltPart(const RECT& dest, IDirectDrawSurface7* source, const RECT& src, const RECT& part);
  // Exchanges the pixels of the primary and its back buffer and shows the primary.
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT SetClipper(IDirectDrawClipper* clipper);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT GetPalette(IDirectDrawPalette** out);
  HRESULT IsLost();
  HRESULT Restore();

  // Native helpers (no DirectDraw counterpart): the pixel store, for presenters and tests.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  int BitCount() const { return bits_; }
  DWORD Caps() const { return caps_; }
  // A writable view of the pixels: counts as a change of them (ContentVersion).
  uint8_t* Pixels();
  // The pixels only to read them.
  const uint8_t* ReadPixels() const {
    FinishHeld();
    return pixels_.get();
  }
  // Reads one pixel as stored (16 or 32 bits), for tests.
  uint32_t PixelAt(int x, int y) const;
  // The surface's own pixel format: the display's, or the one a texture was made with.
  const DDPIXELFORMAT& Format() const { return format_; }
  IDirectDrawPalette* Palette() const { return palette_; }
  IDirectDraw7* Owner() const { return owner_; }
  // Names the pixels' content (for caches of them): a new version, never used before by any
  // surface, with every Unlock of a lock that may write, every blit that alters the pixels,
  // every palette change, Pixels() and MarkWritten; a flip exchanges the two surfaces'.
  uint64_t ContentVersion() const { return content_version_; }
  // Nothing has written the pixels since the surface was made (nor a flip brought others in):
  // every byte is still zero.
  bool Untouched() const { return content_version_ == made_version_; }
  // Process-wide and never reused: tells a surface from a later one at the same address.
  uint64_t Serial() const { return serial_; }
  bool Locked() const { return locks_ > 0; }
  // A writer through Pixels() (the software 3-D device) changed the pixels.
  void MarkWritten() { Touched(); }
  // The box of the pixels that may have changed since the last call (all of them before the
  // first), and none from now on; empty (right <= left) when nothing did. For the one presenter
  // of a primary.
  RECT TakeChangedRect();
  // The same, as the parts that were written, each alone while they are few (their box once
  // they are more, or once the whole surface changed); taking them takes the box too.
  std::vector<RECT> TakeChangedParts();
  // The writer the pixels wait for (null: none).
  void Hold(HeldDraws* writer) { held_ = writer; }
  HeldDraws* Held() const { return held_; }
  // The texels as 0xAARRGGBB words, rows of Width() with no gap (A4R4G4B4 widened by 17,
  // R5G6B5 with alpha 255, 8-bit through the palette, whose flags give the alpha). Kept until
  // the pixels or the palette change, or until a round of drawing passes without it (below); a
  // 32-bit surface with an alpha mask and no row padding answers its own pixels.
  const uint32_t* ArgbTexels();
  // The bytes held by the texel caches of all surfaces.
  static size_t ArgbTexelBytes();
  // Ends a round of drawing (a device's scene): the caches that none of the last `kept` rounds
  // asked for go, so that only the textures still drawn stay converted. A cache comes back the
  // same when its surface is drawn again.
  static void EndArgbRound(uint32_t kept);

 private:
  friend class IDirectDraw7;
  IDirectDrawSurface7(IDirectDraw7* owner, int width, int height, DWORD caps, const DDPIXELFORMAT* format = nullptr);
  ~IDirectDrawSurface7();
  bool Lost() const;
  // A change of the pixels in `part` (null: anywhere).
  void Touched(const RECT* part = nullptr);
  void DropArgbTexels();
  size_t FreeArgbTexels();  // the caller holds the caches' lock; answers the bytes freed
  // The held writer's drawing done first.
  void FinishHeld() const {
    if (held_) held_->Finish();
  }
  bool RepeatsLastBlit(const RECT& dest, const IDirectDrawSurface7* source, const RECT& src, bool keyed,
                       DWORD fill) const;
  HRESULT CheckRects(RECT& dest, IDirectDrawSurface7* source, RECT& src) const;

  std::atomic<int> refs_{1};
  IDirectDraw7* owner_;  // holds a reference
  int width_;
  int height_;
  int bits_;
  int pitch_;
  DWORD caps_;
  uint32_t masks_[3];
  DDPIXELFORMAT format_{};
  // Zeroed by calloc, whose large blocks come as fresh pages, already zero: a new surface costs
  // no pass over its pixels before it is first drawn.
  struct FreePixels {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], FreePixels> pixels_;
  IDirectDrawPalette* palette_ = nullptr;  // owned reference
  uint64_t content_version_;
  uint64_t made_version_;  // the content version it was made with
  RECT changed_;
  // The parts of changed_, while they are at most kChangedParts; none when changed_ is empty,
  // when they were more, or when the whole surface changed.
  static constexpr size_t kChangedParts = 4;
  std::vector<RECT> changed_parts_;
  uint64_t serial_;
  HeldDraws* held_ = nullptr;
  bool lock_writes_ = false;  // some lock now held may write
  // The last blit or fill into the surface: repeating it over what it left changes nothing.
  struct BlitMemo {
    bool valid = false;
    uint64_t source = 0;  // serial; 0: a colour fill
    uint64_t source_version = 0;
    RECT dest{0, 0, 0, 0};
    RECT src{0, 0, 0, 0};
    bool keyed = false;
    DDCOLORKEY key{0, 0};
    DWORD fill = 0;
    uint64_t dest_version = 0;  // after the blit
  } last_blit_;
  std::vector<uint32_t> argb_;
  uint64_t argb_version_ = 0;
  uint32_t argb_palette_version_ = 0;
  uint64_t argb_round_ = 0;  // the last round that asked for the cache
  int locks_ = 0;
  bool has_key_ = false;
  DDCOLORKEY key_{0, 0};
  IDirectDrawClipper* clipper_ = nullptr;
  IDirectDrawSurface7* back_ = nullptr;   // the primary's back buffer (owned reference)
  IDirectDrawSurface7* front_ = nullptr;  // the back buffer's primary (borrowed)
  uint32_t generation_ = 0;
};
using IDirectDrawSurface = IDirectDrawSurface7;

class IDirectDraw;

// The DirectDraw object through its DirectDraw 7 interface.
class IDirectDraw7 {
 public:
  ULONG AddRef();
  ULONG Release();
  // IID_IDirect3D7 answers the Direct3D object that SetDirect3DFactory installed (Direct3D.h);
  // IID_IDirectDraw the object's first interface (IDirectDraw below), always the same one.
  HRESULT QueryInterface(const IID& iid, void** out);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Full screen: the picture's size; the depth stays the display's (the desktop's).
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags);
  HRESULT RestoreDisplayMode();
  [[nodiscard]] HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  // DDPCAPS_8BIT with 256 entries only.
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer);
  HRESULT GetMonitorFrequency(DWORD* hertz);
  HRESULT GetScanLine(DWORD* line);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT FlipToGDISurface();
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);
  HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* id, DWORD flags);
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc);

  plat::Video* Video() const { return video_; }
  IDirectDrawSurface7* Primary() const { return primary_; }

 private:
  friend class IDirectDrawSurface7;
  friend class IDirectDraw;
  friend HRESULT CreateDirectDraw(IDirectDraw7** out);
  friend HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer);
  explicit IDirectDraw7(plat::Video* video) : video_(video) {}
  ~IDirectDraw7();
  IDirectDraw* FirstInterface();

  std::atomic<int> refs_{1};
  plat::Video* video_;                      // borrowed; the process-wide video outlives it
  IDirectDrawSurface7* primary_ = nullptr;  // borrowed: cleared when the primary goes
  IDirectDraw* first_ = nullptr;            // borrowed: cleared when that interface goes
  HWND window_ = nullptr;
  DWORD level_ = 0;
};

// The DirectDraw object through its first interface: the older calls, with the older surface
// description (dwSize kSurfaceDescSize: its colour keys and first capability word are read,
// the further capability words and the texture stage are not) and a display mode without
// refresh rate. It counts its own references and holds one on the object, so either interface
// may be released first.
class IDirectDraw {
 public:
  ULONG AddRef();
  ULONG Release();
  // IID_IDirectDraw7 answers the object's DirectDraw 7 interface, IID_IDirectDraw this one.
  HRESULT QueryInterface(const IID& iid, void** out);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) { return object_->SetCooperativeLevel(window, flags); }
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
    return object_->SetDisplayMode(width, height, bits, 0, 0);
  }
  HRESULT RestoreDisplayMode() { return object_->RestoreDisplayMode(); }
  [[nodiscard]] HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) {
    return object_->CreateClipper(flags, out, outer);
  }
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) {
    return object_->CreatePalette(flags, entries, out, outer);
  }
  HRESULT GetMonitorFrequency(DWORD* hertz) { return object_->GetMonitorFrequency(hertz); }
  HRESULT GetScanLine(DWORD* line) { return object_->GetScanLine(line); }
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) { return object_->WaitForVerticalBlank(flags, event); }
  HRESULT FlipToGDISurface() { return object_->FlipToGDISurface(); }

 private:
  friend class IDirectDraw7;
  explicit IDirectDraw(IDirectDraw7* object);
  ~IDirectDraw();

  std::atomic<int> refs_{1};
  IDirectDraw7* object_;  // holds a reference
};

// The entry points of "ddraw.dll".
[[nodiscard]] HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer);
[[nodiscard]] HRESULT DirectDrawCreateEx(GUID* guid, void** out, const IID& iid, void* outer);
using DirectDrawCreateFunc = HRESULT (*)(GUID*, IDirectDraw**, void*);
using DirectDrawCreateExFunc = HRESULT (*)(GUID*, void**, const IID&, void*);

}  // namespace w32

namespace plat {

// Adds "ddraw.dll" with both entry points to the built-in modules; without_ex leaves out
// DirectDrawCreateEx (an older system).
void RegisterDirectDrawModule(bool without_ex = false);

}  // namespace plat
