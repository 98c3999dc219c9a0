// A frame of sprites: an 800 x 600 backdrop and 1,000 sprites of 48 x 48 with soft alpha edges,
// one in ten turned (bilinear), one in ten additive, one in ten tinted, the rest plain alpha
// blending at whole positions. It is drawn through the software Direct3D device and through
// the memory image's 2-D kernels (the drawing context onto a memory image), and beside both
// pixman composes the same frame in the same run: SRC for the backdrop, OVER, ADD, for the
// tint the colour-modulate pixman users write (the tint as a solid source, the sprite as a
// component-alpha mask, OVER), and an affine bilinear OVER for the turned sprites, each
// clipped to the pixels the device covers of it. The one difference of work left: pixman's
// tinted OVER keeps (1 - tint alpha x the sprite's channel) of the destination where ours
// keeps (1 - tint alpha x sprite alpha), the same arithmetic. All report frames per second;
// the goals are 60 frames/s on one core and pixman's rate.
//
//   taskset -c 3 bench_graphics --benchmark_filter=Frame
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "BenchTable.h"
#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/Direct3D.h"
#include "platform/sdl/FakeVideo.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kSprite = 48, kSprites = 1000;

enum class Kind { kPlain, kTurned, kAdditive, kTinted };

struct Sprite {
  Kind kind;
  float x, y, angle;
  uint32_t tint;
};

std::vector<Sprite> MakeSprites() {
  std::mt19937 rng(1234);
  std::vector<Sprite> sprites;
  for (int i = 0; i < kSprites; ++i) {
    const int k = i % 10;
    const Kind kind = k == 0 ? Kind::kTurned : k == 1 ? Kind::kAdditive : k == 2 ? Kind::kTinted : Kind::kPlain;
    const float x = float(rng() % (kWidth - kSprite)), y = float(rng() % (kHeight - kSprite));
    sprites.push_back({kind, x, y, float(rng() % 628) / 100.0f, 0xC0000000u | uint32_t(rng() & 0xFFFFFF)});
  }
  return sprites;
}

// A disc with a soft rim on a clear background, as game sprites are.
std::vector<uint32_t> SpriteTexels() {
  std::vector<uint32_t> t(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const double r = std::hypot(x + 0.5 - kSprite / 2.0, y + 0.5 - kSprite / 2.0);
      const double a = std::min(1.0, std::max(0.0, (kSprite * 0.45 - r) / 3.0));
      t[y * kSprite + x] = uint32_t(a * 255) << 24 | uint32_t(x * 5) << 16 | uint32_t(y * 5) << 8 | 0x80;
    }
  return t;
}

std::vector<uint32_t> BackdropTexels() {
  std::vector<uint32_t> t(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < t.size(); ++i) t[i] = 0xFF000000u | (uint32_t(i * 2654435761u >> 8) & 0xFFFFFF);
  return t;
}

// A scene that cannot be set up has nothing to measure: stop loudly rather than time a null device.
void Require(w32::HRESULT hr, const char* what) {
  if (hr == w32::DD_OK) return;
  std::fprintf(stderr, "%s failed: 0x%08x\n", what, unsigned(hr));
  std::abort();
}

class DeviceScene {
 public:
  DeviceScene() {
    auto video = std::make_unique<plat::FakeVideo>();
    plat::InstallVideo(std::move(video));
    Kite::d3d::RegisterSoftwareDirect3D();
    Require(w32::DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd_), w32::IID_IDirectDraw7, nullptr),
            "DirectDrawCreateEx");
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT;
    desc.dwWidth = kWidth;
    desc.dwHeight = kHeight;
    desc.ddsCaps.dwCaps = w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_3DDEVICE;
    Require(dd_->CreateSurface(&desc, &target_, nullptr), "CreateSurface");
    dd_->QueryInterface(w32::IID_IDirect3D7, reinterpret_cast<void**>(&d3d_));
    d3d_->CreateDevice(w32::IID_IDirect3DHALDevice, target_, &device_);
    backdrop_ = Texture(kWidth, kHeight, BackdropTexels());
    sprite_ = Texture(kSprite, kSprite, SpriteTexels());
    device_->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device_->SetTextureStageState(0, w32::D3DTSS_ALPHAOP, w32::D3DTOP_MODULATE);
  }
  ~DeviceScene() {
    backdrop_->Release();
    sprite_->Release();
    if (white_) white_->Release();
    device_->Release();
    d3d_->Release();
    target_->Release();
    dd_->Release();
    plat::InstallVideo(nullptr);
  }

  void Frame(const std::vector<Sprite>& sprites) {
    device_->BeginScene();
    Blend(w32::D3DBLEND_ONE, w32::D3DBLEND_ZERO);
    Filter(false);
    device_->SetTexture(0, backdrop_);
    Quad(0, 0, kWidth, kHeight, 0, 0xFFFFFFFF);
    device_->SetTexture(0, sprite_);
    for (const Sprite& s : sprites) {
      const bool turned = s.kind == Kind::kTurned;
      Filter(turned);
      if (s.kind == Kind::kAdditive)
        Blend(w32::D3DBLEND_SRCALPHA, w32::D3DBLEND_ONE);
      else
        Blend(w32::D3DBLEND_SRCALPHA, w32::D3DBLEND_INVSRCALPHA);
      Quad(s.x, s.y, kSprite, kSprite, turned ? s.angle : 0, s.kind == Kind::kTinted ? s.tint : 0xFFFFFFFF);
    }
    device_->EndScene();
  }
  const uint8_t* Pixels() const { return target_->Pixels(); }

  // The pixels the device covers of a turned sprite: drawn alone, opaque and unblended, onto a
  // cleared target.
  std::unique_ptr<kite_bench::Touched> Covered(const Sprite& s) {
    if (!white_) white_ = Texture(kSprite, kSprite, std::vector<uint32_t>(kSprite * kSprite, 0xFFFFFFFFu));
    std::vector<uint32_t> before(size_t(kWidth) * kHeight, 0), after(before.size());
    for (int y = 0; y < kHeight; ++y) std::memset(target_->Pixels() + y * target_->Pitch(), 0, kWidth * 4);
    device_->BeginScene();
    device_->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    Filter(true);
    device_->SetTexture(0, white_);
    Quad(s.x, s.y, kSprite, kSprite, s.angle, 0xFFFFFFFF);
    device_->EndScene();
    device_->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&after[size_t(y) * kWidth], target_->Pixels() + y * target_->Pitch(), kWidth * 4);
    return std::make_unique<kite_bench::Touched>(before.data(), after.data(), kWidth, kHeight);
  }

 private:
  w32::IDirectDrawSurface7* Texture(int w, int h, const std::vector<uint32_t>& texels) {
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT | w32::DDSD_PIXELFORMAT;
    desc.dwWidth = w32::DWORD(w);
    desc.dwHeight = w32::DWORD(h);
    desc.ddsCaps.dwCaps = w32::DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = Kite::d3d::OfferedFormat(Kite::d3d::kOfferA8R8G8B8);
    w32::IDirectDrawSurface7* t = nullptr;
    Require(dd_->CreateSurface(&desc, &t, nullptr), "CreateSurface");
    w32::DDSURFACEDESC2 locked{};
    locked.dwSize = w32::kSurfaceDesc2Size;
    Require(t->Lock(nullptr, &locked, w32::DDLOCK_WAIT, nullptr), "Lock");
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch, &texels[size_t(y) * w], size_t(w) * 4);
    t->Unlock(nullptr);
    return t;
  }
  void Blend(w32::DWORD s, w32::DWORD d) {
    device_->SetRenderState(w32::D3DRENDERSTATE_SRCBLEND, s);
    device_->SetRenderState(w32::D3DRENDERSTATE_DESTBLEND, d);
  }
  void Filter(bool linear) {
    device_->SetTextureStageState(0, w32::D3DTSS_MAGFILTER, linear ? w32::D3DTFG_LINEAR : w32::D3DTFG_POINT);
    device_->SetTextureStageState(0, w32::D3DTSS_MINFILTER, linear ? w32::D3DTFN_LINEAR : w32::D3DTFN_POINT);
  }
  // The quad of the image at (x, y) turned about its centre, as the Direct3D interface sends it.
  void Quad(float x, float y, float w, float h, float angle, uint32_t colour) {
    const float c = std::cos(angle), s = std::sin(angle), cx = w / 2, cy = h / 2;
    const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, 0, 1, 0}, {w, h, 1, 1}};
    w32::D3DTLVERTEX v[4];
    for (int i = 0; i < 4; ++i) {
      const float px = corners[i][0] - cx, py = corners[i][1] - cy;
      v[i] = w32::D3DTLVERTEX{c * px + s * py + cx + x - 0.5f,
                              -s * px + c * py + cy + y - 0.5f,
                              0,
                              1,
                              colour,
                              0,
                              corners[i][2],
                              corners[i][3]};
    }
    device_->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, v, 4, w32::D3DDP_WAIT);
  }

  w32::IDirectDraw7* dd_ = nullptr;
  w32::IDirectDrawSurface7* target_ = nullptr;
  w32::IDirect3D7* d3d_ = nullptr;
  w32::IDirect3DDevice7* device_ = nullptr;
  w32::IDirectDrawSurface7* backdrop_ = nullptr;
  w32::IDirectDrawSurface7* sprite_ = nullptr;
  w32::IDirectDrawSurface7* white_ = nullptr;
};

// The same frame through the drawing context onto a memory image: whole-position blits, the
// turned sprites by the rotated blit about their centres, the tint as the image colour.
class MemoryScene {
 public:
  MemoryScene() {
    const std::vector<uint32_t> backdrop = BackdropTexels(), sprite = SpriteTexels();
    backdrop_.SetPixels(backdrop.data(), kWidth, kHeight, true);
    sprite_.SetPixels(sprite.data(), kSprite, kSprite, true);
    canvas_.SetPixels(backdrop.data(), kWidth, kHeight, true);
  }

  void Frame(const std::vector<Sprite>& sprites) {
    Kite::Graphics g(&canvas_);
    g.DrawImage(&backdrop_, 0, 0);
    for (const Sprite& s : sprites) {
      g.SetDrawMode(s.kind == Kind::kAdditive ? 1 : 0);
      g.SetTintImages(s.kind == Kind::kTinted);
      if (s.kind == Kind::kTinted) g.SetColor(Kite::Color(int32_t(s.tint)));
      if (s.kind == Kind::kTurned)
        g.DrawImageRotatedAt(&sprite_, s.x, s.y, s.angle, kSprite / 2.0f, kSprite / 2.0f);
      else
        g.DrawImage(&sprite_, int(s.x), int(s.y));
    }
  }
  const uint32_t* Pixels() { return canvas_.GetPixels(); }

 private:
  Kite::MemoryImage backdrop_{nullptr}, sprite_{nullptr}, canvas_{nullptr};
};

template <typename Scene>
void DrawFrames(benchmark::State& state) {
  Scene scene;
  const std::vector<Sprite> sprites = MakeSprites();
  for (auto _ : state) {
    scene.Frame(sprites);
    benchmark::DoNotOptimize(scene.Pixels());
  }
  kite_bench::CountFrames(state);
}

void PixmanFrames(benchmark::State& state) {
  std::vector<uint32_t> backdrop = BackdropTexels();
  std::vector<uint32_t> sprite = SpriteTexels();
  for (uint32_t& p : sprite) {  // pixman composes premultiplied colour
    const uint32_t a = p >> 24;
    p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 | ((p & 0xFF) * a / 255);
  }
  std::vector<uint32_t> dest(size_t(kWidth) * kHeight);
  pixman_image_t* back = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, backdrop.data(), kWidth * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, sprite.data(), kSprite * 4);
  pixman_image_t* turned = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, sprite.data(), kSprite * 4);
  pixman_image_t* spriteMask = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, sprite.data(), kSprite * 4);
  pixman_image_set_component_alpha(spriteMask, 1);
  pixman_image_set_filter(turned, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
  const std::vector<Sprite> sprites = MakeSprites();
  // Each turned sprite clipped to the pixels the device covers of it.
  std::vector<std::unique_ptr<kite_bench::Touched>> covered;
  {
    DeviceScene device;
    for (const Sprite& s : sprites) covered.push_back(s.kind == Kind::kTurned ? device.Covered(s) : nullptr);
  }
  std::vector<pixman_image_t*> tints;
  for (const Sprite& s : sprites) {
    // The tint premultiplied, as pixman's colours are.
    const uint32_t a = s.tint >> 24;
    auto channel = [&](int shift) { return uint16_t(((s.tint >> shift) & 0xFF) * a / 255 * 257); };
    const pixman_color_t c{channel(16), channel(8), channel(0), uint16_t(a * 257)};
    tints.push_back(pixman_image_create_solid_fill(&c));
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, back, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& s = sprites[i];
      const int x = int(s.x), y = int(s.y);
      switch (s.kind) {
        case Kind::kPlain:
          pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x, y, kSprite, kSprite);
          break;
        case Kind::kAdditive:
          pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, x, y, kSprite, kSprite);
          break;
        case Kind::kTinted:
          pixman_image_composite32(PIXMAN_OP_OVER, tints[i], spriteMask, dst, 0, 0, 0, 0, x, y, kSprite, kSprite);
          break;
        case Kind::kTurned: {
          // Destination to source: about the sprite's centre, by the opposite angle.
          const double c = std::cos(s.angle), sn = std::sin(s.angle), half = kSprite / 2.0;
          const int pad = 10;
          pixman_transform_t t;
          pixman_transform_init_identity(&t);
          t.matrix[0][0] = pixman_double_to_fixed(c);
          t.matrix[0][1] = pixman_double_to_fixed(-sn);
          t.matrix[1][0] = pixman_double_to_fixed(sn);
          t.matrix[1][1] = pixman_double_to_fixed(c);
          t.matrix[0][2] = pixman_double_to_fixed(half - c * (half + pad) + sn * (half + pad));
          t.matrix[1][2] = pixman_double_to_fixed(half - sn * (half + pad) - c * (half + pad));
          pixman_image_set_transform(turned, &t);
          pixman_image_set_clip_region32(dst, covered[i]->Region());
          pixman_image_composite32(PIXMAN_OP_OVER, turned, nullptr, dst, 0, 0, 0, 0, x - pad, y - pad,
                                   kSprite + 2 * pad, kSprite + 2 * pad);
          pixman_image_set_clip_region32(dst, nullptr);
          break;
        }
      }
    }
    benchmark::DoNotOptimize(dest.data());
  }
  kite_bench::CountFrames(state);
  for (pixman_image_t* m : tints) pixman_image_unref(m);
  pixman_image_unref(back);
  pixman_image_unref(src);
  pixman_image_unref(turned);
  pixman_image_unref(spriteMask);
  pixman_image_unref(dst);
}
void RegisterFrames(std::vector<kite_bench::Pair>& pairs) {
  const char* const pixman = "pixman/SpriteFrame";
  benchmark::RegisterBenchmark("Direct3DFrame/device", DrawFrames<DeviceScene>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SpriteFrame/memory_image", DrawFrames<MemoryScene>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(pixman, PixmanFrames)->Unit(benchmark::kMillisecond);
  pairs.push_back({"Direct3DFrame/device", pixman});
  pairs.push_back({"SpriteFrame/memory_image", pixman});
}

const kite_bench::AutoRegister registered(RegisterFrames);

}  // namespace
