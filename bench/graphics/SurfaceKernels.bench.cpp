// The display surfaces' kernels on a fake screen (no SDL window), 800 x 600 in 8888, 565 and
// 555, each beside pixman's equivalent on the same pixels in the same run (see KernelCases.h).
// pixman's destination is a8r8g8b8 for the 32-bit surface (whose top byte no kernel keeps),
// r5g6b5 and x1r5g5b5 for the 16-bit ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KernelCases.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Modules.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Window.h"

namespace {

using kite_bench::Alpha;
using kite_bench::Case;
using kite_bench::kHeight;
using kite_bench::kWidth;
using kite_bench::Op;

// Gives the display fixed answers, with a drawing size equal to the benchmark's own picture.
class BenchHost : public Kite::DisplayHost {
 public:
  int DrawWidth() const override { return kWidth; }
  int DrawHeight() const override { return kHeight; }
  bool WaitForVSync() const override { return false; }
  bool SoftVSync() const override { return true; }
  void SetVSyncBroken() override {}
  bool Is3DAccelerated() const override { return false; }
};

// Ties a screen format to the pixman format with the same colour layout; the two must agree, or
// the sides would be drawing different pixels.
struct Format {
  const char* name;
  plat::PixelFormat screen;
  pixman_format_code_t pixman;
};
const Format kFormats[] = {{"8888", plat::kFormat8888, PIXMAN_a8r8g8b8},
                           {"565", plat::kFormat565, PIXMAN_r5g6b5},
                           {"555", plat::kFormat555, PIXMAN_x1r5g5b5}};

// A display on a fake screen of the format, with an opaque 800 x 600 surface image to draw into.
class SurfaceTarget : public kite_bench::Target {
 public:
  // The order matters: the fake video is installed before the window and display are made, and the
  // window class is registered before a window of that class is created.
  explicit SurfaceTarget(const Format& format) : mFormat(format) {
    plat::SetSdlWindowsEnabled(false);
    auto video = std::make_unique<plat::FakeVideo>();
    // The mode is set before the move below, which leaves this pointer null.
    video->SetDesktopMode(1024, 768, format.screen);
    plat::InstallVideo(std::move(video));
    plat::RegisterDirectDrawModule();
    w32::WNDCLASSA wc{};
    wc.lpfnWndProc = w32::DefWindowProcA;
    wc.lpszClassName = "SurfaceBench";
    w32::RegisterClassA(&wc);
    w32::HWND window = w32::CreateWindowExA(0, "SurfaceBench", "", w32::WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                            nullptr, nullptr, nullptr);
    mDisplay = std::make_unique<Kite::DDInterface>(&mHost);
    mDisplay->Init(window, true);
    mDest = std::make_unique<Kite::DDImage>(mDisplay.get());
    const std::vector<uint32_t> opaque(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    mDest->SetPixels(opaque.data(), kWidth, kHeight, true);
    // The surface is obtained while the memory pixels still exist, and they are dropped only
    // afterwards, leaving the surface to hold the picture.
    mDest->GetSurface();
    mDest->DropMemoryPixels();
  }
  // The image goes before the display it was given a pointer to, and both before the video is
  // removed. Left to the members' own destruction, they would go only after this body, with the
  // video already gone.
  ~SurfaceTarget() override {
    mDest.reset();
    mDisplay.reset();
    plat::InstallVideo(nullptr);
    plat::ResetWindowSystem();
  }

  Kite::Image& Dest() override { return *mDest; }
  // The words must already be in the surface's format, as Raw gives them; on a 16-bit surface only
  // the low half of each is stored.
  void Write(const std::vector<uint32_t>& words) override {
    Each([&](uint8_t* row, int y) {
      for (int x = 0; x < kWidth; ++x) Put(row, x, words[static_cast<size_t>(y) * kWidth + x]);
    });
  }
  // Words come back in the surface's format, with 16-bit ones widened. If the lock fails they all
  // stay zero.
  std::vector<uint32_t> Read() override {
    std::vector<uint32_t> words(static_cast<size_t>(kWidth) * kHeight);
    Each([&](uint8_t* row, int y) {
      for (int x = 0; x < kWidth; ++x) words[static_cast<size_t>(y) * kWidth + x] = Get(row, x);
    });
    return words;
  }
  // Packs a colour into the surface's format by dropping low bits, without rounding. 0xFFFF8040
  // becomes 0xFF8040 in 8888, 0xFC08 in 565 (31, 32, 8) and 0x7E08 in 555 (31, 16, 8).
  uint32_t Raw(uint32_t argb) const override {
    const plat::PixelFormat& f = mFormat.screen;
    if (f.bits == 32) return argb & 0xFFFFFF;
    const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    // A green mask of 0x07E0 has six bits, which tells 565 from 555; both have 16 bits a pixel
    // here.
    return f.green == 0x07E0 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  }
  const uint32_t* DisplayWords(Kite::MemoryImage& picture) override {
    return picture.GetDisplayFormatData(mDisplay.get());
  }
  pixman_format_code_t PixmanFormat() const override { return mFormat.pixman; }
  bool Surface() const override { return true; }

 private:
  bool Narrow() const { return mFormat.screen.bits == 16; }
  uint32_t Get(const uint8_t* row, int x) const {
    return Narrow() ? reinterpret_cast<const uint16_t*>(row)[x] : reinterpret_cast<const uint32_t*>(row)[x];
  }
  void Put(uint8_t* row, int x, uint32_t w) const {
    if (Narrow())
      reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(w);
    else
      reinterpret_cast<uint32_t*>(row)[x] = w;
  }
  // Locks the surface, calls fn with the start of each row and its number, then unlocks. When the
  // lock fails, fn is not called at all, so callers must cope with untouched data.
  template <typename RowFn>
  void Each(RowFn fn) {
    if (!mDest->LockSurface()) return;
    const w32::DDSURFACEDESC2& d = mDest->mLockedSurfaceDesc;
    // The pitch counts bytes and may exceed the row's pixels, so the step is made on a byte
    // pointer.
    for (int y = 0; y < kHeight; ++y) fn(static_cast<uint8_t*>(d.lpSurface) + static_cast<ptrdiff_t>(y) * d.lPitch, y);
    mDest->UnlockSurface();
  }

  Format mFormat;
  // Declared before mDisplay, which holds its address, so that it is built first and destroyed
  // last.
  BenchHost mHost;
  std::unique_ptr<Kite::DDInterface> mDisplay;
  std::unique_ptr<Kite::DDImage> mDest;
};

void Ours(benchmark::State& state, std::pair<Format, Case> arg) {
  SurfaceTarget target(arg.first);
  kite_bench::RunOurs(state, target, arg.second);
}

void Pixman(benchmark::State& state, std::pair<Format, Case> arg) {
  SurfaceTarget target(arg.first);
  kite_bench::RunPixman(state, target, arg.second);
}

// Registers 28 pairs for each format, 84 in all: 7 fills and lines, 12 blits from the nested
// loops, and 9 keyed, faded, stretched and rotated cases.
void RegisterSurfaces(std::vector<kite_bench::Pair>& pairs) {
  for (const Format& format : kFormats) {
    auto add = [&](const Case& c) {
      const std::string name = "Surface/" + kite_bench::OursName(c.op) + "/" + kite_bench::Variant(c, format.name);
      // make_pair copies the format, so the registered arguments do not depend on the loop's
      // reference.
      kite_bench::AddPair(pairs, name, name + "/pixman_" + kite_bench::PixmanName(c), Ours, Pixman,
                          std::make_pair(format, c));
    };
    for (Op op :
         {Op::kFill, Op::kFillAlpha, Op::kFillAdditive, Op::kLine, Op::kLineAlpha, Op::kLineAdditive, Op::kLineSmooth})
      add({op});
    // Three kinds of source by four operations, twelve cases; the destination's alpha is left at
    // the default.
    for (Alpha alpha : {Alpha::Opaque, Alpha::Sprite, Alpha::Partial})
      for (Op op : {Op::kNormal, Op::kTinted, Op::kAdditive, Op::kMultiply}) add({op, alpha});
    add({Op::kNormal, Alpha::Keyed});
    add({Op::kFaded, Alpha::Sprite});
    add({Op::kStretchNearest, Alpha::Sprite, false, 400, 300});
    add({Op::kStretchSmooth, Alpha::Sprite, false, 640, 480});
    for (double angle : {0.0, 0.3, 1.0}) add({Op::kRotated, Alpha::Sprite, false, 64, 64, angle});
    add({Op::kRotatedTinted, Alpha::Sprite, false, 64, 64, 0.3});
    add({Op::kRotatedAdditive, Alpha::Sprite, false, 64, 64, 0.3});
  }
}

// The unnamed namespace keeps this object, Ours and Pixman apart from the same names in the memory
// image's benchmarks.
const kite_bench::AutoRegister registered(RegisterSurfaces);

}  // namespace
