#pragma once
// The software Direct3D 7 device: the fixed-function states the framework sets, scenes, clears
// and DrawPrimitive of transformed-and-lit vertices (lists, strips and fans of triangles, line
// lists and strips), drawn by DeviceRaster into the render target surface's own pixels. No GPU
// and no SDL: the result is exact and the same on every machine.
//
// A scene's draws wait until EndScene, held on the target and the textures they use: any other
// use of those surfaces' pixels (a lock, a blit, a flip, a palette change) lets them be drawn
// first, and the rest of that scene draws at once. At EndScene a scene that repeats the last
// one exactly (the same draws, states, vertices and texels, over a target nothing else wrote
// since) is drawn only until it is seen to leave the target as it found it; after that the
// target already holds what it would draw, and it is not drawn again. Two such scenes that
// take turns (a blinking caret) keep the rows where their pixels differ: once each is seen to
// leave over the other's exactly what it left before, a turn copies those rows instead of
// drawing.
#include <atomic>
#include <vector>

#include "framework/d3d/DeviceRaster.h"
#include "framework/d3d/SceneCommands.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

class SoftwareDevice : public w32::IDirect3DDevice7, private w32::HeldDraws {
 public:
  // A texture's texels stay converted for sampling while one of this many scenes drew it: a
  // second or so of frames, so that a picture drawn now and then is not converted each time.
  static constexpr uint32_t kScenesTexelsKept = 60;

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
  // Scenes drawn and scenes found already on the target, for tests.
  int ScenesDrawn() const { return scenes_drawn_; }
  int ScenesKept() const { return scenes_kept_; }

 private:
  ~SoftwareDevice() override;
  w32::HRESULT Check(const char* call);
  DrawState CurrentState();
  PixelTarget Target();
  SceneCommand Command();
  // Whether a draw may wait: else the waiting ones are drawn and it draws at once.
  bool Holds(w32::IDirectDrawSurface7* texture);
  void Hold(w32::IDirectDrawSurface7* surface);
  void Finish() override;
  void ReleaseHolds();
  void Draw(const SceneCommands& commands);
  void EndHeldScene();
  // A scene as the target last held it: its commands by their digest, its pixels by the
  // digests of their rows.
  struct KnownScene {
    bool known = false;
    Digest commands;
    bool tried = false;  // drawn again over its own result
    bool kept = false;   // which changed nothing
    // The rows top to bottom where its pixels and the other's differ, the digests of its own
    // pixels there, and, once it is seen to leave them over the other's, those pixels;
    // elsewhere the two leave the same.
    bool banded = false;
    int32_t top = 0;
    int32_t bottom = 0;
    std::vector<Digest> band;
    std::vector<uint8_t> rows;
    bool over_other = false;  // drawn over the other's pixels it leaves its own
    // Forgotten, its storage let go with it.
    void Reset() { *this = KnownScene{}; }
  };
  // The digests of the target's rows, in one of two buffers that serve every look.
  const std::vector<Digest>& RowDigests(std::vector<Digest>& into);
  void DigestRows();
  void TryAgain(KnownScene& scene);
  void NewScene(KnownScene& scene, const Digest& commands);
  void Band(const std::vector<Digest>& before, KnownScene& was, KnownScene& now);
  bool Shows(const KnownScene& scene, const std::vector<Digest>& before);
  void KeepRows(KnownScene& scene);

  std::atomic<int> refs_{1};
  w32::IDirectDrawSurface7* target_;             // owned reference
  w32::IDirectDrawSurface7* texture_ = nullptr;  // owned reference
  w32::D3DVIEWPORT7 viewport_;
  bool in_scene_ = false;
  w32::DWORD render_[w32::kRenderStateCount] = {};
  w32::DWORD stage_[w32::kStageStateCount] = {};
  // This scene's waiting draws; the scene on the target and the kept one before it.
  bool holding_ = false;
  SceneCommands pending_;
  std::vector<w32::IDirectDrawSurface7*> held_;
  std::vector<w32::IDirectDrawPalette*> held_palettes_;
  KnownScene current_;
  KnownScene other_;
  uint32_t palette_[256] = {};  // the colours of the 8-bit texture drawn now
  std::vector<Digest> before_;
  int32_t digest_top_ = 0;  // the rows RowDigests digests
  int32_t digest_bottom_ = 0;
  std::vector<Digest> after_;
  bool last_valid_ = false;  // the target holds what current_ left, written by nothing else
  uint64_t last_target_ = 0;
  uint64_t last_version_ = 0;
  int scenes_drawn_ = 0;
  int scenes_kept_ = 0;
};

}  // namespace d3d
}  // namespace Kite
