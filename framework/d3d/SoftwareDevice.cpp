#include "framework/d3d/SoftwareDevice.h"

#include <algorithm>
#include <vector>

#include "framework/d3d/SoftwareDirect3D.h"
#include "platform/sdl/Video.h"

namespace Kite {
namespace d3d {

namespace {

DeviceVertex FromTL(const w32::D3DTLVERTEX& v) { return DeviceVertex{v.sx, v.sy, v.tu, v.tv, v.color}; }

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
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::EndScene() {
  if (const w32::HRESULT hr = Check("EndScene"); w32::FAILED(hr)) return hr;
  if (!in_scene_) return w32::D3DERR_SCENE_NOT_IN_SCENE;
  in_scene_ = false;
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::Clear(w32::DWORD count, w32::D3DRECT* rects, w32::DWORD flags, w32::D3DCOLOR color, float,
                                   w32::DWORD) {
  if (const w32::HRESULT hr = Check("Clear"); w32::FAILED(hr)) return hr;
  if (count > 0 && !rects) return w32::DDERR_INVALIDPARAMS;
  if (!(flags & w32::D3DCLEAR_TARGET)) return w32::D3D_OK;
  const DrawState s = CurrentState();
  const int32_t w = target_->Width(), h = target_->Height();
  const w32::D3DVIEWPORT7& v = viewport_;
  const int32_t vx = int32_t(v.dwX), vy = int32_t(v.dwY), vr = vx + int32_t(v.dwWidth), vb = vy + int32_t(v.dwHeight);
  if (count == 0) {
    FillTarget(s.target, vx, vy, vr - vx, vb - vy, w, h, color);
  } else {
    for (w32::DWORD i = 0; i < count; ++i) {
      const int32_t x0 = std::max(rects[i].x1, vx), y0 = std::max(rects[i].y1, vy);
      const int32_t x1 = std::min(rects[i].x2, vr), y1 = std::min(rects[i].y2, vb);
      if (x1 > x0 && y1 > y0) FillTarget(s.target, x0, y0, x1 - x0, y1 - y0, w, h, color);
    }
  }
  return w32::D3D_OK;
}

w32::HRESULT SoftwareDevice::SetRenderTarget(w32::IDirectDrawSurface7* surface, w32::DWORD) {
  if (!surface) return w32::DDERR_INVALIDPARAMS;
  if (const w32::HRESULT hr = Check("SetRenderTarget"); w32::FAILED(hr)) return hr;
  if (!(surface->Caps() & w32::DDSCAPS_3DDEVICE)) return w32::DDERR_INVALIDCAPS;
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

DrawState SoftwareDevice::CurrentState() {
  DrawState s{};
  s.target = PixelTarget{target_->Pixels(),
                         target_->Pitch(),
                         target_->BitCount() / 8,
                         {target_->Format().dwRBitMask, target_->Format().dwGBitMask, target_->Format().dwBBitMask}};
  s.viewport =
      Viewport{int32_t(viewport_.dwX), int32_t(viewport_.dwY), int32_t(viewport_.dwWidth), int32_t(viewport_.dwHeight)};
  if (texture_) s.texture = Texels{texture_->ArgbTexels(), texture_->Width(), texture_->Height()};
  s.blend = BlendState{render_[w32::D3DRENDERSTATE_ALPHABLENDENABLE] != 0, render_[w32::D3DRENDERSTATE_SRCBLEND],
                       render_[w32::D3DRENDERSTATE_DESTBLEND]};
  s.stage = StageState{
      stage_[w32::D3DTSS_COLOROP], stage_[w32::D3DTSS_ALPHAOP],
      stage_[w32::D3DTSS_MAGFILTER] == w32::D3DTFG_LINEAR || stage_[w32::D3DTSS_MINFILTER] == w32::D3DTFN_LINEAR};
  return s;
}

w32::HRESULT SoftwareDevice::DrawPrimitive(w32::D3DPRIMITIVETYPE type, w32::DWORD vertexFormat, void* vertices,
                                           w32::DWORD count, w32::DWORD) {
  if (const w32::HRESULT hr = Check("DrawPrimitive"); w32::FAILED(hr)) return hr;
  if (!vertices && count > 0) return w32::DDERR_INVALIDPARAMS;
  if (vertexFormat != w32::D3DFVF_TLVERTEX) return w32::D3DERR_INVALIDVERTEXTYPE;
  if (!in_scene_) return w32::D3DERR_SCENE_NOT_IN_SCENE;
  const auto* v = static_cast<const w32::D3DTLVERTEX*>(vertices);
  const DrawState s = CurrentState();
  switch (type) {
    case w32::D3DPT_TRIANGLELIST:
      for (w32::DWORD i = 0; i + 2 < count; i += 3) DrawTriangle(s, FromTL(v[i]), FromTL(v[i + 1]), FromTL(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLESTRIP:
      for (w32::DWORD i = 0; i + 2 < count; ++i) DrawTriangle(s, FromTL(v[i]), FromTL(v[i + 1]), FromTL(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLEFAN:
      for (w32::DWORD i = 1; i + 1 < count; ++i) DrawTriangle(s, FromTL(v[0]), FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_LINELIST:
      for (w32::DWORD i = 0; i + 1 < count; i += 2) DrawLine(s, FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_LINESTRIP:
      for (w32::DWORD i = 0; i + 1 < count; ++i) DrawLine(s, FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_POINTLIST:
      for (w32::DWORD i = 0; i < count; ++i) {
        const w32::D3DTLVERTEX& p = v[i];
        w32::D3DTLVERTEX q = p;
        q.sx += 0.5f;
        DrawLine(s, FromTL(p), FromTL(q));
      }
      break;
    default:
      return w32::D3DERR_INVALIDPRIMITIVETYPE;
  }
  return w32::D3D_OK;
}

}  // namespace d3d
}  // namespace Kite
