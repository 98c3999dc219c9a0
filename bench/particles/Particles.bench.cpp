// The particle system: one 0.01 s step of 100 full emitters (50,000 particles), and 2,000 live
// 16-pixel additive particles drawn at 800 x 600 through both drawing paths, each beside
// pixman's affine bilinear ADD composite of the same sprites, placed, turned, scaled and
// tinted as the particles are (the colour-modulate pixman users write: the particle's colour,
// premultiplied, as a solid source with the turned sprite as a component-alpha mask), in the
// same run (the closing table gives the ratios). pixman is
// clipped to the pixels each path touches of each particle, and both sides are credited with
// those. The same particles are drawn into an opaque 8888 display surface too (a display
// image on a fake screen, as the 2-D game draws them: the rotated path is the surface's own
// rotated blit, the transformed one the rasteriser), against the same pixman figures: pixman's
// destination is x8r8g8b8 either way, and the surface's rotated blit touches the pixels the
// memory image's does (the same bounds and spans).
//
//   taskset -c 3 bench_particles
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchTable.h"
#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleMath.h"
#include "dravo/kite/ParticleSystem.h"
#include "framework/graphics/AffineTransform2D.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/DrawerTable.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace {

using dravo::kite::ParticleEmitter;
using dravo::kite::ParticleInfo;
using dravo::kite::ParticleSystem;
using kite_bench::kHeight;
using kite_bench::kWidth;

constexpr int kSprite = 16;

// An emitter that keeps itself full: more particles are asked for each step than die.
ParticleInfo FullEmitter(float speed) {
  ParticleInfo info;
  info.emission = 100000;
  info.lifetime = -1.0f;
  info.life_min = 1.0f;
  info.life_max = 2.0f;
  info.spread = 6.2831853f;
  info.speed_min = speed * 0.3f;
  info.speed_max = speed;
  info.radial_min = -0.02f;
  info.radial_max = 0.02f;
  info.tangential_min = -0.01f;
  info.tangential_max = 0.01f;
  info.size_start = 0.75f;
  info.size_end = 1.25f;
  info.size_variation = 0.5f;
  info.spin_start = 0.5f;
  info.spin_end = 4.0f;
  info.spin_variation = 0.5f;
  const float start[4] = {1.0f, 0.7f, 0.3f, 0.9f}, end[4] = {0.9f, 0.2f, 0.1f, 0.2f};
  std::copy(start, start + 4, info.colour_start);
  std::copy(end, end + 4, info.colour_end);
  info.colour_variation = 0.3f;
  info.alpha_variation = 0.3f;
  return info;
}

void Step(benchmark::State& state) {
  dravo::kite::seed_random(1);
  ParticleSystem system(0.0f);
  for (int i = 0; i < ParticleSystem::kMaxEmitters; ++i)
    system.add_emitter(nullptr, FullEmitter(0.5f), static_cast<float>(i % 10 * 80), static_cast<float>(i / 10 * 60));
  system.update(0.05f);
  for (auto _ : state) {
    system.update(ParticleSystem::kStep);
    benchmark::ClobberMemory();
  }
  state.counters["particles"] = 100.0 * ParticleEmitter::kMaxParticles;
}
BENCHMARK(Step)->Unit(benchmark::kMicrosecond);

// Four full additive emitters spread over the screen, stepped until their particles fill it,
// then held still while the drawing is timed.
struct Scene {
  Kite::MemoryImage sprite{nullptr};
  Kite::MemoryImage canvas{nullptr};
  ParticleSystem system{0.0f};
  std::vector<std::shared_ptr<ParticleEmitter>> emitters;

  Scene() {
    Kite::InitTriangleRasterisers();  // as the application main does
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x)
        pixels.push_back(kite_bench::SourcePixel(kite_bench::Alpha::Sprite, x, y, kSprite));
    sprite.SetPixels(pixels.data(), kSprite, kSprite, true);
    std::vector<uint32_t> ground(static_cast<size_t>(kWidth) * kHeight, 0xFF141830u);
    canvas.SetPixels(ground.data(), kWidth, kHeight, true);
    dravo::kite::seed_random(2);
    for (int i = 0; i < 4; ++i)
      emitters.push_back(
          system.add_emitter(&sprite, FullEmitter(1.5f), 200.0f + 400.0f * (i % 2), 150.0f + 300.0f * (i / 2)).lock());
    system.update(1.0f);
    system.update(1.0f);
  }
  int Count() const {
    int n = 0;
    for (const auto& e : emitters) n += e->particle_count();
    return n;
  }
};

class BenchHost : public Kite::DisplayHost {
 public:
  int DrawWidth() const override { return kWidth; }
  int DrawHeight() const override { return kHeight; }
  bool WaitForVSync() const override { return false; }
  bool SoftVSync() const override { return true; }
  void SetVSyncBroken() override {}
  bool Is3DAccelerated() const override { return false; }
};

// An opaque 800 x 600 display image on a fake 8888 screen, filled as the scene's canvas is.
class SurfaceCanvas {
 public:
  explicit SurfaceCanvas(Kite::MemoryImage& ground) {
    plat::SetSdlWindowsEnabled(false);
    auto video = std::make_unique<plat::FakeVideo>();
    video->SetDesktopMode(1024, 768, plat::kFormat8888);
    plat::InstallVideo(std::move(video));
    plat::RegisterDirectDrawModule();
    w32::WNDCLASSA wc{};
    wc.lpfnWndProc = w32::DefWindowProcA;
    wc.lpszClassName = "ParticleBench";
    w32::RegisterClassA(&wc);
    w32::HWND window = w32::CreateWindowExA(0, "ParticleBench", "", w32::WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                            nullptr, nullptr, nullptr);
    mDisplay = std::make_unique<Kite::DDInterface>(&mHost);
    mDisplay->Init(window, true);
    mImage = std::make_unique<Kite::DDImage>(mDisplay.get());
    mImage->SetPixels(ground.GetPixels(), kWidth, kHeight, true);
    mImage->GetSurface();
    mImage->DropMemoryPixels();
  }
  ~SurfaceCanvas() {
    mImage.reset();
    mDisplay.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
  }
  Kite::Image& Image() { return *mImage; }

 private:
  BenchHost mHost;
  std::unique_ptr<Kite::DDInterface> mDisplay;
  std::unique_ptr<Kite::DDImage> mImage;
};

// The clipped box a particle covers, as pixman is asked to fill it, and the pixels of it that
// our path touches.
struct Placed {
  int x, y, width, height;
  pixman_transform_t transform;
  pixman_image_t* tint;
  std::shared_ptr<kite_bench::Touched> touched;
};

// Draws one particle as the emitter does (an opaque white sprite, normal mode) onto a black
// canvas and keeps the pixels that changed within its box.
class Probe {
 public:
  explicit Probe(bool transformed) : mTransformed(transformed) {
    const std::vector<uint32_t> white(kSprite * kSprite, 0xFFFFFFFFu), black(size_t(kWidth) * kHeight, 0xFF000000u);
    mWhite.SetPixels(white.data(), kSprite, kSprite, true);
    mCanvas.SetPixels(black.data(), kWidth, kHeight, true);
    mBlack = black;
  }
  std::shared_ptr<kite_bench::Touched> Touched(const dravo::kite::Particle& p, const pixman_box32_t& box) {
    Kite::Graphics g(&mCanvas);
    const float angle = p.spin * p.age, width = static_cast<float>(kSprite);
    if (mTransformed) {
      Kite::AffineTransform2D transform;
      transform.Rotate(angle);
      transform.Scale(p.size, p.size);
      g.DrawImageTransformAt(&mWhite, transform, p.x, p.y);
    } else {
      g.DrawImageRotated(&mWhite, static_cast<int>(p.x - width * 0.5f), static_cast<int>(p.y - width * 0.5f), angle,
                         kSprite / 2, kSprite / 2);
    }
    uint32_t* pixels = mCanvas.GetPixels();
    auto touched = std::make_shared<kite_bench::Touched>(mBlack.data(), pixels, kWidth, box);
    for (int y = box.y1; y < box.y2; ++y)
      std::copy(mBlack.begin() + y * kWidth + box.x1, mBlack.begin() + y * kWidth + box.x2,
                pixels + y * kWidth + box.x1);
    return touched;
  }

 private:
  bool mTransformed;
  Kite::MemoryImage mWhite{nullptr}, mCanvas{nullptr};
  std::vector<uint32_t> mBlack;
};

// The rotated path draws every particle at the sprite's own size; the transform path scales it.
std::vector<Placed> PlaceForPixman(const Scene& scene, bool scaled) {
  std::vector<Placed> out;
  Probe probe(scaled);
  for (const auto& e : scene.emitters) {
    for (int32_t i = 0; i < e->particle_count(); ++i) {
      const dravo::kite::Particle& p = e->particle(i);
      const double size = scaled ? p.size : 1.0;
      const double angle = p.spin * p.age, k = 1.0 / size, c = std::cos(angle), s = std::sin(angle);
      const double half = kSprite * 0.5, reach = half * std::fabs(size) * 1.4142136 + 2;
      const int x0 = std::max(0, static_cast<int>(std::floor(p.x - reach)));
      const int y0 = std::max(0, static_cast<int>(std::floor(p.y - reach)));
      const int x1 = std::min(kWidth, static_cast<int>(std::ceil(p.x + reach)));
      const int y1 = std::min(kHeight, static_cast<int>(std::ceil(p.y + reach)));
      if (x1 <= x0 || y1 <= y0) continue;
      Placed placed{x0, y0, x1 - x0, y1 - y0, {}, nullptr, probe.Touched(p, {x0, y0, x1, y1})};
      // Destination pixel centre -> sprite: turned back about the particle and scaled down.
      auto& m = placed.transform.matrix;
      m[0][0] = pixman_double_to_fixed(k * c);
      m[0][1] = pixman_double_to_fixed(k * s);
      m[0][2] = pixman_double_to_fixed(half - k * (c * p.x + s * p.y));
      m[1][0] = pixman_double_to_fixed(-k * s);
      m[1][1] = pixman_double_to_fixed(k * c);
      m[1][2] = pixman_double_to_fixed(half - k * (-s * p.x + c * p.y));
      m[2][0] = m[2][1] = 0;
      m[2][2] = pixman_fixed_1;
      const Kite::Color tint = dravo::kite::particle_colour(p);
      auto channel = [&](int32_t c) { return static_cast<uint16_t>(c * tint.mAlpha / 255 * 257); };
      const pixman_color_t colour = {channel(tint.mRed), channel(tint.mGreen), channel(tint.mBlue),
                                     static_cast<uint16_t>(tint.mAlpha * 257)};
      placed.tint = pixman_image_create_solid_fill(&colour);
      out.push_back(placed);
    }
  }
  return out;
}

double CoveredPixels(const std::vector<Placed>& placed) {
  double pixels = 0;
  for (const Placed& p : placed) pixels += p.touched->Pixels();
  return pixels;
}

// The scene's emitters drawn into the image, credited with the pixels pixman composes for them.
void TimeDrawing(benchmark::State& state, Scene& scene, Kite::Image* image, bool transformed) {
  Kite::Graphics g(image);
  for (auto _ : state) {
    for (const auto& e : scene.emitters) e->draw(g, transformed);
    benchmark::ClobberMemory();
  }
  std::vector<Placed> placed = PlaceForPixman(scene, transformed);
  kite_bench::CountPixels(state, CoveredPixels(placed));
  state.counters["particles"] = scene.Count();
  for (Placed& p : placed) pixman_image_unref(p.tint);
}

void Draw(benchmark::State& state, bool transformed) {
  Scene scene;
  TimeDrawing(state, scene, &scene.canvas, transformed);
}

void DrawOnSurface(benchmark::State& state, bool transformed) {
  Scene scene;
  SurfaceCanvas surface(scene.canvas);
  TimeDrawing(state, scene, &surface.Image(), transformed);
}

void PixmanDraw(benchmark::State& state, bool transformed) {
  Scene scene;
  std::vector<Placed> placed = PlaceForPixman(scene, transformed);
  std::vector<uint32_t> spriteBits = kite_bench::Premultiplied(scene.sprite);
  std::vector<uint32_t> canvasBits(scene.canvas.GetPixels(), scene.canvas.GetPixels() + kWidth * kHeight);
  pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spriteBits.data(), kSprite * 4);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_component_alpha(sprite, 1);
  pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, canvasBits.data(), kWidth * 4);
  for (auto _ : state) {
    for (const Placed& p : placed) {
      pixman_image_set_transform(sprite, &p.transform);
      pixman_image_set_clip_region32(canvas, p.touched->Region());
      pixman_image_composite32(PIXMAN_OP_ADD, p.tint, sprite, canvas, 0, 0, p.x, p.y, p.x, p.y, p.width, p.height);
    }
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, CoveredPixels(placed));
  state.counters["particles"] = static_cast<double>(placed.size());
  for (Placed& p : placed) pixman_image_unref(p.tint);
  pixman_image_unref(sprite);
  pixman_image_unref(canvas);
}

void RegisterAll(std::vector<kite_bench::Pair>& pairs) {
  kite_bench::AddPair(pairs, "ParticlesRotated/2000x16px", "pixman_ADD_affine_bilinear/rotated_2000x16px", Draw,
                      PixmanDraw, false);
  kite_bench::AddPair(pairs, "ParticlesTransformed/2000x16px", "pixman_ADD_affine_bilinear/transformed_2000x16px", Draw,
                      PixmanDraw, true);
  // The display surface's figures against the same pixman runs.
  benchmark::RegisterBenchmark("ParticlesRotatedSurface/2000x16px", DrawOnSurface, false);
  benchmark::RegisterBenchmark("ParticlesTransformedSurface/2000x16px", DrawOnSurface, true);
  pairs.push_back({"ParticlesRotatedSurface/2000x16px", "pixman_ADD_affine_bilinear/rotated_2000x16px"});
  pairs.push_back({"ParticlesTransformedSurface/2000x16px", "pixman_ADD_affine_bilinear/transformed_2000x16px"});
}

const kite_bench::AutoRegister registered(RegisterAll);

}  // namespace
