// The display surfaces' kernels on a fake screen (no SDL window), 800 x 600, in 8888 and 565,
// each beside pixman's equivalent on the same pixels in the same run: a solid SRC fill for
// FillRect, SRC for the opaque copy, OVER for the normal blit (and with a solid mask for the
// tinted one), ADD, MULTIPLY, a nearest-filtered OVER for the fast stretch and an affine
// bilinear OVER for the rotated blit. pixman's destination is x8r8g8b8 or r5g6b5.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace {

using kite_bench::Alpha;
using kite_bench::kHeight;
using kite_bench::kWidth;

class BenchHost : public Kite::DisplayHost {
 public:
  int DrawWidth() const override { return kWidth; }
  int DrawHeight() const override { return kHeight; }
  bool WaitForVSync() const override { return false; }
  bool SoftVSync() const override { return true; }
  void SetVSyncBroken() override {}
  bool Is3DAccelerated() const override { return false; }
};

// A display on a fake screen of the format, with an opaque 800 x 600 surface image to draw into.
struct Screen {
  BenchHost host;
  std::unique_ptr<Kite::DDInterface> display;
  std::unique_ptr<Kite::DDImage> dest;

  explicit Screen(bool is565) {
    plat::SetSdlWindowsEnabled(false);
    auto video = std::make_unique<plat::FakeVideo>();
    video->SetDesktopMode(1024, 768, is565 ? plat::kFormat565 : plat::kFormat8888);
    plat::InstallVideo(std::move(video));
    plat::RegisterDirectDrawModule();
    w32::WNDCLASSA wc{};
    wc.lpfnWndProc = w32::DefWindowProcA;
    wc.lpszClassName = "SurfaceBench";
    w32::RegisterClassA(&wc);
    w32::HWND window = w32::CreateWindowExA(0, "SurfaceBench", "", w32::WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                            nullptr, nullptr, nullptr);
    display = std::make_unique<Kite::DDInterface>(&host);
    display->Init(window, true);
    dest = std::make_unique<Kite::DDImage>(display.get());
    std::vector<uint32_t> background(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < background.size(); ++i)
      background[i] = 0xFF000000u | (static_cast<uint32_t>(i * 2654435761u >> 8) & 0xFFFFFF);
    dest->SetPixels(background.data(), kWidth, kHeight, true);
    dest->GetSurface();
    dest->DropMemoryPixels();
  }
  ~Screen() {
    dest.reset();
    display.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
  }
  // The surface's rows as pixman sees them.
  pixman_image_t* PixmanDest(bool is565, std::vector<uint32_t>& bits) const {
    bits.assign(static_cast<size_t>(kWidth) * kHeight, 0x00808080);
    return pixman_image_create_bits(is565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kWidth, kHeight, bits.data(),
                                    is565 ? kWidth * 2 : kWidth * 4);
  }
};

std::unique_ptr<Kite::MemoryImage> Picture(int width, int height, Alpha kind, int tile = 64) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(kite_bench::SourcePixel(kind, x, y, tile));
  auto image = std::make_unique<Kite::MemoryImage>(nullptr);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

pixman_image_t* PixmanSource(Kite::MemoryImage& image, std::vector<uint32_t>& bits) {
  bits = kite_bench::Premultiplied(image);
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.mWidth, image.mHeight, bits.data(), image.mWidth * 4);
}

enum class Op { Fill, Normal, Tinted, Additive, Multiply, Stretch, Rotated };

struct Case {
  Op op;
  bool is565;
  Alpha alpha;
  double angle;
};

const Kite::Color kTint(255, 160, 80, 255);
constexpr int kStretchWidth = 400, kStretchHeight = 300, kSprite = 64;
using kite_bench::kSpriteX;
using kite_bench::kSpriteY;

Kite::Rect RotatedBox(double angle) { return kite_bench::RotatedBox(kSprite, angle); }

// The picture each case draws (none for the fill).
std::unique_ptr<Kite::MemoryImage> SourceFor(const Case& c) {
  if (c.op == Op::Stretch) return Picture(kStretchWidth, kStretchHeight, c.alpha);
  if (c.op == Op::Rotated) return Picture(kSprite, kSprite, c.alpha, kSprite);
  if (c.op == Op::Fill) return nullptr;
  return Picture(kWidth, kHeight, c.alpha);
}

double PixelsOf(const Case& c) {
  if (c.op == Op::Rotated) {
    const Kite::Rect box = RotatedBox(c.angle);
    return static_cast<double>(box.mWidth) * box.mHeight;
  }
  return static_cast<double>(kWidth) * kHeight;
}

void Ours(benchmark::State& state, Case c) {
  Screen screen(c.is565);
  Kite::DDImage& dest = *screen.dest;
  const Kite::Rect all(0, 0, kWidth, kHeight);
  std::unique_ptr<Kite::MemoryImage> source = SourceFor(c);
  const float half = kSprite / 2.0f;
  for (auto _ : state) {
    switch (c.op) {
      case Op::Fill:
        dest.FillRect(all, Kite::Color(40, 90, 200), 0);
        break;
      case Op::Normal:
        dest.Blit(source.get(), 0, 0, all, Kite::Color::White, 0);
        break;
      case Op::Tinted:
        dest.Blit(source.get(), 0, 0, all, kTint, 0);
        break;
      case Op::Additive:
        dest.Blit(source.get(), 0, 0, all, Kite::Color::White, 1);
        break;
      case Op::Multiply:
        dest.Blit(source.get(), 0, 0, all, Kite::Color::White, 2);
        break;
      case Op::Stretch:
        dest.BlitStretched(source.get(), all, Kite::Rect(0, 0, kStretchWidth, kStretchHeight), all, Kite::Color::White,
                           0, true);
        break;
      case Op::Rotated:
        dest.BlitRotated(source.get(), kSpriteX, kSpriteY, Kite::Rect(0, 0, kSprite, kSprite), all, Kite::Color::White,
                         0, c.angle, half, half);
        break;
    }
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, PixelsOf(c));
}

void Pixman(benchmark::State& state, Case c) {
  Screen screen(c.is565);
  std::vector<uint32_t> destBits, srcBits;
  pixman_image_t* dst = screen.PixmanDest(c.is565, destBits);
  pixman_image_t* src = nullptr;
  pixman_image_t* mask = nullptr;
  std::unique_ptr<Kite::MemoryImage> source = SourceFor(c);
  if (source) src = PixmanSource(*source, srcBits);
  if (c.op == Op::Tinted) {
    pixman_color_t tint{static_cast<uint16_t>(kTint.mRed * 257), static_cast<uint16_t>(kTint.mGreen * 257),
                        static_cast<uint16_t>(kTint.mBlue * 257), 0xFFFF};
    mask = pixman_image_create_solid_fill(&tint);
  }
  if (c.op == Op::Stretch) {
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(kStretchWidth) / kWidth),
                                pixman_double_to_fixed(static_cast<double>(kStretchHeight) / kHeight));
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  Kite::Rect box(0, 0, kWidth, kHeight);
  if (c.op == Op::Rotated) {
    kite_bench::SetRotation(src, kSprite, c.angle);
    box = RotatedBox(c.angle);
  }
  const pixman_box32_t fillBox{0, 0, kWidth, kHeight};
  const pixman_color_t fillColour{40 * 257, 90 * 257, 200 * 257, 0xFFFF};
  pixman_op_t op = PIXMAN_OP_OVER;
  if (c.op == Op::Normal && c.alpha == Alpha::Opaque) op = PIXMAN_OP_SRC;
  if (c.op == Op::Additive) op = PIXMAN_OP_ADD;
  if (c.op == Op::Multiply) op = PIXMAN_OP_MULTIPLY;
  for (auto _ : state) {
    if (c.op == Op::Fill)
      pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &fillColour, 1, &fillBox);
    else
      pixman_image_composite32(op, src, mask, dst, box.mX, box.mY, 0, 0, box.mX, box.mY, box.mWidth, box.mHeight);
    benchmark::ClobberMemory();
  }
  kite_bench::CountPixels(state, PixelsOf(c));
  if (mask) pixman_image_unref(mask);
  if (src) pixman_image_unref(src);
  pixman_image_unref(dst);
}

void RegisterSurfaces(std::vector<kite_bench::Pair>& pairs) {
  auto add = [&](const std::string& ours, const std::string& pixman, Case c) {
    kite_bench::AddPair(pairs, "Surface" + ours, "pixman_" + pixman, Ours, Pixman, c);
  };
  for (bool is565 : {false, true}) {
    const std::string format = is565 ? "/565" : "/8888";
    add("FillRect" + format, "SRC_fill" + format, Case{Op::Fill, is565, Alpha::Opaque, 0});
    for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial}) {
      const std::string name = std::string("/") + kite_bench::kAlphaNames[static_cast<int>(alpha)] + format;
      add("BlitNormal" + name, (alpha == Alpha::Opaque ? "SRC" : "OVER") + name, Case{Op::Normal, is565, alpha, 0});
      add("BlitTinted" + name, "OVER_solid_mask" + name, Case{Op::Tinted, is565, alpha, 0});
      add("BlitAdditive" + name, "ADD" + name, Case{Op::Additive, is565, alpha, 0});
      add("BlitMultiply" + name, "MULTIPLY" + name, Case{Op::Multiply, is565, alpha, 0});
    }
    add("StretchNearest/sprite_400x300_to_800x600" + format, "OVER_nearest/sprite_400x300_to_800x600" + format,
        Case{Op::Stretch, is565, Alpha::Sprite, 0});
    for (double angle : {0.3, 1.0}) {
      char name[48];
      std::snprintf(name, sizeof name, "/64x64_angle_%.1f", angle);
      add(std::string("BlitRotated") + name + format, std::string("OVER_affine_bilinear") + name + format,
          Case{Op::Rotated, is565, Alpha::Sprite, angle});
    }
  }
}

const kite_bench::AutoRegister registered(RegisterSurfaces);

}  // namespace
