#include "framework/d3d/SoftwareDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/d3d/SoftwareDirect3D.h"
#include "platform/sdl/Video.h"

namespace Kite {
namespace d3d {
namespace {

bool IsR5G6B5(const w32::DDPIXELFORMAT& f) {
  return !(f.dwFlags & w32::DDPF_PALETTEINDEXED8) && f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 &&
         f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F &&
         (!(f.dwFlags & w32::DDPF_ALPHAPIXELS) || f.dwRGBAlphaBitMask == 0);
}

// R5G6B5 texels are sampled as they stand, and large 8-bit ones through their palette (its
// flags the alpha): a converted copy would take two or four times their memory. `palette`
// receives the palette's colours.
Texels TexelsOf(w32::IDirectDrawSurface7* texture, uint32_t (&palette)[256]) {
  const w32::DDPIXELFORMAT& f = texture->Format();
  if (IsR5G6B5(f))
    return Texels{nullptr, texture->Width(), texture->Height(),
                  reinterpret_cast<const uint16_t*>(texture->ReadPixels()), texture->Pitch() / 2};
  if ((f.dwFlags & w32::DDPF_PALETTEINDEXED8) && texture->BitCount() == 8 &&
      uint64_t(texture->Width()) * uint64_t(texture->Height()) >= SoftwareDeviceSettings().indexedInPlaceTexels) {
    const w32::IDirectDrawPalette* p = texture->Palette();
    for (int i = 0; i < 256; ++i) palette[i] = p ? w32::IDirectDrawPalette::Argb(p->Entries()[i]) : 0;
    Texels t{nullptr, texture->Width(), texture->Height()};
    t.stride = texture->Pitch();
    t.indices = texture->ReadPixels();
    t.palette = palette;
    return t;
  }
  return Texels{texture->ArgbTexels(), texture->Width(), texture->Height()};
}

}  // namespace

SoftwareDevice::SoftwareDevice(w32::IDirectDrawSurface7* target) : target_(target) {
  target_->AddRef();
  viewport_ = w32::D3DVIEWPORT7{
      0, 0, static_cast<w32::DWORD>(target->Width()), static_cast<w32::DWORD>(target->Height()), 0.0f, 1.0f};
  // The defaults of a new device.
  render_[w32::D3DRENDERSTATE_SRCBLEND] = w32::D3DBLEND_ONE;
  render_[w32::D3DRENDERSTATE_DESTBLEND] = w32::D3DBLEND_ZERO;
  render_[w32::D3DRENDERSTATE_CULLMODE] = 2;
  render_[w32::D3DRENDERSTATE_LIGHTING] = 1;
  stage_[w32::D3DTSS_COLOROP] = w32::D3DTOP_MODULATE;
  stage_[w32::D3DTSS_COLORARG1] = w32::D3DTA_TEXTURE;
  stage_[w32::D3DTSS_COLORARG2] = w32::D3DTA_CURRENT;
  stage_[w32::D3DTSS_ALPHAOP] = w32::D3DTOP_SELECTARG1;
  stage_[w32::D3DTSS_ALPHAARG1] = w32::D3DTA_TEXTURE;
  stage_[w32::D3DTSS_ALPHAARG2] = w32::D3DTA_CURRENT;
  stage_[w32::D3DTSS_ADDRESSU] = stage_[w32::D3DTSS_ADDRESSV] = w32::D3DTADDRESS_WRAP;
  stage_[w32::D3DTSS_MAGFILTER] = w32::D3DTFG_POINT;
  stage_[w32::D3DTSS_MINFILTER] = w32::D3DTFN_POINT;
  stage_[w32::D3DTSS_MIPFILTER] = w32::D3DTFP_NONE;
}

SoftwareDevice::~SoftwareDevice() {
  Finish();
  if (texture_) texture_->Release();
  target_->Release();
}

w32::ULONG SoftwareDevice::AddRef() { return static_cast<w32::ULONG>(++refs_); }

w32::ULONG SoftwareDevice::Release() {
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<w32::ULONG>(left);
}

w32::HRESULT SoftwareDevice::Check(const char* call) { return target_->Owner()->Video()->Check(call); }

w32::HRESULT SoftwareDevice::GetCaps(w32::D3DDEVICEDESC7* desc) {
  if (!desc) return w32::DDERR_INVALIDPARAMS;
  if (const w32::HRESULT hr = Check("GetCaps"); w32::FAILED(hr)) return hr;
  const DeviceSettings& s = SoftwareDeviceSettings();
  *desc = w32::D3DDEVICEDESC7{};
  desc->dpcTriCaps.dwSize = desc->dpcLineCaps.dwSize = sizeof(w32::D3DPRIMCAPS);
  if (s.alphaPalettes)
    desc->dpcTriCaps.dwTextureCaps = desc->dpcLineCaps.dwTextureCaps = w32::D3DPTEXTURECAPS_ALPHAPALETTE;
  desc->dwDeviceRenderBitDepth = 16 | 32;
  desc->dwMinTextureWidth = s.minTextureWidth;
  desc->dwMinTextureHeight = s.minTextureHeight;
  desc->dwMaxTextureWidth = s.maxTextureWidth;
  desc->dwMaxTextureHeight = s.maxTextureHeight;
  desc->dwMaxTextureAspectRatio = s.maxTextureAspect;
  desc->deviceGUID = w32::IID_IDirect3DHALDevice;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::EnumTextureFormats(w32::LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
  if (!callback) return w32::DDERR_INVALIDPARAMS;
  if (const w32::HRESULT hr = Check("EnumTextureFormats"); w32::FAILED(hr)) return hr;
  const uint32_t offered = SoftwareDeviceSettings().textureFormats;
  for (uint32_t bit : {kOfferA8R8G8B8, kOfferA4R4G4B4, kOfferR5G6B5, kOfferPalette8}) {
    if (!(offered & bit)) continue;
    w32::DDPIXELFORMAT format = OfferedFormat(bit);
    if (callback(&format, context) == w32::D3DENUMRET_CANCEL) break;
  }
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::BeginScene() {
  if (const w32::HRESULT hr = Check("BeginScene"); w32::FAILED(hr)) return hr;
  if (in_scene_) return w32::D3DERR_SCENE_IN_SCENE;
  in_scene_ = true;
  holding_ = true;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::EndScene() {
  if (const w32::HRESULT hr = Check("EndScene"); w32::FAILED(hr)) return hr;
  if (!in_scene_) return w32::D3DERR_SCENE_NOT_IN_SCENE;
  in_scene_ = false;
  EndHeldScene();
  w32::IDirectDrawSurface7::EndArgbRound(kScenesTexelsKept);
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::Clear(w32::DWORD count, w32::D3DRECT* rects, w32::DWORD flags, w32::D3DCOLOR color, float,
                                   w32::DWORD) {
  if (const w32::HRESULT hr = Check("Clear"); w32::FAILED(hr)) return hr;
  if (count > 0 && !rects) return w32::DDERR_INVALIDPARAMS;
  if (!(flags & w32::D3DCLEAR_TARGET)) return w32::D3D_OK;
  if (holding_ && Holds(nullptr)) {
    SceneCommand command = Command();
    command.clearColour = color;
    pending_.AddClear(command, rects, count);
    return w32::D3D_OK;
  }
  Finish();
  ClearRects(CurrentState(), target_->Width(), target_->Height(), rects, count, color);
  target_->MarkWritten();
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetRenderTarget(w32::IDirectDrawSurface7* surface, w32::DWORD) {
  if (!surface) return w32::DDERR_INVALIDPARAMS;
  if (const w32::HRESULT hr = Check("SetRenderTarget"); w32::FAILED(hr)) return hr;
  if (!(surface->Caps() & w32::DDSCAPS_3DDEVICE)) return w32::DDERR_INVALIDCAPS;
  // The waiting draws go to the target they were made for.
  Finish();
  surface->AddRef();
  target_->Release();
  target_ = surface;
  viewport_ = w32::D3DVIEWPORT7{
      0, 0, static_cast<w32::DWORD>(surface->Width()), static_cast<w32::DWORD>(surface->Height()), 0.0f, 1.0f};
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::GetRenderTarget(w32::IDirectDrawSurface7** out) {
  if (!out) return w32::DDERR_INVALIDPARAMS;
  target_->AddRef();
  *out = target_;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetViewport(w32::D3DVIEWPORT7* viewport) {
  if (!viewport) return w32::DDERR_INVALIDPARAMS;
  if (const w32::HRESULT hr = Check("SetViewport"); w32::FAILED(hr)) return hr;
  const uint64_t right = uint64_t(viewport->dwX) + viewport->dwWidth;
  const uint64_t bottom = uint64_t(viewport->dwY) + viewport->dwHeight;
  if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || right > uint64_t(target_->Width()) ||
      bottom > uint64_t(target_->Height()))
    return w32::DDERR_INVALIDPARAMS;
  viewport_ = *viewport;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::GetViewport(w32::D3DVIEWPORT7* viewport) {
  if (!viewport) return w32::DDERR_INVALIDPARAMS;
  *viewport = viewport_;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetRenderState(w32::D3DRENDERSTATETYPE state, w32::DWORD value) {
  if (const w32::HRESULT hr = Check("SetRenderState"); w32::FAILED(hr)) return hr;
  if (state >= w32::kRenderStateCount) return w32::DDERR_INVALIDPARAMS;
  render_[state] = value;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::GetRenderState(w32::D3DRENDERSTATETYPE state, w32::DWORD* value) {
  if (!value || state >= w32::kRenderStateCount) return w32::DDERR_INVALIDPARAMS;
  *value = render_[state];
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetTextureStageState(w32::DWORD stage, w32::D3DTEXTURESTAGESTATETYPE state,
                                                  w32::DWORD value) {
  if (const w32::HRESULT hr = Check("SetTextureStageState"); w32::FAILED(hr)) return hr;
  if (state >= w32::kStageStateCount || stage >= 8) return w32::DDERR_INVALIDPARAMS;
  // Only stage 0 draws; the others are kept nowhere.
  if (stage == 0) stage_[state] = value;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::GetTextureStageState(w32::DWORD stage, w32::D3DTEXTURESTAGESTATETYPE state,
                                                  w32::DWORD* value) {
  if (!value || state >= w32::kStageStateCount || stage >= 8) return w32::DDERR_INVALIDPARAMS;
  *value = stage == 0 ? stage_[state] : 0;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetTexture(w32::DWORD stage, w32::IDirectDrawSurface7* texture) {
  if (const w32::HRESULT hr = Check("SetTexture"); w32::FAILED(hr)) return hr;
  if (stage >= 8) return w32::DDERR_INVALIDPARAMS;
  if (stage != 0) return w32::D3D_OK;
  if (texture && !(texture->Caps() & w32::DDSCAPS_TEXTURE)) return w32::DDERR_INVALIDCAPS;
  if (texture) texture->AddRef();
  if (texture_) texture_->Release();
  texture_ = texture;
  return w32::D3D_OK;
}

PixelTarget SoftwareDevice::Target() {
  return PixelTarget{target_->Pixels(),
                     target_->Pitch(),
                     target_->BitCount() / 8,
                     {target_->Format().dwRBitMask, target_->Format().dwGBitMask, target_->Format().dwBBitMask}};
}

SceneCommand SoftwareDevice::Command() {
  SceneCommand c{};
  c.viewport =
      Viewport{int32_t(viewport_.dwX), int32_t(viewport_.dwY), int32_t(viewport_.dwWidth), int32_t(viewport_.dwHeight)};
  c.blend = BlendState{render_[w32::D3DRENDERSTATE_ALPHABLENDENABLE] != 0, render_[w32::D3DRENDERSTATE_SRCBLEND],
                       render_[w32::D3DRENDERSTATE_DESTBLEND]};
  c.stage = StageState{
      stage_[w32::D3DTSS_COLOROP], stage_[w32::D3DTSS_ALPHAOP],
      stage_[w32::D3DTSS_MAGFILTER] == w32::D3DTFG_LINEAR || stage_[w32::D3DTSS_MINFILTER] == w32::D3DTFN_LINEAR};
  c.texture = texture_;
  return c;
}

DrawState SoftwareDevice::CurrentState() {
  const SceneCommand c = Command();
  DrawState s{Target(), c.viewport, Texels{nullptr, 0, 0}, c.blend, c.stage};
  if (texture_) s.texture = TexelsOf(texture_, palette_);
  return s;
}

bool SoftwareDevice::Holds(w32::IDirectDrawSurface7* texture) {
  // Pixels reached through a lock held now would be written around the waiting draws.
  if (target_->Locked() || (texture && texture->Locked())) return false;
  Hold(target_);
  if (!texture) return true;
  Hold(texture);
  if (w32::IDirectDrawPalette* palette = texture->Palette(); palette && palette->Held() != this) {
    if (palette->Held()) palette->Held()->Finish();
    palette->Hold(this);
    held_palettes_.push_back(palette);
  }
  return true;
}

void SoftwareDevice::Hold(w32::IDirectDrawSurface7* surface) {
  if (surface->Held() == this) return;
  if (surface->Held()) surface->Held()->Finish();
  surface->Hold(this);
  held_.push_back(surface);
}

void SoftwareDevice::ReleaseHolds() {
  for (w32::IDirectDrawSurface7* surface : held_)
    if (surface->Held() == this) surface->Hold(nullptr);
  for (w32::IDirectDrawPalette* palette : held_palettes_)
    if (palette->Held() == this) palette->Hold(nullptr);
  held_.clear();
  held_palettes_.clear();
}

void SoftwareDevice::Finish() {
  if (!holding_) return;
  holding_ = false;
  ReleaseHolds();
  last_valid_ = false;
  Draw(pending_);
  pending_.Clear();
}

void SoftwareDevice::Draw(const SceneCommands& commands) {
  if (commands.Empty()) return;
  const PixelTarget target = Target();
  for (const SceneCommand& c : commands.Commands()) {
    DrawState s{target, c.viewport, Texels{nullptr, 0, 0}, c.blend, c.stage};
    if (c.texture) s.texture = TexelsOf(c.texture, palette_);
    if (c.type == kClearCommand)
      ClearRects(s, target_->Width(), target_->Height(), commands.Rects(c), c.count, c.clearColour);
    else
      DrawVertices(s, static_cast<w32::D3DPRIMITIVETYPE>(c.type), commands.Vertices(c), c.count);
  }
  target_->MarkWritten();
}

// Digests, not a copy of the frame: a look back costs a few kilobytes, not the frame again.
// Only the rows a look compares are digested (digest_top_ .. digest_bottom_): the others
// read as empty digests before and after alike.
const std::vector<Digest>& SoftwareDevice::RowDigests(std::vector<Digest>& into) {
  const uint8_t* pixels = target_->ReadPixels();
  const size_t pitch = static_cast<size_t>(target_->Pitch());
  into.assign(static_cast<size_t>(target_->Height()), Digest{});
  for (size_t y = size_t(digest_top_); y < size_t(digest_bottom_); ++y) into[y] = DigestOf(pixels + y * pitch, pitch);
  return into;
}

// The rows the scene drawn now can change, and those of the known scenes' bands, which are
// compared with them.
void SoftwareDevice::DigestRows() {
  int32_t top = pending_.ReachTop(), bottom = pending_.ReachBottom();
  for (const KnownScene* scene : {&current_, &other_}) {
    if (!scene->banded || scene->top >= scene->bottom) continue;
    if (top >= bottom) top = scene->top, bottom = scene->bottom;
    top = std::min(top, scene->top);
    bottom = std::max(bottom, scene->bottom);
  }
  digest_top_ = std::max(top, 0);
  digest_bottom_ = std::min(bottom, target_->Height());
  if (digest_top_ > digest_bottom_) digest_top_ = digest_bottom_ = 0;
}

// The scene drawn over its own result: when that changes nothing, it never will.
void SoftwareDevice::TryAgain(KnownScene& scene) {
  const std::vector<Digest>& before = RowDigests(before_);
  Draw(pending_);
  ++scenes_drawn_;
  scene.tried = true;
  scene.kept = RowDigests(after_) == before;
  if (scene.kept && scene.banded) scene.band.assign(before.begin() + scene.top, before.begin() + scene.bottom);
}

// The scene drawn now becomes the one the target holds.
void SoftwareDevice::NewScene(KnownScene& scene, const Digest& commands) {
  scene.Reset();
  scene.known = true;
  scene.commands = commands;
}

// `now` was drawn over the pixels `was` left (before): the rows where they differ, and the
// digests of `was`'s rows there.
void SoftwareDevice::Band(const std::vector<Digest>& before, KnownScene& was, KnownScene& now) {
  const std::vector<Digest>& after = RowDigests(after_);
  int32_t top = 0, bottom = target_->Height();
  while (top < bottom && before[top] == after[top]) ++top;
  while (bottom > top && before[bottom - 1] == after[bottom - 1]) --bottom;
  // Neither has been drawn over this other yet.
  was.over_other = now.over_other = false;
  was.banded = now.banded = true;
  was.top = now.top = top;
  was.bottom = now.bottom = bottom;
  was.band.assign(before.begin() + top, before.begin() + bottom);
  now.band.clear();
  std::vector<uint8_t>().swap(was.rows);
  std::vector<uint8_t>().swap(now.rows);
}

// Whether the target holds what the scene left: its own rows in its band, elsewhere the
// pixels before it was drawn over the other's.
bool SoftwareDevice::Shows(const KnownScene& scene, const std::vector<Digest>& before) {
  const std::vector<Digest>& after = RowDigests(after_);
  for (int32_t y = 0; y < target_->Height(); ++y) {
    const bool inside = y >= scene.top && y < scene.bottom;
    if (after[y] != (inside ? scene.band[y - scene.top] : before[y])) return false;
  }
  return true;
}

// The scene's pixels in its band, copied from the target that holds them: from now on its turn
// is that copy.
void SoftwareDevice::KeepRows(KnownScene& scene) {
  const size_t pitch = static_cast<size_t>(target_->Pitch());
  const uint8_t* pixels = target_->ReadPixels();
  scene.rows.assign(pixels + scene.top * pitch, pixels + scene.bottom * pitch);
  scene.over_other = true;
}

void SoftwareDevice::EndHeldScene() {
  if (!holding_) {
    last_valid_ = false;  // drawn as it came: nothing to compare the next one with
    return;
  }
  holding_ = false;
  ReleaseHolds();
  if (!last_valid_ || last_target_ != target_->Serial() || last_version_ != target_->ContentVersion() ||
      target_->Locked()) {
    // What the target holds is not what a known scene left.
    current_.Reset();
    other_.Reset();
  }
  const Digest commands = pending_.Fingerprint();
  DigestRows();
  if (!pending_.Empty() && current_.known && commands == current_.commands) {
    if (current_.kept) {
      ++scenes_kept_;
    } else if (!current_.tried) {
      TryAgain(current_);
    } else {
      Draw(pending_);
      ++scenes_drawn_;
    }
  } else if (current_.kept && current_.banded && other_.kept && other_.banded && commands == other_.commands) {
    // The other kept scene's turn.
    if (other_.over_other) {
      const size_t pitch = static_cast<size_t>(target_->Pitch());
      if (!other_.rows.empty())
        std::memcpy(target_->Pixels() + other_.top * pitch, other_.rows.data(), other_.rows.size());
      target_->MarkWritten();
      ++scenes_kept_;
    } else {
      const std::vector<Digest>& before = RowDigests(before_);
      Draw(pending_);
      ++scenes_drawn_;
      if (Shows(other_, before)) {
        KeepRows(other_);
      } else {
        NewScene(other_, commands);
        Band(before, current_, other_);
      }
    }
    std::swap(current_, other_);
  } else {
    // A new scene; the kept one it is drawn over becomes the other.
    if (current_.kept) {
      const std::vector<Digest>& before = RowDigests(before_);
      Draw(pending_);
      other_.Reset();
      std::swap(other_, current_);
      NewScene(current_, commands);
      Band(before, other_, current_);
    } else {
      Draw(pending_);
      other_.Reset();
      NewScene(current_, commands);
    }
    ++scenes_drawn_;
  }
  pending_.Clear();
  last_valid_ = true;
  last_target_ = target_->Serial();
  last_version_ = target_->ContentVersion();
}

w32::HRESULT SoftwareDevice::DrawPrimitive(w32::D3DPRIMITIVETYPE type, w32::DWORD vertexFormat, void* vertices,
                                           w32::DWORD count, w32::DWORD) {
  if (const w32::HRESULT hr = Check("DrawPrimitive"); w32::FAILED(hr)) return hr;
  if (!vertices && count > 0) return w32::DDERR_INVALIDPARAMS;
  if (vertexFormat != w32::D3DFVF_TLVERTEX) return w32::D3DERR_INVALIDVERTEXTYPE;
  if (!in_scene_) return w32::D3DERR_SCENE_NOT_IN_SCENE;
  if (type < w32::D3DPT_POINTLIST || type > w32::D3DPT_TRIANGLEFAN) return w32::D3DERR_INVALIDPRIMITIVETYPE;
  const auto* v = static_cast<const w32::D3DTLVERTEX*>(vertices);
  if (holding_ && Holds(texture_)) {
    pending_.AddDraw(type, Command(), v, count);
    return w32::D3D_OK;
  }
  Finish();
  DrawVertices(CurrentState(), type, v, count);
  target_->MarkWritten();
  return w32::D3D_OK;
}

}  // namespace d3d
}  // namespace Kite
