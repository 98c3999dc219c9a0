#pragma once
// The software Direct3D 7 device: the fixed-function states the framework sets, scenes, clears
// and DrawPrimitive of transformed-and-lit vertices (lists, strips and fans of triangles, line
// lists and strips), drawn by DeviceRaster into the render target surface's own pixels. No GPU
// and no SDL: the result is exact and the same on every machine.
#include <atomic>

#include "framework/d3d/DeviceRaster.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

class SoftwareDevice : public w32::IDirect3DDevice7 {
 public:
  // Holds a reference to the render target.
  explicit SoftwareDevice(w32::IDirectDrawSurface7* target);

  w32::ULONG AddRef() override;
  w32::ULONG Release() override;
  w32::HRESULT GetCaps(w32::D3DDEVICEDESC7* desc) override;
  w32::HRESULT EnumTextureFormats(w32::LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
  w32::HRESULT BeginScene() override;
  w32::HRESULT EndScene() override;
  w32::HRESULT Clear(w32::DWORD count, w32::D3DRECT* rects, w32::DWORD flags, w32::D3DCOLOR color, float z,
                     w32::DWORD stencil) override;
  w32::HRESULT SetRenderTarget(w32::IDirectDrawSurface7* surface, w32::DWORD flags) override;
  w32::HRESULT GetRenderTarget(w32::IDirectDrawSurface7** out) override;
  w32::HRESULT SetViewport(w32::D3DVIEWPORT7* viewport) override;
  w32::HRESULT GetViewport(w32::D3DVIEWPORT7* viewport) override;
  w32::HRESULT SetRenderState(w32::D3DRENDERSTATETYPE state, w32::DWORD value) override;
  w32::HRESULT GetRenderState(w32::D3DRENDERSTATETYPE state, w32::DWORD* value) override;
  w32::HRESULT SetTextureStageState(w32::DWORD stage, w32::D3DTEXTURESTAGESTATETYPE state, w32::DWORD value) override;
  w32::HRESULT GetTextureStageState(w32::DWORD stage, w32::D3DTEXTURESTAGESTATETYPE state, w32::DWORD* value) override;
  w32::HRESULT SetTexture(w32::DWORD stage, w32::IDirectDrawSurface7* texture) override;
  w32::HRESULT DrawPrimitive(w32::D3DPRIMITIVETYPE type, w32::DWORD vertexFormat, void* vertices, w32::DWORD count,
                             w32::DWORD flags) override;

  bool InScene() const { return in_scene_; }

 private:
  ~SoftwareDevice() override;
  w32::HRESULT Check(const char* call);
  DrawState CurrentState();

  std::atomic<int> refs_{1};
  w32::IDirectDrawSurface7* target_;             // owned reference
  w32::IDirectDrawSurface7* texture_ = nullptr;  // owned reference
  w32::D3DVIEWPORT7 viewport_;
  bool in_scene_ = false;
  w32::DWORD render_[w32::kRenderStateCount] = {};
  w32::DWORD stage_[w32::kStageStateCount] = {};
};

}  // namespace d3d
}  // namespace Kite
