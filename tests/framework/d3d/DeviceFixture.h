/*
 * Gives drawing tests a device with a scene already begun and takes it apart afterwards. Open has
 * to run first: the texture, draw and pixel helpers go through dd_, device_ and target_, which are
 * null until then. The textures a test makes are kept in a list and let go together with the rest,
 * by TakeFrame in mid-test or by the destructor. State set by Blend and Linear stays on the device
 * for the draws that follow.
 */
#pragma once
// A software device on a render target of a fake screen: a FakeVideo as the process-wide video,
// a DirectDraw object, a 3-D surface and the device drawing into it, with helpers that make
// textures and draw quads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/d3d/SoftwareDirect3D.h"
#include "platform/sdl/Direct3D.h"
#include "platform/sdl/FakeVideo.h"

namespace kite_test {

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    auto video = std::make_unique<plat::FakeVideo>();
    video_ = video.get();
    plat::InstallVideo(std::move(video));
    // The settings outlive a test and some tests change them, so each test starts again from the
    // defaults before a device is made.
    Kite::d3d::SoftwareDeviceSettings() = Kite::d3d::DeviceSettings{};
    Kite::d3d::RegisterSoftwareDirect3D();
  }
  // Lets go in the reverse order of making: textures, device, Direct3D, target, DirectDraw, and
  // the video last. After TakeFrame the pointers are null and the list is empty, so nothing is let
  // go twice.
  ~DeviceTest() override {
    for (auto* t : textures_) t->Release();
    Release(device_);
    Release(d3d_);
    Release(target_);
    Release(dd_);
    plat::InstallVideo(nullptr);
  }
  template <typename T>
  static void Release(T*& p) {
    // Null is accepted and the pointer is cleared, so a test that never called Open, or already
    // let go, can still be torn down.
    if (p) p->Release();
    p = nullptr;
  }

  // The desktop's format decides the target's.
  void Open(int width, int height, const plat::PixelFormat& format = plat::kFormat8888) {
    video_->SetDesktopMode(1024, 768, format);
    ASSERT_EQ(w32::DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), w32::IID_IDirectDraw7, nullptr), 0);
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT;
    desc.dwWidth = static_cast<w32::DWORD>(width);
    desc.dwHeight = static_cast<w32::DWORD>(height);
    // DDSCAPS_3DDEVICE is what lets CreateDevice draw into this surface; one without it is refused
    // with DDERR_INVALIDCAPS.
    desc.ddsCaps.dwCaps = w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_3DDEVICE;
    ASSERT_EQ(dd_->CreateSurface(&desc, &target_, nullptr), 0);
    ASSERT_EQ(dd_->QueryInterface(w32::IID_IDirect3D7, reinterpret_cast<void**>(&d3d_)), 0);
    ASSERT_EQ(d3d_->CreateDevice(w32::IID_IDirect3DHALDevice, target_, &device_), 0);
    ASSERT_EQ(device_->BeginScene(), 0);
  }

  // An A8R8G8B8 texture of the texels (rows of width).
  w32::IDirectDrawSurface7* Texture(int width, int height, const std::vector<uint32_t>& texels,
                                    uint32_t offer = Kite::d3d::kOfferA8R8G8B8) {
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT | w32::DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<w32::DWORD>(width);
    desc.dwHeight = static_cast<w32::DWORD>(height);
    desc.ddsCaps.dwCaps = w32::DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = Kite::d3d::OfferedFormat(offer);
    w32::IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &texture, nullptr), 0);
    w32::DDSURFACEDESC2 locked{};
    locked.dwSize = w32::kSurfaceDesc2Size;
    EXPECT_EQ(texture->Lock(nullptr, &locked, w32::DDLOCK_WAIT, nullptr), 0);
    auto* base = static_cast<uint8_t*>(locked.lpSurface);
    // Rows are placed by the surface's pitch, which may be wider than the texels, while the source
    // rows follow each other without gaps.
    for (int y = 0; y < height; ++y)
      std::memcpy(base + y * locked.lPitch, texels.data() + y * width, size_t(width) * 4);
    texture->Unlock(nullptr);
    textures_.push_back(texture);
    return texture;
  }

  // A quad over pixels x .. x + w - 1, y .. y + h - 1 with u, v from 0 to 1.
  w32::HRESULT Quad(float x, float y, float w, float h, uint32_t colour) {
    // Pixel centres lie at whole coordinates, so the edges go half a pixel outside them: x = 0 and
    // w = 4 give -0.5 to 3.5, which holds the centres 0, 1, 2 and 3.
    w32::D3DTLVERTEX v[4] = {{x - 0.5f, y - 0.5f, 0, 1, colour, 0, 0, 0},
                             {x - 0.5f, y + h - 0.5f, 0, 1, colour, 0, 0, 1},
                             {x + w - 0.5f, y - 0.5f, 0, 1, colour, 0, 1, 0},
                             {x + w - 0.5f, y + h - 0.5f, 0, 1, colour, 0, 1, 1}};
    return device_->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, v, 4, w32::D3DDP_WAIT);
  }
  void Blend(w32::DWORD source, w32::DWORD dest) {
    // Blending is switched on here as well, so a test that wants it off has to say so after this
    // call.
    device_->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device_->SetRenderState(w32::D3DRENDERSTATE_SRCBLEND, source);
    device_->SetRenderState(w32::D3DRENDERSTATE_DESTBLEND, dest);
  }
  void Linear(bool on) {
    device_->SetTextureStageState(0, w32::D3DTSS_MAGFILTER, on ? w32::D3DTFG_LINEAR : w32::D3DTFG_POINT);
    device_->SetTextureStageState(0, w32::D3DTSS_MINFILTER, on ? w32::D3DTFN_LINEAR : w32::D3DTFN_POINT);
  }
  uint32_t At(int x, int y) const { return target_->PixelAt(x, y); }
  // The target's pixels row by row; then everything the scene opened is let go, so that the
  // test can open another.
  std::vector<uint32_t> TakeFrame(int width, int height) {
    std::vector<uint32_t> frame;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) frame.push_back(At(x, y));
    for (auto* t : textures_) t->Release();
    textures_.clear();
    Release(device_);
    Release(d3d_);
    Release(target_);
    Release(dd_);
    return frame;
  }
  uint32_t Rgb(int x, int y) const { return target_->PixelAt(x, y) & 0xFFFFFF; }
  void Fill(uint32_t argb) { device_->Clear(0, nullptr, w32::D3DCLEAR_TARGET, argb, 1.0f, 0); }

  // Borrowed: InstallVideo took the ownership, so this is valid while the fake video stays
  // installed.
  plat::FakeVideo* video_ = nullptr;
  w32::IDirectDraw7* dd_ = nullptr;
  w32::IDirectDrawSurface7* target_ = nullptr;
  w32::IDirect3D7* d3d_ = nullptr;
  w32::IDirect3DDevice7* device_ = nullptr;

  std::vector<w32::IDirectDrawSurface7*> textures_;
};

}  // namespace kite_test
