/*
 * Builds the Direct3D object and its device on request, and holds the settings that say what the
 * device offers. Registration installs a factory; the object it makes keeps its DirectDraw object
 * alive and later makes devices on 3D-capable surfaces. Both creation steps clear the output
 * pointer before the checks that can still fail.
 */
#include "framework/d3d/SoftwareDirect3D.h"

#include "framework/d3d/SoftwareDevice.h"
#include "platform/sdl/Video.h"

namespace Kite {
namespace d3d {

namespace {

w32::HRESULT MakeDirect3D(w32::IDirectDraw7* directDraw, w32::IDirect3D7** out) {
  if (!out) return w32::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (const w32::HRESULT hr = directDraw->Video()->Check("QueryInterface IDirect3D7"); w32::FAILED(hr)) return hr;
  *out = new SoftwareDirect3D(directDraw);
  return w32::D3D_OK;
}

}  // namespace

DeviceSettings& SoftwareDeviceSettings() {
  // Allocated once and never deleted, so the reference stays valid even while other statics are
  // destroyed at exit.
  static DeviceSettings* settings = new DeviceSettings();
  return *settings;
}

void RegisterSoftwareDirect3D() { w32::SetDirect3DFactory(&MakeDirect3D); }

w32::DDPIXELFORMAT OfferedFormat(uint32_t bit) {
  using w32::DDPIXELFORMAT;
  constexpr w32::DWORD kSize = sizeof(DDPIXELFORMAT);
  switch (bit) {
    case kOfferA8R8G8B8:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    case kOfferA4R4G4B4:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_ALPHAPIXELS, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case kOfferR5G6B5:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    case kOfferPalette8:
      return DDPIXELFORMAT{kSize, w32::DDPF_RGB | w32::DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0};
    default:
      // Only the size is filled in; zero flags mark the format as empty. A combination of bits,
      // such as 3, also ends here.
      return DDPIXELFORMAT{kSize, 0, 0, 0, 0, 0, 0, 0};
  }
}

SoftwareDirect3D::SoftwareDirect3D(w32::IDirectDraw7* directDraw) : dd_(directDraw) { dd_->AddRef(); }

SoftwareDirect3D::~SoftwareDirect3D() { dd_->Release(); }

w32::ULONG SoftwareDirect3D::AddRef() { return static_cast<w32::ULONG>(++refs_); }

w32::ULONG SoftwareDirect3D::Release() {
  // The count is kept in a local because the members are gone after the delete.
  const int left = --refs_;
  if (left == 0) delete this;
  return static_cast<w32::ULONG>(left);
}

w32::HRESULT SoftwareDirect3D::CreateDevice(const w32::IID& device, w32::IDirectDrawSurface7* target,
                                            w32::IDirect3DDevice7** out) {
  // With a null target, *out is left untouched; later failures leave it null.
  if (!out || !target) return w32::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (const w32::HRESULT hr = dd_->Video()->Check("CreateDevice"); w32::FAILED(hr)) return hr;
  if (!(device == w32::IID_IDirect3DHALDevice)) return w32::D3DERR_INVALID_DEVICE;
  // On success the caller owns the device's one initial reference.
  if (!(target->Caps() & w32::DDSCAPS_3DDEVICE)) return w32::DDERR_INVALIDCAPS;
  *out = new SoftwareDevice(target);
  return w32::D3D_OK;
}

}  // namespace d3d
}  // namespace Kite
