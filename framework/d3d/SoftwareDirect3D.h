#pragma once
// The Direct3D object of the software device and its registration: after
// RegisterSoftwareDirect3D, IDirectDraw7::QueryInterface(IID_IDirect3D7) gives a
// SoftwareDirect3D whose CreateDevice(IID_IDirect3DHALDevice) makes a SoftwareDevice on a
// surface made with DDSCAPS_3DDEVICE.
//
// What the device offers is a process-wide setting: every texture format and alpha palettes by
// default; tests narrow them (a device with only A4R4G4B4, no alpha palettes, small textures).
#include <atomic>
#include <cstdint>

#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

// Bits of DeviceSettings::textureFormats, the codes the graphics library gives the formats.
constexpr uint32_t kOfferA8R8G8B8 = 1;
constexpr uint32_t kOfferA4R4G4B4 = 2;
constexpr uint32_t kOfferR5G6B5 = 4;
constexpr uint32_t kOfferPalette8 = 8;

struct DeviceSettings {
  uint32_t textureFormats = kOfferA8R8G8B8 | kOfferA4R4G4B4 | kOfferR5G6B5 | kOfferPalette8;
  bool alphaPalettes = true;
  uint32_t minTextureWidth = 1;
  uint32_t minTextureHeight = 1;
  uint32_t maxTextureWidth = 2048;
  uint32_t maxTextureHeight = 2048;
  uint32_t maxTextureAspect = 0;  // 0: any
  // 8-bit textures of at least this many texels (a screen-sized picture) are sampled through
  // their palette as they stand; smaller ones, drawn often (tiles, glyphs), from a copy of their
  // colours kept while they are drawn, which samples faster and costs little.
  uint32_t indexedInPlaceTexels = 256 * 256;
};

// Read by every device call that reports capabilities or draws; main thread only.
DeviceSettings& SoftwareDeviceSettings();

// Installs the software device as the process's Direct3D (idempotent).
void RegisterSoftwareDirect3D();

// The 32-byte pixel format of an offered format bit (above); an empty one for other values.
w32::DDPIXELFORMAT OfferedFormat(uint32_t bit);

class SoftwareDirect3D : public w32::IDirect3D7 {
 public:
  // Holds a reference to the DirectDraw object.
  explicit SoftwareDirect3D(w32::IDirectDraw7* directDraw);
  w32::ULONG AddRef() override;
  w32::ULONG Release() override;
  w32::HRESULT CreateDevice(const w32::IID& device, w32::IDirectDrawSurface7* target,
                            w32::IDirect3DDevice7** out) override;

 private:
  ~SoftwareDirect3D() override;
  std::atomic<int> refs_{1};
  w32::IDirectDraw7* dd_;
};

}  // namespace d3d
}  // namespace Kite
